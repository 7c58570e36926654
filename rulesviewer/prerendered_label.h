#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QSize>
#include <QString>

#include <future>

// A label of plain text whose picture is drawn on a thread of its own while the window is still
// being built and mapped, so that its first paint only copies the picture: laying out a long
// text and rendering each of its glyphs for the first time takes longer than the rest of the
// window's start. Qt gives each thread its own font engines; the drawing thread's, with the font
// file's pages it touched, go when it ends. Whenever the label no longer is as it was drawn
// (text, font, colours, size, flags, density), it paints as any QLabel.
class PrerenderedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    ~PrerenderedLabel() override;

    // Starts drawing the label as it is now, at `devicePixelRatio`. Call once its text, font,
    // palette, alignment and geometry are set.
    void prerender(qreal devicePixelRatio);

    // Whether the last paint copied the picture drawn ahead.
    bool paintedFromPicture() const { return paintedFromPicture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        QString text;
        QFont font;
        QColor ink;
        QColor background;
        QSize size;
        QRect textRect;
        int flags = 0;
        qreal ratio = 1.0;
        bool operator==(const Look&) const = default;
    };
    Look look(qreal ratio) const;

    Look drawn_;
    std::future<QImage> drawing_;
    QImage picture_;
    bool paintedFromPicture_ = false;
};
