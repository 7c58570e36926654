#pragma once

#include <QImage>

namespace artwork {

// A table laid out as in a round, painted from `sheet` and `strip` (drawn at `scale`) by the
// game's own table surface, so a change to the artwork can be judged in place.
QImage tablePreview(const QImage& sheet, const QImage& strip, int scale);

} // namespace artwork
