// Figures of a network table, printed, never asserted:
// - the time from a joiner's discard to the table showing it at each other joiner (loopback,
//   the game's pauses at zero), median and 99th percentile;
// - the host's CPU per round with three people elsewhere, against a round of four computers;
// - a soak of `象棋 --serve` with three scripted joiners: rounds played, the host's anonymous
//   memory with no joiner, with three, and after every round.
// Usage: bench_net [ROUNDS]   (500 by default; the soak plays ROUNDS rounds)
//        VELMORA_SERVE_PROGRAM=build-asan/bin/象棋 bench_net 1000   (the soak under the sanitizers)
#include "host_table.h"
#include "scripted_joiner.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace protocol;

// Counts only the calling thread's CPU time. A figure for the host of a HostTable therefore has to
// be read through on(), which runs this on the host's thread.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Gives -1 when the status file cannot be opened, as for a process that has gone, or has no such
// line. "RssAnon:" is 8 characters, so "RssAnon:   5120 kB" is cut to "5120 kB" and gives 5120.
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

// Joins one at a time, so the next joiner starts only when the one before has a seat, has ended or
// has used up its 30 s. The joiners are held by pointer, so references to them stay good while the
// vector grows.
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

// The slowest joiner decides. The counts run on from the start of each joiner, so a later call
// with a higher number waits only for the difference.
bool roundsDone(const std::vector<std::unique_ptr<ScriptedJoiner>>& joiners, int rounds) {
    return std::all_of(joiners.begin(), joiners.end(),
                       [rounds](const auto& j) { return j->roundsEnded >= rounds; });
}

void latencyAndCpu(int rounds) {
    // Declared before the joiners, so they are destroyed first, while the host still runs.
    HostTable t(77);
    auto joiners = seatThree(t.port, t.code);
    // A discard's time of sending; each other joiner's first table after it that shows it.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> latencies;
    // One discard is timed at a time, shared by all the joiners' callbacks; a new discard replaces
    // it. A negative `sentAt` means that none has been made yet.
    struct Pending {
        qint64 sentAt = -1;
        int seat = 0;
        std::size_t discardsBefore = 0;
        std::array<bool, 3> seen{};
    } pending;
    for (std::size_t k = 0; k < joiners.size(); ++k) {
        ScriptedJoiner& j = *joiners[k];
        j.onMove = [&, k](const Message& m) {
            if (std::holds_alternative<Discard>(m) && joiners[k]->table) {
                pending = {.sentAt = clock.nsecsElapsed(),
                           .seat = joiners[k]->client.seat(),
                           .discardsBefore = joiners[k]->table->discards.size(),
                           .seen = {}};
                // The discarder's own table is no sample, so a discard yields at most two, one
                // from each other joiner.
                pending.seen[k] = true;
            }
        };
        QObject::connect(&j.client, &TableClient::received, &j.client, [&, k](const Message& m) {
            const auto* table = std::get_if<Table>(&m);
            if (!table || pending.sentAt < 0 || pending.seen[k] || table->discards.empty()) {
                return;
            }
            // The table counts once its last discard belongs to the seat being timed; `seen` then
            // keeps later tables from adding a second sample for this joiner.
            if (table->discards.back().seat == pending.seat) {
                pending.seen[k] = true;
                latencies.push_back(double(clock.nsecsElapsed() - pending.sentAt) / 1e6);
            }
        });
    }
    // Read after all three joins, so their TLS handshakes are not in the figure.
    const double cpuBefore = t.on([] { return threadCpuMs(); });
    (void)waitUntil([&] { return roundsDone(joiners, rounds); }, 600000);
    const double cpuAfter = t.on([] { return threadCpuMs(); });
    std::printf("discard to the other joiners' table, loopback, no pauses: median %.2f ms, "
                "99th percentile %.2f ms (%zu samples)\n",
                percentile(latencies, 0.5), percentile(latencies, 0.99), latencies.size());
    std::printf("host CPU per round, three people elsewhere: %.2f ms\n",
                (cpuAfter - cpuBefore) / rounds);

    // The same rounds with four computers and no socket at all.
    GameState state(RandomStream(78));
    TableSurface surface;
    auto manual = std::make_unique<ManualPacer>();
    // The flow takes ownership of the pacer; this pointer stays usable as long as the flow lives.
    ManualPacer* pacer = manual.get();
    RoundFlow flow(state, surface, std::move(manual));
    flow.setSeatKind(1, RoundFlow::SeatKind::Computer);
    // The flow runs on this thread, so its CPU time can be read here directly.
    const double soloBefore = threadCpuMs();
    for (int r = 0; r < rounds; ++r) {
        flow.DealRound();
        pacer->runAll();
    }
    std::printf("CPU per round, four computers, no network: %.2f ms\n",
                (threadCpuMs() - soloBefore) / rounds);
}

void soak(int rounds) {
    QProcess host;
    // Starts from the whole system environment, so the program keeps settings such as sanitizer
    // options.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_PAUSES"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    // VELMORA_SERVE_PROGRAM runs another build's program, e.g. the one built with ASan and UBSan.
    const QString program = qEnvironmentVariableIsEmpty("VELMORA_SERVE_PROGRAM")
                                ? QStringLiteral(VELMORA_XIANGQI)
                                : qEnvironmentVariable("VELMORA_SERVE_PROGRAM");
    host.start(program, {QStringLiteral("--serve"), QStringLiteral("0")});
    QString code;
    quint16 port = 0;
    QByteArray out;
    (void)waitUntil(
        [&] {
            // Gathered over the polls and split afresh each time, since one read may end in the
            // middle of a line.
            out += host.readAllStandardOutput();
            for (const QByteArray& line : out.split('\n')) {
                if (line.startsWith("join code: ")) {
                    // "join code: " is 11 characters and "port: " is 6, so "port: 40123" gives
                    // 40123.
                    code = QString::fromUtf8(line.mid(11));
                } else if (line.startsWith("port: ")) {
                    port = static_cast<quint16>(line.mid(6).toUInt());
                }
            }
            return port != 0 && !code.isEmpty();
        },
        30000);
    const long alone = rssAnonKb(host.processId());
    auto joiners = seatThree(port, code);
    (void)waitUntil([&] { return roundsDone(joiners, 10); }, 600000);
    // Memory with the table already in play, to compare with the end. main() asks for at least 10
    // rounds, so this point never lies beyond the last one.
    const long afterTen = rssAnonKb(host.processId());
    QElapsedTimer wall;
    wall.start();
    (void)waitUntil([&] { return roundsDone(joiners, rounds); }, 3600000);
    // Read before the program is told to stop, as its status file goes with it.
    const long atEnd = rssAnonKb(host.processId());
    int errors = 0;
    for (const auto& j : joiners) {
        errors += static_cast<int>(j->errors.size());
    }
    std::printf("soak of 象棋 --serve: %d rounds with three joiners in %.1f s, %d refusals; host "
                "RssAnon %ld kB alone, %ld kB after 10 rounds with three joiners, %ld kB after "
                "%d rounds\n",
                joiners[0]->roundsEnded, double(wall.elapsed()) / 1e3, errors, alone, afterTen,
                atEnd, rounds);
    ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
    // The exit code and the complete standard error are there only once the process has ended.
    host.waitForFinished(30000);
    const QByteArray err = host.readAllStandardError();
    std::printf("host exit status %d; sanitizer reports: %s\n", host.exitCode(),
                err.contains("ERROR: AddressSanitizer") || err.contains("runtime error")
                    ? "YES, see its standard error"
                    : "none");
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before the application object is made, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi() gives 0 for text that is no number, so "abc" and "3" both become 10.
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    // Capped at 200 rounds: the default of 500 gives 200 here and 500 in the soak.
    latencyAndCpu(std::min(rounds, 200));
    soak(rounds);
    return 0;
}
