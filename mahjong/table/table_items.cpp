/*
 * Puts the painted table into words and rectangles for a screen reader, working from the game
 * state and what a TableSource reports. describeTable returns one flat list in which pieces inside
 * a seat or the discard area follow their parent, and topLevelIndex counts positions in that list
 * with those children skipped. The other public functions build single utterances: a piece, a
 * logged move, the status line and the round's end. All of them read their arguments afresh on
 * each call, so a caller asks again after a change. Seats and slots count from 1 while a hand is
 * indexed from 0, hence the recurring k - 1.
 */
#include "mahjong/table/table_items.h"

#include "common/shown_text.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/table_source.h"
#include "mahjong/table/table_surface.h"

#include <array>

namespace {

using Banner = TableSurface::Banner;
using Kind = TableItem::Kind;

// A seat's name as the items give it: its bounded start, so that a name of any length costs no
// more than a short one. It is not isolated even where it is joined with other text: the items
// are read out and brailled, never laid out, and an isolate would be read as a character.
QString shownName(const std::string& name) {
    return shown_text::spoken(shown_text::bounded(name, shown_text::kLineChars));
}

QString pieceWord(PieceCode code) {
    const std::string_view name = PieceName(code);
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The piece whose one-character name is `word`, or NoPiece.
PieceCode pieceNamed(QStringView word) {
    // Built once, on the first call, and indexed by the piece code itself, hence the size
    // kLastPiece + 1.
    static const std::array<QString, kLastPiece + 1> names = [] {
        std::array<QString, kLastPiece + 1> all;
        for (PieceCode code = kFirstPiece; code <= kLastPiece; ++code) {
            all[static_cast<std::size_t>(code)] = pieceWord(code);
        }
        return all;
    }();
    for (PieceCode code = kFirstPiece; code <= kLastPiece; ++code) {
        if (word == names[static_cast<std::size_t>(code)]) {
            return code;
        }
    }
    return NoPiece;
}

// Where slot k (1 to 5) of a seat lies: face down (or edge-on) during the round, face up once
// the hands are revealed. The human's pieces lie where its revealed hand does.
QRect pieceRect(const GameState& state, int seat, int k, bool revealed) {
    if (revealed || seat == kHumanSeat) {
        return {layout::revealPlace(seat, k), layout::kPieceSize};
    }
    // Slots 1 to 4 are evenly spaced, so slot 3 lies two steps from the first; the fifth piece has
    // a place of its own.
    const int i = k - 1;
    switch (seat) {
    case 2:
        return {k == 5 ? layout::kRightFifthStrip
                       : layout::kRightStrips + QPoint(0, layout::kStripStep * i),
                layout::kStripSize};
    case 3: {
        // The top seat's fifth back lies where the player's record puts it, not at a layout
        // constant, and backs are full pieces where the side seats show narrow strips.
        const PlayerRecord& top = state.players[3];
        return {k == 5 ? QPoint(top.DrawX, top.DrawY)
                       : layout::kTopBacks + QPoint(layout::kPieceStep * i, 0),
                layout::kPieceSize};
    }
    // Seat 4: the human's seat has already returned above.
    default:
        return {k == 5 ? layout::kLeftFifthStrip
                       : layout::kLeftStrips + QPoint(0, layout::kStripStep * i),
                layout::kStripSize};
    }
}

// For seats 2 to 4 only; whatever is neither 2 nor 3 reads as the left.
QString seatSide(int seat) {
    switch (seat) {
    case 2:
        return QStringLiteral("右方");
    case 3:
        return QStringLiteral("上方");
    default:
        return QStringLiteral("左方");
    }
}

QString bannerWord(Banner banner) {
    switch (banner) {
    case Banner::DealtIn:
        return QStringLiteral("放槍");
    case Banner::Win:
        return QStringLiteral("胡");
    case Banner::SelfDrawn:
        return QStringLiteral("自摸");
    case Banner::Drawn:
        break;
    }
    return QStringLiteral("流局");
}

// The banner's text: the word and the seat it belongs to; a drawn game belongs to nobody.
QString resultText(const GameState& state, const TableContents::Result& r) {
    if (r.seat == 0) {
        return bannerWord(r.banner);
    }
    return bannerWord(r.banner) + QStringLiteral("：") + shownName(state.players[r.seat].Name);
}

// Once the hands are revealed the winner alone decides: with winner 3, seat 3 shows five pieces
// and the others four, and a winner that matches no seat leaves four everywhere. Before that each
// seat's own flag counts, indexed by the seat number itself.
int piecesShown(const TableContents& contents, int seat) {
    if (contents.revealed) {
        return seat == contents.winner ? 5 : 4;
    }
    return contents.fifthShown[static_cast<std::size_t>(seat)] ? 5 : 4;
}

// What a and b mean depends on the kind. Kinds with one number leave b at 0, which is what
// topLevelIndex looks for by default.
TableItem make(Kind kind, int a = 0, int b = 0) {
    TableItem item;
    item.kind = kind;
    item.a = a;
    item.b = b;
    return item;
}

} // namespace

QString spokenPiece(PieceCode code) {
    if (!isPiece(code)) {
        return {};
    }
    // The codes of the red side all lie below kBlackGeneral, so one comparison gives the side once
    // isPiece has ruled out other codes.
    return (code < kBlackGeneral ? QStringLiteral("紅") : QStringLiteral("黑")) + pieceWord(code);
}

QString spokenMove(const QString& name, const QString& move) {
    // The log's moves that name a piece end with it: 丟出 + piece, 吃牌→ + piece.
    QString said = move;
    for (const QString& word : {QStringLiteral("丟出"), QStringLiteral("吃牌→")}) {
        if (move.startsWith(word)) {
            // The rest must be exactly a piece's name. For 吃牌→車 the three-character prefix is cut
            // off, 車 is looked up, and the arrow is dropped from the spoken text; with anything
            // else after the prefix the move is spoken as logged.
            const PieceCode piece = pieceNamed(QStringView(move).mid(word.size()));
            if (piece != NoPiece) {
                said = QString(word).remove(u'→') + spokenPiece(piece);
            }
        }
    }
    return shown_text::spoken(name) + QStringLiteral("：") + said;
}

QString roundEndSpeech(const GameState& state, const TableSource& source) {
    const TableContents& contents = source.contents();
    if (contents.results.empty()) {
        return {};
    }
    const auto name = [&state](int seat) { return shownName(state.players[seat].Name); };
    QString how;
    const TableContents::Result& first = contents.results.front();
    switch (first.banner) {
    case Banner::Drawn:
        how = QStringLiteral("流局");
        break;
    case Banner::SelfDrawn:
        how = name(first.seat) + QStringLiteral("自摸");
        break;
    case Banner::DealtIn:
    case Banner::Win: {
        // A win off a discard comes as two results, one for each banner, in either order. Seat 2
        // with DealtIn and seat 3 with Win give from = 2 and winner = 3. Both must be present,
        // since 0 is no seat.
        int from = 0;
        int winner = 0;
        for (const TableContents::Result& r : contents.results) {
            (r.banner == Banner::DealtIn ? from : winner) = r.seat;
        }
        how = name(from) + QStringLiteral("放槍給") + name(winner) + QStringLiteral("，") +
              name(winner) + QStringLiteral("胡牌");
        break;
    }
    }
    QStringList points;
    for (int seat = 1; seat <= kSeats; ++seat) {
        // arg applies to the literal alone, before the name is joined on, so a name that contains
        // %1 is left as it is.
        points << name(seat) + QStringLiteral(" %1分").arg(state.players[seat].Score);
    }
    return QStringLiteral("本局結束：") + how + QStringLiteral("。") +
           points.join(QStringLiteral("，")) + QStringLiteral("。");
}

// Uses the same count as describeTable, so it agrees with the number of HandPiece items there.
int humanPiecesShown(const TableSource& source) {
    return piecesShown(source.contents(), kHumanSeat);
}

std::vector<TableItem> describeTable(const GameState& state, const TableSource& source,
                                     int selectedSlot) {
    const TableContents& contents = source.contents();
    std::vector<TableItem> items;

    const Hand& mine = state.players[kHumanSeat].Hand;
    const bool choosing = source.due() == TableSource::Due::Discard;
    for (int k = 1; k <= piecesShown(contents, kHumanSeat); ++k) {
        TableItem piece = make(Kind::HandPiece, k);
        piece.role = QAccessible::ListItem;
        piece.name = spokenPiece(mine[static_cast<std::size_t>(k - 1)]);
        piece.description = QStringLiteral("你的第%1張牌").arg(k);
        piece.rect = pieceRect(state, kHumanSeat, k, contents.revealed);
        piece.selectable = choosing;
        // A selectedSlot of 0 matches no piece, and a selection left over from an earlier turn is
        // ignored unless a discard is due.
        piece.selected = choosing && k == selectedSlot;
        items.push_back(piece);
    }

    for (int seat = 2; seat <= kSeats; ++seat) {
        const int shown = piecesShown(contents, seat);
        TableItem group = make(Kind::Seat, seat);
        group.role = QAccessible::Grouping;
        group.name = shownName(state.players[seat].Name);
        group.description =
            seatSide(seat) +
            QStringLiteral("，%1分，%2張牌").arg(state.players[seat].Score).arg(shown) +
            (contents.revealed ? QStringLiteral("，亮牌") : QString());
        for (int k = 1; k <= shown; ++k) {
            // The union starts from a null rectangle, which adds nothing, so the group covers
            // exactly its shown pieces. It must be complete before push_back, which stores a copy.
            group.rect |= pieceRect(state, seat, k, contents.revealed);
        }
        items.push_back(group);
        // While hands are hidden only their count is told; listing the pieces here would read out
        // the opponents' hands.
        if (!contents.revealed) {
            continue;
        }
        const Hand& hand = state.players[seat].Hand;
        for (int k = 1; k <= shown; ++k) {
            TableItem piece = make(Kind::SeatPiece, seat, k);
            piece.role = QAccessible::ListItem;
            piece.name = spokenPiece(hand[static_cast<std::size_t>(k - 1)]);
            piece.description = QStringLiteral("第%1張牌").arg(k);
            piece.rect = pieceRect(state, seat, k, true);
            items.push_back(piece);
        }
    }

    TableItem area = make(Kind::DiscardArea);
    area.role = QAccessible::List;
    area.name = QStringLiteral("棄牌區");
    area.description = QStringLiteral("%1張牌").arg(contents.discards.size());
    area.rect = layout::kCentre;
    items.push_back(area);
    int n = 0;
    for (const TableContents::Discard& d : contents.discards) {
        // Numbered by position, not by piece, so two equal pieces in the area remain different
        // items.
        TableItem piece = make(Kind::Discard, ++n);
        piece.role = QAccessible::ListItem;
        piece.name = spokenPiece(d.piece);
        piece.description = shownName(state.players[d.seat].Name) + QStringLiteral("丟出");
        piece.rect = QRect(d.cell, layout::kPieceSize);
        items.push_back(piece);
    }

    for (int seat = 1; seat <= kSeats; ++seat) {
        const PlayerRecord& p = state.players[seat];
        TableItem name = make(Kind::Name, seat);
        name.role = QAccessible::StaticText;
        name.name = shownName(p.Name) + QStringLiteral("：%1分").arg(p.Score);
        name.rect =
            QRect(layout::kNameSpots[static_cast<std::size_t>(seat - 1)].at, layout::kNameField);
        items.push_back(name);
    }

    n = 0;
    for (const TableContents::Result& r : contents.results) {
        TableItem banner = make(Kind::Result, ++n);
        banner.role = QAccessible::AlertMessage;
        banner.name = resultText(state, r);
        // A drawn game's result has seat 0, which has no place on the table, so its banner takes
        // the human seat's.
        const PlayerRecord& at = state.players[r.seat == 0 ? kHumanSeat : r.seat];
        banner.rect = QRect(QPoint(at.BannerX, at.BannerY), layout::kBannerSize);
        items.push_back(banner);
    }
    return items;
}

QString tableStatus(const GameState& state, const TableSource& source) {
    const TableContents& contents = source.contents();
    // The order of the checks sets the priority: a finished round outranks anything due, and what
    // is due outranks whose turn it is.
    if (!contents.results.empty()) {
        QStringList parts;
        for (const TableContents::Result& r : contents.results) {
            parts << resultText(state, r);
        }
        return parts.join(QStringLiteral("，"));
    }
    switch (source.due()) {
    case TableSource::Due::Discard:
        return QStringLiteral("請丟出一張牌");
    case TableSource::Due::DrawOrTake:
        return source.takeAllowed() ? QStringLiteral("請摸牌或吃牌") : QStringLiteral("請摸牌");
    case TableSource::Due::Nothing:
        break;
    }
    const int seat = source.turnSeat();
    // Seat 0 means nobody is moving, and for the human with nothing due there is nothing to
    // announce; both give an empty status.
    if (seat >= 2) {
        return QStringLiteral("輪到") + shownName(state.players[seat].Name);
    }
    return {};
}

int topLevelIndex(const std::vector<TableItem>& items, TableItem::Kind kind, int a, int b) {
    int index = 0;
    for (const TableItem& item : items) {
        // Children are skipped before the comparison, so asking for a SeatPiece or Discard gives
        // -1. With four human pieces at 0 to 3 and seat 2 at 4, seat 3 is at 5 whether or not seat
        // 2's revealed pieces stand between them.
        if (item.hasParent()) {
            continue;
        }
        if (item.sameAs(kind, a, b)) {
            return index;
        }
        ++index;
    }
    return -1;
}
