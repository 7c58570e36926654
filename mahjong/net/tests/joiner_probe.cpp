// A joiner on the command line, for the tests between hosts: joins a table, plays legal moves at
// once and prints what it is told, in the host's own words where the host prints them:
//   seat: N                 welcomed at seat N (again after a rejoin)
//   round                   the log was cleared: a new round, or the current one replayed
//   log: NAME：MOVE         a line of the log
//   scores: A B C D         the four seats' scores, once per round, when the round is over
//   lost: WHY               the connection ended or went silent
//   rejoining               a new connection with the seat's token
//   holding                 (--hold-after N) N rounds ended: it does not press 下一局 until it
//                           has rejoined, as a person who went away at the round's end
// With --rejoin it comes back after a lost connection, trying again every few seconds; without
// it a lost connection ends it with status 1. SIGTERM leaves the table and ends it with 0.
//
// Usage: joiner_probe ADDRESS:PORT --code CODE [--name NAME] [--seed N] [--rounds N] [--rejoin]
//                    [--hold-after N]
#include "common/random_stream.h"
#include "mahjong/net/protocol.h"
#include "mahjong/net/stop_signals.h"
#include "mahjong/net/table_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Nothing from the host for this long (it answers a Ping every 2 s): the connection is taken as
// lost. Well under the host's 10 s, so a cut-off seat is back soon after the network is.
constexpr int kSilentMs = 6000;
// A connection attempt that has not been welcomed in this time is given up and made again.
constexpr int kAttemptMs = 4000;
constexpr int kLeaveMs = 3000;
constexpr int kRetryMs = 1000;

void print(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Options {
    QString address;
    quint16 port = 0;
    QString code;
    QString name = QStringLiteral("probe");
    std::uint64_t seed = 1;
    int rounds = 0; // 0: until ended
    bool rejoin = false;
    int holdAfter = 0; // 0: never holds
};

std::optional<Options> parse(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == QLatin1String("--code") || a == QLatin1String("--name") ||
            a == QLatin1String("--seed") || a == QLatin1String("--rounds") ||
            a == QLatin1String("--hold-after")) {
            const std::optional<QString> v = value();
            if (!v) {
                return std::nullopt;
            }
            bool ok = true;
            if (a == QLatin1String("--code")) {
                o.code = *v;
            } else if (a == QLatin1String("--name")) {
                o.name = *v;
            } else if (a == QLatin1String("--seed")) {
                o.seed = v->toULongLong(&ok);
            } else if (a == QLatin1String("--rounds")) {
                o.rounds = v->toInt(&ok);
            } else {
                o.holdAfter = v->toInt(&ok);
            }
            if (!ok) {
                return std::nullopt;
            }
        } else if (a == QLatin1String("--rejoin")) {
            o.rejoin = true;
        } else if (o.address.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
            const int colon = a.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const uint port = colon > 0 ? a.mid(colon + 1).toUInt(&ok) : 0;
            if (!ok || port == 0 || port > 65535) {
                return std::nullopt;
            }
            o.address = a.left(colon);
            o.port = static_cast<quint16>(port);
        } else {
            return std::nullopt;
        }
    }
    if (o.address.isEmpty() || o.code.isEmpty()) {
        return std::nullopt;
    }
    return o;
}

class Probe : public QObject {
public:
    explicit Probe(Options options) : options_(std::move(options)), random_(options_.seed) {
        watch_.setInterval(500);
        connect(&watch_, &QTimer::timeout, this, [this] { check(); });
        watch_.start();
    }

    void start() { connectNow(); }

    // Leaves the table and ends with `status`.
    void finish(int status) {
        if (finishing_) {
            return;
        }
        finishing_ = true;
        watch_.stop();
        if (client_ && client_->connected()) {
            client_->leave();
            // The host closes the connection once it has read the Leave.
            QTimer::singleShot(kLeaveMs, qApp, [status] { QCoreApplication::exit(status); });
            auto* closed = new QTimer(this);
            connect(closed, &QTimer::timeout, this, [this, status] {
                if (!client_->connected()) {
                    QCoreApplication::exit(status);
                }
            });
            closed->start(50);
        } else {
            QCoreApplication::exit(status);
        }
    }

private:
    void connectNow() {
        if (client_) {
            client_->disconnect(this);
            client_->abort();
            // Dropped from the event loop: this may run inside one of its signals.
            client_.release()->deleteLater();
        }
        // A fresh client for every connection: nothing of the old stream is left in its reader.
        client_ = std::make_unique<TableClient>();
        connect(client_.get(), &TableClient::welcomed, this, [this](int seat) {
            seat_ = seat;
            token_ = client_->token();
            print(QStringLiteral("seat: %1").arg(seat));
        });
        connect(client_.get(), &TableClient::received, this,
                [this](const protocol::Message& m) { receive(m); });
        connect(client_.get(), &TableClient::ended, this, [this](const QString& why) {
            if (!finishing_) {
                lost(why);
            }
        });
        if (!token_.isEmpty()) {
            // Back after going away: the person plays on.
            options_.holdAfter = 0;
        }
        welcomed_ = false;
        attempt_.start();
        heard_.start();
        awaitingReply_ = false;
        client_->join(options_.address, options_.port, options_.code, options_.name, token_);
    }

    void lost(const QString& why) {
        print(QStringLiteral("lost: %1").arg(why));
        if (!options_.rejoin || token_.isEmpty()) {
            finish(1);
            return;
        }
        print(QStringLiteral("rejoining"));
        client_->disconnect(this);
        welcomed_ = false;
        attempt_.start();
        // Not at once: a host that turns connections away is not flooded, and this may run
        // inside the old client's signal.
        QTimer::singleShot(kRetryMs, this, [this] { connectNow(); });
    }

    void check() {
        if (finishing_ || !client_) {
            return;
        }
        if (!welcomed_) {
            if (attempt_.elapsed() >= kAttemptMs) {
                if (!options_.rejoin || token_.isEmpty()) {
                    print(QStringLiteral("lost: no welcome"));
                    finish(1);
                    return;
                }
                print(QStringLiteral("rejoining"));
                connectNow();
            }
            return;
        }
        if (heard_.elapsed() >= kSilentMs) {
            lost(QStringLiteral("the host has been silent"));
        }
    }

    void receive(const protocol::Message& m) {
        heard_.start();
        if (std::holds_alternative<protocol::Welcome>(m)) {
            welcomed_ = true;
        } else if (const auto* t = std::get_if<protocol::Table>(&m)) {
            table_ = *t;
            if (t->due == protocol::Due::Nothing) {
                awaitingReply_ = false;
            }
            if (t->roundOver && !scoresPrinted_) {
                scoresPrinted_ = true;
                QStringList scores;
                for (const protocol::SeatInfo& s : t->seats) {
                    scores << QString::number(s.score);
                }
                print(QStringLiteral("scores: %1").arg(scores.join(QLatin1Char(' '))));
            }
            act();
        } else if (std::holds_alternative<protocol::LogCleared>(m)) {
            scoresPrinted_ = false;
            print(QStringLiteral("round"));
        } else if (const auto* line = std::get_if<protocol::Line>(&m)) {
            print(QStringLiteral("log: %1：%2").arg(line->name, line->move));
        } else if (std::holds_alternative<protocol::Error>(m)) {
            print(QStringLiteral("error"));
            awaitingReply_ = false;
        } else if (const auto* g = std::get_if<protocol::Goodbye>(&m)) {
            print(QStringLiteral("goodbye: %1").arg(g->text));
        }
    }

    // Answers the latest table, once: the host's next table says what came of it.
    void act() {
        if (finishing_ || awaitingReply_ || !table_ || table_->due == protocol::Due::Nothing) {
            return;
        }
        const protocol::Table& t = *table_;
        awaitingReply_ = true;
        switch (t.due) {
        case protocol::Due::Nothing:
            return;
        case protocol::Due::DrawOrTake:
            client_->send(protocol::Choose{.take = t.takeAllowed && random_.pick(3) == 1});
            return;
        case protocol::Due::Discard: {
            const int held = t.seats[static_cast<std::size_t>(t.yourSeat - 1)].held;
            client_->send(protocol::Discard{.slot = random_.pick(held)});
            return;
        }
        case protocol::Due::NextRound:
            if (options_.holdAfter > 0 && roundsEnded_ >= options_.holdAfter) {
                if (!holding_) {
                    holding_ = true;
                    print(QStringLiteral("holding"));
                }
                awaitingReply_ = false;
                return;
            }
            ++roundsEnded_;
            if (options_.rounds > 0 && roundsEnded_ >= options_.rounds) {
                finish(0);
                return;
            }
            client_->send(protocol::NextRound{});
            return;
        }
    }

    Options options_;
    RandomStream random_;
    std::unique_ptr<TableClient> client_;
    QTimer watch_;
    QElapsedTimer attempt_;
    QElapsedTimer heard_;
    std::optional<protocol::Table> table_;
    QByteArray token_;
    int seat_ = 0;
    int roundsEnded_ = 0;
    bool welcomed_ = false;
    bool awaitingReply_ = false;
    bool scoresPrinted_ = false;
    bool finishing_ = false;
    bool holding_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments());
    if (!options) {
        std::fputs("usage: joiner_probe ADDRESS:PORT --code CODE [--name NAME] [--seed N] "
                   "[--rounds N] [--rejoin] [--hold-after N]\n",
                   stderr);
        return 2;
    }
    StopSignals stopSignals;
    if (!stopSignals.isValid()) {
        std::fprintf(stderr, "joiner_probe: pipe: %s\n",
                     stopSignals.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);

    Probe probe(*options);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, [&] { probe.finish(0); });
    probe.start();
    return app.exec();
}
