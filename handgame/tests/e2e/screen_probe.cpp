// Reads the X screen for the end-to-end run: the colour of points, or a checksum of a region,
// in screen pixels.
//
//   screen_probe pixel X Y        prints "R G B"
//   screen_probe region X Y W H   prints a checksum of the region's pixels
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (args.size() == 4 && args[1] == QLatin1String("pixel")) {
        const QImage image =
            screen->grabWindow(0, args[2].toInt(), args[3].toInt(), 1, 1).toImage();
        const QColor c = image.pixelColor(0, 0);
        std::printf("%d %d %d\n", c.red(), c.green(), c.blue());
        return 0;
    }
    if (args.size() == 6 && args[1] == QLatin1String("region")) {
        const QImage image =
            screen
                ->grabWindow(0, args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int y = 0; y < image.height(); ++y) {
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                        image.width() * 4));
        }
        std::printf("%s\n", hash.result().toHex().constData());
        return 0;
    }
    std::fprintf(stderr, "usage: screen_probe pixel X Y | region X Y W H\n");
    return 2;
}
