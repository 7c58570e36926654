#include "mahjong/assets/artwork_geometry.h"
#include "tools/artwork/artwork.h"
#include "tools/artwork/disc.h"
#include "tools/artwork/painting.h"

#include <QPainter>
#include <QString>

namespace artwork {
namespace {

using piece_sheet::kColumns;
using piece_sheet::kRows;
constexpr int kCellWidth = piece_sheet::kCell.width();
constexpr int kCellHeight = piece_sheet::kCell.height();
const QColor kSeparator(piece_sheet::kSeparator);
const QColor kTable(table_colours::kTable);
const QColor kCentre(table_colours::kCentre);

// The disc fills the cell but for a pixel of black on every side.
const QRectF kDisc(1.0, 1.5, 49.0, 54.0);
constexpr qreal kThickness = 8.5;

const QString kRed = QStringLiteral("帥仕相俥傌炮兵");
const QString kBlack = QStringLiteral("將士象車馬包卒");

const DiscLook kPieceLook{QColor(255, 253, 246), QColor(226, 218, 196), QColor(236, 196, 98),
                          QColor(168, 118, 34), QColor(112, 76, 20)};
const DiscLook kBackLook{QColor(250, 222, 130), QColor(206, 156, 52), QColor(206, 206, 210),
                         QColor(112, 112, 118), QColor(92, 74, 40)};

QPainterPath cellShape() {
    return discShape(kDisc, kThickness);
}

void paintPiece(QPainter& painter, QChar name, bool red, bool edgeBelow) {
    painter.fillRect(QRectF(0, 0, kCellWidth, kCellHeight), kPieceLook.edgeDark);
    paintDisc(painter, kDisc, kThickness, edgeBelow, kPieceLook, 0.9);
    const QRectF face = discFace(kDisc, kThickness, edgeBelow);
    const QColor ink = red ? QColor(196, 26, 22) : QColor(34, 32, 30);

    // The ring is cut into the face: a dark line with a lighter lip below it.
    const QRectF ring = face.adjusted(4.6, 4.3, -4.6, -4.3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
    painter.drawEllipse(ring.translated(0.35, 0.5));
    painter.setPen(QPen(ink, 1.45));
    painter.drawEllipse(ring);

    // The face is foreshortened, so is the character on it.
    QPainterPath glyph = textPath(QString(name), 31.0, QPointF(0, 0));
    QTransform squash;
    squash.translate(face.center().x(), face.center().y() + 0.2);
    squash.scale(1.0, face.height() / face.width());
    glyph = squash.map(glyph);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.setPen(QPen(QColor(255, 255, 255, 150), 0.75));
    painter.drawPath(glyph.translated(0.35, 0.5));
    // The brush strokes of the Kai face are thin for a carved piece: thicken them a little.
    painter.setBrush(ink);
    painter.setPen(QPen(ink, 0.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(glyph);
}

void paintBack(QPainter& painter, bool edgeBelow) {
    painter.fillRect(QRectF(0, 0, kCellWidth, kCellHeight), kBackLook.edgeDark);
    paintDisc(painter, kDisc, kThickness, edgeBelow, kBackLook, 0.9);
    const QRectF face = discFace(kDisc, kThickness, edgeBelow);
    // Two rings pressed into the gold, each a dark groove with a bright lip.
    painter.setBrush(Qt::NoBrush);
    for (const qreal inset : {4.6, 9.6}) {
        const QRectF ring = face.adjusted(inset, inset * 0.93, -inset, -inset * 0.93);
        painter.setPen(QPen(QColor(255, 244, 200, 190), 0.9));
        painter.drawEllipse(ring.translated(0.35, 0.5));
        painter.setPen(QPen(QColor(150, 104, 26), 1.1));
        painter.drawEllipse(ring);
    }
    // A small lozenge in the middle.
    const QPointF c = face.center();
    QPainterPath lozenge;
    lozenge.moveTo(c + QPointF(0, -5.2));
    lozenge.lineTo(c + QPointF(5.6, 0));
    lozenge.lineTo(c + QPointF(0, 5.2));
    lozenge.lineTo(c + QPointF(-5.6, 0));
    lozenge.closeSubpath();
    painter.setPen(QPen(QColor(255, 244, 200, 190), 0.9));
    painter.drawPath(lozenge.translated(0.35, 0.5));
    painter.setPen(QPen(QColor(150, 104, 26), 1.1));
    painter.drawPath(lozenge);
}

void placeCell(QPainter& sheet, const QImage& cell, int column, int row, int scale) {
    sheet.drawImage(piece_sheet::cellAt(column, row) * scale, cell);
}

} // namespace

QImage pieceSheet(int scale) {
    const int width = piece_sheet::kSize.width();
    const int height = piece_sheet::kSize.height();
    QImage sheet(width * scale, height * scale, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int c = 1; c < kColumns; ++c)
        painter.fillRect((piece_sheet::cellAt(c, 0).x() - 1) * scale, 0, scale, height * scale,
                         kSeparator);
    for (int r = 1; r < kRows; ++r)
        painter.fillRect(0, (piece_sheet::cellAt(0, r).y() - 1) * scale, width * scale, scale,
                         kSeparator);

    const QPainterPath shape = cellShape();
    const QSizeF size(kCellWidth, kCellHeight);
    for (int style = 0; style < 2; ++style) {
        // Rows 0 and 1 show the edge above the face (pieces held in a hand, lying on the table
        // cloth); rows 2 and 3 below it (discards lying in the centre).
        const bool edgeBelow = style == 1;
        const int firstRow = edgeBelow ? piece_sheet::kEdgeBelowRow : 0;
        const QColor ground = edgeBelow ? kCentre : kTable;
        for (int i = 0; i < 7; ++i) {
            const MaskedCell red = renderMasked(size, scale, shape, ground, [&](QPainter& p) {
                paintPiece(p, kRed[i], true, edgeBelow);
            });
            const MaskedCell black = renderMasked(size, scale, shape, ground, [&](QPainter& p) {
                paintPiece(p, kBlack[i], false, edgeBelow);
            });
            placeCell(painter, red.image, i, firstRow, scale);
            placeCell(painter, black.image, i, firstRow + 1, scale);
        }
        const MaskedCell back =
            renderMasked(size, scale, shape, ground, [&](QPainter& p) { paintBack(p, edgeBelow); });
        placeCell(painter, back.image, piece_sheet::kBackColumn, firstRow, scale);
        placeCell(painter, back.mask, piece_sheet::kBackColumn, firstRow + 1, scale);
    }
    return sheet;
}

} // namespace artwork
