#include "tools/artwork/artwork.h"

#include <QPainter>

#include <initializer_list>

namespace artwork {
namespace {

constexpr int kCellWidth = 51;
constexpr int kCellHeight = 57;
// Space around the pieces, and between the triple and the pair of a hand.
constexpr int kMargin = 6;
constexpr int kGap = 12;
const QColor kTable(111, 167, 95);

// Piece `code` (1 to 14) of the sheet, or its back for 0, laid on the table as the game paints
// it: the table ANDed with the mask, then ORed with the piece.
QImage Piece(const QImage& sheet, int code) {
    const int column = code == 0 ? 7 : (code - 1) % 7;
    const int row = code >= 8 ? 1 : 0;
    const QImage cell = sheet.copy(52 * column, 58 * row, kCellWidth, kCellHeight);
    const QImage mask = sheet.copy(52 * 7, 58, kCellWidth, kCellHeight);
    QImage out(kCellWidth, kCellHeight, QImage::Format_RGB32);
    out.fill(kTable);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(0, 0, mask);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.drawImage(0, 0, cell);
    return out;
}

// Groups of pieces side by side on the table colour, a wider gap between the groups.
QImage Row(const QImage& sheet, std::initializer_list<std::initializer_list<int>> groups) {
    int width = 2 * kMargin + kGap * (static_cast<int>(groups.size()) - 1);
    for (const auto& group : groups)
        width += kCellWidth * static_cast<int>(group.size());
    QImage out(width, kCellHeight + 2 * kMargin, QImage::Format_RGB32);
    out.fill(kTable);
    QPainter painter(&out);
    int x = kMargin;
    for (const auto& group : groups) {
        for (const int code : group) {
            painter.drawImage(x, kMargin, Piece(sheet, code));
            x += kCellWidth;
        }
        x += kGap;
    }
    return out;
}

} // namespace

std::vector<NamedPicture> HelpPictures(const QImage& sheet, const QImage& strip) {
    std::vector<NamedPicture> pictures;
    for (int code = 1; code <= 14; ++code)
        pictures.push_back(
            {QStringLiteral("piece-%1").arg(code, 2, 10, QLatin1Char('0')), Piece(sheet, code)});
    pictures.push_back({QStringLiteral("piece-back"), Piece(sheet, 0)});

    const std::initializer_list<std::initializer_list<int>> triples[] = {
        {{1, 2, 3}}, {{4, 5, 6}}, {{7, 7, 7}}, {{8, 9, 10}}, {{11, 12, 13}}, {{14, 14, 14}}};
    int n = 0;
    for (const auto& triple : triples)
        pictures.push_back({QStringLiteral("triple-%1").arg(++n), Row(sheet, triple)});
    pictures.push_back({QStringLiteral("pair-same"), Row(sheet, {{6, 6}})});
    pictures.push_back({QStringLiteral("pair-generals"), Row(sheet, {{1, 8}})});

    // Winning hands, the triple first and the pair after it; then two hands that do not win.
    pictures.push_back({QStringLiteral("hand-win-1"), Row(sheet, {{1, 2, 3}, {9, 9}})});
    pictures.push_back({QStringLiteral("hand-win-2"), Row(sheet, {{4, 5, 6}, {1, 8}})});
    pictures.push_back({QStringLiteral("hand-win-3"), Row(sheet, {{11, 12, 13}, {2, 2}})});
    pictures.push_back({QStringLiteral("hand-win-4"), Row(sheet, {{14, 14, 14}, {14, 14}})});
    pictures.push_back({QStringLiteral("hand-lose-1"), Row(sheet, {{2, 3, 4, 9, 9}})});
    pictures.push_back({QStringLiteral("hand-lose-2"), Row(sheet, {{6, 7, 8, 12, 12}})});

    // The banners of the strip picture, 127 x 57 each.
    const std::pair<const char*, int> banners[] = {{"banner-deal-in", 66},
                                                   {"banner-win", 195},
                                                   {"banner-self-drawn", 324},
                                                   {"banner-drawn-game", 453}};
    for (const auto& [name, x] : banners)
        pictures.push_back({QString::fromLatin1(name), strip.copy(x, 0, 127, 57)});
    return pictures;
}

} // namespace artwork
