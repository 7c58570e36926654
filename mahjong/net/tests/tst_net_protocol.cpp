// The wire format: every message survives encoding and decoding, and anything that is not
// exactly one well-formed message is refused whole.
#include "mahjong/net/protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace protocol;

// Takes ints so that call sites can mix hex bytes, plain numbers and character literals in one
// list. Each value is narrowed to char, so 0xff becomes the byte with all bits set whether or not
// char is signed.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// A table with all its lists filled, so that encoding it walks the variable-length parts too. Seat
// numbers count from 1 while the array counts from 0: seats[2] is seat 3, the one whose turn it is
// and the winner.
Table sampleTable() {
    Table t;
    t.yourSeat = 2;
    t.turnSeat = 3;
    t.due = Due::Discard;
    t.takeAllowed = false;
    t.revealed = true;
    t.roundOver = true;
    t.winner = 3;
    for (int i = 0; i < kSeats; ++i) {
        t.seats[static_cast<std::size_t>(i)] = {.name = QStringLiteral("電腦%1").arg(i),
                                                .selfDrawn = 1,
                                                .wins = 2,
                                                .dealIns = 3,
                                                .score = static_cast<std::int16_t>(-40 + i),
                                                .kind = SeatKind::Away,
                                                .held = 4,
                                                .shown = {1, 7, 7, 14}};
    }
    // Seat 3 is due to discard, so it holds five pieces where the others hold four; held and the
    // length of shown are changed together.
    t.seats[2].held = 5;
    t.seats[2].shown = {2, 3, 4, 7, 7};
    t.discards = {{.seat = 1, .piece = 6, .x = 189, .y = 152},
                  {.seat = 4, .piece = 14, .x = 240, .y = 152}};
    t.results = {{.banner = 0, .seat = 1}, {.banner = 1, .seat = 3}};
    return t;
}

// Equality is judged on the bytes of a second encoding, so the message structs need no comparison
// operator. A message type is covered only if it has an entry in the list.
TEST(NetProtocol, EveryMessageRoundTrips) {
    const std::vector<Message> messages = {
        Hello{.code = QStringLiteral("4F7K2Q"),
              .name = QStringLiteral("Mirabo"),
              .token = QByteArray(kTokenBytes, 'x')},
        Hello{.code = QStringLiteral("ABCDEF"), .name = QStringLiteral("終端機"), .token = {}},
        Choose{.take = true},
        Choose{.take = false},
        Discard{.slot = 5},
        NextRound{},
        Ping{},
        Leave{},
        Rename{.name = QStringLiteral("阿明")},
        Welcome{.seat = 4, .token = QByteArray(kTokenBytes, '\x7f')},
        Refused{.reason = RefusedReason::TooSoon, .text = QStringLiteral("請過 2 秒再試。")},
        Error{.reason = ErrorReason::NotHeld},
        sampleTable(),
        LogCleared{},
        Line{.name = QStringLiteral("電子計算機"), .move = QStringLiteral("丟出炮")},
        Reminder{},
        Goodbye{.text = QStringLiteral("主機已結束這張桌子。")},
        Pong{},
    };
    for (const Message& m : messages) {
        const QByteArray payload = encode(m);
        const std::optional<Message> back = decode(payload);
        // Stops the test here, since the next lines dereference the result.
        ASSERT_TRUE(back.has_value()) << "type " << m.index();
        EXPECT_EQ(back->index(), m.index());
        EXPECT_EQ(encode(*back), payload) << "type " << m.index();
    }
}

// The length counts the payload but not its own four bytes: type 0x03 plus the slot makes 2,
// written 0, 0, 0, 2.
TEST(NetProtocol, FramesCarryABigEndianLength) {
    const QByteArray f = frame(Discard{.slot = 3});
    EXPECT_EQ(f, bytes({0, 0, 0, 2, 0x03, 3}));
}

struct BadPayload {
    const char* what;
    QByteArray payload;
};

// Payloads are given without the frame header, so the first byte is the message type. Texts carry
// a two-byte length and the hello token a one-byte length. Rows aim at a single fault: the
// 17-character code, for instance, is followed by an empty name and an empty token, so that only
// its length is wrong. In the rows that are not UTF-8, 0xc3 announces a second byte that 0x28
// cannot be.
TEST(NetProtocol, MalformedPayloadsAreRefused) {
    QByteArray table = encode(sampleTable());
    // A separate copy: writing into it leaves table intact for the rows that shorten or extend it.
    QByteArray tableWithBadPiece = table;
    // The first shown piece of seat 1: after the 7 header bytes, name (2 + 7 bytes UTF-8 of
    // 電腦0), 4 tallies (8), kind, held, count.
    tableWithBadPiece[1 + 7 + 2 + 7 + 8 + 3] = 15;
    const BadPayload rows[] = {
        {.what = "empty", .payload = {}},
        {.what = "unknown type", .payload = bytes({0x42})},
        {.what = "unknown host type", .payload = bytes({0x8a})},
        {.what = "choose without its flag", .payload = bytes({0x02})},
        {.what = "choose flag 2", .payload = bytes({0x02, 2})},
        {.what = "choose with a trailing byte", .payload = bytes({0x02, 1, 0})},
        {.what = "discard slot 0", .payload = bytes({0x03, 0})},
        {.what = "discard slot 6", .payload = bytes({0x03, 6})},
        {.what = "ping with a body", .payload = bytes({0x05, 0})},
        {.what = "rename cut in its name", .payload = bytes({0x07, 0, 4, 'a'})},
        {.what = "rename name not UTF-8", .payload = bytes({0x07, 0, 2, 0xc3, 0x28})},
        {.what = "hello cut in its code", .payload = bytes({0x01, 0, 1, 0, 6, 'A', 'B'})},
        {.what = "hello code too long",
         .payload = bytes({0x01, 0, 1, 0, 17}) + QByteArray(17, 'A') + bytes({0, 0, 0})},
        {.what = "hello token of 3 bytes",
         .payload = bytes({0x01, 0, 1, 0, 1, 'A', 0, 1, 'x', 3, 1, 2, 3})},
        {.what = "hello name not UTF-8",
         .payload = bytes({0x01, 0, 1, 0, 1, 'A', 0, 2, 0xc3, 0x28, 0})},
        {.what = "hello name with NUL", .payload = bytes({0x01, 0, 1, 0, 1, 'A', 0, 1, 0, 0})},
        {.what = "table cut short", .payload = table.left(table.size() - 1)},
        {.what = "table with a trailing byte", .payload = table + bytes({0})},
        {.what = "table with piece 15", .payload = tableWithBadPiece},
        {.what = "too large", .payload = QByteArray(kMaxPayload + 1, '\x05')},
    };
    for (const BadPayload& row : rows) {
        EXPECT_FALSE(decode(row.payload).has_value()) << row.what;
    }
}

TEST(NetProtocol, AHelloOfAnotherVersionIsReadForItsVersionOnly) {
    // Bytes 0, 7 are the version. Read as the layout used in the rows above, 0xff, 0xfe would
    // announce a code of 65534 bytes that never comes, yet the message is accepted because its
    // version differs.
    const std::optional<Message> m = decode(bytes({0x01, 0, 7, 0xff, 0xfe}));
    ASSERT_TRUE(m.has_value());
    ASSERT_TRUE(std::holds_alternative<Hello>(*m));
    EXPECT_EQ(std::get<Hello>(*m).version, 7);
}

TEST(NetProtocol, TextsAreCutAtACharacterBoundary) {
    // 300 bytes of three-byte characters: cut to 255 bytes, 85 characters.
    const Line line{.name = QString(100, QChar(0x96fb)), .move = QStringLiteral("自摸")};
    // An overlong text is shortened, not refused, and the message still decodes with the move that
    // follows the name.
    const std::optional<Message> back = decode(encode(line));
    ASSERT_TRUE(back.has_value());
    // QString counts UTF-16 units; this character takes one, so the size equals the number of
    // characters.
    EXPECT_EQ(std::get<Line>(*back).name.size(), 85);
}

// A stream fed in one piece and the status expected from the first call to next.
struct FrameCase {
    const char* what;
    QByteArray stream;
    FrameReader::Status first;
};

// A bad length is reported from the header alone, before any payload arrives. Bytes 0, 1, 0, 1 are
// 65536 + 1 = 65537; four 0xff bytes must be read as unsigned, since a signed 32-bit reading would
// give -1.
TEST(NetProtocol, TheFrameReaderCutsFramesAndRefusesBadLengths) {
    const FrameCase rows[] = {
        {.what = "half a header", .stream = bytes({0, 0}), .first = FrameReader::Status::NeedMore},
        {.what = "header only",
         .stream = bytes({0, 0, 0, 1}),
         .first = FrameReader::Status::NeedMore},
        {.what = "a whole frame",
         .stream = bytes({0, 0, 0, 1, 5}),
         .first = FrameReader::Status::Frame},
        {.what = "zero length", .stream = bytes({0, 0, 0, 0}), .first = FrameReader::Status::Empty},
        {.what = "64 KiB + 1",
         .stream = bytes({0, 1, 0, 1}),
         .first = FrameReader::Status::Oversized},
        {.what = "4 GiB",
         .stream = bytes({0xff, 0xff, 0xff, 0xff}),
         .first = FrameReader::Status::Oversized},
    };
    for (const FrameCase& row : rows) {
        FrameReader reader;
        reader.append(row.stream);
        QByteArray payload;
        EXPECT_EQ(reader.next(payload), row.first) << row.what;
    }
}

// Each cut position, both ends included, gets a fresh reader. With a cut at 7, the five-byte Ping
// frame comes out of the first loop and two bytes of the next header wait in the reader until the
// second append.
TEST(NetProtocol, FramesSplitAnywhereComeOutWhole) {
    const QByteArray stream = frame(Ping{}) + frame(Discard{.slot = 2}) + frame(LogCleared{});
    for (int cut = 0; cut <= stream.size(); ++cut) {
        FrameReader reader;
        std::vector<QByteArray> got;
        QByteArray payload;
        reader.append(stream.left(cut));
        while (reader.next(payload) == FrameReader::Status::Frame) {
            got.push_back(payload);
        }
        reader.append(stream.mid(cut));
        while (reader.next(payload) == FrameReader::Status::Frame) {
            got.push_back(payload);
        }
        // Must hold before got[1] is read.
        ASSERT_EQ(got.size(), 3u) << "cut at " << cut;
        EXPECT_EQ(got[1], bytes({0x03, 2}));
        // Nothing may stay behind once the last frame is taken.
        EXPECT_EQ(reader.buffered(), 0);
    }
}

} // namespace
