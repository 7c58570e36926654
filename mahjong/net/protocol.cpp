/*
 * Turns messages into payload bytes and back, and cuts payloads out of a stream. Sending goes from
 * frame() through encode() to the encodeOne() overload for the message, which fills a Writer.
 * Receiving goes from FrameReader::next() to decode(), which checks the type byte and lets
 * decodeBody() pull fields from a Reader. A Reader records bad input instead of stopping, so the
 * verdict falls at the end, in done(). Field order is written down only in the code, so each
 * encoder and its decoder must change together.
 */
#include "mahjong/net/protocol.h"

#include <QStringDecoder>

namespace protocol {

namespace {

class Writer {
public:
    // The type byte goes in first, so no encoder can forget it and decode() finds it at index 0.
    explicit Writer(Type type) { u8(static_cast<std::uint8_t>(type)); }

    void u8(std::uint8_t v) { bytes_.append(static_cast<char>(v)); }
    // High byte first, whatever the machine's own order: 0x1234 goes out as 12 34, which
    // Reader::u16() puts together again.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v & 0xff));
    }
    // Negative numbers travel as two's complement: -2 is sent as ff fe, and Reader::i16() casts it
    // back to -2.
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void flag(bool v) { u8(v ? 1 : 0); }
    // A text as a 2-byte length and its UTF-8 bytes, cut at `limit` bytes (never inside a
    // character) so that what is sent always parses.
    void text(const QString& s, int limit) {
        QByteArray utf8 = s.toUtf8();
        if (utf8.size() > limit) {
            qsizetype cut = limit;
            // utf8[cut] is the first byte to be dropped; while it is a continuation byte
            // (10xxxxxx) the cut would split a character. With a limit of 256 and only 3-byte
            // characters, index 256 is inside the 86th character, so the cut moves back to 255 and
            // 85 whole characters remain.
            while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xc0) == 0x80) {
                --cut;
            }
            utf8.truncate(cut);
        }
        u16(static_cast<std::uint16_t>(utf8.size()));
        bytes_.append(utf8);
    }
    void raw(const QByteArray& b) { bytes_.append(b); }

    // Moves the bytes out, so it has to be the last call on a Writer.
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

// Reads fields off a payload; the first read past the end or out of range marks it bad, and
// every later read then yields zero.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    std::uint8_t u8() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::uint16_t u16() {
        // Two statements fix the order of the reads; within one expression C++ could evaluate the
        // two u8() calls either way round and swap the bytes.
        const std::uint16_t hi = u8();
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(hi << 8 | lo);
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    bool flag() {
        const std::uint8_t v = u8();
        if (v > 1) {
            ok_ = false;
        }
        return v == 1;
    }
    // An out-of-range value is still returned as read, only marked bad. Callers may cast it or
    // loop on it (it is at most 255), but the result must not be used before done() has agreed.
    int ranged(int low, int high) {
        const int v = u8();
        if (v < low || v > high) {
            ok_ = false;
        }
        return v;
    }
    // UTF-8 text of at most `limit` bytes; invalid UTF-8 or a NUL is refused.
    QString text(int limit) {
        const int n = u16();
        // The length is checked before mid(), which would quietly return a shorter text when the
        // payload ends early. Testing ok_ covers a length that was itself cut off.
        if (!ok_ || n > limit || pos_ + n > bytes_.size()) {
            ok_ = false;
            return {};
        }
        const QByteArray utf8 = bytes_.mid(pos_, n);
        pos_ += n;
        if (utf8.contains('\0')) {
            ok_ = false;
            return {};
        }
        // Stateless makes a character cut off at the end an error, instead of holding it back for
        // a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() converts only when its result becomes a QString, so this line has to come
        // before hasError().
        QString s = decoder.decode(utf8);
        if (decoder.hasError()) {
            ok_ = false;
            return {};
        }
        return s;
    }
    QByteArray raw(int n) {
        if (!ok_ || pos_ + n > bytes_.size()) {
            ok_ = false;
            return {};
        }
        QByteArray b = bytes_.mid(pos_, n);
        pos_ += n;
        return b;
    }
    PieceCode piece() { return static_cast<PieceCode>(ranged(kFirstPiece, kLastPiece)); }

    // Every byte was read and every field was in range.
    bool done() const { return ok_ && pos_ == bytes_.size(); }

private:
    // A reference, not a copy: the array must outlive the Reader, which is why decode() keeps the
    // body in a named local.
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// Same order as readSeat(). Pieces have no separator, so their count goes ahead of them.
void writeSeat(Writer& w, const SeatInfo& s) {
    w.text(s.name, kMaxNameBytes);
    w.i16(s.selfDrawn);
    w.i16(s.wins);
    w.i16(s.dealIns);
    w.i16(s.score);
    w.u8(static_cast<std::uint8_t>(s.kind));
    w.u8(static_cast<std::uint8_t>(s.held));
    w.u8(static_cast<std::uint8_t>(s.shown.size()));
    for (PieceCode p : s.shown) {
        w.u8(static_cast<std::uint8_t>(p));
    }
}

SeatInfo readSeat(Reader& r) {
    SeatInfo s;
    s.name = r.text(kMaxNameBytes);
    s.selfDrawn = r.i16();
    s.wins = r.i16();
    s.dealIns = r.i16();
    s.score = r.i16();
    s.kind = static_cast<SeatKind>(r.ranged(0, 2));
    s.held = r.ranged(4, 5);
    // A bad count still runs the loop, at most 255 times; past the end piece() takes no more
    // bytes, and done() then refuses the message.
    const int shown = r.ranged(0, 5);
    for (int i = 0; i < shown; ++i) {
        s.shown.push_back(r.piece());
    }
    return s;
}

QByteArray encodeOne(const Hello& m) {
    Writer w(Type::Hello);
    w.u16(m.version);
    w.text(m.code, kMaxCodeBytes);
    w.text(m.name, kMaxNameBytes);
    // The token carries its length because it may be absent: one byte, 0 or 16, then that many
    // bytes.
    w.u8(static_cast<std::uint8_t>(m.token.size()));
    w.raw(m.token);
    return w.take();
}
QByteArray encodeOne(const Choose& m) {
    Writer w(Type::Choose);
    w.flag(m.take);
    return w.take();
}
QByteArray encodeOne(const Discard& m) {
    Writer w(Type::Discard);
    w.u8(static_cast<std::uint8_t>(m.slot));
    return w.take();
}
QByteArray encodeOne(const NextRound&) {
    // A message without fields is its type byte alone; decode() refuses it if anything follows.
    return Writer(Type::NextRound).take();
}
QByteArray encodeOne(const Ping&) {
    return Writer(Type::Ping).take();
}
QByteArray encodeOne(const Leave&) {
    return Writer(Type::Leave).take();
}
QByteArray encodeOne(const Rename& m) {
    Writer w(Type::Rename);
    w.text(m.name, kMaxNameBytes);
    return w.take();
}
QByteArray encodeOne(const Welcome& m) {
    Writer w(Type::Welcome);
    w.u16(m.version);
    w.u8(static_cast<std::uint8_t>(m.seat));
    // No length goes ahead of this token, unlike in Hello: the decoder takes exactly kTokenBytes,
    // so a token of another size makes the whole Welcome unreadable.
    w.raw(m.token);
    return w.take();
}
QByteArray encodeOne(const Refused& m) {
    Writer w(Type::Refused);
    w.u8(static_cast<std::uint8_t>(m.reason));
    w.text(m.text, kMaxTextBytes);
    return w.take();
}
QByteArray encodeOne(const Error& m) {
    Writer w(Type::Error);
    w.u8(static_cast<std::uint8_t>(m.reason));
    return w.take();
}
QByteArray encodeOne(const Table& m) {
    Writer w(Type::Table);
    w.u8(static_cast<std::uint8_t>(m.yourSeat));
    w.u8(static_cast<std::uint8_t>(m.turnSeat));
    w.u8(static_cast<std::uint8_t>(m.due));
    w.flag(m.takeAllowed);
    w.flag(m.revealed);
    w.flag(m.roundOver);
    w.u8(static_cast<std::uint8_t>(m.winner));
    // No count is sent for the seats, since the array has a fixed size; the discards and results
    // below vary and carry theirs.
    for (const SeatInfo& s : m.seats) {
        writeSeat(w, s);
    }
    w.u8(static_cast<std::uint8_t>(m.discards.size()));
    for (const DiscardView& d : m.discards) {
        w.u8(static_cast<std::uint8_t>(d.seat));
        w.u8(static_cast<std::uint8_t>(d.piece));
        w.i16(d.x);
        w.i16(d.y);
    }
    w.u8(static_cast<std::uint8_t>(m.results.size()));
    for (const ResultView& res : m.results) {
        w.u8(static_cast<std::uint8_t>(res.banner));
        w.u8(static_cast<std::uint8_t>(res.seat));
    }
    return w.take();
}
QByteArray encodeOne(const LogCleared&) {
    return Writer(Type::LogCleared).take();
}
QByteArray encodeOne(const Line& m) {
    Writer w(Type::Line);
    w.text(m.name, kMaxNameBytes);
    w.text(m.move, kMaxTextBytes);
    return w.take();
}
QByteArray encodeOne(const Reminder&) {
    return Writer(Type::Reminder).take();
}
QByteArray encodeOne(const Goodbye& m) {
    Writer w(Type::Goodbye);
    w.text(m.text, kMaxTextBytes);
    return w.take();
}
QByteArray encodeOne(const Pong&) {
    return Writer(Type::Pong).take();
}

// The discard area has 15 cells and a round shows at most three banners.
constexpr int kMaxDiscards = 15;
// These limits bind only the reading side. If a table can ever show more, raise them, or joiners
// refuse the whole Table message.
constexpr int kMaxResults = 3;

// Yields a Table even when a field was bad; the Reader remembers that, and decode() drops the
// message.
std::optional<Message> decodeTable(Reader& r) {
    Table t;
    t.yourSeat = r.ranged(1, kSeats);
    t.turnSeat = r.ranged(0, kSeats);
    t.due = static_cast<Due>(r.ranged(0, 3));
    t.takeAllowed = r.flag();
    t.revealed = r.flag();
    t.roundOver = r.flag();
    t.winner = r.ranged(0, kSeats);
    for (SeatInfo& s : t.seats) {
        s = readSeat(r);
    }
    const int discards = r.ranged(0, kMaxDiscards);
    for (int i = 0; i < discards; ++i) {
        DiscardView d;
        d.seat = r.ranged(1, kSeats);
        d.piece = r.piece();
        d.x = r.i16();
        d.y = r.i16();
        t.discards.push_back(d);
    }
    const int results = r.ranged(0, kMaxResults);
    for (int i = 0; i < results; ++i) {
        ResultView res;
        res.banner = r.ranged(0, 3);
        res.seat = r.ranged(0, kSeats);
        t.results.push_back(res);
    }
    return t;
}

std::optional<Message> decodeBody(Type type, Reader& r) {
    switch (type) {
    case Type::Hello: {
        Hello m;
        m.version = r.u16();
        if (m.version != kVersion) {
            // Another version's Hello may be laid out otherwise: only its version is read, so
            // that it can be told which version this table speaks.
            return m;
        }
        m.code = r.text(kMaxCodeBytes);
        m.name = r.text(kMaxNameBytes);
        const int n = r.u8();
        // Refused here because raw() would accept any length the payload can supply, such as 5
        // bytes.
        if (n != 0 && n != kTokenBytes) {
            return std::nullopt;
        }
        m.token = r.raw(n);
        return m;
    }
    case Type::Choose:
        return Choose{.take = r.flag()};
    case Type::Discard:
        return Discard{.slot = r.ranged(1, 5)};
    case Type::NextRound:
        return NextRound{};
    case Type::Ping:
        return Ping{};
    case Type::Leave:
        return Leave{};
    case Type::Rename:
        return Rename{.name = r.text(kMaxNameBytes)};
    case Type::Welcome: {
        Welcome m;
        m.version = r.u16();
        m.seat = r.ranged(1, kSeats);
        m.token = r.raw(kTokenBytes);
        return m;
    }
    case Type::Refused: {
        Refused m;
        // The range mirrors the values of RefusedReason, so the cast gives a named one. A new
        // reason needs the upper bound raised, here and likewise for the other enums read through
        // ranged().
        m.reason = static_cast<RefusedReason>(r.ranged(1, 5));
        m.text = r.text(kMaxTextBytes);
        return m;
    }
    case Type::Error:
        return Error{.reason = static_cast<ErrorReason>(r.ranged(1, 3))};
    case Type::Table:
        return decodeTable(r);
    case Type::LogCleared:
        return LogCleared{};
    case Type::Line: {
        Line m;
        m.name = r.text(kMaxNameBytes);
        m.move = r.text(kMaxTextBytes);
        return m;
    }
    case Type::Reminder:
        return Reminder{};
    case Type::Goodbye:
        return Goodbye{.text = r.text(kMaxTextBytes)};
    case Type::Pong:
        return Pong{};
    }
    return std::nullopt;
}

// Has to follow the Type enum: a type added there, say 0x08, is refused by decode() until its
// range is widened here.
bool knownType(std::uint8_t t) {
    return (t >= 0x01 && t <= 0x07) || (t >= 0x81 && t <= 0x89);
}

} // namespace

QByteArray encode(const Message& message) {
    // The overload is chosen by the type the variant holds, so a new alternative of Message does
    // not compile until it has an encodeOne().
    return std::visit([](const auto& m) { return encodeOne(m); }, message);
}

QByteArray frame(const Message& message) {
    const QByteArray payload = encode(message);
    const auto n = static_cast<std::uint32_t>(payload.size());
    QByteArray out;
    out.reserve(kHeaderBytes + payload.size());
    // Big-endian, as next() reads it: a payload of 300 bytes gets the prefix 00 00 01 2c.
    out.append(static_cast<char>(n >> 24));
    out.append(static_cast<char>((n >> 16) & 0xff));
    out.append(static_cast<char>((n >> 8) & 0xff));
    out.append(static_cast<char>(n & 0xff));
    out.append(payload);
    return out;
}

std::optional<Message> decode(const QByteArray& payload) {
    if (payload.isEmpty() || payload.size() > kMaxPayload) {
        return std::nullopt;
    }
    const auto type = static_cast<std::uint8_t>(payload[0]);
    if (!knownType(type)) {
        return std::nullopt;
    }
    const QByteArray body = payload.mid(1);
    Reader r(body);
    std::optional<Message> m = decodeBody(static_cast<Type>(type), r);
    if (!m) {
        return std::nullopt;
    }
    // decodeBody() stopped after the version, so bytes are usually left over and done() would
    // refuse the very Hello that must get through.
    if (const auto* hello = std::get_if<Hello>(&*m); hello && hello->version != kVersion) {
        return m;
    }
    if (!r.done()) {
        return std::nullopt;
    }
    return m;
}

// Takes at most one frame per call, so call it until it stops returning Frame. Any other status
// leaves the buffer and `payload` untouched, and after Oversized or Empty each further call gives
// the same answer.
FrameReader::Status FrameReader::next(QByteArray& payload) {
    if (buffer_.size() < kHeaderBytes) {
        return Status::NeedMore;
    }
    const auto b = [this](int i) {
        // By way of unsigned char, since a plain char may be signed: ff would widen to ffffffff
        // and spoil the other bytes of the length.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(buffer_[i]));
    };
    const std::uint32_t n = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    if (n == 0) {
        return Status::Empty;
    }
    // Compared unsigned and before waiting for the payload, so a huge length is reported at once
    // instead of letting the buffer grow towards it.
    if (n > static_cast<std::uint32_t>(kMaxPayload)) {
        return Status::Oversized;
    }
    if (buffer_.size() < kHeaderBytes + static_cast<qsizetype>(n)) {
        return Status::NeedMore;
    }
    payload = buffer_.mid(kHeaderBytes, static_cast<qsizetype>(n));
    buffer_.remove(0, kHeaderBytes + static_cast<qsizetype>(n));
    return Status::Frame;
}

} // namespace protocol
