#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

// A TCP relay on loopback between joiners and a host, as a slow network between them: every
// chunk of bytes, each way, is held `delayMs` ± `jitterMs` (uniform) before it is passed on. The
// bytes keep their order (a chunk never leaves before the one ahead of it), as TCP keeps them
// over a network that delays packets. It runs on a thread of its own, so the event loops of the
// two ends do not delay it; it knows nothing of TLS and passes the encrypted stream through.
class DelayRelay {
public:
    DelayRelay(quint16 hostPort, int delayMs, int jitterMs, std::uint64_t seed)
        : hostPort_(hostPort), delayMs_(delayMs), jitterMs_(jitterMs), random_(seed) {
        context_ = new QObject;
        context_->moveToThread(&thread_);
        thread_.start();
        on([this] {
            clock_.start();
            server_ = std::make_unique<QTcpServer>();
            QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                             [this] { accept(); });
            server_->listen(QHostAddress::LocalHost, 0);
            port = server_->serverPort();
        });
    }

    ~DelayRelay() {
        on([this] {
            links_.clear();
            server_.reset();
        });
        thread_.quit();
        thread_.wait();
        delete context_;
    }

    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    // Where the joiners connect instead of the host; 0 when the relay could not listen.
    quint16 port = 0;

private:
    // One way of one connection: what came from `from`, each chunk with the time it may leave.
    struct Way {
        QTcpSocket* from = nullptr;
        QTcpSocket* to = nullptr;
        std::deque<std::pair<qint64, QByteArray>> held;
        qint64 lastDue = 0;
        bool fromClosed = false;
        QTimer timer;
    };
    struct Link {
        ~Link() {
            // Nothing of a closing socket reaches the ways, which go with it.
            for (QTcpSocket* s : {joiner.get(), host.get()}) {
                if (s) {
                    QObject::disconnect(s, nullptr, nullptr, nullptr);
                    s->abort();
                }
            }
        }
        std::unique_ptr<QTcpSocket> joiner;
        std::unique_ptr<QTcpSocket> host;
        Way up;   // joiner to host
        Way down; // host to joiner
    };

    template <typename F> void on(F&& f) {
        QMetaObject::invokeMethod(context_, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    void accept() {
        while (QTcpSocket* joiner = server_->nextPendingConnection()) {
            joiner->setParent(nullptr);
            auto link = std::make_unique<Link>();
            link->joiner.reset(joiner);
            link->host = std::make_unique<QTcpSocket>();
            link->host->connectToHost(QHostAddress::LocalHost, hostPort_);
            wire(link->up, joiner, link->host.get());
            wire(link->down, link->host.get(), joiner);
            links_.push_back(std::move(link));
        }
    }

    void wire(Way& way, QTcpSocket* from, QTcpSocket* to) {
        way.from = from;
        way.to = to;
        way.timer.setSingleShot(true);
        way.timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(from, &QTcpSocket::readyRead, from, [this, &way] { hold(way); });
        QObject::connect(from, &QTcpSocket::disconnected, from, [this, &way] {
            way.fromClosed = true;
            pass(way);
        });
        QObject::connect(&way.timer, &QTimer::timeout, &way.timer, [this, &way] { pass(way); });
    }

    void hold(Way& way) {
        const QByteArray chunk = way.from->readAll();
        if (chunk.isEmpty()) {
            return;
        }
        std::uniform_int_distribution<int> jitter(-jitterMs_, jitterMs_);
        const qint64 due = std::max(clock_.elapsed() + delayMs_ + jitter(random_), way.lastDue);
        way.lastDue = due;
        way.held.emplace_back(due, chunk);
        if (!way.timer.isActive()) {
            way.timer.start(static_cast<int>(std::max<qint64>(0, due - clock_.elapsed())));
        }
    }

    // Passes on every chunk whose time has come, and closes the other end once the closed one's
    // bytes are all through.
    void pass(Way& way) {
        const qint64 now = clock_.elapsed();
        while (!way.held.empty() && way.held.front().first <= now) {
            way.to->write(way.held.front().second);
            way.held.pop_front();
        }
        if (!way.held.empty()) {
            way.timer.start(static_cast<int>(way.held.front().first - now));
        } else if (way.fromClosed && way.to->state() == QAbstractSocket::ConnectedState) {
            way.to->disconnectFromHost();
        }
    }

    quint16 hostPort_;
    int delayMs_;
    int jitterMs_;
    std::mt19937_64 random_;
    QElapsedTimer clock_;
    std::unique_ptr<QTcpServer> server_;
    std::vector<std::unique_ptr<Link>> links_;
    QThread thread_;
    QObject* context_ = nullptr;
};
