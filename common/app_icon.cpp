#include "common/app_icon.h"

#include <QFile>
#include <QSize>

QIcon LoadAppIcon(const QString& program) {
    QIcon icon;
    for (const int size : {16, 32, 48, 128, 256}) {
        const QString path = QStringLiteral(":/%1/icons/icon-%2.png").arg(program).arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}
