/*
 * Both ways of colouring go through over(), which alters a copy of a palette: shareForClass()
 * registers the result with the application, paint() sets it on one widget.
 */
#include "common/palettes.h"

#include <QApplication>
#include <QByteArray>
#include <QSet>
#include <QWidget>

namespace palettes {

QPalette over(const QPalette& base, std::initializer_list<Colour> colours) {
    QPalette palette = base;
    for (const Colour& c : colours)
        palette.setColor(c.role, c.colour);
    return palette;
}

void shareForClass(const char* className, std::initializer_list<Colour> colours) {
    // Names are compared by content, so equal names at different addresses count as one class.
    static QSet<QByteArray> shared;
    if (shared.contains(className))
        return;
    shared.insert(className);
    QPalette palette = over(QApplication::palette(), colours);
    // Nothing to resolve against: the widgets take this very palette, and its cache key.
    palette.setResolveMask(0);
    QApplication::setPalette(palette, className);
}

void paint(QWidget* widget, std::initializer_list<Colour> colours) {
    widget->setPalette(over(widget->palette(), colours));
}

} // namespace palettes
