// A real host listening on loopback, with scripted joiners that speak the protocol over TLS:
// whole rounds, what each seat is sent, the join code and its slow-down, bad and mutated
// messages, silent and idle seats (on a clock the test moves), and the end of the table.
#include "host_table.h"
#include "scripted_joiner.h"
#include "wait_until.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace protocol;

// Generous bounds on network events of a loaded machine; a pass never waits for them.
constexpr int kEventMs = 30000;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

QByteArray framed(const QByteArray& payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    return bytes({int(n >> 24), int((n >> 16) & 0xff), int((n >> 8) & 0xff), int(n & 0xff)}) +
           payload;
}

// What the host holds of the game, to show that a message changed nothing.
struct GameSnapshot {
    std::array<Hand, kSeats> hands;
    std::int16_t pChess;
    PieceCode now;
    std::size_t discards;
    std::array<std::int16_t, kSeats> scores;

    static GameSnapshot of(HostTable& t) {
        return t.on([&t] {
            GameSnapshot s{};
            for (int seat = 1; seat <= kSeats; ++seat) {
                s.hands[std::size_t(seat - 1)] = t.state->players[seat].Hand;
                s.scores[std::size_t(seat - 1)] = t.state->players[seat].Score;
            }
            s.pChess = t.state->Wall.pChess;
            s.now = t.state->Wall.Now;
            s.discards = t.flow->contents().discards.size();
            return s;
        });
    }
    bool operator==(const GameSnapshot&) const = default;
};

// Joins and waits for the welcome.
bool joinSeat(ScriptedJoiner& j, HostTable& t, const QString& name, const QByteArray& token = {}) {
    j.join(t.port, t.code, name, token);
    return waitUntil([&] { return j.client.seat() != 0 || j.ended; }, kEventMs) &&
           j.client.seat() != 0;
}

// A round trip to the host: everything sent before it has been handled when the Pong is back.
bool roundTrip(ScriptedJoiner& j) {
    const int before = j.pongs;
    j.client.send(Ping{});
    return waitUntil([&] { return j.pongs > before || j.ended; }, kEventMs) && !j.ended;
}

TableHost::Options withCode(const QString& code) {
    TableHost::Options options;
    options.code = code;
    return options;
}

TableHost::Options withRefusalLimit(int limit) {
    TableHost::Options options;
    options.refusalLimit = limit;
    return options;
}

} // namespace

class TestNetHost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundsShowEachSeatOnlyWhatItMaySee();
    void helloIsChecked_data();
    void helloIsChecked();
    void wrongCodesAreSlowedDownPerAddress();
    void aFullTableTurnsTheFifthAway();
    void aConnectionWithoutHelloIsLetGo();
    void badMessagesChangeNothing_data();
    void badMessagesChangeNothing();
    void aJoinerThatKeepsSendingThemIsDropped();
    void mutatedFramesNeverHurtTheHost();
    void anIdlePersonIsRemindedThenPlayedFor();
    void aSilentSeatGoesToTheComputerAndComesBackOnRejoin();
    void aJoinerThatLeavesGivesItsSeatBack();
    void aRenameReachesEveryTable();
    void endingTheTableTellsEveryJoiner();
};

void TestNetHost::initTestCase() {
    QVERIFY2(QSslSocket::supportsSsl(), "Qt's OpenSSL backend is missing");
}

void TestNetHost::roundsShowEachSeatOnlyWhatItMaySee() {
    HostTable t(21);
    QVERIFY2(t.listening, qPrintable(t.error));
    int tablesChecked = 0;
    QStringList faults;
    // Every table as it leaves the host, against the game at that moment: the seat's own pieces
    // (its fifth only while on the table), no piece of another hand before the round reveals
    // them all, and the discard area as it lies.
    // The hook runs on the host's thread; the test reads what it found once the rounds are over.
    std::mutex found;
    t.on([&] {
        t.host->sentHook = [&](int seat, const QByteArray& payload) {
            const std::lock_guard lock(found);
            const std::optional<Message> m = decode(payload);
            if (!m) {
                faults << QStringLiteral("undecodable payload to seat %1").arg(seat);
                return;
            }
            const auto* table = std::get_if<Table>(&*m);
            if (!table) {
                return;
            }
            ++tablesChecked;
            const TableContents& c = t.flow->contents();
            for (int i = 1; i <= kSeats; ++i) {
                const SeatInfo& v = table->seats[std::size_t(i - 1)];
                std::vector<PieceCode> visible;
                if (i == seat || c.revealed) {
                    const bool five = c.revealed ? c.winner == i : c.fifthShown[std::size_t(i)];
                    for (int slot = 0; slot < (five ? 5 : 4); ++slot) {
                        visible.push_back(t.state->players[i].Hand[std::size_t(slot)]);
                    }
                }
                if (v.shown != visible) {
                    faults << QStringLiteral("seat %1 was shown %2 pieces of seat %3, may see %4")
                                  .arg(seat)
                                  .arg(v.shown.size())
                                  .arg(i)
                                  .arg(visible.size());
                }
            }
            if (table->discards.size() != c.discards.size()) {
                faults << QStringLiteral("seat %1 was shown a different discard area").arg(seat);
            }
            for (std::size_t k = 0; k < c.discards.size() && k < table->discards.size(); ++k) {
                if (table->discards[k].piece != c.discards[k].piece) {
                    faults << QStringLiteral("seat %1 was shown another discard").arg(seat);
                }
            }
        };
    });
    std::vector<std::unique_ptr<ScriptedJoiner>> joiners;
    for (int k = 0; k < 3; ++k) {
        joiners.push_back(std::make_unique<ScriptedJoiner>(100 + k, k == 2));
        QVERIFY(joinSeat(*joiners.back(), t, QStringLiteral("joiner%1").arg(k + 1)));
        QCOMPARE(joiners.back()->client.seat(), k + 1);
    }
    QCOMPARE(t.holder(4), TableHost::Holder::Computer);
    constexpr int kRounds = 60;
    QVERIFY(waitUntil(
        [&] {
            return joiners[0]->roundsEnded >= kRounds && joiners[1]->roundsEnded >= kRounds &&
                   joiners[2]->roundsEnded >= kRounds;
        },
        120000));
    t.on([&] { t.host->sentHook = nullptr; });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join('\n')));
    QVERIFY(tablesChecked > kRounds * 3 * 10);
    QCOMPARE(t.scoreSum(), 400);
    QVERIFY(t.piecesConserved());
    // The joiners stop acting; once the host waits for one of them, every log is the host's.
    for (const auto& j : joiners) {
        j->play = false;
    }
    // A move sent before that may still be on its way: once each joiner's round trip is back,
    // the host has handled all of them, and nothing but the computer moves the game on.
    for (const auto& j : joiners) {
        QVERIFY(roundTrip(*j));
    }
    QVERIFY(waitUntil(
        [&] {
            if (!t.waitsForPeople()) {
                return false;
            }
            const QStringList hostLog = t.hostLog();
            return std::all_of(joiners.begin(), joiners.end(),
                               [&](const auto& j) { return j->log == hostLog; });
        },
        kEventMs));
    for (const auto& j : joiners) {
        QVERIFY(roundTrip(*j));
        QCOMPARE(j->log, t.hostLog());
        QVERIFY(j->errors.isEmpty());
        // The tallies every joiner is shown are the host's.
        for (int i = 1; i <= kSeats; ++i) {
            QCOMPARE(j->table->seats[std::size_t(i - 1)].score,
                     t.on([&] { return t.state->players[i].Score; }));
        }
    }
    QCOMPARE(t.on([&] { return QString::fromStdString(t.state->players[2].Name); }),
             QStringLiteral("joiner2"));
}

struct HelloCase {
    const char* name;
    QByteArray frame;
    RefusedReason reason;
    const char* textHas;
};
Q_DECLARE_METATYPE(HelloCase)

void TestNetHost::helloIsChecked_data() {
    QTest::addColumn<HelloCase>("row");
    const auto row = [](HelloCase c) { QTest::newRow(c.name) << c; };
    row({.name = "a discard before hello",
         .frame = frame(Discard{.slot = 1}),
         .reason = RefusedReason::NotHello,
         .textHas = "Hello"});
    row({.name = "garbage before hello",
         .frame = framed(bytes({0x42, 1, 2})),
         .reason = RefusedReason::NotHello,
         .textHas = "Hello"});
    row({.name = "version 2",
         .frame = framed(bytes({0x01, 0, 2, 9, 9, 9})),
         .reason = RefusedReason::Version,
         .textHas = "第 1 版"});
    row({.name = "version 0",
         .frame = framed(bytes({0x01, 0, 0})),
         .reason = RefusedReason::Version,
         .textHas = "version 0"});
    row({.name = "wrong code",
         .frame = frame(Hello{.code = QStringLiteral("AAAAAA"), .name = {}, .token = {}}),
         .reason = RefusedReason::WrongCode,
         .textHas = "加入碼"});
}

void TestNetHost::helloIsChecked() {
    QFETCH(HelloCase, row);
    HostTable t(1, withCode(QStringLiteral("BCDEFG")));
    QVERIFY(t.listening);
    // A raw connection: TLS up, then the row's bytes as the first frame.
    QSslSocket socket;
    QSslConfiguration tls = socket.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), t.port);
    // The host answers on this thread: wait with its events served.
    QVERIFY(waitUntil([&] { return socket.isEncrypted(); }, kEventMs));
    socket.write(row.frame);
    FrameReader reader;
    QByteArray payload;
    QVERIFY(waitUntil(
        [&] {
            reader.append(socket.readAll());
            return reader.next(payload) == FrameReader::Status::Frame;
        },
        kEventMs));
    const std::optional<Message> m = decode(payload);
    QVERIFY(m.has_value());
    const auto* refused = std::get_if<Refused>(&*m);
    QVERIFY(refused);
    QCOMPARE(refused->reason, row.reason);
    QVERIFY2(refused->text.contains(QString::fromUtf8(row.textHas)), qPrintable(refused->text));
    // The host closes the connection after a refusal.
    QVERIFY(
        waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, kEventMs));
    QVERIFY(waitUntil([&] { return t.connections() == 0; }, kEventMs));
    QCOMPARE(t.on([&] { return t.host->connectedPeople(); }), 0);
}

void TestNetHost::wrongCodesAreSlowedDownPerAddress() {
    HostTable t(2, withCode(QStringLiteral("QRSTUV")));
    ScriptedJoiner j(1);
    struct Try {
        std::int64_t at;
        const char* code;
        std::optional<RefusedReason> refused; // nothing: seated
    };
    // 1 s after the first wrong code, 2 s after the second; a right code clears the address.
    const Try tries[] = {
        {.at = 0, .code = "QRSTUX", .refused = RefusedReason::WrongCode},
        {.at = 999, .code = "QRSTUV", .refused = RefusedReason::TooSoon},
        {.at = 1000, .code = "QRSTUW", .refused = RefusedReason::WrongCode},
        {.at = 2999, .code = "QRSTUV", .refused = RefusedReason::TooSoon},
        {.at = 3000, .code = "qrstuv", .refused = std::nullopt},
    };
    for (const Try& tr : tries) {
        t.clockMs = tr.at;
        j.join(t.port, QString::fromLatin1(tr.code), QStringLiteral("x"));
        QVERIFY(waitUntil([&] { return j.ended || j.client.seat() != 0; }, kEventMs));
        if (tr.refused) {
            QVERIFY(j.refused.has_value());
            QCOMPARE(j.refused->reason, *tr.refused);
        } else {
            QVERIFY(!j.refused.has_value());
            QCOMPARE(j.client.seat(), 1);
        }
    }
}

void TestNetHost::aFullTableTurnsTheFifthAway() {
    HostTable t(3);
    std::vector<std::unique_ptr<ScriptedJoiner>> joiners;
    for (int k = 0; k < 4; ++k) {
        joiners.push_back(std::make_unique<ScriptedJoiner>(k));
        joiners.back()->play = false;
        QVERIFY(joinSeat(*joiners.back(), t, QStringLiteral("p%1").arg(k)));
    }
    ScriptedJoiner fifth(9);
    fifth.join(t.port, t.code, QStringLiteral("p5"));
    QVERIFY(waitUntil([&] { return fifth.ended; }, kEventMs));
    QVERIFY(fifth.refused.has_value());
    QCOMPARE(fifth.refused->reason, RefusedReason::TableFull);
    QCOMPARE(t.on([&] { return t.host->connectedPeople(); }), 4);
}

void TestNetHost::aConnectionWithoutHelloIsLetGo() {
    HostTable t(11);
    QSslSocket socket;
    QSslConfiguration tls = socket.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), t.port);
    QVERIFY(waitUntil([&] { return socket.isEncrypted(); }, kEventMs));
    QVERIFY(waitUntil([&] { return t.connections() == 1; }, kEventMs));
    t.clockMs = 9999;
    t.on([&] { t.host->checkTimes(); });
    QCOMPARE(t.connections(), 1);
    t.clockMs = 10000;
    t.on([&] { t.host->checkTimes(); });
    QCOMPARE(t.connections(), 0);
    QVERIFY(
        waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, kEventMs));
}

struct BadCase {
    const char* name;
    int sender; // the joiner (seat) that sends it; seat 1 is due to draw
    QByteArray stream;
    std::optional<ErrorReason> error; // nothing: the connection is dropped
};
Q_DECLARE_METATYPE(BadCase)

void TestNetHost::badMessagesChangeNothing_data() {
    QTest::addColumn<BadCase>("row");
    const auto row = [](BadCase c) { QTest::newRow(c.name) << c; };
    row({.name = "unknown type",
         .sender = 1,
         .stream = framed(bytes({0x42})),
         .error = ErrorReason::Malformed});
    row({.name = "discard without its slot",
         .sender = 1,
         .stream = framed(bytes({0x03})),
         .error = ErrorReason::Malformed});
    row({.name = "choose with a trailing byte",
         .sender = 1,
         .stream = framed(bytes({0x02, 0, 0})),
         .error = ErrorReason::Malformed});
    row({.name = "discard slot 9",
         .sender = 1,
         .stream = framed(bytes({0x03, 9})),
         .error = ErrorReason::Malformed});
    row({.name = "a host's message",
         .sender = 1,
         .stream = frame(Pong{}),
         .error = ErrorReason::Malformed});
    row({.name = "a second hello",
         .sender = 1,
         .stream = frame(Hello{.code = QStringLiteral("X"), .name = {}, .token = {}}),
         .error = ErrorReason::Malformed});
    row({.name = "a draw out of turn",
         .sender = 2,
         .stream = frame(Choose{.take = false}),
         .error = ErrorReason::NotDue});
    row({.name = "a take at the round's first move",
         .sender = 1,
         .stream = frame(Choose{.take = true}),
         .error = ErrorReason::NotDue});
    row({.name = "a discard before the draw",
         .sender = 1,
         .stream = frame(Discard{.slot = 1}),
         .error = ErrorReason::NotDue});
    row({.name = "next round in the middle of one",
         .sender = 2,
         .stream = frame(NextRound{}),
         .error = ErrorReason::NotDue});
    row({.name = "a rename to nothing",
         .sender = 2,
         .stream = frame(Rename{.name = {}}),
         .error = ErrorReason::Malformed});
    row({.name = "a rename to spaces",
         .sender = 1,
         .stream = frame(Rename{.name = QStringLiteral("  \t ")}),
         .error = ErrorReason::Malformed});
    row({.name = "a frame of 64 KiB + 1",
         .sender = 1,
         .stream = bytes({0, 1, 0, 1}) + QByteArray(100, 'x'),
         .error = std::nullopt});
    row({.name = "a frame of length 0",
         .sender = 2,
         .stream = bytes({0, 0, 0, 0}),
         .error = std::nullopt});
    row({.name = "a frame of 4 GiB",
         .sender = 2,
         .stream = bytes({0xff, 0xff, 0xff, 0xff}),
         .error = std::nullopt});
}

void TestNetHost::badMessagesChangeNothing() {
    QFETCH(BadCase, row);
    HostTable t(4);
    ScriptedJoiner one(1);
    ScriptedJoiner two(2);
    one.play = false;
    two.play = false;
    QVERIFY(joinSeat(one, t, QStringLiteral("one")));
    QVERIFY(joinSeat(two, t, QStringLiteral("two")));
    QVERIFY(roundTrip(one));
    QCOMPARE(t.awaitedSeat(), 1);
    const GameSnapshot before = GameSnapshot::of(t);
    ScriptedJoiner& sender = row.sender == 1 ? one : two;
    sender.client.sendRaw(row.stream);
    if (row.error) {
        QVERIFY(roundTrip(sender));
        QCOMPARE(sender.errors, QList<ErrorReason>{*row.error});
    } else {
        QVERIFY(waitUntil([&] { return sender.ended; }, kEventMs));
    }
    QVERIFY(GameSnapshot::of(t) == before);
    // The other joiner still plays: the host answers it as before.
    ScriptedJoiner& other = row.sender == 1 ? two : one;
    QVERIFY(roundTrip(other));
    QVERIFY(other.errors.isEmpty());
}

void TestNetHost::aJoinerThatKeepsSendingThemIsDropped() {
    HostTable t(5);
    ScriptedJoiner j(1);
    j.play = false;
    QVERIFY(joinSeat(j, t, QStringLiteral("noisy")));
    QVERIFY(roundTrip(j));
    // Seven refusals are answered; a good message in between starts the count again.
    for (int k = 0; k < 7; ++k) {
        j.client.sendRaw(framed(bytes({0x42})));
    }
    QVERIFY(roundTrip(j));
    QCOMPARE(j.errors.size(), 7);
    j.client.send(Choose{.take = false});
    for (int k = 0; k < 7; ++k) {
        j.client.sendRaw(framed(bytes({0x03, 0})));
    }
    QVERIFY(roundTrip(j));
    QCOMPARE(j.errors.size(), 14);
    j.client.sendRaw(framed(bytes({0x03, 0})));
    QVERIFY(waitUntil([&] { return j.ended; }, kEventMs));
    QCOMPARE(t.connections(), 0);
    QVERIFY(t.piecesConserved());
}

void TestNetHost::mutatedFramesNeverHurtTheHost() {
    // A high limit keeps most of the mutants on one connection.
    HostTable t(6, withRefusalLimit(1000));
    ScriptedJoiner player(1);
    QVERIFY(joinSeat(player, t, QStringLiteral("player")));
    RandomStream random(12345);
    const std::vector<QByteArray> seeds = {
        encode(Choose{.take = false}),
        encode(Choose{.take = true}),
        encode(Discard{.slot = 3}),
        encode(NextRound{}),
        encode(Ping{}),
        encode(Leave{}),
        encode(Rename{.name = QStringLiteral("新名字")}),
        encode(Hello{.code = t.code, .name = QStringLiteral("名字"), .token = QByteArray(16, 'k')}),
        encode(Line{.name = QStringLiteral("a"), .move = QStringLiteral("丟出炮")}),
    };
    constexpr int kFrames = 10000;
    constexpr int kBatch = 50;
    int sent = 0;
    int reconnects = 0;
    ScriptedJoiner fuzzer(2);
    fuzzer.play = false;
    while (sent < kFrames) {
        if (fuzzer.ended || fuzzer.client.seat() == 0) {
            ++reconnects;
            // Back to its own seat (a dropped joiner keeps it), or a free one after a Leave.
            QVERIFY(joinSeat(fuzzer, t, QStringLiteral("fuzzer"), fuzzer.client.token()));
        }
        QByteArray batch;
        bool lengthChanged = false;
        for (int k = 0; k < kBatch; ++k, ++sent) {
            QByteArray p = seeds[std::size_t(random.pick(int(seeds.size())) - 1)];
            const int edits = random.pick(4);
            for (int e = 0; e < edits && !p.isEmpty(); ++e) {
                switch (random.pick(5)) {
                case 1: // a byte changed
                    p[random.pick(int(p.size())) - 1] = char(random.pick(256) - 1);
                    break;
                case 2: // cut short
                    p.truncate(random.pick(int(p.size())) - 1);
                    break;
                case 3: // bytes added
                    p.insert(random.pick(int(p.size()) + 1) - 1,
                             QByteArray(random.pick(8), char(random.pick(256) - 1)));
                    break;
                case 4: // a length field of a text made huge
                    if (p.size() > 3) {
                        p[1] = char(0xff);
                    }
                    break;
                default: // the type byte changed
                    if (!p.isEmpty()) {
                        p[0] = char(random.pick(256) - 1);
                    }
                    break;
                }
            }
            // Now and then the frame's own length is wrong too.
            QByteArray f = framed(p);
            if (random.pick(40) == 1) {
                f[random.pick(4) - 1] = char(random.pick(256) - 1);
                lengthChanged = true;
            }
            batch += f;
        }
        fuzzer.client.sendRaw(batch);
        if (lengthChanged) {
            // The host may now wait for the rest of a frame that never comes, or have dropped
            // the stream: the joiner goes, as a crashed one would, and comes back.
            QVERIFY(waitUntil([&] { return !fuzzer.client.writing(); }, kEventMs));
            fuzzer.client.abort();
            fuzzer.ended = true;
            QVERIFY(t.piecesConserved());
            continue;
        }
        fuzzer.client.send(Ping{});
        const int pongs = fuzzer.pongs;
        QVERIFY(waitUntil([&] { return fuzzer.pongs > pongs || fuzzer.ended; }, kEventMs));
        QVERIFY(t.piecesConserved());
        QCOMPARE(t.scoreSum(), 400);
    }
    // The game went on for the joiner that plays, and the host still seats newcomers.
    QVERIFY(roundTrip(player));
    QVERIFY(player.errors.isEmpty());
    ScriptedJoiner late(3);
    late.play = false;
    fuzzer.client.abort();
    QVERIFY(joinSeat(late, t, QStringLiteral("late")) || late.refused.has_value());
    qInfo("%d mutated frames, %d reconnections", sent, reconnects);
}

void TestNetHost::anIdlePersonIsRemindedThenPlayedFor() {
    HostTable t(7);
    ScriptedJoiner idle(1);
    idle.play = false;
    QVERIFY(joinSeat(idle, t, QStringLiteral("idle")));
    QVERIFY(roundTrip(idle));
    QCOMPARE(t.awaitedSeat(), 1);
    struct Step {
        std::int64_t at;
        int reminders;
        bool stillAwaited;
    };
    // Heard all along (its pings), it only does not act.
    const Step steps[] = {
        {.at = 59999, .reminders = 0, .stillAwaited = true},
        {.at = 60000, .reminders = 1, .stillAwaited = true},
        {.at = 119999, .reminders = 1, .stillAwaited = true},
        {.at = 120000, .reminders = 1, .stillAwaited = false},
    };
    for (const Step& s : steps) {
        t.clockMs = s.at;
        QVERIFY(roundTrip(idle));
        t.on([&] { t.host->checkTimes(); });
        QVERIFY(roundTrip(idle));
        QCOMPARE(idle.reminders, s.reminders);
        QCOMPARE(t.awaitedSeat() == 1, s.stillAwaited);
    }
    // The computer played that turn: a discard under the person's name. The seat stays theirs.
    QVERIFY(waitUntil([&] { return !t.hostLog().isEmpty(); }, kEventMs));
    QVERIFY(t.hostLog().first().startsWith(QStringLiteral("idle：丟出")));
    QCOMPARE(t.holder(1), TableHost::Holder::Person);
}

void TestNetHost::aSilentSeatGoesToTheComputerAndComesBackOnRejoin() {
    HostTable t(8);
    ScriptedJoiner gone(1);
    ScriptedJoiner watcher(2);
    gone.play = false;
    watcher.play = false;
    QVERIFY(joinSeat(gone, t, QStringLiteral("gone")));
    QVERIFY(joinSeat(watcher, t, QStringLiteral("watcher")));
    const QByteArray token = gone.client.token();
    QCOMPARE(token.size(), 16);
    // Killed without a word: the seat waits for it until 10 s without contact.
    gone.client.abort();
    QVERIFY(waitUntil([&] { return t.connections() == 1; }, kEventMs));
    t.clockMs = 9999;
    QVERIFY(roundTrip(watcher));
    t.on([&] { t.host->checkTimes(); });
    QCOMPARE(t.holder(1), TableHost::Holder::Person);
    QCOMPARE(t.awaitedSeat(), 1);
    t.clockMs = 10000;
    QVERIFY(roundTrip(watcher));
    t.on([&] { t.host->checkTimes(); });
    QCOMPARE(t.holder(1), TableHost::Holder::Away);
    QCOMPARE(t.on([&] { return t.flow->seatKind(1); }), RoundFlow::SeatKind::Computer);
    // The computer plays seat 1 from its awaited decision on; the watcher (seat 2) is asked next.
    QVERIFY(waitUntil([&] { return t.awaitedSeat() == 2; }, kEventMs));
    QVERIFY(t.hostLog().first().startsWith(QStringLiteral("gone：丟出")));
    // A rejoin with the code and the token: the same seat, name and score.
    const std::int16_t score = t.on([&] { return t.state->players[1].Score; });
    ScriptedJoiner back(3);
    back.play = false;
    QVERIFY(joinSeat(back, t, QStringLiteral("ignored"), token));
    QCOMPARE(back.client.seat(), 1);
    QCOMPARE(t.holder(1), TableHost::Holder::Person);
    QCOMPARE(t.on([&] { return QString::fromStdString(t.state->players[1].Name); }),
             QStringLiteral("gone"));
    QCOMPARE(t.on([&] { return t.state->players[1].Score; }), score);
    QVERIFY(roundTrip(back));
    QCOMPARE(back.log, t.hostLog());
    // A wrong token is a newcomer: seat 3.
    ScriptedJoiner stranger(4);
    stranger.play = false;
    QVERIFY(joinSeat(stranger, t, QStringLiteral("s"), QByteArray(16, 'z')));
    QCOMPARE(stranger.client.seat(), 3);
}

void TestNetHost::aJoinerThatLeavesGivesItsSeatBack() {
    HostTable t(9);
    ScriptedJoiner a(1);
    ScriptedJoiner b(2);
    QVERIFY(joinSeat(a, t, QStringLiteral("a")));
    QVERIFY(joinSeat(b, t, QStringLiteral("b")));
    a.client.leave();
    QVERIFY(waitUntil([&] { return t.holder(1) == TableHost::Holder::Computer; }, kEventMs));
    QVERIFY(roundTrip(b));
    QCOMPARE(t.on([&] { return t.flow->seatKind(1); }), RoundFlow::SeatKind::Computer);
    ScriptedJoiner c(3);
    QVERIFY(joinSeat(c, t, QStringLiteral("c")));
    QCOMPARE(c.client.seat(), 1);
}

void TestNetHost::aRenameReachesEveryTable() {
    HostTable t(11);
    ScriptedJoiner a(1);
    ScriptedJoiner b(2);
    a.play = false;
    b.play = false;
    QVERIFY(joinSeat(a, t, QStringLiteral("a")));
    QVERIFY(joinSeat(b, t, QStringLiteral("b")));
    a.client.send(Rename{.name = QStringLiteral("  阿明  ")});
    QVERIFY(waitUntil([&] { return b.table && b.table->seats[0].name == QStringLiteral("阿明"); },
                      kEventMs));
    QCOMPARE(t.on([&] { return t.state->players[1].Name; }), std::string("阿明"));
    QVERIFY(a.errors.isEmpty());
    // The seat keeps it over a rejoin with its token.
    const QByteArray token = a.client.token();
    a.client.abort();
    ScriptedJoiner again(3);
    again.join(t.port, t.code, QStringLiteral("其他"), token);
    QVERIFY(waitUntil([&] { return again.client.seat() == 1; }, kEventMs));
    QCOMPARE(t.on([&] { return t.state->players[1].Name; }), std::string("阿明"));
}

void TestNetHost::endingTheTableTellsEveryJoiner() {
    HostTable t(10);
    ScriptedJoiner a(1);
    ScriptedJoiner b(2, true);
    QVERIFY(joinSeat(a, t, QStringLiteral("a")));
    QVERIFY(joinSeat(b, t, QStringLiteral("b")));
    std::atomic<int> closed = 0;
    t.on([&] {
        QObject::connect(t.host.get(), &TableHost::closed, t.host.get(), [&closed] { ++closed; });
        t.host->endTable(QStringLiteral("主機已結束這張桌子。"));
    });
    QVERIFY(waitUntil([&] { return a.ended && b.ended && closed == 1; }, kEventMs));
    QCOMPARE(a.goodbye, QStringLiteral("主機已結束這張桌子。"));
    QCOMPARE(b.endedWhy, QStringLiteral("主機已結束這張桌子。"));
    QVERIFY(t.piecesConserved());
}

QTEST_MAIN(TestNetHost)
#include "tst_net_host.moc"
