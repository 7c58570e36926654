// Figures of a network table, printed, never asserted:
// - the time from a joiner's discard to the table showing it at each other joiner (the game's
//   pauses at zero), median and 99th percentile: to the table's arrival at scripted joiners on
//   loopback, and to the paint of the table in a joiner's window, on loopback and through a
//   relay that holds every chunk 100 ms ± 20 ms each way;
// - the host's CPU per round with three people elsewhere, against a round of four computers;
// - the anonymous memory of a `象棋 --serve` process with 0, 1, 2 and 3 joiner_probe processes;
// - a soak of `象棋 --serve` with three scripted joiners: rounds played, the host's anonymous
//   memory with no joiner, with three, and after every round.
// Usage: bench_net [ROUNDS] [--samples N] [--no-soak] [--json]
//   ROUNDS      the soak's rounds and the CPU measure's (at most 200 of those); 500 by default
//   --samples   discards timed to their paint, on loopback and through the relay (200 each)
//   --no-soak   leaves the soak out
//   --json      the figures as one JSON object on standard output (the text goes to stderr)
//        VELMORA_SERVE_PROGRAM=build-asan/bin/象棋 bench_net 1000   (the soak under the sanitizers)
#include "mahjong/app/joiner_window.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/net/tests/delay_relay.h"
#include "mahjong/net/tests/host_table.h"
#include "mahjong/net/tests/scripted_joiner.h"
#include "mahjong/net/tests/wait_until.h"
#include "mahjong/table/table_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace protocol;

// Where the text goes: standard output, or standard error when the figures go there as JSON.
std::FILE* out = stdout;
QJsonObject figures;

[[gnu::format(printf, 1, 2)]] void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fflush(out);
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

long rssAnonKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("RssAnon:")) {
            return line.mid(8).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

QJsonObject spread(const std::vector<double>& ms) {
    return {{QStringLiteral("median_ms"), percentile(ms, 0.5)},
            {QStringLiteral("p99_ms"), percentile(ms, 0.99)},
            {QStringLiteral("samples"), static_cast<int>(ms.size())}};
}

int discardsOf(const Table& table, int seat) {
    return static_cast<int>(std::count_if(table.discards.begin(), table.discards.end(),
                                          [seat](const DiscardView& d) { return d.seat == seat; }));
}

std::vector<std::unique_ptr<ScriptedJoiner>> seatThree(quint16 port, const QString& code) {
    std::vector<std::unique_ptr<ScriptedJoiner>> joiners;
    for (int k = 0; k < 3; ++k) {
        joiners.push_back(std::make_unique<ScriptedJoiner>(300 + k));
        joiners.back()->join(port, code, QStringLiteral("j%1").arg(k + 1));
        ScriptedJoiner& j = *joiners.back();
        (void)waitUntil([&] { return j.client.seat() != 0 || j.ended; }, 30000);
    }
    return joiners;
}

bool roundsDone(const std::vector<std::unique_ptr<ScriptedJoiner>>& joiners, int rounds) {
    return std::all_of(joiners.begin(), joiners.end(),
                       [rounds](const auto& j) { return j->roundsEnded >= rounds; });
}

void latencyAndCpu(int rounds) {
    HostTable t(77);
    auto joiners = seatThree(t.port, t.code);
    // A discard's time of sending; each other joiner's first table after it that shows it.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> latencies;
    struct Pending {
        qint64 sentAt = -1;
        int seat = 0;
        int discardsBefore = 0;
        std::array<bool, 3> seen{};
    } pending;
    for (std::size_t k = 0; k < joiners.size(); ++k) {
        ScriptedJoiner& j = *joiners[k];
        j.onMove = [&, k](const Message& m) {
            if (std::holds_alternative<Discard>(m) && joiners[k]->table) {
                const int seat = joiners[k]->client.seat();
                pending = {.sentAt = clock.nsecsElapsed(),
                           .seat = seat,
                           .discardsBefore = discardsOf(*joiners[k]->table, seat),
                           .seen = {}};
                pending.seen[k] = true;
            }
        };
        QObject::connect(&j.client, &TableClient::received, &j.client, [&, k](const Message& m) {
            const auto* table = std::get_if<Table>(&m);
            if (!table || pending.sentAt < 0 || pending.seen[k]) {
                return;
            }
            if (discardsOf(*table, pending.seat) > pending.discardsBefore) {
                pending.seen[k] = true;
                latencies.push_back(double(clock.nsecsElapsed() - pending.sentAt) / 1e6);
            }
        });
    }
    const double cpuBefore = t.on([] { return threadCpuMs(); });
    (void)waitUntil([&] { return roundsDone(joiners, rounds); }, 600000);
    const double cpuAfter = t.on([] { return threadCpuMs(); });
    say("discard to the table's arrival at the other joiners, loopback, no pauses: median %.2f "
        "ms, 99th percentile %.2f ms (%zu samples)\n",
        percentile(latencies, 0.5), percentile(latencies, 0.99), latencies.size());
    figures[QStringLiteral("arrival_loopback")] = spread(latencies);
    const double remote = (cpuAfter - cpuBefore) / rounds;
    say("host CPU per round, three people elsewhere: %.2f ms\n", remote);

    // The same rounds with four computers and no socket at all.
    GameState state(RandomStream(78));
    TableSurface surface;
    auto manual = std::make_unique<ManualPacer>();
    ManualPacer* pacer = manual.get();
    RoundFlow flow(state, surface, std::move(manual));
    flow.setSeatKind(1, RoundFlow::SeatKind::Computer);
    const double soloBefore = threadCpuMs();
    for (int r = 0; r < rounds; ++r) {
        flow.DealRound();
        pacer->runAll();
    }
    const double solo = (threadCpuMs() - soloBefore) / rounds;
    say("CPU per round, four computers, no network: %.2f ms\n", solo);
    figures[QStringLiteral("cpu")] = QJsonObject{{QStringLiteral("remote_ms"), remote},
                                                 {QStringLiteral("solo_ms"), solo},
                                                 {QStringLiteral("rounds"), rounds}};
}

// Counts the paints of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> painted) : painted_(std::move(painted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> painted_;
};

// Three people at a table of their own, `windowCount` of them at joiners' windows in this
// process and the others scripted joiners, each playing the moment the host asks (a window as a
// person plays it: 摸牌 or 吃牌, a discard, 下一局 on the leaderboard). Each discard is timed from
// the moment it is sent (a window's discard call, which a click on a piece makes) to the first
// paint of the table view at each other window after the table that shows it has arrived (the
// surface is drawn by then; the paint shows it). `delayMs` above 0: through a DelayRelay. The
// windows share this process's one thread, so with more than one each paint also waits for the
// others' work, which a window on a person's machine does not.
std::vector<double> discardToPaint(int windowCount, int samples, int delayMs, int jitterMs) {
    HostTable t(91);
    std::unique_ptr<DelayRelay> relay;
    quint16 port = t.port;
    if (delayMs > 0) {
        relay = std::make_unique<DelayRelay>(t.port, delayMs, jitterMs, 92);
        port = relay->port;
    }
    struct Timing {
        QElapsedTimer clock;
        qint64 sentAt = -1;
        int seat = 0;
        int discardsBefore = 0;
        std::array<bool, 3> shown{};
        std::array<bool, 3> painted{};
        std::vector<double> ms;
    } timing;
    timing.clock.start();
    const auto sent = [&](std::size_t k, const Table& table) {
        timing.sentAt = timing.clock.nsecsElapsed();
        timing.seat = table.yourSeat;
        timing.discardsBefore = discardsOf(table, table.yourSeat);
        // Only the other windows paint what counts.
        for (std::size_t other = 0; other < 3; ++other) {
            timing.shown[other] = timing.painted[other] =
                other == k || other >= static_cast<std::size_t>(windowCount);
        }
    };
    RandomStream random(93);
    std::vector<std::unique_ptr<JoinerWindow>> windows;
    std::vector<std::unique_ptr<PaintWatch>> watches;
    std::vector<std::unique_ptr<ScriptedJoiner>> scripted;
    const auto act = [&](std::size_t k) {
        JoinerWindow& w = *windows[k];
        const Table& table = w.table();
        switch (table.due) {
        case Due::Nothing:
            return;
        case Due::DrawOrTake:
            if (w.drawButton()->isVisible()) {
                const bool take = w.takeButton()->isVisible() && random.pick(3) == 1;
                (take ? w.takeButton() : w.drawButton())->click();
            }
            return;
        case Due::Discard: {
            const int held = table.seats[static_cast<std::size_t>(table.yourSeat - 1)].held;
            sent(k, table);
            w.discard(random.pick(held));
            return;
        }
        case Due::NextRound:
            if (TopForm* leaderboard = w.commands().leaderboard()) {
                leaderboard->closeButton()->click();
            }
            return;
        }
    };
    for (std::size_t k = 0; k < 3; ++k) {
        if (k >= static_cast<std::size_t>(windowCount)) {
            scripted.push_back(std::make_unique<ScriptedJoiner>(400 + k));
            ScriptedJoiner& j = *scripted.back();
            j.onMove = [&sent, k, joiner = &j](const Message& m) {
                if (std::holds_alternative<Discard>(m) && joiner->table) {
                    sent(k, *joiner->table);
                }
            };
            j.join(port, t.code, QStringLiteral("j%1").arg(k + 1));
            (void)waitUntil([&] { return j.client.seat() != 0 || j.ended; }, 30000);
            continue;
        }
        windows.push_back(std::make_unique<JoinerWindow>());
        JoinerWindow& w = *windows.back();
        watches.push_back(std::make_unique<PaintWatch>([&timing, k] {
            if (timing.shown[k] && !timing.painted[k]) {
                timing.painted[k] = true;
                timing.ms.push_back(double(timing.clock.nsecsElapsed() - timing.sentAt) / 1e6);
            }
        }));
        w.tableView()->installEventFilter(watches.back().get());
        // After the window's own handling of the table: it has drawn the surface by then.
        QObject::connect(&w.client(), &TableClient::received, &w, [&, k](const Message& m) {
            const auto* table = std::get_if<Table>(&m);
            if (!table) {
                return;
            }
            if (timing.sentAt >= 0 && !timing.shown[k] &&
                discardsOf(*table, timing.seat) > timing.discardsBefore) {
                timing.shown[k] = true;
            }
            // As a person's click comes after the window has shown what is due.
            QTimer::singleShot(0, &w, [&act, k] { act(k); });
        });
        w.show();
        (void)QTest::qWaitForWindowExposed(&w);
        w.join(QStringLiteral("127.0.0.1"), port, t.code, QStringLiteral("w%1").arg(k + 1));
        (void)waitUntil([&] { return w.client().seat() != 0 || w.ended(); }, 30000);
    }
    (void)waitUntil([&] { return static_cast<int>(timing.ms.size()) >= samples; },
                    std::max(60000, samples * 1000));
    windows.clear();
    scripted.clear();
    return timing.ms;
}

// One window, as on a person's machine, watching the other two people's discards.
void paintLatency(int samples) {
    const std::vector<double> loopback = discardToPaint(1, samples, 0, 0);
    say("a joiner's discard to its paint in another joiner's window, loopback, no pauses: median "
        "%.2f ms, 99th percentile %.2f ms (%zu samples)\n",
        percentile(loopback, 0.5), percentile(loopback, 0.99), loopback.size());
    figures[QStringLiteral("paint_loopback")] = spread(loopback);
    constexpr int kDelayMs = 100;
    constexpr int kJitterMs = 20;
    const std::vector<double> delayed = discardToPaint(1, samples, kDelayMs, kJitterMs);
    say("the same through a relay holding each chunk %d ms ± %d ms each way: median %.2f ms, "
        "99th percentile %.2f ms (%zu samples)\n",
        kDelayMs, kJitterMs, percentile(delayed, 0.5), percentile(delayed, 0.99), delayed.size());
    QJsonObject d = spread(delayed);
    d[QStringLiteral("delay_ms")] = kDelayMs;
    d[QStringLiteral("jitter_ms")] = kJitterMs;
    figures[QStringLiteral("paint_delayed")] = d;
}

QString serveProgram() {
    // VELMORA_SERVE_PROGRAM runs another build's program, e.g. the one built with ASan and UBSan.
    return qEnvironmentVariableIsEmpty("VELMORA_SERVE_PROGRAM")
               ? QStringLiteral(VELMORA_XIANGQI)
               : qEnvironmentVariable("VELMORA_SERVE_PROGRAM");
}

// A `象棋 --serve 0` process at full speed, ended by its pid. Reads what it prints.
struct ServeProcess {
    ServeProcess() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_PAUSES"), QStringLiteral("0"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(serveProgram(), {QStringLiteral("--serve"), QStringLiteral("0")});
        (void)waitUntil(
            [&] {
                read();
                return port != 0 && !code.isEmpty();
            },
            30000);
    }
    ~ServeProcess() { end(); }

    // Takes in what the host printed: its code, port, rounds begun and seats taken.
    void read() {
        pending += process.readAllStandardOutput();
        for (int end; (end = static_cast<int>(pending.indexOf('\n'))) >= 0;) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("join code: ")) {
                code = QString::fromUtf8(line.mid(11));
            } else if (line.startsWith("port: ")) {
                port = static_cast<quint16>(line.mid(6).toUInt());
            } else if (line == "round") {
                ++rounds;
            } else if (line.startsWith("seats: ")) {
                people = static_cast<int>(line.count("person"));
            }
        }
    }

    void end() {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        process.waitForFinished(30000);
    }

    QProcess process;
    QByteArray pending;
    QString code;
    quint16 port = 0;
    int rounds = 0;
    int people = 0;
};

// The host's RssAnon with no joiner, then after ROUNDS rounds with each joiner_probe process
// more, up to three.
void memoryPerJoiner(int rounds) {
    ServeProcess host;
    // Half a second for the table to settle with nobody at it.
    (void)waitUntil(
        [&] {
            host.read();
            return false;
        },
        500);
    QJsonArray kb{static_cast<double>(rssAnonKb(host.process.processId()))};
    std::vector<std::unique_ptr<QProcess>> probes;
    for (int n = 1; n <= 3; ++n) {
        probes.push_back(std::make_unique<QProcess>());
        QProcess& probe = *probes.back();
        probe.setStandardOutputFile(QProcess::nullDevice());
        probe.start(QStringLiteral(VELMORA_JOINER_PROBE),
                    {QStringLiteral("127.0.0.1:%1").arg(host.port), QStringLiteral("--code"),
                     host.code, QStringLiteral("--name"), QStringLiteral("p%1").arg(n),
                     QStringLiteral("--seed"), QString::number(n)});
        (void)waitUntil(
            [&] {
                host.read();
                return host.people >= n;
            },
            30000);
        const int from = host.rounds;
        (void)waitUntil(
            [&] {
                host.read();
                return host.rounds >= from + rounds;
            },
            600000);
        kb.append(static_cast<double>(rssAnonKb(host.process.processId())));
    }
    say("象棋 --serve RssAnon with 0 / 1 / 2 / 3 joiner processes (%d rounds after each joined): "
        "%.0f / %.0f / %.0f / %.0f kB\n",
        rounds, kb[0].toDouble(), kb[1].toDouble(), kb[2].toDouble(), kb[3].toDouble());
    figures[QStringLiteral("memory")] =
        QJsonObject{{QStringLiteral("rss_anon_kb"), kb}, {QStringLiteral("rounds"), rounds}};
    for (const auto& probe : probes) {
        ::kill(static_cast<pid_t>(probe->processId()), SIGTERM);
    }
    for (const auto& probe : probes) {
        probe->waitForFinished(30000);
    }
}

void soak(int rounds) {
    ServeProcess host;
    const long alone = rssAnonKb(host.process.processId());
    auto joiners = seatThree(host.port, host.code);
    (void)waitUntil([&] { return roundsDone(joiners, 10); }, 600000);
    const long afterTen = rssAnonKb(host.process.processId());
    QElapsedTimer wall;
    wall.start();
    (void)waitUntil([&] { return roundsDone(joiners, rounds); }, 3600000);
    const long atEnd = rssAnonKb(host.process.processId());
    int errors = 0;
    for (const auto& j : joiners) {
        errors += static_cast<int>(j->errors.size());
    }
    say("soak of 象棋 --serve: %d rounds with three joiners in %.1f s, %d refusals; host "
        "RssAnon %ld kB alone, %ld kB after 10 rounds with three joiners, %ld kB after %d "
        "rounds\n",
        joiners[0]->roundsEnded, double(wall.elapsed()) / 1e3, errors, alone, afterTen, atEnd,
        rounds);
    host.end();
    const QByteArray err = host.process.readAllStandardError();
    say("host exit status %d; sanitizer reports: %s\n", host.process.exitCode(),
        err.contains("ERROR: AddressSanitizer") || err.contains("runtime error")
            ? "YES, see its standard error"
            : "none");
}

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says so at every leaderboard that comes up; nothing is wrong.
void quietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("does not support raise()"))) {
        defaultHandler(type, context, message);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(quietRaise);
    int rounds = 500;
    int samples = 200;
    bool soakToo = true;
    bool json = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--json")) {
            json = true;
        } else if (args[i] == QLatin1String("--no-soak")) {
            soakToo = false;
        } else if (args[i] == QLatin1String("--samples") && i + 1 < args.size()) {
            samples = std::max(10, args[++i].toInt());
        } else if (!args[i].startsWith(QLatin1Char('-'))) {
            rounds = std::max(10, args[i].toInt());
        } else {
            std::fputs("usage: bench_net [ROUNDS] [--samples N] [--no-soak] [--json]\n", stderr);
            return 2;
        }
    }
    if (json) {
        out = stderr;
    }
    latencyAndCpu(std::min(rounds, 200));
    paintLatency(samples);
    memoryPerJoiner(20);
    if (soakToo) {
        soak(rounds);
    }
    if (json) {
        std::puts(QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    }
    return 0;
}
