#pragma once

#include <QPoint>
#include <QRect>

// The window is designed in twips, 15 to a pixel at 96 dpi. Laid out in Qt's logical pixels it
// keeps its proportions at any scale factor. Every design figure is a multiple of 15.
inline constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) {
    return twips / kTwipsPerPixel;
}

constexpr QPoint TwipPoint(int left, int top) {
    return QPoint(Px(left), Px(top));
}

constexpr QRect TwipRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
