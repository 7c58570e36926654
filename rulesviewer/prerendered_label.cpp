#include "rulesviewer/prerendered_label.h"

#include <QPainter>
#include <QStyle>

namespace {

// What QLabel's own paint does for plain text without a frame, margin or indent: the style's
// item text, in the palette's text colour, over the filled background.
QImage drawText(const QString& text, const QFont& font, const QColor& ink, const QColor& background,
                QSize size, QRect textRect, int flags, qreal ratio) {
    QImage picture((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QPen(ink, 1));
    painter.drawText(textRect, flags, text);
    return picture;
}

} // namespace

PrerenderedLabel::~PrerenderedLabel() {
    if (drawing_.valid())
        drawing_.wait();
}

PrerenderedLabel::Look PrerenderedLabel::look(qreal ratio) const {
    Look now;
    now.text = text();
    now.font = font();
    now.ink = palette().color(foregroundRole());
    now.background = palette().color(backgroundRole());
    now.size = size();
    now.textRect = contentsRect();
    // QLabel's own flags: its alignment, tabs expanded, its wrapping and the text's direction.
    now.flags = int(QStyle::visualAlignment(Qt::LeftToRight, alignment())) | Qt::TextExpandTabs |
                (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextForceLeftToRight;
    now.ratio = ratio;
    return now;
}

void PrerenderedLabel::prerender(qreal devicePixelRatio) {
    if (drawing_.valid())
        drawing_.wait();
    picture_ = QImage();
    drawn_ = look(devicePixelRatio);
    // Plain left-to-right text in a font sized in pixels (a picture has no screen's DPI), without
    // anything QLabel would add around it.
    if (textFormat() != Qt::PlainText || text().isRightToLeft() || font().pixelSize() <= 0 ||
        margin() != 0 || indent() > 0 || frameWidth() != 0 || !autoFillBackground() || !isEnabled())
        return;
    // A font of its own for the other thread: a copy shares the label's font data, whose engine
    // cache each thread's first use would write.
    QFont font = drawn_.font;
    font.setPixelSize(font.pixelSize()); // detaches the copy
    drawing_ =
        std::async(std::launch::async, drawText, drawn_.text, font, drawn_.ink, drawn_.background,
                   drawn_.size, drawn_.textRect, drawn_.flags, drawn_.ratio);
}

void PrerenderedLabel::paintEvent(QPaintEvent* event) {
    if (drawing_.valid())
        picture_ = drawing_.get();
    paintedFromPicture_ = !picture_.isNull() && isEnabled() && look(devicePixelRatioF()) == drawn_;
    if (!paintedFromPicture_) {
        picture_ = QImage();
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}
