#pragma once

#include <QIcon>
#include <QString>

// The window icon of one program of the collection, from the sizes its assets library puts
// under :/<program>/icons/icon-<N>.png (16, 32, 48, 128 and 256 pixels). `program` is the
// resource prefix: "mahjong", "handgame", "launcher" or "rulesviewer". Sizes whose file is not
// linked in are left out, so a program without its assets gets a null icon instead of a blank.
// The files are decoded when a pixmap of the icon is first asked for, not here.
QIcon loadAppIcon(const QString& program);
