// The real program as a table without a window: 象棋 --serve with three scripted joiners
// playing whole rounds over TLS (every piece accounted for, the scores, every joiner's log the
// host's), SIGTERM telling the joiners, and the command line's help and wrong options.
#include "scripted_joiner.h"
#include "wait_until.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace {

using namespace protocol;

constexpr int kEventMs = 60000;

QString program() {
    return QStringLiteral(VELMORA_XIANGQI);
}

// A --serve host started by the test, ended by its pid.
struct ServeHost {
    explicit ServeHost(const QStringList& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_PAUSES"), QStringLiteral("0"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProgram(program());
        process.setArguments(QStringList{QStringLiteral("--serve"), QStringLiteral("0")} + extra);
        process.setReadChannel(QProcess::StandardOutput);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                lines << line;
                if (line == QLatin1String("round")) {
                    log.clear();
                    ++rounds;
                } else if (line.startsWith(QLatin1String("log: "))) {
                    log << line.mid(5);
                } else if (line.startsWith(QLatin1String("join code: "))) {
                    code = line.mid(11);
                } else if (line.startsWith(QLatin1String("port: "))) {
                    port = static_cast<quint16>(line.mid(6).toUInt());
                }
            }
        });
        process.start();
    }
    ~ServeHost() {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished(10000);
        }
    }
    bool ready() {
        return waitUntil([&] { return port != 0 && !code.isEmpty(); }, kEventMs);
    }

    QProcess process;
    QStringList lines;
    QStringList log;
    int rounds = 0;
    QString code;
    quint16 port = 0;
};

bool joinSeat(ScriptedJoiner& j, const ServeHost& host, const QString& name) {
    j.join(host.port, host.code, name);
    return waitUntil([&] { return j.client.seat() != 0 || j.ended; }, kEventMs) &&
           j.client.seat() != 0;
}

bool roundTrip(ScriptedJoiner& j) {
    const int before = j.pongs;
    j.client.send(Ping{});
    return waitUntil([&] { return j.pongs > before || j.ended; }, kEventMs) && !j.ended;
}

} // namespace

class TestNetServe : public QObject {
    Q_OBJECT

private slots:
    void roundsWithThreeJoinersKeepEveryPieceAndOneLog();
    void sigtermEndsTheTableAndTellsTheJoiners();
    void theHelpNamesTheOptionsInBothLanguages();
    void aWrongOptionGetsOneLineAndStatusTwo_data();
    void aWrongOptionGetsOneLineAndStatusTwo();
};

void TestNetServe::roundsWithThreeJoinersKeepEveryPieceAndOneLog() {
    ServeHost host;
    QVERIFY(host.ready());
    QVERIFY(QRegularExpression(QStringLiteral("^[2-9A-HJ-NP-Z]{6}$")).match(host.code).hasMatch());
    std::vector<std::unique_ptr<ScriptedJoiner>> joiners;
    for (int k = 0; k < 3; ++k) {
        joiners.push_back(std::make_unique<ScriptedJoiner>(200 + k, k == 1));
        QVERIFY(joinSeat(*joiners.back(), host, QStringLiteral("玩家%1").arg(k + 1)));
        QCOMPARE(joiners.back()->client.seat(), k + 1);
    }
    constexpr int kRounds = 50;
    int checked = 0;
    // At each round's end every joiner sees the same revealed table: no kind of piece more often
    // than the set holds it, and the four scores summing to 400.
    for (int round = 1; round <= kRounds; ++round) {
        QVERIFY(waitUntil(
            [&] {
                for (const auto& j : joiners) {
                    if (j->roundsEnded < round) {
                        return false;
                    }
                }
                return true;
            },
            kEventMs));
        for (const auto& j : joiners) {
            const Table& t = *j->table;
            std::array<int, 15> count{};
            int sum = 0;
            for (const SeatInfo& s : t.seats) {
                for (PieceCode p : s.shown) {
                    ++count[std::size_t(p)];
                }
                sum += s.score;
            }
            for (const DiscardView& d : t.discards) {
                ++count[std::size_t(d.piece)];
            }
            for (int c = 1; c <= 14; ++c) {
                QVERIFY(count[std::size_t(c)] <= kPiecesInSet[std::size_t(c)]);
            }
            QCOMPARE(sum, 400);
            ++checked;
        }
    }
    // The joiners stop acting; once everything they sent is handled (a round trip each), the
    // host plays on until it waits for one of them, which that joiner's next table says.
    for (const auto& j : joiners) {
        j->play = false;
    }
    for (const auto& j : joiners) {
        QVERIFY(roundTrip(*j));
        QVERIFY(j->errors.isEmpty());
    }
    // The host prints its log as it plays; every joiner's is the same, line for line.
    QVERIFY(waitUntil(
        [&] {
            const bool waiting = std::any_of(joiners.begin(), joiners.end(), [](const auto& j) {
                return j->table && j->table->due != Due::Nothing;
            });
            return waiting && std::all_of(joiners.begin(), joiners.end(),
                                          [&](const auto& j) { return j->log == host.log; });
        },
        kEventMs));
    for (const auto& j : joiners) {
        QCOMPARE(j->log, host.log);
    }
    QVERIFY(checked >= kRounds * 3);
}

void TestNetServe::sigtermEndsTheTableAndTellsTheJoiners() {
    ServeHost host;
    QVERIFY(host.ready());
    ScriptedJoiner a(1);
    ScriptedJoiner b(2);
    QVERIFY(joinSeat(a, host, QStringLiteral("a")));
    QVERIFY(joinSeat(b, host, QStringLiteral("b")));
    ::kill(static_cast<pid_t>(host.process.processId()), SIGTERM);
    QVERIFY(waitUntil([&] { return a.ended && b.ended; }, kEventMs));
    QVERIFY(a.goodbye.contains(QStringLiteral("主機已結束")));
    QVERIFY(b.endedWhy.contains(QStringLiteral("ended the table")));
    // The joiners' events are served while the host ends (waitForFinished would say false for a
    // process that has ended already).
    QVERIFY(waitUntil([&] { return host.process.state() == QProcess::NotRunning; }, kEventMs));
    QCOMPARE(host.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.process.exitCode(), 0);
}

void TestNetServe::theHelpNamesTheOptionsInBothLanguages() {
    QProcess p;
    p.start(program(), {QStringLiteral("--help")});
    QVERIFY(p.waitForFinished(kEventMs));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* word : {"--serve", "--help", "用法", "Usage", "加入碼", "join code"}) {
        QVERIFY2(text.contains(QString::fromUtf8(word)), word);
    }
}

void TestNetServe::aWrongOptionGetsOneLineAndStatusTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown") << QStringList{QStringLiteral("--fly")};
    QTest::newRow("a port that is no number")
        << QStringList{QStringLiteral("--serve"), QStringLiteral("x")};
    QTest::newRow("a port too large")
        << QStringList{QStringLiteral("--serve"), QStringLiteral("70000")};
    QTest::newRow("two ports") << QStringList{QStringLiteral("--serve"), QStringLiteral("1"),
                                              QStringLiteral("2")};
    QTest::newRow("help with more") << QStringList{QStringLiteral("--help"), QStringLiteral("x")};
}

void TestNetServe::aWrongOptionGetsOneLineAndStatusTwo() {
    QFETCH(QStringList, arguments);
    QProcess p;
    p.start(program(), arguments);
    QVERIFY(p.waitForFinished(kEventMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(err.count('\n'), 1);
    QVERIFY(err.startsWith("象棋: "));
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

QTEST_MAIN(TestNetServe)
#include "tst_net_serve.moc"
