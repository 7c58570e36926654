#include "mahjong/table/table_items.h"

#include "common/shown_text.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

namespace {

using Banner = TableSurface::Banner;
using Kind = TableItem::Kind;

// A seat's name as the items give it: its bounded start, so that a name of any length costs no
// more than a short one.
QString Name(const std::string& name) {
    return shown_text::Bounded(name, shown_text::kLineChars);
}

// The same, to be joined with other text: isolated, so that it cannot reorder that text.
QString JoinedName(const std::string& name) {
    return shown_text::Isolated(Name(name));
}

QString Piece(PieceCode code) {
    const std::string_view name = PieceName(code);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Where slot k (1 to 5) of a seat lies: face down (or edge-on) during the round, face up once
// the hands are revealed. The human's pieces lie where its revealed hand does.
QRect PieceRect(const GameState& state, int seat, int k, bool revealed) {
    if (revealed || seat == kHumanSeat) {
        return {layout::RevealPlace(seat, k), layout::kPieceSize};
    }
    const int i = k - 1;
    switch (seat) {
    case 2:
        return {k == 5 ? layout::kRightFifthStrip
                       : layout::kRightStrips + QPoint(0, layout::kStripStep * i),
                layout::kStripSize};
    case 3: {
        const PlayerRecord& top = state.players[3];
        return {k == 5 ? QPoint(top.DrawX, top.DrawY)
                       : layout::kTopBacks + QPoint(layout::kPieceStep * i, 0),
                layout::kPieceSize};
    }
    default:
        return {k == 5 ? layout::kLeftFifthStrip
                       : layout::kLeftStrips + QPoint(0, layout::kStripStep * i),
                layout::kStripSize};
    }
}

QString SeatSide(int seat) {
    switch (seat) {
    case 2:
        return QStringLiteral("右方");
    case 3:
        return QStringLiteral("上方");
    default:
        return QStringLiteral("左方");
    }
}

QString BannerWord(Banner banner) {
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
QString ResultText(const GameState& state, const TableContents::Result& r) {
    if (r.seat == 0) {
        return BannerWord(r.banner);
    }
    return BannerWord(r.banner) + QStringLiteral("：") + JoinedName(state.players[r.seat].Name);
}

int PiecesShown(const TableContents& contents, int seat) {
    if (contents.revealed) {
        return seat == contents.winner ? 5 : 4;
    }
    return contents.fifthShown[static_cast<std::size_t>(seat)] ? 5 : 4;
}

TableItem Make(Kind kind, int a = 0, int b = 0) {
    TableItem item;
    item.kind = kind;
    item.a = a;
    item.b = b;
    return item;
}

} // namespace

int HumanPiecesShown(const RoundFlow& flow) {
    return PiecesShown(flow.contents(), kHumanSeat);
}

std::vector<TableItem> DescribeTable(const GameState& state, const RoundFlow& flow,
                                     int selectedSlot) {
    const TableContents& contents = flow.contents();
    std::vector<TableItem> items;

    const Hand& mine = state.players[kHumanSeat].Hand;
    const bool choosing = state.HumanMayDiscard;
    for (int k = 1; k <= PiecesShown(contents, kHumanSeat); ++k) {
        TableItem piece = Make(Kind::HandPiece, k);
        piece.role = QAccessible::ListItem;
        piece.name = Piece(mine[static_cast<std::size_t>(k - 1)]);
        piece.description = QStringLiteral("你的第%1張牌").arg(k);
        piece.rect = PieceRect(state, kHumanSeat, k, contents.revealed);
        piece.selectable = choosing;
        piece.selected = choosing && k == selectedSlot;
        items.push_back(piece);
    }

    for (int seat = 2; seat <= kSeats; ++seat) {
        const int shown = PiecesShown(contents, seat);
        TableItem group = Make(Kind::Seat, seat);
        group.role = QAccessible::Grouping;
        group.name = Name(state.players[seat].Name);
        group.description = SeatSide(seat) + QStringLiteral("，%1張牌").arg(shown) +
                            (contents.revealed ? QStringLiteral("，亮牌") : QString());
        for (int k = 1; k <= shown; ++k) {
            group.rect |= PieceRect(state, seat, k, contents.revealed);
        }
        items.push_back(group);
        if (!contents.revealed) {
            continue;
        }
        const Hand& hand = state.players[seat].Hand;
        for (int k = 1; k <= shown; ++k) {
            TableItem piece = Make(Kind::SeatPiece, seat, k);
            piece.role = QAccessible::ListItem;
            piece.name = Piece(hand[static_cast<std::size_t>(k - 1)]);
            piece.description = QStringLiteral("第%1張牌").arg(k);
            piece.rect = PieceRect(state, seat, k, true);
            items.push_back(piece);
        }
    }

    TableItem area = Make(Kind::DiscardArea);
    area.role = QAccessible::List;
    area.name = QStringLiteral("棄牌區");
    area.description = QStringLiteral("%1張牌").arg(contents.discards.size());
    area.rect = layout::kCentre;
    items.push_back(area);
    int n = 0;
    for (const TableContents::Discard& d : contents.discards) {
        TableItem piece = Make(Kind::Discard, ++n);
        piece.role = QAccessible::ListItem;
        piece.name = Piece(d.piece);
        piece.description = JoinedName(state.players[d.seat].Name) + QStringLiteral("丟出");
        piece.rect = QRect(d.cell, layout::kPieceSize);
        items.push_back(piece);
    }

    for (int seat = 1; seat <= kSeats; ++seat) {
        const PlayerRecord& p = state.players[seat];
        TableItem name = Make(Kind::Name, seat);
        name.role = QAccessible::StaticText;
        name.name = JoinedName(p.Name) + QStringLiteral("：%1分").arg(p.Score);
        name.rect =
            QRect(layout::kNameSpots[static_cast<std::size_t>(seat - 1)].at, layout::kNameField);
        items.push_back(name);
    }

    n = 0;
    for (const TableContents::Result& r : contents.results) {
        TableItem banner = Make(Kind::Result, ++n);
        banner.role = QAccessible::AlertMessage;
        banner.name = ResultText(state, r);
        const PlayerRecord& at = state.players[r.seat == 0 ? kHumanSeat : r.seat];
        banner.rect = QRect(QPoint(at.BannerX, at.BannerY), layout::kBannerSize);
        items.push_back(banner);
    }
    return items;
}

QString TableStatus(const GameState& state, const RoundFlow& flow) {
    const TableContents& contents = flow.contents();
    if (!contents.results.empty()) {
        QStringList parts;
        for (const TableContents::Result& r : contents.results) {
            parts << ResultText(state, r);
        }
        return parts.join(QStringLiteral("，"));
    }
    if (state.HumanMayDiscard) {
        return QStringLiteral("請丟出一張牌");
    }
    if (flow.drawShown() && flow.takeShown()) {
        return QStringLiteral("請摸牌或吃牌");
    }
    if (flow.drawShown()) {
        return QStringLiteral("請摸牌");
    }
    const int seat = flow.turnSeat();
    if (seat >= 2) {
        return QStringLiteral("輪到") + JoinedName(state.players[seat].Name);
    }
    return {};
}

int TopLevelIndex(const std::vector<TableItem>& items, TableItem::Kind kind, int a, int b) {
    int index = 0;
    for (const TableItem& item : items) {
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
