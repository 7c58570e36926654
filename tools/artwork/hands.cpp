#include "tools/artwork/hands.h"

#include "tools/artwork/painting.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace artwork {
namespace {

const QColor kSkin(250, 230, 150);
const QColor kShade(234, 202, 116);
const QColor kLight(255, 244, 200);
const QColor kInk(0, 0, 0);
const QColor kNail(255, 255, 255);
const QColor kNailShade(226, 226, 214);

// A nail of `width` across and `length` along the finger, centred on `centre`; `angle` is the
// way its free edge points, in degrees clockwise from up.
QPainterPath nailShape(QPointF centre, qreal width, qreal length, qreal angle) {
    const qreal w = width / 2;
    const qreal h = length / 2;
    QPainterPath p;
    p.moveTo(-w, -h + w);
    p.cubicTo(-w, -h - w * 0.28, w, -h - w * 0.28, w, -h + w);
    p.lineTo(w, h - w * 0.45);
    p.cubicTo(w, h + w * 0.15, -w, h + w * 0.15, -w, h - w * 0.45);
    p.closeSubpath();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angle);
    return t.map(p);
}

// A finger from its root inside the palm to its rounded tip. `angle` is in degrees from
// upright, positive leaning right.
struct Finger {
    QPointF root;
    qreal angle;
    qreal length;
    qreal width;

    QTransform place() const {
        QTransform t;
        t.translate(root.x(), root.y());
        t.rotate(angle);
        return t;
    }
    QPainterPath path() const {
        QPainterPath p;
        p.addRoundedRect(QRectF(-width / 2, -length, width, length + 14), width / 2, width / 2);
        return place().map(p);
    }
    // The nail seen from the back of the hand, near the tip.
    QPainterPath nail() const {
        const qreal w = width * 0.56;
        const qreal l = width * 0.74;
        const QPointF centre = place().map(QPointF(0, -length + width * 0.15 + l / 2));
        return nailShape(centre, w, l, angle);
    }
    // A crease across the finger at `at` (0 the root, 1 the tip); `bow` bends it.
    QPainterPath crease(qreal at, qreal span, qreal bow) const {
        QPainterPath p;
        const qreal y = -length * at;
        const qreal half = width * span / 2;
        p.moveTo(-half, y);
        p.quadTo(0, y + bow, half, y);
        return place().map(p);
    }
};

QPainterPath roundedRect(const QRectF& r, qreal radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

QPainterPath curve(QPointF from, QPointF control, QPointF to) {
    QPainterPath p;
    p.moveTo(from);
    p.quadTo(control, to);
    return p;
}

class HandPainter {
public:
    HandPainter(QPainter& painter, qreal outline, bool details)
        : painter_(painter), outline_(outline), details_(details) {}

    // Fills and outlines `part` over what is drawn already; its outline and shading are left
    // out inside `joined`, the part it grows out of, so the two read as one piece of skin.
    void part(const QPainterPath& part, const QPainterPath& joined = QPainterPath()) {
        QPainterPath outside;
        outside.addRect(QRectF(-200, -200, 600, 600));
        if (!joined.isEmpty())
            outside = outside.subtracted(joined);

        painter_.fillPath(part, kSkin);
        if (details_) {
            // Light from the upper left: a shaded rim at the lower right, a bright one opposite.
            painter_.save();
            painter_.setClipPath(outside.intersected(part));
            const qreal d = outline_ * 1.15;
            painter_.fillPath(part.subtracted(part.translated(-d, -d * 0.8)), kShade);
            painter_.fillPath(part.subtracted(part.translated(d * 0.5, d * 0.5)), kLight);
            painter_.restore();
        }
        painter_.save();
        painter_.setClipPath(outside);
        painter_.strokePath(part, QPen(kInk, outline_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter_.restore();
    }

    void nail(const QPainterPath& nail) {
        if (!details_)
            return;
        painter_.fillPath(nail, kNail);
        painter_.save();
        painter_.setClipPath(nail);
        const qreal d = outline_ * 0.5;
        painter_.fillPath(nail.subtracted(nail.translated(-d, -d)), kNailShade);
        painter_.restore();
        painter_.strokePath(nail,
                            QPen(kInk, outline_ * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

    bool detailed() const { return details_; }

    void line(const QPainterPath& line, qreal weight = 0.55) {
        if (!details_)
            return;
        painter_.strokePath(
            line, QPen(kInk, outline_ * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

private:
    QPainter& painter_;
    qreal outline_;
    bool details_;
};

// The fist seen from the palm side, shared by rock and scissors: the heel of the hand, the
// curled fingers side by side with their nails showing, the thumb across them. Scissors
// raises the middle and index fingers out of it. A right hand: the little finger at the left.
void paintFist(HandPainter& hand, bool twoFingersRaised) {
    const QRectF wristBox(42, 100, 44, 44);
    const QPainterPath wrist = roundedRect(wristBox, 6);
    const QPainterPath heel = roundedRect(QRectF(24, 42, 76, 74), 26);
    const QPainterPath body = wrist.united(heel).simplified();
    hand.part(body);

    struct Curl {
        qreal left, top, width;
    };
    const Curl curls[] = {{19, 48, 21}, {39, 36, 22}, {60, 32, 22}, {81, 38, 21}};
    // Without details (the smallest icons) the curled fingers would only blur the outline.
    const int curled = hand.detailed() ? (twoFingersRaised ? 2 : 4) : 0;

    if (twoFingersRaised) {
        // The raised pair, seen from the palm side: pads and joint creases, no nails.
        const Finger middle{QPointF(70, 58), -7, 72, 20};
        const Finger index{QPointF(91, 62), 15, 64, 19};
        for (const Finger& f : {middle, index}) {
            hand.part(f.path(), body);
            hand.line(f.crease(0.36, 0.6, 1.8));
            hand.line(f.crease(0.66, 0.55, 1.6));
        }
        // Where the raised fingers leave the palm.
        hand.line(curve(QPointF(60, 58), QPointF(62, 64), QPointF(62, 70)), 0.5);
    }

    // The thumb's upper edge: the curled fingertips tuck in just above it.
    constexpr qreal thumbTop = 73;
    for (int i = curled - 1; i >= 0; --i) {
        const Curl& c = curls[i];
        hand.part(roundedRect(QRectF(c.left, c.top, c.width, 52), 10.5));
        const qreal x = c.left + c.width / 2;
        hand.line(curve(QPointF(x - c.width * 0.26, c.top + 15), QPointF(x, c.top + 17.5),
                        QPointF(x + c.width * 0.26, c.top + 15)));
        // Curled into the palm, the finger shows its nail, the free edge toward the palm
        // and hidden under the thumb.
        hand.nail(nailShape(QPointF(x, thumbTop - 1), c.width * 0.52, 15, 180));
    }

    if (!hand.detailed())
        return;
    // The thumb lies across the fingers, from its root at the right to its tip at the left;
    // its root is the right side of the fist and runs into the wrist.
    QPainterPath thumb;
    thumb.moveTo(46, thumbTop);
    thumb.lineTo(84, thumbTop);
    thumb.cubicTo(100, thumbTop, 107, 82, 106, 94);
    thumb.cubicTo(105, 106, 96, 112, 86, 122);
    thumb.lineTo(74, 122);
    thumb.cubicTo(80, 112, 82, 98, 72, 98);
    thumb.lineTo(45, 98);
    thumb.cubicTo(30, 98, 30, thumbTop, 46, thumbTop);
    thumb.closeSubpath();
    hand.part(thumb, roundedRect(wristBox.adjusted(0, 10, 0, 0), 0));
    hand.nail(nailShape(QPointF(43.5, thumbTop + 7.5), 10, 14, -90));
    hand.line(
        curve(QPointF(66, thumbTop + 4), QPointF(69, thumbTop + 12), QPointF(66, thumbTop + 20)));
}

void paintOpenPalm(HandPainter& hand) {
    // The back of a right hand: thumb at the left, the fingers a little spread.
    const QPainterPath wrist = roundedRect(QRectF(48, 98, 40, 44), 6);
    QPainterPath back;
    back.moveTo(40, 62);
    back.cubicTo(46, 53, 88, 51, 98, 62);
    back.cubicTo(103, 74, 100, 98, 92, 108);
    back.cubicTo(82, 117, 52, 117, 44, 106);
    back.cubicTo(36, 94, 36, 74, 40, 62);
    back.closeSubpath();
    const QPainterPath body = wrist.united(back).simplified();

    const Finger thumb{QPointF(46, 94), -58, 41, 18};
    hand.part(thumb.path(), body);
    hand.part(body, thumb.path().intersected(roundedRect(QRectF(0, 70, 48, 40), 0)));

    const Finger fingers[] = {
        {QPointF(50, 66), -15, 45, 16.5}, // index
        {QPointF(65, 62), -3, 52, 17},    // middle
        {QPointF(80, 64), 9, 47, 16.5},   // ring
        {QPointF(93, 72), 23, 36, 14.5},  // little
    };
    for (const Finger& f : fingers) {
        hand.part(f.path(), body);
        hand.nail(f.nail());
        hand.line(f.crease(0.44, 0.5, -1.6));
        hand.line(f.crease(0.49, 0.32, -1.0), 0.42);
    }
    hand.nail(thumb.nail());
    hand.line(thumb.crease(0.52, 0.45, -1.4));
}

} // namespace

namespace {

// Rock and scissors share the fist, drawn at a size that leaves room above it for the raised
// fingers of scissors; both are scaled about the bottom middle, where the wrist leaves.
qreal signScale(HandSign sign) {
    switch (sign) {
    case HandSign::Scissors:
        return 0.86;
    case HandSign::Rock:
        return 1.06;
    case HandSign::Paper:
        return 1.0;
    }
    return 1.0;
}

} // namespace

void paintHand(QPainter& painter, HandSign sign, qreal outline, bool details) {
    const qreal scale = signScale(sign);
    painter.save();
    painter.translate(64, 128);
    painter.scale(scale, scale);
    painter.translate(-64, -128);
    HandPainter hand(painter, outline / scale, details);
    switch (sign) {
    case HandSign::Scissors:
        paintFist(hand, true);
        break;
    case HandSign::Rock:
        paintFist(hand, false);
        break;
    case HandSign::Paper:
        paintOpenPalm(hand);
        break;
    }
    painter.restore();
}

QRectF handBounds(HandSign sign) {
    // Measured from a drawing rather than kept by hand beside the shapes.
    QImage probe(256, 256, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    {
        QPainter painter(&probe);
        painter.scale(2, 2);
        paintHand(painter, sign, 2.6, false);
    }
    QRect ink;
    for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x)
            if (qAlpha(probe.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
    return QRectF(ink.x() / 2.0, ink.y() / 2.0, ink.width() / 2.0, ink.height() / 2.0);
}

} // namespace artwork
