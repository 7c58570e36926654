#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

class QWidget;

// Palettes for the windows of every program, built once and shared. A palette set on a widget is
// resolved against its parent's into a new palette with a new cache key, each time the widget is
// made; the style caches the pixmaps it draws under that key, so a dialog opened again and again
// would fill the cache with copies. A palette registered for a class is one object that every
// widget of the class starts from, however often one is made, and its children inherit it.
namespace palettes {

struct Colour {
    QPalette::ColorRole role;
    QColor colour;
};

// The application's palette with `colours` set over it, in every colour group.
QPalette over(const QPalette& base, std::initializer_list<Colour> colours);

// Makes the application's palette with `colours` over it the palette of every widget of class
// `className` and its subclasses (a widget's own class first): built at the first call for the
// class, later calls change nothing. The widgets take it when they are polished, so call it
// before the first widget of the class is shown, e.g. in its constructor.
void shareForClass(const char* className, std::initializer_list<Colour> colours);

template <typename Widget> void shareFor(std::initializer_list<Colour> colours) {
    shareForClass(Widget::staticMetaObject.className(), colours);
}

// For a widget made once in a run: `colours` set over its own palette.
void paint(QWidget* widget, std::initializer_list<Colour> colours);

} // namespace palettes
