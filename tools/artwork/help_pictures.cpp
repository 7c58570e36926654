#include "mahjong/assets/artwork_geometry.h"
#include "mahjong/table/table_surface.h"
#include "tools/artwork/artwork.h"

#include <QPainter>

#include <initializer_list>

namespace artwork {
namespace {

constexpr int kCellWidth = piece_sheet::kCell.width();
constexpr int kCellHeight = piece_sheet::kCell.height();
// Space around the pieces, and between the triple and the pair of a hand.
constexpr int kMargin = 6;
constexpr int kGap = 12;
const QColor kTable(table_colours::kTable);

// Piece `code` (1 to 14), or its back for 0, as the game paints it in a hand on the table.
QImage piece(TableSurface& table, int code) {
    table.fillBox(QRect(QPoint(0, 0), piece_sheet::kCell), TableSurface::TableColour);
    if (code == 0)
        table.DrawBack(0, 0, TableSurface::Edge::Above);
    else
        table.Draw(0, 0, static_cast<PieceCode>(code), TableSurface::Edge::Above);
    QImage piece = table.image().copy(QRect(QPoint(0, 0), piece_sheet::kCell));
    piece.setDevicePixelRatio(1.0);
    return piece;
}

// Groups of pieces side by side on the table colour, a wider gap between the groups.
QImage pieceRow(TableSurface& table, std::initializer_list<std::initializer_list<int>> groups) {
    int width = 2 * kMargin + kGap * (static_cast<int>(groups.size()) - 1);
    for (const auto& group : groups)
        width += kCellWidth * static_cast<int>(group.size());
    QImage out(width, kCellHeight + 2 * kMargin, QImage::Format_RGB32);
    out.fill(kTable);
    QPainter painter(&out);
    int x = kMargin;
    for (const auto& group : groups) {
        for (const int code : group) {
            painter.drawImage(x, kMargin, piece(table, code));
            x += kCellWidth;
        }
        x += kGap;
    }
    return out;
}

} // namespace

std::vector<NamedPicture> helpPictures(const QImage& pieces, const QImage& strip) {
    TableSurface table(1.0, pieces, strip);
    std::vector<NamedPicture> pictures;
    for (int code = 1; code <= 14; ++code)
        pictures.push_back(
            {QStringLiteral("piece-%1").arg(code, 2, 10, QLatin1Char('0')), piece(table, code)});
    pictures.push_back({QStringLiteral("piece-back"), piece(table, 0)});

    const std::initializer_list<std::initializer_list<int>> triples[] = {
        {{1, 2, 3}}, {{4, 5, 6}}, {{7, 7, 7}}, {{8, 9, 10}}, {{11, 12, 13}}, {{14, 14, 14}}};
    int n = 0;
    for (const auto& triple : triples)
        pictures.push_back({QStringLiteral("triple-%1").arg(++n), pieceRow(table, triple)});
    pictures.push_back({QStringLiteral("pair-same"), pieceRow(table, {{6, 6}})});
    pictures.push_back({QStringLiteral("pair-generals"), pieceRow(table, {{1, 8}})});

    // Winning hands, the triple first and the pair after it; then two hands that do not win.
    pictures.push_back({QStringLiteral("hand-win-1"), pieceRow(table, {{1, 2, 3}, {9, 9}})});
    pictures.push_back({QStringLiteral("hand-win-2"), pieceRow(table, {{4, 5, 6}, {1, 8}})});
    pictures.push_back({QStringLiteral("hand-win-3"), pieceRow(table, {{11, 12, 13}, {2, 2}})});
    pictures.push_back({QStringLiteral("hand-win-4"), pieceRow(table, {{14, 14, 14}, {14, 14}})});
    pictures.push_back({QStringLiteral("hand-lose-1"), pieceRow(table, {{2, 3, 4, 9, 9}})});
    pictures.push_back({QStringLiteral("hand-lose-2"), pieceRow(table, {{6, 7, 8, 12, 12}})});

    // The banners of the strip picture.
    const char* const banners[] = {"banner-deal-in", "banner-win", "banner-self-drawn",
                                   "banner-drawn-game"};
    for (std::size_t i = 0; i < std::size(banners); ++i)
        pictures.push_back(
            {QString::fromLatin1(banners[i]),
             strip.copy(QRect(QPoint(strip_picture::kBannerX[i], 0), strip_picture::kBanner))});
    return pictures;
}

} // namespace artwork
