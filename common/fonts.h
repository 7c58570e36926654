#pragma once

#include <QFont>

// The windows ask for faces of a Traditional Chinese desktop (標楷體, 新細明體, MS Sans Serif).
// These resolve them to installed faces that hold every character the programs show, by a list
// of families in order of preference, so that a machine with another CJK face still works.
namespace fonts {

// 標楷體: a Kai (brush) face.
QFont kai(qreal pointSize);
// 新細明體: a Ming (serif) face.
QFont ming(qreal pointSize);
// MS Sans Serif: a plain sans face for Latin text, with a Ming face for the Chinese characters.
QFont sans(qreal pointSize, bool bold = false);

// `font` with its point size turned into the pixel size it has at 96 dpi, so that text laid out
// in fixed pixel boxes keeps fitting them whatever the desktop's font DPI.
QFont atPixels(QFont font);

} // namespace fonts
