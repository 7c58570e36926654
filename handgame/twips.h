#pragma once

#include <QPoint>
#include <QRect>

// The window is designed in twips, 15 to a pixel at 96 dpi. Laid out in Qt's logical pixels it
// keeps its proportions at any scale factor. Every design figure is a multiple of 15.
inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) {
    return twips / kTwipsPerPixel;
}

constexpr QPoint twipPoint(int left, int top) {
    return QPoint(px(left), px(top));
}

constexpr QRect twipRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}
