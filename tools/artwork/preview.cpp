#include "tools/artwork/preview.h"

#include "mahjong/table/layout.h"
#include "mahjong/table/table_surface.h"

namespace artwork {

QImage tablePreview(const QImage& sheet, const QImage& strip, int scale) {
    using Edge = TableSurface::Edge;
    TableSurface table(scale, sheet, strip);
    Players players(layout::kSeatPlaces);
    players[1].Hand = {1, 4, 11, 13, 7};
    table.paintOpeningTable(players);

    // Every seat in the middle of its turn: the human's fifth piece, the top seat's fifth back
    // and the fifth strips of the side seats.
    const PlayerRecord& human = players[1];
    table.Draw(human.DrawX, human.DrawY, human.Hand[4], Edge::Above);
    table.DrawBack(players[3].DrawX, players[3].DrawY, Edge::Above);
    table.drawStrip(layout::kRightFifthStrip.x(), layout::kRightFifthStrip.y(), 2);
    table.drawStrip(layout::kLeftFifthStrip.x(), layout::kLeftFifthStrip.y(), 4);

    // The discard area full: the fourteen faces in their cells, a back in the last.
    for (int cell = 0; cell < layout::kDiscardColumns * layout::kDiscardRows; ++cell) {
        const int x =
            layout::kFirstDiscardX + layout::kDiscardCellWidth * (cell % layout::kDiscardColumns);
        const int y =
            layout::kFirstDiscardY + layout::kDiscardRowHeight * (cell / layout::kDiscardColumns);
        if (cell < kLastPiece)
            table.Draw(x, y, static_cast<PieceCode>(cell + 1), Edge::Below);
        else
            table.DrawBack(x, y, Edge::Below);
    }

    // Each banner at one seat's banner place.
    using Banner = TableSurface::Banner;
    const Banner banners[] = {Banner::SelfDrawn, Banner::Win, Banner::DealtIn, Banner::Drawn};
    for (int seat = 1; seat <= kSeats; ++seat) {
        const PlayerRecord& p = players[seat];
        table.drawBanner(p.BannerX, p.BannerY, banners[seat - 1]);
    }

    QImage result = table.image();
    result.setDevicePixelRatio(1.0);
    return result;
}

} // namespace artwork
