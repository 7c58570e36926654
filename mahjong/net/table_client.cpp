#include "mahjong/net/table_client.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <memory>
#include <utility>

namespace {

// Often enough that a host hears a live joiner well within its silence limit.
constexpr int kPingMs = 2000;
// How long a host may take to close the connection after a Leave.
constexpr int kLeaveMs = 3000;

QString lostSentence() {
    return QStringLiteral("與主機的連線中斷了。The connection to the host was lost.");
}

} // namespace

TableClient::TableClient(QObject* parent) : QObject(parent), socket_(new QSslSocket(this)) {
    QSslConfiguration tls = socket_->sslConfiguration();
    // The host's certificate is made fresh at its start and signed by nobody.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    socket_->setSslConfiguration(tls);
    // Small messages go out at once: a move waits for no delayed acknowledgement.
    connect(socket_, &QAbstractSocket::connected, this,
            [this] { socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    connect(socket_, &QSslSocket::encrypted, this, [this] { send(hello_); });
    connect(socket_, &QIODevice::readyRead, this, &TableClient::readFrames);
    connect(socket_, &QAbstractSocket::disconnected, this, [this] { finish(lostSentence()); });
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this] {
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            finish(socket_->errorString());
        }
    });
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock_ = [started] { return static_cast<std::int64_t>(started->elapsed()); };
    // From join() on, also before the Welcome: an attempt that hears nothing is given up.
    ping_.setInterval(kPingMs);
    connect(&ping_, &QTimer::timeout, this, [this] {
        checkSilence();
        if (seat_ != 0) {
            send(protocol::Ping{});
        }
    });
}

TableClient::~TableClient() {
    socket_->disconnect(this);
}

void TableClient::join(const QString& host, quint16 port, const QString& code, const QString& name,
                       const QByteArray& token) {
    hello_ = protocol::Hello{.code = code, .name = name, .token = token};
    endedSent_ = false;
    outbox_.clear();
    // Bytes left of a frame the last connection cut off would corrupt the new stream.
    reader_ = protocol::FrameReader();
    why_.clear();
    end_ = End::Lost;
    seat_ = 0;
    lastHeard_ = clock_();
    ping_.start();
    socket_->connectToHostEncrypted(host, port);
}

void TableClient::finish(const QString& why) {
    ping_.stop();
    if (!endedSent_) {
        endedSent_ = true;
        emit ended(why_.isEmpty() ? why : why_, end_);
    }
}

void TableClient::setClock(std::function<std::int64_t()> clock) {
    clock_ = std::move(clock);
    lastHeard_ = clock_();
}

void TableClient::checkSilence() {
    if (endedSent_ || clock_() - lastHeard_ < kSilenceLimit.count()) {
        return;
    }
    why_ = QStringLiteral("主機沒有回應。The host does not answer.");
    end_ = End::Lost;
    outbox_.clear();
    socket_->abort();
    finish(why_);
}

void TableClient::cutOff() {
    if (endedSent_) {
        return;
    }
    end_ = End::Lost;
    outbox_.clear();
    socket_->abort();
    finish(lostSentence());
}

void TableClient::send(const protocol::Message& message) {
    if (socket_->state() == QAbstractSocket::ConnectedState && socket_->isEncrypted()) {
        outbox_.append(protocol::frame(message));
        writeSoon();
    }
}

void TableClient::sendRaw(const QByteArray& bytes) {
    if (socket_->state() == QAbstractSocket::ConnectedState && socket_->isEncrypted()) {
        outbox_.append(bytes);
        writeSoon();
    }
}

void TableClient::writeSoon() {
    // As on the host: written from the event loop, never inside the socket's readyRead.
    if (!writePosted_) {
        writePosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                writePosted_ = false;
                // Taken first: the flush can hand out what was read, and what that answers
                // goes into a fresh outbox.
                const QByteArray out = std::exchange(outbox_, {});
                if (socket_->state() == QAbstractSocket::ConnectedState) {
                    socket_->write(out);
                    socket_->flush();
                }
            },
            Qt::QueuedConnection);
    }
}

void TableClient::leave() {
    // The host closes the connection once it has read the Leave; a close from this end could
    // overtake it. A host that does not close soon is left.
    send(protocol::Leave{});
    endedSent_ = true;
    ping_.stop();
    QTimer::singleShot(kLeaveMs, socket_, [socket = socket_] { socket->abort(); });
}

void TableClient::abort() {
    endedSent_ = true;
    ping_.stop();
    outbox_.clear();
    socket_->abort();
}

bool TableClient::writing() const {
    return writePosted_ || !outbox_.isEmpty() ||
           (socket_->state() == QAbstractSocket::ConnectedState &&
            (socket_->bytesToWrite() > 0 || socket_->encryptedBytesToWrite() > 0));
}

bool TableClient::connected() const {
    return socket_->state() == QAbstractSocket::ConnectedState && seat_ != 0;
}

QByteArray TableClient::peerFingerprint() const {
    return socket_->peerCertificate().digest(QCryptographicHash::Sha256).toHex(':');
}

void TableClient::readFrames() {
    lastHeard_ = clock_();
    reader_.append(socket_->readAll());
    QByteArray payload;
    while (true) {
        const protocol::FrameReader::Status status = reader_.next(payload);
        if (status == protocol::FrameReader::Status::NeedMore) {
            if (socket_->bytesAvailable() > 0) {
                reader_.append(socket_->readAll());
                continue;
            }
            return;
        }
        if (status != protocol::FrameReader::Status::Frame) {
            why_ = QStringLiteral("主機送來無法讀的資料。The host sent what cannot be read.");
            end_ = End::Lost;
            socket_->abort();
            return;
        }
        const std::optional<protocol::Message> message = protocol::decode(payload);
        if (!message) {
            // Nothing a host of this version sends: skip it.
            continue;
        }
        if (const auto* welcome = std::get_if<protocol::Welcome>(&*message)) {
            seat_ = welcome->seat;
            token_ = welcome->token;
            emit welcomed(seat_);
        } else if (const auto* refused = std::get_if<protocol::Refused>(&*message)) {
            why_ = refused->text;
            end_ = End::Refused;
            refusedReason_ = refused->reason;
        } else if (const auto* goodbye = std::get_if<protocol::Goodbye>(&*message)) {
            why_ = goodbye->text;
            end_ = End::Goodbye;
        }
        emit received(*message);
    }
}
