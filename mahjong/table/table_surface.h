#pragma once

#include "mahjong/rules/piece.h"
#include "mahjong/rules/player.h"
#include "mahjong/table/layout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <future>
#include <memory>
#include <string>

class QPainter;

// The table of 象棋: one persistent image that the round paints on and erases from. Nothing
// repaints it from the model; what is painted stays until painted over. Coordinates are logical
// pixels of the 637 x 485 drawing area; the image itself is kept at the device pixel ratio of the
// screen and painted from artwork of that density, so a piece's edge is sharp at any scale.
class TableSurface : public QObject {
    Q_OBJECT

public:
    // A ratio of 1 paints from the 1x artwork, 2 from the 2x artwork; any other ratio above 1
    // resamples the 2x artwork (nearest pixel, the same for image and mask) to the device size
    // of each cell. The ratio is fixed for the surface's life.
    explicit TableSurface(qreal devicePixelRatio = 1.0, QObject* parent = nullptr);
    // Painted from the given piece sheet and strip picture instead of the shipped ones: at 1x
    // for a ratio of 1, at 2x for any ratio above (the artwork generator's preview).
    TableSurface(qreal devicePixelRatio, QImage sheet, QImage strip, QObject* parent = nullptr);
    ~TableSurface() override;

    // Starts decoding and cutting the artwork on a thread of its own, so that it overlaps the
    // window's construction and mapping; the first paint that needs it waits for it. Without
    // this the first such paint decodes it.
    void loadArtworkAhead();

    static constexpr QSize kSize = layout::kTableSize;
    static inline const QColor TableColour{table_colours::kTable};
    static inline const QColor CentreColour{table_colours::kCentre};
    static inline const QColor NameColour{240, 234, 221};

    // Sizes of the painted cells, in logical pixels.
    static constexpr QSize kPieceSize = layout::kPieceSize;
    static constexpr QSize kStripSize = layout::kStripSize;
    static constexpr QSize kBannerSize = layout::kBannerSize;
    // The name field at a name's place: the smallest of the boxes erased before a rename. text
    // and shadow are clipped to it, so a rename never leaves a trail of the old name.
    static constexpr QSize kNameField = layout::kNameField;
    // Units of the name field: an ASCII character takes one, any other character two.
    static constexpr int kNameUnits = 10;

    // The four banners of the strip picture, left to right.
    enum class Banner { DealtIn, Win, SelfDrawn, Drawn }; // 放槍, 胡, 自摸, 流局

    // The surface at device resolution, with its device pixel ratio set: drawImage(0, 0, image())
    // on a painter of the same ratio maps it 1:1.
    const QImage& image() const { return image_; }
    qreal devicePixelRatio() const { return image_.devicePixelRatio(); }

    // Paints the part `logical` of the surface at the same place of `painter` (a widget's
    // paintEvent passes the exposed rectangle): a plain copy, no scaling when the ratios match.
    void paintTo(QPainter& painter, const QRect& logical) const;

    // Fills the whole surface with TableColour.
    void clear();
    // Filled box from (x1, y1) to (x2, y2), both corners included, in either order.
    void fillBox(int x1, int y1, int x2, int y2, const QColor& colour);
    void fillBox(const QRect& box, const QColor& colour);
    // Fills `box` in CentreColour inside the centre area only: nothing of the table around it,
    // nor of its rounded corners, changes. Clears a discard's cell.
    void fillCentre(const QRect& box);
    // A one-pixel line from (x1, y1) to (x2, y2), both ends included.
    void line(int x1, int y1, int x2, int y2, const QColor& colour);
    void point(int x, int y, const QColor& colour);

    // Where a piece shows its edge: above the face for pieces in a hand, below it for discards
    // and revealed hands.
    enum class Edge { Above, Below };

    // Piece `num` (1 to 14) face up at (x, y), 51 x 57, by masked painting. Any other `num`
    // paints nothing.
    void Draw(int x, int y, PieceCode num, Edge edge);
    // The back of a piece at (x, y).
    void DrawBack(int x, int y, Edge edge);
    // The side strip (21 x 48) of seat 4 (left) or seat 2 (right) at (x, y), by masked painting.
    // Any other seat paints nothing.
    void drawStrip(int x, int y, int seat);
    // A 127 x 57 banner copied opaquely to (x, y).
    void drawBanner(int x, int y, Banner banner);

    // Repaints all four hands face up; the winner (1 to 4) shows five pieces, the others four.
    // 0 for a round without a winner.
    void RevealHands(const Players& players, int winner);

    // Writes `name` (UTF-8) at (x, y) in `colour` over a black shadow one pixel down and right,
    // cut to the 10-unit name field (an ASCII character one unit, any other two). (x, y) is the
    // top-left corner of the text; only the glyphs are painted, clipped to kNameField.
    void DrawShadowText(int x, int y, const std::string& name, const QColor& colour);
    // The part of a name that the 10-unit field shows: at most 10 characters and 10 units, never
    // half a character (a two-unit character that would straddle the limit is left out). The
    // spaces that pad a short name to the field draw nothing and are not part of the result.
    static QString fitNameField(const std::string& name);

    // Erases the four name boxes and writes the four names again in NameColour.
    void repaintNames(const Players& players);

    // The table as a deal leaves it: cleared, the discard area with its rounded corners, the
    // four names, seat 3's four backs, the side strips of seats 4 and 2, and the human's four
    // pieces (slots 1 to 4) face up; the fifth place stays empty.
    void paintOpeningTable(const Players& players);

    // Where each seat's name is written, seat 1 to 4; (0, 0) for any other seat.
    static QPoint namePlace(int seat);

signals:
    // Something was painted inside `logical` (empty when nothing was): a view of the surface
    // should repaint that part.
    void changed(const QRect& logical);

private:
    class Artwork;
    class Canvas;

    QImage image_;
    // The artwork and the names' baseline are made on first use, not with the surface: decoding
    // the sheets and rendering text to measure it would otherwise hold back the window's first
    // appearance, and nothing needs them before the first deal.
    qreal ratio_;
    // The artwork given at construction; null for the shipped pictures.
    QImage sheet_;
    QImage strip_;
    std::unique_ptr<const Artwork> art_;
    std::future<std::unique_ptr<const Artwork>> artAhead_;
    // The face of the names at device resolution.
    QFont nameFont_;
    // Device pixels from the top of the text to its baseline, measured on the rendered glyphs;
    // negative until measured.
    int nameBaseline_ = -1;

    const Artwork& art();
    int nameBaseline();
    void drawFace(Canvas& canvas, int x, int y, PieceCode num, Edge edge);
    void drawText(Canvas& canvas, int x, int y, const std::string& name, const QColor& colour);
};
