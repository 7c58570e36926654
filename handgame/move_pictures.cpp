/*
 * Maps each move to its artwork and loads it on first request into one of two caches, picked by
 * pixel ratio.
 */
#include "handgame/move_pictures.h"

#include "common/dense_artwork.h"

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
    QPixmap& picture = (dense_artwork::wantsDense(ratio) ? dense_ : normal_)[index];
    // A null pixmap marks a slot not filled yet, so a load that gave a null one is tried again
    // next time.
    if (picture.isNull()) {
        picture = dense_artwork::loadPixmap(baseName(move), ratio);
    }
    return picture;
}
