#include "mahjong/table/table_surface.h"

#include "common/dense_artwork.h"
#include "common/fonts.h"
#include "common/shown_text.h"
#include "mahjong/table/layout.h"

#include <QPainter>
#include <QRegion>
#include <QString>
#include <QtDebug>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using piece_sheet::kBackColumn;
constexpr int kSheetColumns = piece_sheet::kColumns;
constexpr int kSheetRows = piece_sheet::kRows;

// The strip picture's three strips, in the order of the cut cells.
constexpr int kStripLeft = 0;
constexpr int kStripRight = 1;
constexpr int kStripMask = 2;
constexpr std::array<int, 3> kStripX = {strip_picture::kLeftStripX, strip_picture::kRightStripX,
                                        strip_picture::kStripMaskX};

// Names are written 10 logical pixels high plus one device pixel: at 1x that is the Ming face's
// hand-tuned 11-pixel bitmap strike, and at any density five Chinese characters with their
// shadow fill the 63 x 11 name field. They are not smoothed: the face's strokes are one pixel
// wide, and smoothing turns them into faint grey on the green table.
constexpr int kNameHeight = layout::kNameTextHeight;

constexpr int kHandSlots = 5;
constexpr int kShownPieces = 4;

int deviceCoord(int logical, qreal ratio) {
    return qRound(logical * ratio);
}

// The device pixels covered by a logical rectangle: each edge rounds on its own, so boxes that
// touch in logical pixels touch in device pixels too.
QRect deviceRect(const QRect& logical, qreal ratio) {
    const QPoint topLeft(deviceCoord(logical.left(), ratio), deviceCoord(logical.top(), ratio));
    const QPoint end(deviceCoord(logical.right() + 1, ratio),
                     deviceCoord(logical.bottom() + 1, ratio));
    return {topLeft, end - QPoint(1, 1)};
}

// Every device pixel that a logical rectangle touches, also in part.
QRect deviceCover(const QRect& logical, qreal ratio) {
    const QPoint topLeft(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio));
    const QPoint end(qCeil((logical.right() + 1) * ratio), qCeil((logical.bottom() + 1) * ratio));
    return {topLeft, end - QPoint(1, 1)};
}

// The smallest logical rectangle whose device pixels include `device`: at a fractional ratio a
// logical pixel's edge may fall inside a device pixel, which then belongs to both.
QRect logicalCover(const QRect& device, qreal ratio) {
    if (device.isEmpty())
        return {};
    const QPoint topLeft(qFloor(device.left() / ratio), qFloor(device.top() / ratio));
    const QPoint end(qCeil((device.right() + 1) / ratio), qCeil((device.bottom() + 1) / ratio));
    return {topLeft, end - QPoint(1, 1)};
}

// The box from one corner to the other, both included, whichever way round they are given.
QRect box(int x1, int y1, int x2, int y2) {
    return {QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))};
}

// The pixels that round off the centre area's corners, in the order they are painted: at each
// corner two lines along the edges and a point diagonally inside.
std::array<QRect, 12> centreCorners() {
    const int l = layout::kCentre.left(), t = layout::kCentre.top();
    const int r = layout::kCentre.right(), b = layout::kCentre.bottom();
    constexpr int c = layout::kCornerReach;
    return {box(l, t, l + c, t), box(l, t, l, t + c), box(l + 1, t + 1, l + 1, t + 1),
            box(r - c, t, r, t), box(r, t, r, t + c), box(r - 1, t + 1, r - 1, t + 1),
            box(l, b - c, l, b), box(l, b, l + c, b), box(l + 1, b - 1, l + 1, b - 1),
            box(r - c, b, r, b), box(r, b - c, r, b), box(r - 1, b - 1, r - 1, b - 1)};
}

// The centre area as the deal paints it: its box less the corners.
QRegion centreArea() {
    QRegion area(layout::kCentre);
    for (const QRect& corner : centreCorners())
        area -= corner;
    return area;
}

// The artwork as the cutting needs it: in plain device pixels, every pixel opaque.
QImage opaque(QImage image) {
    // The cells are cut and placed in device pixels; an @2x file would otherwise carry a ratio
    // of 2 into every copy.
    image.setDevicePixelRatio(1.0);
    // The masked painting ANDs and ORs whole pixels: every pixel must be opaque, or the alpha
    // byte would leak into the table.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage loadOpaque(const QString& base, qreal ratio) {
    QImage image = dense_artwork::loadImage(base, ratio);
    if (image.isNull()) {
        qWarning("table surface: artwork %s is missing", qPrintable(base));
        return image;
    }
    return opaque(std::move(image));
}

} // namespace

// The pictures of the table at the surface's device resolution, cut into the cells that are
// painted, so a paint call is a plain copy of a whole image.
class TableSurface::Artwork {
public:
    // `sheet` and `strip` at 1x for a ratio of 1, at 2x for any ratio above; null: the shipped
    // pictures.
    Artwork(qreal ratio, QImage sheet, QImage strip) {
        // The 2x artwork serves every ratio above 1; the 1x artwork is used only where it maps
        // pixel for pixel.
        const int sourceScale = dense_artwork::wantsDense(ratio) ? 2 : 1;
        sheet = sheet.isNull() ? loadOpaque(QStringLiteral(":/mahjong/pieces"), ratio)
                               : opaque(std::move(sheet));
        strip = strip.isNull() ? loadOpaque(QStringLiteral(":/mahjong/strip"), ratio)
                               : opaque(std::move(strip));

        auto cut = [&](const QImage& from, const QRect& logical) {
            const QRect source(logical.topLeft() * sourceScale, logical.size() * sourceScale);
            QImage cell = from.copy(source);
            const QSize device(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
            // Nearest-pixel resampling keeps masks pure black and white and samples a mask and
            // its image at the same points, so AND and OR stay exact.
            if (!cell.isNull() && cell.size() != device)
                cell = cell.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            return cell;
        };

        for (int row = 0; row < kSheetRows; ++row)
            for (int column = 0; column < kSheetColumns; ++column)
                cells_[static_cast<std::size_t>(row * kSheetColumns + column)] =
                    cut(sheet, QRect(piece_sheet::cellAt(column, row), piece_sheet::kCell));
        for (std::size_t i = 0; i < strips_.size(); ++i)
            strips_[i] = cut(strip, QRect(QPoint(kStripX[i], 0), strip_picture::kStrip));
        for (std::size_t i = 0; i < banners_.size(); ++i)
            banners_[i] =
                cut(strip, QRect(QPoint(strip_picture::kBannerX[i], 0), strip_picture::kBanner));
    }

    // cell (column, row) of the piece sheet.
    const QImage& cell(int column, int row) const {
        return cells_[static_cast<std::size_t>(row * kSheetColumns + column)];
    }
    const QImage& strip(int which) const { return strips_[static_cast<std::size_t>(which)]; }
    const QImage& banner(TableSurface::Banner which) const {
        return banners_[static_cast<std::size_t>(which)];
    }

private:
    std::array<QImage, kSheetColumns * kSheetRows> cells_;
    std::array<QImage, 3> strips_;
    std::array<QImage, 4> banners_;
};

// One painting session on the surface, in device pixels. Boxes and copies work on the pixels
// directly: each is a bitwise operation on whole 32-bit pixels, exact by construction, and for
// the few thousand pixels of a piece far cheaper than a painter, which at 2x hands every copy of
// more than about a hundred rows to a thread pool. Only text opens a painter; for it the image's
// ratio is lifted, so the text is placed on whole device pixels.
class TableSurface::Canvas {
public:
    explicit Canvas(QImage& image) : image_(image), ratio_(image.devicePixelRatio()) {}
    ~Canvas() {
        if (painter_.isActive()) {
            painter_.end();
            image_.setDevicePixelRatio(ratio_);
        }
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int device(int logical) const { return deviceCoord(logical, ratio_); }
    QRect device(const QRect& logical) const { return deviceRect(logical, ratio_); }

    QPainter& painter() {
        if (!painter_.isActive()) {
            image_.setDevicePixelRatio(1.0);
            painter_.begin(&image_);
        }
        return painter_;
    }

    // The logical pixels that cover every device pixel painted so far.
    QRect painted() const { return logicalCover(painted_, ratio_); }
    // Device pixels painted by other means (text).
    void touch(const QRect& device) { painted_ |= device & image_.rect(); }

    void fill(const QRect& logical, const QColor& colour) {
        const QRect target = device(logical) & image_.rect();
        touch(target);
        const QRgb value = colour.rgb();
        for (int y = target.top(); y <= target.bottom(); ++y)
            std::fill_n(targetLine(y) + target.left(), target.width(), value);
    }
    // The mask ANDed onto the table blackens the shape; the image, black outside the shape, is
    // then ORed into it. Mask and image have the same size.
    void masked(int x, int y, const QImage& mask, const QImage& image) {
        if (mask.size() != image.size())
            return;
        const QPoint at(device(x), device(y));
        const QRect target = QRect(at, image.size()) & image_.rect();
        touch(target);
        const int column = target.left() - at.x();
        for (int row = target.top(); row <= target.bottom(); ++row) {
            QRgb* __restrict to = targetLine(row) + target.left();
            const QRgb* __restrict m = sourceLine(mask, row - at.y()) + column;
            const QRgb* __restrict from = sourceLine(image, row - at.y()) + column;
            for (int i = 0; i < target.width(); ++i)
                to[i] = (to[i] & m[i]) | from[i];
        }
    }
    void copy(int x, int y, const QImage& image) {
        const QPoint at(device(x), device(y));
        const QRect target = QRect(at, image.size()) & image_.rect();
        touch(target);
        const int column = target.left() - at.x();
        for (int row = target.top(); row <= target.bottom(); ++row)
            std::copy_n(sourceLine(image, row - at.y()) + column, target.width(),
                        targetLine(row) + target.left());
    }

private:
    QImage& image_;
    qreal ratio_;
    QPainter painter_;
    uchar* bits_ = nullptr;
    QRect painted_; // device pixels

    static const QRgb* sourceLine(const QImage& image, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y));
    }
    QRgb* targetLine(int y) {
        if (!bits_)
            bits_ = image_.bits(); // detaches a shared image once, before the first write
        return reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * image_.bytesPerLine());
    }
};

TableSurface::TableSurface(qreal devicePixelRatio, QObject* parent)
    : TableSurface(devicePixelRatio, QImage(), QImage(), parent) {}

TableSurface::TableSurface(qreal devicePixelRatio, QImage sheet, QImage strip, QObject* parent)
    : QObject(parent), image_(kSize * devicePixelRatio, QImage::Format_RGB32),
      ratio_(devicePixelRatio), sheet_(std::move(sheet)), strip_(std::move(strip)),
      nameFont_(fonts::ming(9)) {
    image_.setDevicePixelRatio(devicePixelRatio);
    image_.fill(TableColour);

    nameFont_.setPixelSize(qFloor(kNameHeight * devicePixelRatio) + 1);
    nameFont_.setStyleStrategy(QFont::NoAntialias);
}

void TableSurface::loadArtworkAhead() {
    if (art_ || artAhead_.valid())
        return;
    // The images are handed over as they are: the thread makes its own copies as it converts
    // them, and this side only reads them.
    artAhead_ = std::async(std::launch::async, [ratio = ratio_, sheet = sheet_, strip = strip_] {
        return std::make_unique<const Artwork>(ratio, sheet, strip);
    });
}

const TableSurface::Artwork& TableSurface::art() {
    if (!art_)
        art_ = artAhead_.valid() ? artAhead_.get()
                                 : std::make_unique<const Artwork>(ratio_, sheet_, strip_);
    return *art_;
}

int TableSurface::nameBaseline() {
    if (nameBaseline_ >= 0)
        return nameBaseline_;
    // The text's top-left corner is the top of its tallest characters: the face's ascent
    // includes an empty row above them, which would push the shadow out of the name field.
    QImage probe(nameFont_.pixelSize() * 8, nameFont_.pixelSize() * 3, QImage::Format_RGB32);
    probe.fill(Qt::white);
    const int probeBaseline = nameFont_.pixelSize() * 2;
    {
        QPainter painter(&probe);
        painter.setFont(nameFont_);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, probeBaseline), QStringLiteral("電子計算機"));
    }
    nameBaseline_ = QFontMetrics(nameFont_).ascent();
    for (int y = 0; y < probe.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        if (std::any_of(line, line + probe.width(), [](QRgb p) { return qGray(p) < 128; })) {
            nameBaseline_ = probeBaseline - y;
            break;
        }
    }
    return nameBaseline_;
}

TableSurface::~TableSurface() = default;

void TableSurface::paintTo(QPainter& painter, const QRect& logical) const {
    const QRect shown = logical & QRect(QPoint(0, 0), kSize);
    if (shown.isEmpty())
        return;
    // Whole device pixels, each to its own place: at a fractional ratio a logical edge may fall
    // inside a device pixel, which is then copied whole rather than resampled.
    const qreal ratio = image_.devicePixelRatio();
    const QRect device = deviceCover(shown, ratio) & image_.rect();
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !qFuzzyCompare(toDevice.m11(), ratio) ||
        !qFuzzyCompare(toDevice.m22(), ratio)) {
        // A painter of another density: the copy is scaled.
        painter.drawImage(QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio),
                          image_, QRectF(device));
        return;
    }
    // At 1.5 the table may lie half a device pixel off the device grid (19 pixels down, below the
    // menu bar and the border, is 28.5), and the painter would round each copy's edge its own
    // way. Every copy snaps the table's corner to the same device pixel instead, so copies meet.
    const QPointF corner = toDevice.map(QPointF(0, 0));
    const QTransform snapped = QTransform::fromTranslate(qRound(corner.x()), qRound(corner.y()));
    const QTransform world = painter.worldTransform();
    // The painter maps through the world transform, then through the device's own transform.
    painter.setWorldTransform(snapped * toDevice.inverted() * world);
    painter.drawImage(QRectF(device), image_, QRectF(device));
    painter.setWorldTransform(world);
}

void TableSurface::clear() {
    image_.fill(TableColour);
    emit changed(QRect(QPoint(0, 0), kSize));
}

void TableSurface::fillBox(const QRect& box, const QColor& colour) {
    fillBox(box.left(), box.top(), box.right(), box.bottom(), colour);
}

void TableSurface::fillBox(int x1, int y1, int x2, int y2, const QColor& colour) {
    QRect painted;
    {
        Canvas canvas(image_);
        canvas.fill(box(x1, y1, x2, y2), colour);
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::fillCentre(const QRect& box) {
    QRect painted;
    {
        Canvas canvas(image_);
        for (const QRect& part : centreArea() & box.normalized())
            canvas.fill(part, CentreColour);
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::line(int x1, int y1, int x2, int y2, const QColor& colour) {
    QRect painted;
    {
        Canvas canvas(image_);
        if (x1 == x2 || y1 == y2) {
            canvas.fill(box(x1, y1, x2, y2), colour);
        } else {
            // Bresenham in logical pixels, each pixel a full device block.
            const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
            const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
            int error = dx + dy;
            for (int x = x1, y = y1;;) {
                canvas.fill(QRect(x, y, 1, 1), colour);
                if (x == x2 && y == y2)
                    break;
                const int twice = 2 * error;
                if (twice >= dy) {
                    error += dy;
                    x += sx;
                }
                if (twice <= dx) {
                    error += dx;
                    y += sy;
                }
            }
        }
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::point(int x, int y, const QColor& colour) {
    fillBox(x, y, x, y, colour);
}

void TableSurface::drawFace(Canvas& canvas, int x, int y, PieceCode num, Edge edge) {
    if (!isPiece(num))
        return;
    const bool black = num > kRedPawn;
    const int column = black ? num - kBlackGeneral : num - kRedGeneral;
    const int firstRow = edge == Edge::Above ? 0 : piece_sheet::kEdgeBelowRow;
    canvas.masked(x, y, art().cell(kBackColumn, firstRow + 1),
                  art().cell(column, firstRow + black));
}

void TableSurface::Draw(int x, int y, PieceCode num, Edge edge) {
    if (!isPiece(num))
        return;
    QRect painted;
    {
        Canvas canvas(image_);
        drawFace(canvas, x, y, num, edge);
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::DrawBack(int x, int y, Edge edge) {
    const int row = edge == Edge::Above ? 0 : piece_sheet::kEdgeBelowRow;
    QRect painted;
    {
        Canvas canvas(image_);
        canvas.masked(x, y, art().cell(kBackColumn, row + 1), art().cell(kBackColumn, row));
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::drawStrip(int x, int y, int seat) {
    if (seat != 2 && seat != 4)
        return;
    QRect painted;
    {
        Canvas canvas(image_);
        canvas.masked(x, y, art().strip(kStripMask),
                      art().strip(seat == 4 ? kStripLeft : kStripRight));
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::drawBanner(int x, int y, Banner banner) {
    QRect painted;
    {
        Canvas canvas(image_);
        canvas.copy(x, y, art().banner(banner));
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::RevealHands(const Players& players, int winner) {
    QRect painted;
    {
        Canvas canvas(image_);
        for (const QRect& box : layout::kRevealErase)
            canvas.fill(box, TableColour);
        for (int seat = 1; seat <= kSeats; ++seat) {
            const int shown = seat == winner ? kHandSlots : kShownPieces;
            const Hand& hand = players[seat].Hand;
            for (int k = 1; k <= shown; ++k) {
                const QPoint at = layout::revealPlace(seat, k);
                drawFace(canvas, at.x(), at.y(), hand[static_cast<std::size_t>(k - 1)],
                         Edge::Below);
            }
        }
        painted = canvas.painted();
    }
    emit changed(painted);
}

QString TableSurface::fitNameField(const std::string& name) {
    // The field never holds more than kNameUnits characters: only those are read.
    const QString text = shown_text::start(name, kNameUnits);
    int units = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A character outside the basic plane is one character in two code units.
        const qsizetype length =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()
                ? 2
                : 1;
        const int width = text[end].unicode() < 0x80 ? 1 : 2;
        if (units + width > kNameUnits)
            break;
        units += width;
        end += length;
    }
    return text.left(end);
}

void TableSurface::drawText(Canvas& canvas, int x, int y, const std::string& name,
                            const QColor& colour) {
    const QString shown = fitNameField(name);
    if (shown.isEmpty())
        return;
    const int baseline = nameBaseline();
    QPainter& painter = canvas.painter();
    painter.save();
    const QRect field = canvas.device(QRect(QPoint(x, y), kNameField));
    canvas.touch(field);
    painter.setClipRect(field);
    painter.setFont(nameFont_);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(canvas.device(x + 1), canvas.device(y + 1) + baseline), shown);
    painter.setPen(colour);
    painter.drawText(QPoint(canvas.device(x), canvas.device(y) + baseline), shown);
    painter.restore();
}

void TableSurface::DrawShadowText(int x, int y, const std::string& name, const QColor& colour) {
    QRect painted;
    {
        Canvas canvas(image_);
        drawText(canvas, x, y, name, colour);
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::repaintNames(const Players& players) {
    QRect painted;
    {
        Canvas canvas(image_);
        for (const layout::NameSpot& spot : layout::kNameSpots)
            canvas.fill(spot.erase, TableColour);
        for (int seat = 1; seat <= kSeats; ++seat) {
            const QPoint at = namePlace(seat);
            drawText(canvas, at.x(), at.y(), players[seat].Name, NameColour);
        }
        painted = canvas.painted();
    }
    emit changed(painted);
}

void TableSurface::paintOpeningTable(const Players& players) {
    // The discard area with its rounded corners, and the human's hand, backs and strips as dealt.
    clear();
    fillBox(layout::kCentre, CentreColour);
    for (const QRect& corner : centreCorners())
        fillBox(corner, TableColour);

    for (int seat = 1; seat <= kSeats; ++seat) {
        const QPoint at = namePlace(seat);
        DrawShadowText(at.x(), at.y(), players[seat].Name, NameColour);
    }
    using layout::kPieceStep;
    using layout::kStripStep;
    for (int k = 0; k < layout::kHandPieces; ++k) {
        DrawBack(layout::kTopBacks.x() + kPieceStep * k, layout::kTopBacks.y(), Edge::Above);
    }
    for (int k = 0; k < layout::kHandPieces; ++k) {
        drawStrip(layout::kLeftStrips.x(), layout::kLeftStrips.y() + kStripStep * k, 4);
    }
    for (int k = 0; k < layout::kHandPieces; ++k) {
        drawStrip(layout::kRightStrips.x(), layout::kRightStrips.y() + kStripStep * k, 2);
    }
    const Hand& hand = players[1].Hand;
    for (int k = 0; k < layout::kHandPieces; ++k) {
        Draw(layout::kHand.x() + kPieceStep * k, layout::kHand.y(),
             hand[static_cast<std::size_t>(k)], Edge::Above);
    }
}

QPoint TableSurface::namePlace(int seat) {
    if (seat < 1 || seat > kSeats)
        return {};
    return layout::kNameSpots[static_cast<std::size_t>(seat - 1)].at;
}
