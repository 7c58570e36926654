#pragma once

#include "mahjong/net/protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QSslSocket;

// A joiner's end of a table: connects over TLS, says Hello with the join code, and hands on
// every message of the host as it arrives. It keeps the connection alive with a Ping every
// couple of seconds; what the person does is sent with send().
class TableClient : public QObject {
    Q_OBJECT

public:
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
    // Closes the connection without a word, as a crash would.
    void abort();

    bool connected() const;
    // Something sent is not yet handed to the network.
    bool writing() const;
    int seat() const { return seat_; }
    QByteArray token() const { return token_; }

    // The joiner's host accepts any certificate (the join code is the secret); the table's
    // certificate as seen, for a person who wants to compare it with the host's.
    QByteArray peerFingerprint() const;

signals:
    void welcomed(int seat);
    void received(const protocol::Message& message);
    // The connection ended: refused, told goodbye, dropped or lost. `why` is one sentence, empty
    // when the joiner closed it itself.
    void ended(const QString& why);

private:
    void readFrames();
    void writeSoon();

    QSslSocket* socket_;
    protocol::FrameReader reader_;
    QTimer ping_;
    protocol::Hello hello_;
    int seat_ = 0;
    QByteArray token_;
    QString why_;
    bool endedSent_ = false;
    QByteArray outbox_;
    bool writePosted_ = false;
};
