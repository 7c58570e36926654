#include "handgame/move_pictures.h"

#include <QString>

namespace {

QString baseName(Move move) {
    switch (move) {
    case Move::Scissors:
        return QStringLiteral(":/handgame/scissors");
    case Move::Rock:
        return QStringLiteral(":/handgame/rock");
    case Move::Paper:
        return QStringLiteral(":/handgame/paper");
    }
    return QStringLiteral(":/handgame/rock");
}

} // namespace

const QPixmap& MovePictures::picture(Move move, qreal ratio) const {
    const auto index = static_cast<std::size_t>(move);
    if (ratio > 1.0) {
        QPixmap& dense = dense_[index];
        if (dense.isNull()) {
            dense.load(baseName(move) + QStringLiteral("@2x.png"));
            dense.setDevicePixelRatio(2.0);
        }
        if (!dense.isNull()) {
            return dense;
        }
    }
    QPixmap& normal = normal_[index];
    if (normal.isNull()) {
        normal.load(baseName(move) + QStringLiteral(".png"));
    }
    return normal;
}
