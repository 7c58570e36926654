#include "common/fonts.h"

#include <QStringList>

namespace fonts {
namespace {

QFont make(const QStringList& families, qreal pointSize) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

QFont kai(qreal pointSize) {
    return make({"標楷體", "AR PL UKai TW", "AR PL UKai TW MBE", "AR PL UKai HK", "TW-Kai",
                 "Noto Serif CJK TC", "AR PL UMing TW"},
                pointSize);
}

QFont ming(qreal pointSize) {
    return make({"新細明體", "AR PL UMing TW", "AR PL UMing TW MBE", "AR PL UMing HK",
                 "Noto Serif CJK TC", "Noto Sans CJK TC", "AR PL UKai TW"},
                pointSize);
}

QFont sans(qreal pointSize, bool bold) {
    QFont font = make(
        {"MS Sans Serif", "DejaVu Sans", "AR PL UMing TW", "Noto Sans CJK TC", "AR PL UKai TW"},
        pointSize);
    font.setBold(bold);
    return font;
}

QFont atPixels(QFont font) {
    font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
    return font;
}

} // namespace fonts
