#pragma once

#include "mahjong/rules/piece.h"
#include "mahjong/rules/player.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The messages between a table's host and its joiners (docs/network.md describes them). Every
// message travels in one frame: a 4-byte big-endian length, then that many bytes of payload,
// whose first byte is the message's type. Parsing is strict: a payload must be exactly one known
// message of the right length with every field in range; anything else is refused whole.
namespace protocol {

// Raised whenever a message changes its layout or meaning; a Hello of another version is answered
// with a Refused that says so.
inline constexpr std::uint16_t kVersion = 1;
// The largest payload either side accepts; a frame announcing more is refused before it is read.
inline constexpr int kMaxPayload = 64 * 1024;
// Length prefix of a frame.
inline constexpr int kHeaderBytes = 4;
// A joiner's rejoin token, handed out in Welcome.
inline constexpr int kTokenBytes = 16;
// Bounds of text fields, in UTF-8 bytes.
inline constexpr int kMaxCodeBytes = 16;
inline constexpr int kMaxNameBytes = 256;
inline constexpr int kMaxTextBytes = 1024;

enum class Type : std::uint8_t {
    // joiner -> host
    Hello = 0x01,
    Choose = 0x02,
    Discard = 0x03,
    NextRound = 0x04,
    Ping = 0x05,
    Leave = 0x06,
    Rename = 0x07,
    // host -> joiner
    Welcome = 0x81,
    Refused = 0x82,
    Error = 0x83,
    Table = 0x84,
    LogCleared = 0x85,
    Line = 0x86,
    Reminder = 0x87,
    Goodbye = 0x88,
    Pong = 0x89,
};

// --- joiner -> host -----------------------------------------------------------------------------

// First message of every connection. A rejoin carries the token of the seat it had.
struct Hello {
    std::uint16_t version = kVersion;
    QString code;
    QString name;
    QByteArray token; // empty, or kTokenBytes
};
// 摸牌 (draw) or 吃牌 (take).
struct Choose {
    bool take = false;
};
// Discard the piece in hand slot 1 to 5.
struct Discard {
    int slot = 0;
};
// 下一局 pressed on the leaderboard.
struct NextRound {};
struct Ping {};
// The joiner leaves the table; its seat goes back to the computer.
struct Leave {};
// The person gave their seat another name (遊戲設定).
struct Rename {
    QString name;
};

// --- host -> joiner -----------------------------------------------------------------------------

struct Welcome {
    std::uint16_t version = kVersion;
    int seat = 0; // 1 to 4
    QByteArray token;
};
// Why a Hello was turned away; the connection closes after it.
enum class RefusedReason : std::uint8_t {
    Version = 1,
    WrongCode = 2,
    TooSoon = 3, // wrong codes came from this address: wait before trying again
    TableFull = 4,
    NotHello = 5,
};
struct Refused {
    RefusedReason reason = RefusedReason::NotHello;
    QString text; // one sentence for the person
};
// A message after Hello was refused; the connection stays unless such refusals keep coming.
enum class ErrorReason : std::uint8_t {
    Malformed = 1, // unknown type, wrong length or a field out of range
    NotDue = 2,    // not this seat's turn, or not this action now
    NotHeld = 3,   // the slot holds no piece
};
struct Error {
    ErrorReason reason = ErrorReason::Malformed;
};

// What a seat does at the table, as the joiner is told.
enum class SeatKind : std::uint8_t { Computer = 0, Person = 1, Away = 2 };
// What the host awaits of the receiving seat.
enum class Due : std::uint8_t { Nothing = 0, DrawOrTake = 1, Discard = 2, NextRound = 3 };

// One seat as another seat sees it.
struct SeatInfo {
    QString name;
    std::int16_t selfDrawn = 0;
    std::int16_t wins = 0;
    std::int16_t dealIns = 0;
    std::int16_t score = 0;
    SeatKind kind = SeatKind::Computer;
    // Pieces the seat holds (4, or 5 while its fifth piece is on the table).
    int held = 4;
    // The pieces the receiver may see: its own hand, or any hand once the round revealed it.
    // Hand order: slots 1 to 4 ascending, the fifth piece last.
    std::vector<PieceCode> shown;
};
struct DiscardView {
    int seat = 0;
    PieceCode piece = NoPiece;
    std::int16_t x = 0; // the cell's top-left corner on the table
    std::int16_t y = 0;
};
struct ResultView {
    int banner = 0; // TableSurface::Banner: 0 放槍, 1 胡, 2 自摸, 3 流局
    int seat = 0;   // 0 for the drawn game
};
// Everything of the table the receiving seat may see, sent after every change.
struct Table {
    int yourSeat = 0;
    int turnSeat = 0; // whose move is pending, 0 when none
    Due due = Due::Nothing;
    bool takeAllowed = false; // with Due::DrawOrTake
    bool revealed = false;
    bool roundOver = false;
    int winner = 0;
    std::array<SeatInfo, kSeats> seats; // seat 1 at index 0
    std::vector<DiscardView> discards;
    std::vector<ResultView> results;
};
struct LogCleared {};
struct Line {
    QString name;
    QString move;
};
// The receiver has not acted for a while; at the next limit the computer plays its turn.
struct Reminder {};
// The host ends the table.
struct Goodbye {
    QString text;
};
struct Pong {};

using Message = std::variant<Hello, Choose, Discard, NextRound, Ping, Leave, Welcome, Refused,
                             Error, Table, LogCleared, Line, Reminder, Goodbye, Pong, Rename>;

// The payload of a message (type byte first), without the length prefix.
QByteArray encode(const Message& message);
// The payload in a frame: length prefix, then the payload.
QByteArray frame(const Message& message);

// The message in `payload`, or nothing when it is not exactly one well-formed message.
std::optional<Message> decode(const QByteArray& payload);

// Cuts frames off the front of a byte stream as they complete.
class FrameReader {
public:
    enum class Status { NeedMore, Frame, Oversized, Empty };

    void append(const QByteArray& bytes) { buffer_.append(bytes); }
    // Frame: `payload` holds the next payload, which is consumed. Oversized or Empty: the stream
    // announced a payload above kMaxPayload or of length 0; it cannot be resynchronised.
    Status next(QByteArray& payload);
    qsizetype buffered() const { return buffer_.size(); }

private:
    QByteArray buffer_;
};

} // namespace protocol
