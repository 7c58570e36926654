#pragma once

#include "mahjong/rules/piece.h"
#include "mahjong/rules/player.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>

#include <string>

// The table of 象棋: one persistent image that the round paints on and erases from. Nothing
// repaints it from the model; what is painted stays until painted over. Coordinates are logical
// pixels of the 637 x 485 drawing area; the image itself is kept at the device pixel ratio of the
// screen and painted from artwork of that density, so a piece's edge is sharp at any scale.
class TableSurface : public QObject {
    Q_OBJECT

public:
    explicit TableSurface(qreal devicePixelRatio = 1.0, QObject* parent = nullptr);

    static constexpr QSize kSize{637, 485};
    static inline const QColor TableColour{111, 167, 95};
    static inline const QColor CentreColour{103, 159, 87};
    static inline const QColor NameColour{240, 234, 221};

    // The four banners of the strip picture, left to right.
    enum class Banner { DealtIn, Win, SelfDrawn, Drawn }; // 放槍, 胡, 自摸, 流局

    const QImage& image() const { return image_; }
    qreal devicePixelRatio() const { return image_.devicePixelRatio(); }

    // Fills the whole surface with TableColour.
    void Clear();
    // Filled box from (x1, y1) to (x2, y2), both corners included.
    void FillBox(int x1, int y1, int x2, int y2, const QColor& colour);
    void Line(int x1, int y1, int x2, int y2, const QColor& colour);
    void Point(int x, int y, const QColor& colour);

    // Piece `num` (1 to 14) face up at (x, y), 51 x 57, by masked painting. Style 1 shows the
    // edge above the face (pieces in a hand); any other style the edge below (discards, reveal).
    void Draw(int x, int y, PieceCode num, int style);
    // The back of a piece at (x, y), style as for Draw.
    void DrawBack(int x, int y, int style);
    // The side strip (21 x 48) of seat 4 (left) or seat 2 (right) at (x, y), by masked painting.
    void DrawStrip(int x, int y, int seat);
    // A 127 x 57 banner copied opaquely to (x, y).
    void DrawBanner(int x, int y, Banner banner);

    // Repaints all four hands face up; the winner (1 to 4) shows five pieces, the others four.
    // 0 for a round without a winner.
    void RevealHands(const Players& players, int winner);

    // Writes `name` (UTF-8) at (x, y) in `colour` over a black shadow one pixel down and right,
    // cut to the 10-unit name field (an ASCII character one unit, any other two).
    void DrawShadowText(int x, int y, const std::string& name, const QColor& colour);
    // The part of a name that the 10-unit field shows; never half a character.
    static QString FitNameField(const std::string& name);

    // Erases the four name boxes and writes the four names again in NameColour.
    void RepaintNames(const Players& players);

    // Where each seat's name is written, seat 1 to 4.
    static QPoint NamePlace(int seat);

signals:
    // Something was painted; a view of the surface should repaint.
    void changed();

private:
    QImage image_;
};
