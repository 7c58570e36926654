/*
 * Makes and compares join codes, and keeps a growing wait for an address that gave wrong ones. The
 * two parts do not call each other: the caller asks the limiter first, compares, then reports
 * failed() or succeeded().
 */
#include "mahjong/net/join_code.h"

#include <QRandomGenerator>

#include <algorithm>

namespace join_code {

QString make() {
    // The array's size counts its closing zero byte, which must not be drawn.
    constexpr int kSymbols = sizeof(kAlphabet) - 1;
    static_assert(kSymbols == 32);
    QString code;
    for (int i = 0; i < kLength; ++i) {
        code.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(kSymbols)]));
    }
    return code;
}

bool matches(const QString& given, const QString& code) {
    const QString g = given.trimmed().toUpper();
    unsigned difference = g.size() == code.size() ? 0 : 1;
    // Runs over the whole code even after a difference. A short text is filled up with null
    // characters; a wrong length has already set the result.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = i < g.size() ? g[i] : QChar();
        difference |= static_cast<unsigned>(c.unicode() ^ code[i].unicode());
    }
    return difference == 0;
}

} // namespace join_code

namespace {

// IPv4 addresses reached as IPv4-mapped IPv6 count as themselves.
QString keyOf(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString() : address.toString();
}

} // namespace

bool AttemptLimiter::mayTry(const QHostAddress& address, std::int64_t now) const {
    return waitLeft(address, now) == 0;
}

std::int64_t AttemptLimiter::waitLeft(const QHostAddress& address, std::int64_t now) const {
    const auto it = records_.constFind(keyOf(address));
    if (it == records_.cend()) {
        return 0;
    }
    return std::max<std::int64_t>(0, it->until - now);
}

void AttemptLimiter::failed(const QHostAddress& address, std::int64_t now) {
    Record& r = records_[keyOf(address)];
    r.failures = std::min(r.failures + 1, 30);
    std::int64_t wait = kFirstWaitMs;
    // The third failure doubles twice, to 4000 ms; the seventh reaches 64000 and is cut to 60000.
    for (int i = 1; i < r.failures && wait < kLongestWaitMs; ++i) {
        wait *= 2;
    }
    r.until = now + std::min(wait, kLongestWaitMs);
}

void AttemptLimiter::succeeded(const QHostAddress& address) {
    records_.remove(keyOf(address));
}
