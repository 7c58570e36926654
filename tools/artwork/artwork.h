#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The pictures and icons of the four programs. `scale` 1 gives the pictures at their natural
// size, 2 the same layout at twice the size for dense screens.
namespace artwork {

// 象棋: the piece sheet (415 x 231 at 1x), the strip picture (581 x 58) and the picture of the
// settings dialog (201 x 50). opaque RGB32.
QImage pieceSheet(int scale);
QImage stripPicture(int scale);
QImage settingsTitle(int scale);

// 猜拳: the three move pictures (128 x 128 at 1x). opaque RGB32.
enum class HandSign { Scissors, Rock, Paper };
QImage movePicture(HandSign sign, int scale);

// The pictures of 象棋's help page, named without their .png, cut from the 1x piece sheet and
// strip picture: the fourteen pieces and the back as they lie on the table, the six triples,
// the two kinds of pair, hands that win and hands that do not, and the four result banners.
struct NamedPicture {
    QString name;
    QImage image;
};
std::vector<NamedPicture> helpPictures(const QImage& sheet, const QImage& strip);

// Program icons, `size` x `size` pixels on a transparent ground.
QImage mahjongIcon(int size);
QImage handgameIcon(int size);
QImage launcherIcon(int size);
QImage rulesViewerIcon(int size);

} // namespace artwork
