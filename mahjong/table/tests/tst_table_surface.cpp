/*
 * Paints on a TableSurface and compares the resulting pixels with the shipped artwork, with a copy
 * taken before the paint, or with a second surface painted another way. Positions are given in
 * table pixels, and device() converts them to the pixels of an image at the surface's ratio.
 * changedPixels() then tells where two images differ, so a test can show that a paint stayed
 * inside its rectangle. The later tests cover the changed signal and the rectangle it names, the
 * agreement between single and double density, and the copying of a surface into a view.
 */
#include "mahjong/table/table_surface.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <array>
#include <functional>
#include <map>
#include <vector>

using Banner = TableSurface::Banner;
using Edge = TableSurface::Edge;

namespace {

// Selects which painting method a row of maskedPainting calls, while Picture selects the artwork
// its cell and mask are read from.
enum class Shape { Face, Back, Strip };
enum class Picture { Pieces, Strip };

// The artwork as shipped, at the density a surface of `ratio` paints from (1 or 2).
QImage shippedArt(Picture picture, qreal ratio) {
    // There are just two densities, so a ratio of 1.5 would get the 2x picture, whose pixels do
    // not line up with rectangles scaled by 1.5. The tests that read the artwork therefore use
    // ratios 1 and 2.
    const bool dense = ratio > 1.0;
    const QString path = picture == Picture::Pieces
                             ? (dense ? ":/mahjong/pieces@2x.png" : ":/mahjong/pieces.png")
                             : (dense ? ":/mahjong/strip@2x.png" : ":/mahjong/strip.png");
    // In RGB32 each pixel reads back with full alpha, so whole QRgb values can be compared.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QRgb rgb(const QColor& colour) {
    // QColor::rgb() reports full alpha, which matches what pixel() returns for an RGB32 image.
    return colour.rgb();
}

// Device pixels of the logical rectangle `logical` of a surface of `ratio`.
QRect device(const QRect& logical, qreal ratio) {
    // At ratio 2 the cell (101, 203) of 51 x 57 becomes (202, 406) of 102 x 114. At 1.5 odd values
    // are rounded, so the result is only approximate there.
    return {logical.topLeft() * ratio, logical.size() * ratio};
}

// The pieces every seat holds in the tests: all different, so each place shows which slot it is.
Players testPlayers() {
    Players players;
    // The players are indexed by seat from 1. All five slots are filled, because the fifth shows
    // when its seat is the winner.
    players[1].Hand = {1, 2, 3, 4, 5};
    players[2].Hand = {8, 9, 10, 11, 12};
    players[3].Hand = {6, 7, 13, 14, 1};
    players[4].Hand = {2, 9, 4, 11, 6};
    return players;
}

// Where RevealHands shows slot k (index k - 1) of each seat (index seat - 1).
constexpr std::array<std::array<QPoint, 5>, 4> kRevealPlaces = {{
    {{{190, 420}, {241, 420}, {292, 420}, {343, 420}, {394, 420}}},
    {{{582, 265}, {582, 208}, {582, 151}, {582, 94}, {582, 37}}},
    {{{190, 5}, {241, 5}, {292, 5}, {343, 5}, {394, 5}}},
    {{{2, 140}, {2, 197}, {2, 254}, {2, 311}, {2, 368}}},
}};

// The bounding box and count of the pixels of `image` that differ from `base`.
struct Changes {
    // Starts as a null rectangle, which a union ignores, so the first differing pixel sets it. It
    // stays null when the images are equal.
    QRect bounds;
    int count = 0;
};
// Walks device pixels and expects `base` to be at least as large as `image`. Differences at (3, 4)
// and (5, 4) give a box 3 wide and 1 high with a count of 2, so the count can be smaller than the
// box.
Changes changedPixels(const QImage& image, const QImage& base) {
    Changes changes;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != base.pixel(x, y)) {
                changes.bounds |= QRect(x, y, 1, 1);
                ++changes.count;
            }
    return changes;
}

} // namespace

class TestTableSurface : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and takes its rows from the slot of the same name
    // ending in _data, so the two names must be changed together.
    void maskedPainting_data();
    void maskedPainting();
    void theTwoEdgesLookDifferent();
    void bannersAreOpaque_data();
    void bannersAreOpaque();
    void revealHands_data();
    void revealHands();
    void fitNameField_data();
    void fitNameField();
    void shadowText_data();
    void shadowText();
    void renameLeavesNoTrail_data();
    void renameLeavesNoTrail();
    void boxesLinesAndPointsIncludeTheirEnds_data();
    void boxesLinesAndPointsIncludeTheirEnds();
    void everyPaintSignalsAChange();
    void aPaintNamesTheRectangleItPainted_data();
    void aPaintNamesTheRectangleItPainted();
    void doubleDensityMatchesTheTable();
    void doubleDensityEdgesAreSharp();
    void paintToCopiesDevicePixels_data();
    void paintToCopiesDevicePixels();
};

void TestTableSurface::maskedPainting_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("code"); // piece code, or the seat of a strip
    QTest::addColumn<TableSurface::Edge>("edge");
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("mask");

    // The piece artwork is a grid with a step of 52 across and 58 down. Code 7 sits in the seventh
    // column, x = 6 * 52 = 312, and code 8 starts the second row at y = 58. The lower edge repeats
    // both rows from y = 116. The eighth column, x = 364, holds each back with its mask
    // underneath.
    const QRect aboveMask(364, 58, 51, 57), belowMask(364, 174, 51, 57);
    // Both strips share this mask. The cells are 21 wide with a gap of 1, hence x = 0, 22 and 44.
    const QRect stripMask(44, 0, 21, 48);
    for (const qreal ratio : {1.0, 2.0}) {
        const QByteArray at = ratio > 1 ? " @2x" : " @1x";
        auto face = [&](const char* name, int code, Edge edge, QPoint cell, QRect mask) {
            QTest::newRow((name + at).constData())
                << ratio << Shape::Face << code << edge << Picture::Pieces
                << QRect(cell, QSize(51, 57)) << mask;
        };
        face("兵 edge above", 7, Edge::Above, {312, 0}, aboveMask);
        face("兵 edge below", 7, Edge::Below, {312, 116}, belowMask);
        face("卒 edge above", 14, Edge::Above, {312, 58}, aboveMask);
        face("卒 edge below", 14, Edge::Below, {312, 174}, belowMask);
        face("將 edge above", 8, Edge::Above, {0, 58}, aboveMask);
        face("帥 edge below", 1, Edge::Below, {0, 116}, belowMask);
        QTest::newRow(("back edge above" + at).constData())
            << ratio << Shape::Back << 0 << Edge::Above << Picture::Pieces << QRect(364, 0, 51, 57)
            << aboveMask;
        QTest::newRow(("back edge below" + at).constData())
            << ratio << Shape::Back << 0 << Edge::Below << Picture::Pieces
            << QRect(364, 116, 51, 57) << belowMask;
        QTest::newRow(("strip seat 4" + at).constData())
            << ratio << Shape::Strip << 4 << Edge::Above << Picture::Strip << QRect(0, 0, 21, 48)
            << stripMask;
        QTest::newRow(("strip seat 2" + at).constData())
            << ratio << Shape::Strip << 2 << Edge::Above << Picture::Strip << QRect(22, 0, 21, 48)
            << stripMask;
    }
}

// Where the mask is black the cell's artwork shows; where it is white, whatever lay beneath
// (here half table, half centre) stays; outside the cell nothing changes.
void TestTableSurface::maskedPainting() {
    QFETCH(qreal, ratio);
    QFETCH(Shape, shape);
    QFETCH(int, code);
    QFETCH(TableSurface::Edge, edge);
    QFETCH(Picture, picture);
    QFETCH(QRect, cell);
    QFETCH(QRect, mask);

    TableSurface surface(ratio);
    const QPoint at(101, 203);
    // The box starts 20 rows below the top of the cell, so the shape is laid over two different
    // colours and the mask is tested against both.
    surface.fillBox(at.x(), at.y() + 20, at.x() + 60, at.y() + 70, TableSurface::CentreColour);
    const QImage before = surface.image();
    switch (shape) {
    case Shape::Face:
        surface.Draw(at.x(), at.y(), static_cast<PieceCode>(code), edge);
        break;
    case Shape::Back:
        surface.DrawBack(at.x(), at.y(), edge);
        break;
    case Shape::Strip:
        surface.drawStrip(at.x(), at.y(), code);
        break;
    }
    const QImage after = surface.image();
    QCOMPARE(after.devicePixelRatio(), ratio);
    QCOMPARE(after.size(), TableSurface::kSize * ratio);

    const QImage art = shippedArt(picture, ratio);
    const QRect source = device(cell, ratio), maskSource = device(mask, ratio);
    const QRect target = device(QRect(at, cell.size()), ratio);
    int inside = 0, around = 0;
    for (int dy = 0; dy < target.height(); ++dy) {
        for (int dx = 0; dx < target.width(); ++dx) {
            const QRgb m = art.pixel(maskSource.topLeft() + QPoint(dx, dy));
            const QRgb a = art.pixel(source.topLeft() + QPoint(dx, dy));
            const QPoint p = target.topLeft() + QPoint(dx, dy);
            // A white mask keeps the old pixel and relies on the artwork being black there:
            // ff336699 & ffffffff | ff000000 is ff336699. A black mask clears the old pixel, so
            // the artwork's value remains.
            const QRgb expected = (before.pixel(p) & m) | a;
            if (after.pixel(p) != expected)
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2): %3, expected %4")
                                     .arg(p.x())
                                     .arg(p.y())
                                     .arg(after.pixel(p), 8, 16)
                                     .arg(expected, 8, 16)));
            // Adds 1 for each fully black mask pixel, and the next line does so for each fully
            // white one.
            inside += qGray(m) == 0;
            around += qGray(m) == 255;
        }
    }
    // Without these two checks a blank or misplaced mask could satisfy the formula. At 1x more
    // than 2907 / 3 = 969 pixels have to belong to the shape.
    QVERIFY2(inside > target.width() * target.height() / 3, "the mask has a shape");
    QVERIFY2(around > 0, "the mask leaves the table around the shape");
    // The union equals the target only if no change lies outside it. A plain comparison of the
    // bounds would fail for a shape that does not reach the sides of its cell.
    QCOMPARE(changedPixels(after, before).bounds.united(target), target);
}

void TestTableSurface::theTwoEdgesLookDifferent() {
    const std::vector<std::function<void(TableSurface&, Edge)>> paints = {
        [](TableSurface& s, Edge edge) { s.Draw(100, 100, 5, edge); },
        [](TableSurface& s, Edge edge) { s.DrawBack(100, 100, edge); },
    };
    for (const auto& paint : paints) {
        // Paints on a new surface each time, so the two looks differ by nothing but the edge.
        auto look = [&](Edge edge) {
            TableSurface surface;
            paint(surface, edge);
            return surface.image();
        };
        const QImage below = look(Edge::Below);
        QVERIFY(look(Edge::Above) != below);
        // Comparing with an empty surface as well rules out that the looks differ only because one
        // of them painted nothing.
        QVERIFY(below != TableSurface().image());
        QVERIFY(look(Edge::Above) != TableSurface().image());
    }
}

// The banners are 127 wide and 129 apart in the strip picture, so sourceX runs 66, 195, 324, 453.
void TestTableSurface::bannersAreOpaque_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<Banner>("banner");
    QTest::addColumn<int>("sourceX");
    for (const qreal ratio : {1.0, 2.0}) {
        const QByteArray at = ratio > 1 ? " @2x" : " @1x";
        QTest::newRow(("放槍" + at).constData()) << ratio << Banner::DealtIn << 66;
        QTest::newRow(("胡" + at).constData()) << ratio << Banner::Win << 195;
        QTest::newRow(("自摸" + at).constData()) << ratio << Banner::SelfDrawn << 324;
        QTest::newRow(("流局" + at).constData()) << ratio << Banner::Drawn << 453;
    }
}

// A banner covers everything beneath it with its own pixels, its table-coloured background too.
void TestTableSurface::bannersAreOpaque() {
    QFETCH(qreal, ratio);
    QFETCH(Banner, banner);
    QFETCH(int, sourceX);

    TableSurface surface(ratio);
    const QPoint at(255, 345);
    // The box encloses the whole banner and a piece is drawn partly beneath it, so whatever showed
    // through would break the comparison with the artwork.
    surface.fillBox(250, 340, 400, 410, TableSurface::CentreColour);
    surface.Draw(at.x() + 30, at.y(), 3, Edge::Below);
    const QImage before = surface.image();
    surface.drawBanner(at.x(), at.y(), banner);
    const QImage after = surface.image();

    const QImage art = shippedArt(Picture::Strip, ratio);
    const QRect source = device(QRect(QPoint(sourceX, 0), QSize(127, 57)), ratio);
    const QRect target = device(QRect(at, QSize(127, 57)), ratio);
    QCOMPARE(after.copy(target), art.copy(source));
    // Ties the banner's own background to the table colour, without which it would stand out as a
    // box on the table.
    QCOMPARE(art.pixel(source.topLeft()), rgb(TableSurface::TableColour));
    QCOMPARE(changedPixels(after, before).bounds.united(target), target);
}

// Winner 0 stands for a round nobody won. The row at 1.5 is possible because two surfaces are
// compared here, not a surface with the artwork.
void TestTableSurface::revealHands_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("winner");
    QTest::newRow("no winner") << 1.0 << 0;
    QTest::newRow("seat 1 wins") << 1.0 << 1;
    QTest::newRow("seat 2 wins") << 1.0 << 2;
    QTest::newRow("seat 3 wins") << 1.0 << 3;
    QTest::newRow("seat 4 wins") << 1.0 << 4;
    QTest::newRow("seat 3 wins @2x") << 2.0 << 3;
    QTest::newRow("seat 2 wins @1.5x") << 1.5 << 2;
}

// After the reveal the hands, backs, strips and fifth pieces of the round are gone and only the
// faces show, each slot at its place: the table is exactly a clean table with the faces on it.
void TestTableSurface::revealHands() {
    QFETCH(qreal, ratio);
    QFETCH(int, winner);

    const Players players = testPlayers();
    TableSurface surface(ratio);
    surface.clear();
    // Puts down the four hands as they lie during play: the top seat's backs, the left and right
    // seats' strips and seat 1's faces. RevealHands has to remove all of this.
    for (int k = 0; k < 4; ++k) {
        surface.DrawBack(250 + 51 * k, 5, Edge::Above);
        surface.drawStrip(10, 140 + 25 * k, 4);
        surface.drawStrip(605, 190 + 25 * k, 2);
        surface.Draw(190 + 51 * k, 420, players[1].Hand[static_cast<std::size_t>(k)], Edge::Above);
    }
    surface.Draw(394, 420, 9, Edge::Above); // the human's fifth piece
    surface.DrawBack(190, 5, Edge::Above);  // the top seat's fifth piece
    surface.drawStrip(605, 132, 2);         // the right seat's fifth strip
    surface.drawStrip(10, 270, 4);          // the left seat's fifth strip
    surface.RevealHands(players, winner);

    // Never painted on before the faces are drawn, so the final comparison also demands that
    // RevealHands restores the table wherever no face goes.
    TableSurface expected(ratio);
    int faces = 0;
    for (int seat = 1; seat <= 4; ++seat) {
        const int shown = seat == winner ? 5 : 4;
        for (int k = 1; k <= shown; ++k) {
            const QPoint at =
                kRevealPlaces[static_cast<std::size_t>(seat - 1)][static_cast<std::size_t>(k - 1)];
            expected.Draw(at.x(), at.y(), players[seat].Hand[static_cast<std::size_t>(k - 1)],
                          Edge::Below);
            ++faces;
        }
    }
    // Four seats of four make 16, and the winner's fifth piece makes 17. This guards the loop
    // above, not the surface.
    QCOMPARE(faces, winner == 0 ? 16 : 17);
    QCOMPARE(surface.image(), expected.image());
}

// The rows fit a field of ten columns in which a Chinese character takes two and a Latin letter
// one. "a電子計算機" needs 11, so the last character goes entirely and 9 columns are used. The final
// row has characters of two UTF-16 units each, which must count as one character and not be cut in
// half.
void TestTableSurface::fitNameField_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("five Chinese: whole") << "電子計算機"
                                         << "電子計算機";
    QTest::newRow("six Chinese: first five") << "電子計算機器"
                                             << "電子計算機";
    QTest::newRow("twelve ASCII: first ten") << "abcdefghijkl"
                                             << "abcdefghij";
    QTest::newRow("limit inside a Chinese character") << "a電子計算機"
                                                      << "a電子計算";
    QTest::newRow("mix filling the field") << "ab電子計算"
                                           << "ab電子計算";
    QTest::newRow("short name, no padding") << "Mirabo"
                                            << "Mirabo";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("outside the basic plane") << "𠀋𠀋𠀋𠀋𠀋𠀋"
                                             << "𠀋𠀋𠀋𠀋𠀋";
}

void TestTableSurface::fitNameField() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(TableSurface::fitNameField(name.toStdString()), shown);
}

void TestTableSurface::shadowText_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("@1x") << 1.0;
    QTest::newRow("@2x") << 2.0;
}

// The colour glyphs at (x, y) over the same glyphs in black one pixel down and right; nothing
// but glyphs, unsmoothed, all inside the name field, the text's top at y.
void TestTableSurface::shadowText() {
    QFETCH(qreal, ratio);
    TableSurface surface(ratio);
    const QImage table = surface.image();
    const QPoint at = TableSurface::namePlace(1);
    QCOMPARE(at, QPoint(120, 465));
    // An empty text must leave even the shadow colour out, so the surface stays equal to the
    // untouched one.
    surface.DrawShadowText(at.x(), at.y(), "", TableSurface::NameColour);
    QCOMPARE(surface.image(), table);

    surface.DrawShadowText(at.x(), at.y(), "電子計算機", TableSurface::NameColour);
    const QImage image = surface.image();
    const Changes changes = changedPixels(image, table);
    const QRect field = device(QRect(at, TableSurface::kNameField), ratio);
    QVERIFY(field.contains(changes.bounds));
    QCOMPARE(changes.bounds.top(), field.top());
    // Five wide characters nearly fill the field, so a narrow result would mean that the glyphs
    // came out too small or too few.
    QVERIFY(changes.bounds.width() > field.width() * 4 / 5);

    const QRgb colour = rgb(TableSurface::NameColour), black = qRgb(0, 0, 0);
    // The shadow is offset by one table pixel, which is two device pixels at 2x.
    const QPoint offset = QPoint(1, 1) * ratio;
    int coloured = 0, shadow = 0;
    for (int y = changes.bounds.top(); y <= changes.bounds.bottom(); ++y) {
        for (int x = changes.bounds.left(); x <= changes.bounds.right(); ++x) {
            const QPoint p(x, y);
            // Each pixel must fall into one of three cases. A text pixel has text or shadow one
            // step down and right, unless that spot is outside the field. A black pixel has text
            // one step up and left. Whatever is left must be plain table colour, so a smoothed
            // edge with a blended colour fails.
            if (image.pixel(p) == colour) {
                ++coloured;
                const QRgb below = image.pixel(p + offset);
                QVERIFY2(below == colour || below == black || !field.contains(p + offset),
                         "a shadow under every glyph pixel");
            } else if (image.pixel(p) == black) {
                ++shadow;
                QCOMPARE(image.pixel(p - offset), colour);
            } else {
                QCOMPARE(image.pixel(p), rgb(TableSurface::TableColour));
            }
        }
    }
    // Minimum counts keep the loop from passing on almost no glyphs. The shadow's is lower because
    // the text covers much of it.
    QVERIFY(coloured > 100 * ratio);
    QVERIFY(shadow > 20 * ratio);
}

void TestTableSurface::renameLeavesNoTrail_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QStringList>("names");
    const QStringList chinese = {"電子計算機", "電子計算機", "終端機終端", "電腦電腦電"};
    // These names push glyphs towards the limits of the field: wide letters, letters reaching
    // below the baseline and capitals with accents above.
    const QStringList latin = {"WWWWWWWWWW", "gjpqygjpqy", "ÀÉÖÀÉ", "|||||||||||"};
    QTest::newRow("Chinese @1x") << 1.0 << chinese;
    QTest::newRow("Latin @1x") << 1.0 << latin;
    QTest::newRow("Chinese @2x") << 2.0 << chinese;
    QTest::newRow("Latin @2x") << 2.0 << latin;
    QTest::newRow("Chinese @1.5x") << 1.5 << chinese;
}

// Whatever the names, the erase boxes of a rename cover everything they wrote.
void TestTableSurface::renameLeavesNoTrail() {
    QFETCH(qreal, ratio);
    QFETCH(QStringList, names);

    TableSurface surface(ratio);
    const QImage table = surface.image();
    Players players;
    for (int seat = 1; seat <= 4; ++seat)
        players[seat].Name = names[seat - 1].toStdString();
    surface.repaintNames(players);
    const QImage named = surface.image();
    for (int seat = 1; seat <= 4; ++seat) {
        // Looks only at the first 40 x 10 table pixels of each name, which is enough to see that
        // something was written there.
        const QRect field = device(QRect(TableSurface::namePlace(seat), QSize(40, 10)), ratio);
        QVERIFY2(named.copy(field) != table.copy(field), "every name is written");
    }

    for (int seat = 1; seat <= 4; ++seat)
        players[seat].Name.clear();
    // Empty names write nothing, so this call only erases. A stroke that reached outside an erase
    // box would survive and make the surface differ from the untouched table.
    surface.repaintNames(players);
    QCOMPARE(surface.image(), table);
}

// Both end points belong to what is painted: a box from (10, 20) to (12, 21) covers 3 x 2 = 6
// pixels, in whichever order its corners come. The diagonal line paints 4 pixels although its
// bounds are 4 x 4, which is why bounds and count are separate columns.
void TestTableSurface::boxesLinesAndPointsIncludeTheirEnds_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("kind"); // 0 box, 1 line, 2 point
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("covered");
    QTest::addColumn<int>("pixels"); // logical pixels painted
    for (const qreal ratio : {1.0, 2.0}) {
        const QByteArray at = ratio > 1 ? " @2x" : " @1x";
        QTest::newRow(("box" + at).constData())
            << ratio << 0 << QPoint(10, 20) << QPoint(12, 21) << QRect(10, 20, 3, 2) << 6;
        QTest::newRow(("box, corners swapped" + at).constData())
            << ratio << 0 << QPoint(12, 21) << QPoint(10, 20) << QRect(10, 20, 3, 2) << 6;
        QTest::newRow(("discard cell" + at).constData())
            << ratio << 0 << QPoint(189, 152) << QPoint(240, 209) << QRect(189, 152, 52, 58)
            << 52 * 58;
        QTest::newRow(("horizontal line" + at).constData())
            << ratio << 1 << QPoint(442, 331) << QPoint(446, 331) << QRect(442, 331, 5, 1) << 5;
        QTest::newRow(("vertical line" + at).constData())
            << ratio << 1 << QPoint(446, 331) << QPoint(446, 327) << QRect(446, 327, 1, 5) << 5;
        QTest::newRow(("diagonal line" + at).constData())
            << ratio << 1 << QPoint(3, 3) << QPoint(0, 0) << QRect(0, 0, 4, 4) << 4;
        QTest::newRow(("point" + at).constData())
            << ratio << 2 << QPoint(445, 330) << QPoint(445, 330) << QRect(445, 330, 1, 1) << 1;
    }
}

void TestTableSurface::boxesLinesAndPointsIncludeTheirEnds() {
    QFETCH(qreal, ratio);
    QFETCH(int, kind);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, covered);
    QFETCH(int, pixels);

    TableSurface surface(ratio);
    const QImage table = surface.image();
    const QColor colour = TableSurface::CentreColour;
    if (kind == 0)
        surface.fillBox(from.x(), from.y(), to.x(), to.y(), colour);
    else if (kind == 1)
        surface.line(from.x(), from.y(), to.x(), to.y(), colour);
    else
        surface.point(from.x(), from.y(), colour);
    const Changes changes = changedPixels(surface.image(), table);
    QCOMPARE(changes.bounds, device(covered, ratio));
    // Each table pixel turns into ratio x ratio device pixels, so the 6 of the small box become 24
    // at 2x.
    QCOMPARE(changes.count, qRound(pixels * ratio * ratio));
    // Reads the top left corner of the bounds, so a new line row has to pass through that corner,
    // as the present ones do.
    QCOMPARE(surface.image().pixel(device(covered, ratio).topLeft()), rgb(colour));
}

void TestTableSurface::everyPaintSignalsAChange() {
    TableSurface surface(2.0);
    const Players players = testPlayers();
    // The lambdas refer to the one surface above, so each paint lands on what the earlier ones
    // left.
    const std::vector<std::pair<const char*, std::function<void()>>> paints = {
        {"clear", [&] { surface.clear(); }},
        {"fillBox", [&] { surface.fillBox(1, 1, 5, 5, Qt::red); }},
        {"fillCentre", [&] { surface.fillCentre(QRect(200, 200, 5, 5)); }},
        {"line", [&] { surface.line(1, 1, 5, 5, Qt::red); }},
        {"point", [&] { surface.point(1, 1, Qt::red); }},
        {"Draw", [&] { surface.Draw(1, 1, 3, Edge::Above); }},
        {"DrawBack", [&] { surface.DrawBack(1, 1, Edge::Above); }},
        {"drawStrip", [&] { surface.drawStrip(1, 1, 2); }},
        {"drawBanner", [&] { surface.drawBanner(1, 1, Banner::Win); }},
        {"RevealHands", [&] { surface.RevealHands(players, 2); }},
        {"DrawShadowText", [&] { surface.DrawShadowText(1, 1, "ab", Qt::red); }},
        {"repaintNames", [&] { surface.repaintNames(players); }},
    };
    // Created after the surface and cleared before each paint, so a count belongs to one call.
    // RevealHands and repaintNames paint in several places and still have to signal just once.
    QSignalSpy spy(&surface, &TableSurface::changed);
    for (const auto& [name, paint] : paints) {
        spy.clear();
        paint();
        QVERIFY2(spy.count() == 1, name);
        QCOMPARE(surface.image().devicePixelRatio(), 2.0);
    }
}

void TestTableSurface::aPaintNamesTheRectangleItPainted_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("paint");
    QTest::addColumn<QRect>("painted"); // table pixels

    // These rectangles are what the signal must name, which may be less or more than the arguments
    // suggest. The box is called with swapped corners, the piece at (600, 450) is cut at the
    // table's last pixel (636, 484), and fillCentre is cut to the centre's left and lower limits.
    // RevealHands reaches column 635 and row 477, past the last face at 632 and 476.
    const QList<std::pair<const char*, QRect>> paints = {
        {"clear", QRect(0, 0, 637, 485)},
        {"fillBox", QRect(QPoint(10, 20), QPoint(30, 40))},
        {"fillCentre", QRect(QPoint(186, 300), QPoint(230, 331))},
        {"line", QRect(QPoint(5, 5), QPoint(20, 9))},
        {"point", QRect(7, 8, 1, 1)},
        {"Draw", QRect(100, 100, 51, 57)},
        {"Draw at the edge", QRect(QPoint(600, 450), QPoint(636, 484))},
        {"DrawBack", QRect(343, 5, 51, 57)},
        {"drawStrip", QRect(10, 140, 21, 48)},
        {"drawBanner", QRect(255, 345, 127, 57)},
        {"DrawShadowText", QRect(120, 465, 63, 11)},
        {"RevealHands", QRect(QPoint(2, 5), QPoint(635, 477))},
        {"repaintNames", QRect(QPoint(10, 10), QPoint(632, 475))},
    };
    for (const qreal ratio : {1.0, 1.5, 2.0})
        for (const auto& [paint, painted] : paints)
            QTest::addRow("%s @%gx", paint, ratio) << ratio << QString::fromUtf8(paint) << painted;
}

// Each paint tells its view the rectangle it painted, so the view repaints no more: at a whole
// ratio exactly that rectangle, at 1.5 the table pixels that share a device pixel with it too.
void TestTableSurface::aPaintNamesTheRectangleItPainted() {
    QFETCH(qreal, ratio);
    QFETCH(QString, paint);
    QFETCH(QRect, painted);

    TableSurface surface(ratio);
    const Players players = testPlayers();
    // The keys have to match the names in the data rows, since at() throws for a name it does not
    // find.
    const std::map<QString, std::function<void()>> paints = {
        {"clear", [&] { surface.clear(); }},
        {"fillBox", [&] { surface.fillBox(30, 40, 10, 20, Qt::red); }},
        {"fillCentre", [&] { surface.fillCentre(QRect(QPoint(170, 300), QPoint(230, 340))); }},
        {"line", [&] { surface.line(5, 5, 20, 9, Qt::red); }},
        {"point", [&] { surface.point(7, 8, Qt::red); }},
        {"Draw", [&] { surface.Draw(100, 100, 3, Edge::Above); }},
        {"Draw at the edge", [&] { surface.Draw(600, 450, 5, Edge::Below); }},
        {"DrawBack", [&] { surface.DrawBack(343, 5, Edge::Above); }},
        {"drawStrip", [&] { surface.drawStrip(10, 140, 4); }},
        {"drawBanner", [&] { surface.drawBanner(255, 345, Banner::Win); }},
        {"DrawShadowText", [&] { surface.DrawShadowText(120, 465, "電子計算機", Qt::red); }},
        {"RevealHands", [&] { surface.RevealHands(players, 3); }},
        {"repaintNames", [&] { surface.repaintNames(players); }},
    };
    // Covers the whole table, so a paint that only puts back the table colour also shows up as
    // changed pixels. It comes before the spy, which would otherwise count it.
    surface.fillBox(0, 0, 636, 484, Qt::magenta); // a colour no paint leaves
    const QImage before = surface.image();
    QSignalSpy spy(&surface, &TableSurface::changed);
    paints.at(paint)();
    QCOMPARE(spy.count(), 1);
    const QRect named = spy.first().first().toRect();

    // At 1.5 a table pixel can begin in the middle of a device pixel: pixel 7 spans 10.5 to 12 and
    // shares device pixel 10 with pixel 6. The named rectangle may therefore grow by one table
    // pixel on each side, but no further.
    if (ratio == 1.5) {
        QVERIFY(named.contains(painted));
        QVERIFY(painted.adjusted(-1, -1, 1, 1).contains(named));
        // Every device pixel that changed lies under the named rectangle.
        const QRect changes = changedPixels(surface.image(), before).bounds;
        // Rounds outwards to every device pixel the named rectangle touches. Columns 6 to 8 span 9
        // to 13.5, which gives device columns 9 to 13. The + 1 is needed because right() and
        // bottom() are the last pixels inside, not the borders after them.
        const QRect under(QPoint(qFloor(named.left() * ratio), qFloor(named.top() * ratio)),
                          QPoint(qCeil((named.right() + 1) * ratio) - 1,
                                 qCeil((named.bottom() + 1) * ratio) - 1));
        QVERIFY(under.contains(changes));
    } else {
        QCOMPARE(named, painted);
    }
}

// A surface at twice the density shows the same table: every logical pixel that lies inside a
// flat area at 1x (away from the rims of pieces, letters and boxes) has the same colour at 2x.
void TestTableSurface::doubleDensityMatchesTheTable() {
    Players players = testPlayers();
    TableSurface single(1.0), dense(2.0);
    // Both surfaces get the same calls in the same order, so density is the only thing that can
    // make them differ.
    single.paintOpeningTable(players);
    dense.paintOpeningTable(players);
    single.RevealHands(players, 3);
    dense.RevealHands(players, 3);
    single.drawBanner(255, 345, Banner::SelfDrawn);
    dense.drawBanner(255, 345, Banner::SelfDrawn);
    const QImage one = single.image(), two = dense.image();

    int compared = 0, differing = 0;
    // Leaves out the outermost rows and columns, so the 3 x 3 neighbourhood below never reads
    // outside the image.
    for (int y = 1; y < one.height() - 1; ++y) {
        for (int x = 1; x < one.width() - 1; ++x) {
            const QRgb p = one.pixel(x, y);
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = one.pixel(x + dx, y + dy) == p;
            if (!flat)
                continue;
            ++compared;
            // The top left of the 2 x 2 device pixels that stand for this table pixel.
            const QRgb q = two.pixel(2 * x, 2 * y);
            // Allows 8 levels per channel, since the two densities come from separate pictures and
            // need not match to the last bit.
            if (qAbs(qRed(p) - qRed(q)) > 8 || qAbs(qGreen(p) - qGreen(q)) > 8 ||
                qAbs(qBlue(p) - qBlue(q)) > 8)
                ++differing;
        }
    }
    // Of the 635 x 483 = 306705 pixels visited, about two thirds must be flat. Otherwise finding
    // no difference would say little.
    QVERIFY(compared > 200000);
    QVERIFY2(differing == 0, qPrintable(QString::number(differing)));
}

// Painted from the 2x artwork, a piece's rim and a name's strokes change colour between
// neighbouring device pixels; a 1x picture enlarged would show each colour in pairs.
void TestTableSurface::doubleDensityEdgesAreSharp() {
    TableSurface surface(2.0);
    surface.Draw(100, 100, 6, Edge::Above);
    surface.drawStrip(200, 100, 4);
    surface.DrawShadowText(300, 100, "電子計算機", TableSurface::NameColour);
    const QImage image = surface.image();

    // Counts the table pixels whose four device pixels are not all alike, judged by the right and
    // lower neighbours of the first one.
    auto splitBlocks = [&](const QRect& logical) {
        const QRect area = device(logical, 2.0);
        int split = 0;
        // Doubled coordinates are even, so steps of 2 keep each block on exactly one table pixel.
        // An odd start would straddle two and find splits even in an enlarged picture.
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2) {
                const QRgb p = image.pixel(x, y);
                split += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p;
            }
        return split;
    };
    // Blocks of 2 x 2 device pixels that are not one colour: none in an enlarged 1x picture.
    QVERIFY(splitBlocks(QRect(100, 100, 51, 57)) > 51 * 57 / 4);
    // A quarter of the area has to be split for pieces and strips. The text needs only 60 of its
    // 693 blocks, as it splits only where the side of a stroke falls within a block.
    QVERIFY(splitBlocks(QRect(200, 100, 21, 48)) > 21 * 48 / 4);
    QVERIFY(splitBlocks(QRect(300, 100, 63, 11)) > 60);
}

void TestTableSurface::paintToCopiesDevicePixels_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("@1x") << 1.0;
    QTest::newRow("@2x") << 2.0;
}

// A view of the same ratio shows the surface's own device pixels, unscaled.
void TestTableSurface::paintToCopiesDevicePixels() {
    QFETCH(qreal, ratio);
    TableSurface surface(ratio);
    surface.Draw(100, 100, 12, Edge::Above);
    surface.DrawShadowText(100, 160, "電子計算機", TableSurface::NameColour);

    QImage view(QSize(200, 200) * ratio, QImage::Format_RGB32);
    view.setDevicePixelRatio(ratio);
    view.fill(Qt::white);
    // In the surface's coordinates. It holds the whole piece and the text, with a margin of bare
    // table around them.
    const QRect exposed(90, 95, 80, 80);
    {
        // The inner block ends the painter before the view's pixels are read.
        QPainter painter(&view);
        painter.translate(10, 5);
        surface.paintTo(painter, exposed);
    }
    const QRect source = device(exposed, ratio);
    // The painter's shift puts table pixel (90, 95) at (100, 100) in the view, or at device pixel
    // (200, 200) at 2x. The shift is scaled by the ratio because copy() works in device pixels.
    QCOMPARE(view.copy(source.translated(QPoint(10, 5) * ratio)), surface.image().copy(source));
    // The corner lies outside the exposed rectangle, so it must keep the white fill.
    QCOMPARE(view.pixel(0, 0), qRgb(255, 255, 255));
}

// Supplies the application object that Qt needs before it can draw text with fonts.
QTEST_MAIN(TestTableSurface)
#include "tst_table_surface.moc"
