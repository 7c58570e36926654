// The committed pictures, held to the geometry that the table's masked painting and the
// windows rely on. Every check runs on the 1x file and on its 2x twin.
#include <QImage>
#include <QRect>
#include <QString>
#include <QTest>

#include <functional>

namespace {

// The colours, like the coordinates further down, are written out here and not taken from the
// geometry header that the drawing code includes, so a deliberate change of the layout has to be
// made in both places. qRgb() sets the alpha to 0xff, which is why pixels pass through rgb()
// before they are compared with these.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSeparator = qRgb(149, 163, 225);
const QRgb kTable = qRgb(111, 167, 95);
const QRgb kCyan = qRgb(0, 255, 255);

// VELMORA_SOURCE_DIR has to be a string literal, as it is joined to the slash at compile time. A
// file that cannot be read gives a null image after a warning, so the caller has to check for it
// or compare the size.
QImage loadPicture(const QString& relative) {
    QImage image(QStringLiteral(VELMORA_SOURCE_DIR "/") + relative);
    if (image.isNull())
        qWarning("cannot load %s", qPrintable(relative));
    return image;
}

// `base` comes without its extension. Any scale other than 1 leads to the @2x file, so 1 and 2 are
// the meaningful values.
QString scaled(const QString& base, int scale) {
    return scale == 1 ? base + QStringLiteral(".png") : base + QStringLiteral("@2x.png");
}

// Cells are 51 by 57 units at a pitch of 52 by 58, which leaves one unit between neighbours for
// the separator. For example, cell(7, 1, 2) starts at (728, 116) and is 102 by 114 pixels.
QRect cell(int column, int row, int scale) {
    return QRect(52 * column * scale, 58 * row * scale, 51 * scale, 57 * scale);
}

// Corner and size are scaled, not the two corners: QRect::right() is inclusive, so doubling it
// would lose a column. QRect(44, 0, 21, 48) at 2x must end at x = 129, while twice its right edge
// of 64 is 128.
QRect times(const QRect& r, int scale) {
    return QRect(r.topLeft() * scale, r.size() * scale);
}

// The colour of a pixel, alpha ignored, comparable with qRgb().
QRgb rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xff000000;
}

// The alpha is masked off and the rest padded to six digits, so the table colour reads 6fa75f.
QString hex(QRgb p) {
    return QStringLiteral("%1").arg(p & 0xffffff, 6, 16, QLatin1Char('0'));
}

// The first pixel of `area` for which `good` fails, or an empty string.
QString firstFault(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& good) {
    // Both loops include their end because QRect::bottom() and right() name the last pixel inside.
    // The scan goes row by row, so the pixel reported is the leftmost one of the topmost faulty
    // row. `area` has to lie within the image, since QImage::pixel() is undefined outside it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!good(rgb(image, x, y)))
                return QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(hex(rgb(image, x, y)));
    // An empty result equals QString(), the value the tests compare with; on a fault, QCOMPARE
    // therefore prints the position and colour of the pixel.
    return {};
}

int count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& which) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += which(rgb(image, x, y)) ? 1 : 0;
    return n;
}

// Masked painting: the mask's black is exactly the image's non-black.
QString maskFault(const QImage& image, const QRect& cell, const QImage& maskImage,
                  const QRect& mask) {
    // Positions are relative to the two top left corners, so cell and mask may lie anywhere, even
    // in the same image. The loop takes its extent from `cell` alone, and `mask` must be at least
    // as large.
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb m = rgb(maskImage, mask.x() + x, mask.y() + y);
            const QRgb p = rgb(image, cell.x() + x, cell.y() + y);
            // Grey has to be ruled out first: the comparison below asks only whether the mask is
            // black and would take a grey pixel for white.
            if (m != kBlack && m != kWhite)
                return QStringLiteral("mask pixel (%1, %2) is grey").arg(x).arg(y);
            // Faults are found in both directions. A coloured pixel under white mask lies outside
            // the shape, and a pure black pixel under black mask is a hole in it, so the artwork
            // inside a shape may come close to black but must not reach it.
            if ((p != kBlack) != (m == kBlack))
                return QStringLiteral("pixel (%1, %2) of the cell is %3 where the mask is %4")
                    .arg(x)
                    .arg(y)
                    .arg(hex(p))
                    .arg(m == kBlack ? "black" : "white");
        }
    return {};
}

// A mask holds one rounded shape: white corners, black middle, and each row's black one run,
// covering a plausible share of the cell.
QString shapeFault(const QImage& mask, const QRect& cell, double minShare, double maxShare) {
    const QPoint corners[] = {cell.topLeft(), cell.topRight(), cell.bottomLeft(),
                              cell.bottomRight()};
    for (const QPoint& p : corners)
        if (rgb(mask, p.x(), p.y()) != kWhite)
            return QStringLiteral("corner (%1, %2) is not white").arg(p.x()).arg(p.y());
    if (rgb(mask, cell.center().x(), cell.center().y()) != kBlack)
        return QStringLiteral("the middle is not black");
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        int runs = 0;
        // A run is counted at its first pixel, the black one whose left neighbour is not black. At
        // the left border the first half of the condition settles it, so the pixel outside the
        // cell is never read. For black, black, white, black the count is 2.
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (rgb(mask, x, y) == kBlack && (x == cell.left() || rgb(mask, x - 1, y) != kBlack))
                ++runs;
        // A row without any black passes, as happens above and below a shape that does not touch
        // the edge of its cell.
        if (runs > 1)
            return QStringLiteral("row %1 has %2 black runs").arg(y).arg(runs);
    }
    // The area is converted to double before the division; two integers would give 0 for any shape
    // that does not fill its cell.
    const double share = count(mask, cell, [](QRgb p) { return p == kBlack; }) /
                         double(cell.width() * cell.height());
    if (share < minShare || share > maxShare)
        return QStringLiteral("the shape covers %1 of the cell").arg(share);
    return {};
}

// Share of the 2x mask's pixels that agree with the 1x mask pixel they double.
double layoutAgreement(const QImage& one, const QRect& a, const QImage& two) {
    // Only black against not black is compared here, whatever the other colours are. Halving x and
    // y leads four pixels of the larger image back to one of the smaller: (6, 10), (7, 10), (6,
    // 11) and (7, 11) all belong to (3, 5). The divisor is therefore four times the area.
    int same = 0;
    for (int y = 0; y < a.height() * 2; ++y)
        for (int x = 0; x < a.width() * 2; ++x)
            same += (rgb(two, 2 * a.x() + x, 2 * a.y() + y) == kBlack) ==
                            (rgb(one, a.x() + x / 2, a.y() + y / 2) == kBlack)
                        ? 1
                        : 0;
    return same / double(a.width() * a.height() * 4);
}

} // namespace

// Qt Test finds the slots through the meta-object and runs a test once for each row that the slot
// of the same name ending in _data has added. A new test needs both declarations under `private
// slots`, and the names and types in QFETCH must match those given to addColumn.
class ArtworkGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void separators_data();
    void separators();
    void pieceCellsFollowTheirMask_data();
    void pieceCellsFollowTheirMask();
    void masksAreDiscs_data();
    void masksAreDiscs();
    void stripsFollowTheStripMask_data();
    void stripsFollowTheStripMask();
    void stripRegions_data();
    void stripRegions();
    void bannersOnTableColour_data();
    void bannersOnTableColour();
    void doubleSizeKeepsTheLayout_data();
    void doubleSizeKeepsTheLayout();
    void settingsTitle_data();
    void settingsTitle();
    void movePictures_data();
    void movePictures();
    void iconsOnTransparentGround_data();
    void iconsOnTransparentGround();
    void helpPicturesAreCutFromTheSheets_data();
    void helpPicturesAreCutFromTheSheets();
};

void ArtworkGeometryTest::sizes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("opaque");
    // Sizes are those of the 1x file; the loop below multiplies them, so the strip's twin is
    // expected to measure 1162 by 116.
    struct Base {
        const char* name;
        QSize size;
    };
    const Base bases[] = {
        {"mahjong/assets/pieces", {415, 231}},        {"mahjong/assets/strip", {581, 58}},
        {"mahjong/assets/settings_title", {201, 50}}, {"handgame/assets/scissors", {128, 128}},
        {"handgame/assets/rock", {128, 128}},         {"handgame/assets/paper", {128, 128}}};
    for (const Base& b : bases)
        for (const int scale : {1, 2}) {
            const QString file = scaled(QString::fromLatin1(b.name), scale);
            QTest::newRow(qPrintable(file)) << file << b.size * scale << true;
        }
    // Icons carry their pixel size in the name and have no @2x twin, hence a loop of their own.
    // They are not marked opaque, as their ground is transparent.
    for (const char* program : {"mahjong", "handgame", "launcher", "rulesviewer"})
        for (const int size : {16, 32, 48, 128, 256}) {
            const QString file = QStringLiteral("%1/assets/icons/icon-%2.png")
                                     .arg(QString::fromLatin1(program))
                                     .arg(size);
            QTest::newRow(qPrintable(file)) << file << QSize(size, size) << false;
        }
}

void ArtworkGeometryTest::sizes() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(bool, opaque);
    const QImage image = loadPicture(file);
    // A null image measures 0 by 0, so a missing file already fails here and needs no check of its
    // own.
    QCOMPARE(image.size(), size);
    // Masks and sheets must be opaque: a transparent pixel would AND the table to black.
    if (opaque)
        QVERIFY(!image.hasAlphaChannel());
}

void ArtworkGeometryTest::separators_data() {
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
}

void ArtworkGeometryTest::separators() {
    QFETCH(int, scale);
    const QImage sheet = loadPicture(scaled("mahjong/assets/pieces", scale));
    QVERIFY(!sheet.isNull());
    auto separator = [](QRgb p) { return p == kSeparator; };
    // Eight columns have seven lines between them, each in the last unit before a cell: x = 51 for
    // c = 1 at 1x, and x = 102 and 103 at 2x. A line runs the full height of the sheet, through
    // the crossings with the horizontal ones.
    for (int c = 1; c < 8; ++c) {
        const QRect line((52 * c - 1) * scale, 0, scale, sheet.height());
        QCOMPARE(firstFault(sheet, line, separator), QString());
    }
    for (int r = 1; r < 4; ++r) {
        const QRect line(0, (58 * r - 1) * scale, sheet.width(), scale);
        QCOMPARE(firstFault(sheet, line, separator), QString());
    }
    // Nothing else in the sheet has the separators' colour, so the cells do not bleed into them.
    int inCells = 0;
    // All 32 cells are counted, the two masks included. The match is exact, so a single pixel of
    // this colour in the artwork fails the test.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            inCells += count(sheet, cell(c, r, scale), separator);
    QCOMPARE(inCells, 0);
}

void ArtworkGeometryTest::pieceCellsFollowTheirMask_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("maskRow");
    for (const int scale : {1, 2})
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column) {
                // Column 7 holds the back in rows 0 and 2 and a mask in rows 1 and 3. A mask
                // checked against itself would fail, because its white pixels are not black where
                // the mask is white. That leaves 30 cells at each scale.
                if (column == 7 && row % 2 == 1)
                    continue; // the masks themselves
                // Rows 0 and 1 share the mask in row 1, rows 2 and 3 the one in row 3.
                const int maskRow = row < 2 ? 1 : 3;
                QTest::newRow(
                    qPrintable(QStringLiteral("%1x c%2 r%3").arg(scale).arg(column).arg(row)))
                    << scale << column << row << maskRow;
            }
}

void ArtworkGeometryTest::pieceCellsFollowTheirMask() {
    QFETCH(int, scale);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, maskRow);
    const QImage sheet = loadPicture(scaled("mahjong/assets/pieces", scale));
    QVERIFY(!sheet.isNull());
    // Sheet and mask come from the same picture, which is why it is passed twice.
    QCOMPARE(maskFault(sheet, cell(column, row, scale), sheet, cell(7, maskRow, scale)), QString());
}

void ArtworkGeometryTest::masksAreDiscs_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("mask");
    QTest::addColumn<double>("minShare");
    QTest::addColumn<double>("maxShare");
    for (const int scale : {1, 2}) {
        const QString sheet = scaled("mahjong/assets/pieces", scale);
        const QString strip = scaled("mahjong/assets/strip", scale);
        QTest::newRow(qPrintable(QStringLiteral("%1x style 1").arg(scale)))
            << sheet << cell(7, 1, scale) << 0.65 << 0.92;
        QTest::newRow(qPrintable(QStringLiteral("%1x other style").arg(scale)))
            << sheet << cell(7, 3, scale) << 0.65 << 0.92;
        // The limits leave room for the rim. By the drawing code, the strip is two half ellipses
        // of together about 406 square units and a band of 9 by 47 between them: about 829 of
        // 1008, a share near 0.82.
        QTest::newRow(qPrintable(QStringLiteral("%1x strip").arg(scale)))
            << strip << times(QRect(44, 0, 21, 48), scale) << 0.6 << 0.95;
    }
}

void ArtworkGeometryTest::masksAreDiscs() {
    QFETCH(QString, file);
    QFETCH(QRect, mask);
    QFETCH(double, minShare);
    QFETCH(double, maxShare);
    const QImage image = loadPicture(file);
    QVERIFY(!image.isNull());
    QCOMPARE(shapeFault(image, mask, minShare, maxShare), QString());
}

void ArtworkGeometryTest::stripsFollowTheStripMask_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("x");
    // The strips start at x = 0 and 22, the mask at 44; each is 21 units wide and followed by one
    // column of table colour.
    for (const int scale : {1, 2}) {
        QTest::newRow(qPrintable(QStringLiteral("%1x left seat").arg(scale))) << scale << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1x right seat").arg(scale))) << scale << 22;
    }
}

void ArtworkGeometryTest::stripsFollowTheStripMask() {
    QFETCH(int, scale);
    QFETCH(int, x);
    const QImage strip = loadPicture(scaled("mahjong/assets/strip", scale));
    QVERIFY(!strip.isNull());
    // Both strips are held to the one mask at x = 44. As the second is the mirror image of the
    // first, this can hold for both only if the mask is symmetric left to right.
    QCOMPARE(maskFault(strip, times(QRect(x, 0, 21, 48), scale), strip,
                       times(QRect(44, 0, 21, 48), scale)),
             QString());
}

void ArtworkGeometryTest::stripRegions_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<uint>("colour");
    for (const int scale : {1, 2}) {
        // Takes the area in 1x units and scales it, so that the list below is written once for
        // both files.
        const auto row = [&](const char* what, QRect r, QRgb colour) {
            QTest::newRow(qPrintable(QStringLiteral("%1x %2").arg(scale).arg(what)))
                << scale << times(r, scale) << uint(colour);
        };
        row("column after left strip", QRect(21, 0, 1, 48), kTable);
        row("column after right strip", QRect(43, 0, 1, 48), kTable);
        row("column after mask", QRect(65, 0, 1, 48), kTable);
        row("under the strips", QRect(0, 48, 66, 10), kWhite);
        // A banner is 127 units wide, so the first, at 66, ends before 193, and two white columns
        // lead to the next at 195. The last ends before 580 and has a single column left in the
        // picture of 581.
        row("line after 放槍", QRect(193, 0, 2, 58), kWhite);
        row("line after 胡", QRect(322, 0, 2, 58), kWhite);
        row("line after 自摸", QRect(451, 0, 2, 58), kWhite);
        row("column after 流局", QRect(580, 0, 1, 58), kWhite);
    }
}

void ArtworkGeometryTest::stripRegions() {
    QFETCH(int, scale);
    QFETCH(QRect, area);
    QFETCH(uint, colour);
    const QImage strip = loadPicture(scaled("mahjong/assets/strip", scale));
    QVERIFY(!strip.isNull());
    QCOMPARE(firstFault(strip, area, [&](QRgb p) { return p == colour; }), QString());
}

void ArtworkGeometryTest::bannersOnTableColour_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("x");
    // The left edges of the four banners, 129 units apart: 127 of banner and 2 of white.
    for (const int scale : {1, 2})
        for (const int x : {66, 195, 324, 453})
            QTest::newRow(qPrintable(QStringLiteral("%1x banner at %2").arg(scale).arg(x)))
                << scale << x;
}

void ArtworkGeometryTest::bannersOnTableColour() {
    QFETCH(int, scale);
    QFETCH(int, x);
    const QImage strip = loadPicture(scaled("mahjong/assets/strip", scale));
    QVERIFY(!strip.isNull());
    const QRect banner = times(QRect(x, 0, 127, 57), scale);
    auto table = [](QRgb p) { return p == kTable; };
    // Copied opaquely onto the table, a banner must show only its word.
    const QRect borders[] = {
        QRect(banner.left(), banner.top(), banner.width(), scale),
        QRect(banner.left(), banner.bottom() - scale + 1, banner.width(), scale),
        QRect(banner.left(), banner.top(), scale, banner.height()),
        QRect(banner.right() - scale + 1, banner.top(), scale, banner.height())};
    // The four borders are one unit thick, thus two pixels at 2x. Since bottom() and right() are
    // inclusive, the far ones begin at `bottom() - scale + 1`: in a banner 114 pixels high, at row
    // 112, which covers 112 and 113.
    for (const QRect& edge : borders)
        QCOMPARE(firstFault(strip, edge, table), QString());
    // Pixels of exactly the table colour are counted, so the shadow and the blended rims belong to
    // the word. Of the 7239 pixels at 1x, between 3620 and 6515 must be ground: fewer means the
    // word or its shadow floods the banner, more that it is missing.
    const double share = count(strip, banner, table) / double(banner.width() * banner.height());
    QVERIFY2(share > 0.5, qPrintable(QStringLiteral("table colour covers %1").arg(share)));
    QVERIFY2(share < 0.9, "the banner shows no word");
}

void ArtworkGeometryTest::doubleSizeKeepsTheLayout_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<double>("minAgreement");
    // Areas are in 1x units and span the whole picture. For the piece sheet, an agreement of 0.95
    // lets 19173 of the 383460 pixels of the larger file differ.
    QTest::newRow("piece sheet") << "mahjong/assets/pieces" << QRect(0, 0, 415, 231) << 0.95;
    QTest::newRow("strip picture") << "mahjong/assets/strip" << QRect(0, 0, 581, 58) << 0.95;
    QTest::newRow("settings title")
        << "mahjong/assets/settings_title" << QRect(0, 0, 201, 50) << 0.9;
}

// Black is where the shapes of a sheet are, so the black of the 2x file must lie where the
// black of the 1x file lies, but for the rims.
void ArtworkGeometryTest::doubleSizeKeepsTheLayout() {
    QFETCH(QString, base);
    QFETCH(QRect, area);
    QFETCH(double, minAgreement);
    const QImage one = loadPicture(scaled(base, 1));
    const QImage two = loadPicture(scaled(base, 2));
    QVERIFY(!one.isNull() && !two.isNull());
    const double agreement = layoutAgreement(one, area, two);
    QVERIFY2(agreement >= minAgreement, qPrintable(QString::number(agreement)));
    // And everything that is not black is placed alike, compared as the average colour of
    // each cell's 2x pixels.
    int far = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb a = rgb(one, x, y);
            int r = 0, g = 0, b = 0;
            // k runs through the block of four pixels: k % 2 is the column and k / 2 the row. The
            // sums start anew for each 1x pixel.
            for (int k = 0; k < 4; ++k) {
                const QRgb p = rgb(two, 2 * x + k % 2, 2 * y + k / 2);
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            // The differences of the three channels are added up, so 40 in each gives 120 and
            // still passes, while white in place of the table colour gives 144 + 88 + 160 = 392
            // and counts. This catches a wrong colour that the comparison of black above cannot
            // see.
            const int d = qAbs(qRed(a) - r / 4) + qAbs(qGreen(a) - g / 4) + qAbs(qBlue(a) - b / 4);
            far += d > 120 ? 1 : 0;
        }
    // Fewer than one pixel in twenty may be far off, with the limit rounded down: 4793 for the
    // piece sheet, 1684 for the strip picture and 502 for the title.
    QVERIFY2(far < area.width() * area.height() / 20, qPrintable(QString::number(far)));
}

void ArtworkGeometryTest::settingsTitle_data() {
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
}

void ArtworkGeometryTest::settingsTitle() {
    QFETCH(int, scale);
    const QImage title = loadPicture(scaled("mahjong/assets/settings_title", scale));
    QVERIFY(!title.isNull());
    const QRect all = title.rect();
    auto white = [](QRgb p) { return p == kWhite; };
    // These borders are one pixel thick at both scales, unlike those of the banners, which grow
    // with the scale.
    const QRect borders[] = {QRect(0, 0, all.width(), 1), QRect(0, all.bottom(), all.width(), 1),
                             QRect(0, 0, 1, all.height()), QRect(all.right(), 0, 1, all.height())};
    for (const QRect& edge : borders)
        QCOMPARE(firstFault(title, edge, white), QString());
    // Blue must lead red by more than 90 and green by more than 60. The letters' gradient passes
    // from end to end, for instance (14, 40, 150) at its bottom, while the pale line around the
    // outline, (184, 196, 226), does not, so the count measures the lettering itself.
    const int blue = count(
        title, all, [](QRgb p) { return qBlue(p) > qRed(p) + 90 && qBlue(p) > qGreen(p) + 60; });
    QVERIFY2(blue > all.width() * all.height() / 6, qPrintable(QString::number(blue)));
}

void ArtworkGeometryTest::movePictures_data() {
    QTest::addColumn<QString>("file");
    // The names are the files' base names; three moves at two scales make six rows.
    for (const char* move : {"scissors", "rock", "paper"})
        for (const int scale : {1, 2}) {
            const QString file = scaled(QStringLiteral("handgame/assets/") + move, scale);
            QTest::newRow(qPrintable(file)) << file;
        }
}

void ArtworkGeometryTest::movePictures() {
    QFETCH(QString, file);
    const QImage picture = loadPicture(file);
    QVERIFY(!picture.isNull());
    const QRect all = picture.rect();
    // Cyan all round but at the bottom, where the wrist leaves the picture.
    auto cyan = [](QRgb p) { return p == kCyan; };
    QCOMPARE(firstFault(picture, QRect(0, 0, all.width(), 1), cyan), QString());
    QCOMPARE(firstFault(picture, QRect(0, 0, 1, all.height()), cyan), QString());
    // The side borders run the full height, so the two bottom corners must be cyan as well,
    // although the rest of the bottom row is free.
    QCOMPARE(firstFault(picture, QRect(all.right(), 0, 1, all.height()), cyan), QString());
    // Held as a double so that the shares below are not cut to whole numbers.
    const double pixels = all.width() * all.height();
    const double ground = count(picture, all, cyan) / pixels;
    const double skin =
        count(picture, all, [](QRgb p) { return p == qRgb(250, 230, 150); }) / pixels;
    const double ink = count(picture, all, [](QRgb p) { return p == kBlack; }) / pixels;
    const double nails = count(picture, all, [](QRgb p) { return p == kWhite; }) / pixels;
    // The four colours are matched exactly, and blended pixels at the edges count for none of
    // them, so the limits are low. At 1x, with 16384 pixels, the smallest one asks for at least 50
    // white pixels.
    QVERIFY2(ground > 0.3, qPrintable(QString::number(ground)));
    QVERIFY2(skin > 0.15, qPrintable(QString::number(skin)));
    QVERIFY2(ink > 0.02, qPrintable(QString::number(ink)));
    QVERIFY2(nails > 0.003, qPrintable(QString::number(nails)));
}

void ArtworkGeometryTest::iconsOnTransparentGround_data() {
    QTest::addColumn<QString>("file");
    for (const char* program : {"mahjong", "handgame", "launcher", "rulesviewer"})
        for (const int size : {16, 32, 48, 128, 256}) {
            const QString file = QStringLiteral("%1/assets/icons/icon-%2.png")
                                     .arg(QString::fromLatin1(program))
                                     .arg(size);
            QTest::newRow(qPrintable(file)) << file;
        }
}

void ArtworkGeometryTest::iconsOnTransparentGround() {
    QFETCH(QString, file);
    const QImage icon = loadPicture(file);
    QVERIFY(!icon.isNull());
    QVERIFY(icon.hasAlphaChannel());
    const QRect all = icon.rect();
    // The corners must be fully transparent, not merely faint. The pixel is read directly here
    // because rgb() would overwrite the alpha.
    for (const QPoint& p : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()})
        QCOMPARE(qAlpha(icon.pixel(p)), 0);
    // A pixel counts as solid from half opacity upwards, which leaves out the faint part of a soft
    // edge. More than a fifth of the icon must be solid: at least 52 of the 256 pixels in the
    // smallest one.
    int solid = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            solid += qAlpha(icon.pixel(x, y)) >= 128 ? 1 : 0;
    QVERIFY2(solid > all.width() * all.height() / 5, qPrintable(QString::number(solid)));
}

void ArtworkGeometryTest::helpPicturesAreCutFromTheSheets_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<bool>("masked");
    const QString pieces = QStringLiteral("mahjong/assets/pieces.png");
    // Codes 1 to 7 lie in row 0 and 8 to 14 in row 1, in the same seven columns: code 8 is column
    // 0 of row 1, code 14 column 6. The number in the file name is padded to two digits, as in
    // piece-08.
    for (int code = 1; code <= 14; ++code) {
        const QString name = QStringLiteral("piece-%1").arg(code, 2, 10, QLatin1Char('0'));
        QTest::newRow(qPrintable(name))
            << name << pieces << cell((code - 1) % 7, code >= 8 ? 1 : 0, 1) << true;
    }
    QTest::newRow("piece-back") << "piece-back" << pieces << cell(7, 0, 1) << true;
    // Banners are copied as they are, without a mask, because their ground already has the table
    // colour.
    const QString strip = QStringLiteral("mahjong/assets/strip.png");
    QTest::newRow("banner-deal-in") << "banner-deal-in" << strip << QRect(66, 0, 127, 57) << false;
    QTest::newRow("banner-win") << "banner-win" << strip << QRect(195, 0, 127, 57) << false;
    QTest::newRow("banner-self-drawn")
        << "banner-self-drawn" << strip << QRect(324, 0, 127, 57) << false;
    QTest::newRow("banner-drawn-game")
        << "banner-drawn-game" << strip << QRect(453, 0, 127, 57) << false;
}

// The help page's pictures show the committed artwork as the table does: a piece is its cell
// laid on the table colour through the sheet's mask.
void ArtworkGeometryTest::helpPicturesAreCutFromTheSheets() {
    QFETCH(QString, picture);
    QFETCH(QString, sheet);
    QFETCH(QRect, source);
    QFETCH(bool, masked);
    const QImage image =
        loadPicture(QStringLiteral("mahjong/help/help_images/%1.png").arg(picture));
    const QImage from = loadPicture(sheet);
    // The size is compared before the loop, which reads both images at the same offsets; a missing
    // help picture measures 0 by 0 and fails here.
    QCOMPARE(image.size(), source.size());
    // One mask is enough, as the masked rows take their source from rows 0 and 1, which share it.
    const QRect mask = cell(7, 1, 1);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // Where the mask is white, the table colour replaces the sheet's pixel. `masked` is
            // tested first since for a banner `from` is the strip picture, 58 pixels high, and the
            // mask's first row, y = 58, would already lie outside it.
            QRgb wanted = rgb(from, source.x() + x, source.y() + y);
            if (masked && rgb(from, mask.x() + x, mask.y() + y) == kWhite)
                wanted = kTable;
            if (rgb(image, x, y) != wanted)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(hex(rgb(image, x, y)), hex(wanted))));
        }
    }
}

// Runs without a GUI application, which QImage does not need, so the test works on a machine
// without a display. The include below brings in the meta-object code that a Q_OBJECT class
// defined in a .cpp file requires.
QTEST_GUILESS_MAIN(ArtworkGeometryTest)
#include "tst_artwork_geometry.moc"
