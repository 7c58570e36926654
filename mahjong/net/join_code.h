#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>

#include <cstdint>

// The secret a joiner must know to sit at a table: six characters from the system's random
// source, out of 32 that cannot be mistaken for each other when read aloud or copied by hand.
namespace join_code {

inline constexpr int kLength = 6;
inline constexpr char kAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

QString make();
// Whether `given` is the code, ignoring case and surrounding spaces. Takes the same time
// wherever the first difference lies.
bool matches(const QString& given, const QString& code);

} // namespace join_code

// Slows down guessing: after a wrong code an address must wait before its next try counts, one
// second after the first wrong code and twice as long after each further one, up to a minute.
// A right code clears the address. Times are milliseconds of any steady clock.
class AttemptLimiter {
public:
    static constexpr std::int64_t kFirstWaitMs = 1000;
    static constexpr std::int64_t kLongestWaitMs = 60000;

    // Whether a try from `address` counts now.
    bool mayTry(const QHostAddress& address, std::int64_t now) const;
    void failed(const QHostAddress& address, std::int64_t now);
    void succeeded(const QHostAddress& address);
    // How long `address` must still wait, 0 when it may try.
    std::int64_t waitLeft(const QHostAddress& address, std::int64_t now) const;

private:
    struct Record {
        int failures = 0;
        std::int64_t until = 0;
    };
    QHash<QString, Record> records_;
};
