#pragma once

#include "mahjong/net/protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

class QSslSocket;

// A joiner's end of a table: connects over TLS, says Hello with the join code, and hands on
// every message of the host as it arrives. It keeps the connection alive with a Ping every
// couple of seconds, and takes a host it has heard nothing from for a while (the host answers
// every Ping) as lost; what the person does is sent with send().
class TableClient : public QObject {
    Q_OBJECT

public:
    // How a connection ended. A Lost one is worth trying again with the seat's token; Refused and
    // Goodbye are the host's word.
    enum class End {
        Lost,    // a socket error, closed by the network or the host, or the host went silent
        Refused, // the host turned the Hello away (code, table full, version, too soon)
        Goodbye, // the host ended the table
    };
    Q_ENUM(End)

    // Nothing heard from the host for this long: the connection counts as lost.
    static constexpr std::chrono::milliseconds kSilenceLimit{10000};

    explicit TableClient(QObject* parent = nullptr);
    ~TableClient() override;

    // Connects to `host`:`port` and says Hello; `token` is the seat's token for a rejoin.
    void join(const QString& host, quint16 port, const QString& code, const QString& name,
              const QByteArray& token = {});
    void send(const protocol::Message& message);
    // Sends raw bytes as they are: tests speak malformed frames with it.
    void sendRaw(const QByteArray& bytes);
    // Leaves the table: says Leave, and the host closes the connection.
    void leave();
    // Closes the connection without a word, as a crash would: nothing is emitted.
    void abort();
    // Cuts the connection as a failing network would: ended(…, Lost) is emitted at once.
    void cutOff();

    // Milliseconds of a steady clock; tests give their own and call checkSilence().
    void setClock(std::function<std::int64_t()> clock);
    // Takes the host as lost when nothing came from it for kSilenceLimit; the ping timer calls
    // it.
    void checkSilence();

    bool connected() const;
    // Something sent is not yet handed to the network.
    bool writing() const;
    int seat() const { return seat_; }
    QByteArray token() const { return token_; }
    // Why the host turned the last Hello away, after ended(…, Refused).
    protocol::RefusedReason refusedReason() const { return refusedReason_; }

    // The joiner's host accepts any certificate (the join code is the secret); the table's
    // certificate as seen, for a person who wants to compare it with the host's.
    QByteArray peerFingerprint() const;

signals:
    void welcomed(int seat);
    void received(const protocol::Message& message);
    // The connection ended: refused, told goodbye, dropped or lost; `why` is one sentence, the
    // host's own for Refused and Goodbye. Not emitted for leave() and abort().
    void ended(const QString& why, TableClient::End end);

private:
    void readFrames();
    void writeSoon();
    void finish(const QString& why);

    QSslSocket* socket_;
    protocol::FrameReader reader_;
    QTimer ping_;
    protocol::Hello hello_;
    int seat_ = 0;
    QByteArray token_;
    QString why_;
    End end_ = End::Lost;
    protocol::RefusedReason refusedReason_ = protocol::RefusedReason::NotHello;
    bool endedSent_ = false;
    std::function<std::int64_t()> clock_;
    std::int64_t lastHeard_ = 0;
    QByteArray outbox_;
    bool writePosted_ = false;
};
