// Draws every picture and icon of the collection and writes them into the source tree:
//   velmora_artwork <source dir>
// Run it through the build target `regenerate_artwork`.
//   velmora_artwork --preview <dir>
// writes a table laid out with the new pieces, strips and banners at 1x and 2x into <dir>
// instead, to judge the artwork in place.
#include "tools/artwork/artwork.h"
#include "tools/artwork/preview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Folders on the way to the file are created first, since QImage::save does not make them. A
// folder that cannot be made shows up as a failed save, which names the path on stderr and returns
// false so that callers stop.
bool save(const QString& root, const QString& relative, const QImage& image) {
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(relative), image.width(), image.height());
    return true;
}

// name.png at 1x and name@2x.png at 2x.
bool saveBoth(const QString& root, const QString& base, const std::function<QImage(int)>& draw) {
    // `draw` takes the scale factor here. A failed 1x picture ends the expression, so the 2x one
    // is then neither drawn nor written.
    return save(root, base + QStringLiteral(".png"), draw(1)) &&
           save(root, base + QStringLiteral("@2x.png"), draw(2));
}

// Here `draw` takes the edge length in pixels, not a scale: each size is drawn afresh, which lets
// the icon functions drop details at small sizes. The folder "launcher/assets" and size 16 give
// launcher/assets/icons/icon-16.png.
bool saveIcons(const QString& root, const QString& folder, QImage (*draw)(int)) {
    for (const int size : {16, 32, 48, 128, 256})
        if (!save(root, QStringLiteral("%1/icons/icon-%2.png").arg(folder).arg(size), draw(size)))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QGuiApplication is constructed, so the variable has to be
    // set before that. Offscreen lets the tool run without a display; a value from the caller's
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed although no window opens: the text in the pictures goes through Qt's font database,
    // which requires a QGuiApplication.
    QGuiApplication app(argc, argv);
    if (argc == 3 && QString::fromLatin1(argv[1]) == QStringLiteral("--preview")) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        for (const int scale : {1, 2})
            if (!save(dir, QStringLiteral("table-%1x.png").arg(scale),
                      artwork::tablePreview(artwork::pieceSheet(scale),
                                            artwork::stripPicture(scale), scale)))
                return 1;
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source dir> | --preview <dir>\n", argv[0]);
        // Exit code 2 means wrong arguments; 1 means that a picture could not be written or that
        // the font is missing.
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    using artwork::HandSign;
    const QImage sheet2x = artwork::pieceSheet(2);
    const QImage strip2x = artwork::stripPicture(2);
    const auto savePictures = [&root](const QString& folder,
                                      const std::vector<artwork::NamedPicture>& pictures) {
        for (const artwork::NamedPicture& p : pictures)
            if (!save(root, folder + QLatin1Char('/') + p.name + QStringLiteral(".png"), p.image))
                return false;
        return true;
    };
    // One chain of &&, so files are written in this order and the first failure skips all the
    // rest, including the drawing of it. Files written before the failure stay on disk.
    const bool ok =
        saveBoth(root, "mahjong/assets/pieces", artwork::pieceSheet) &&
        saveBoth(root, "mahjong/assets/strip", artwork::stripPicture) &&
        saveBoth(root, "mahjong/assets/settings_title", artwork::settingsTitle) &&
        saveBoth(root, "handgame/assets/scissors",
                 [](int s) { return artwork::movePicture(HandSign::Scissors, s); }) &&
        saveBoth(root, "handgame/assets/rock",
                 [](int s) { return artwork::movePicture(HandSign::Rock, s); }) &&
        saveBoth(root, "handgame/assets/paper",
                 [](int s) { return artwork::movePicture(HandSign::Paper, s); }) &&
        saveIcons(root, "mahjong/assets", artwork::mahjongIcon) &&
        saveIcons(root, "handgame/assets", artwork::handgameIcon) &&
        saveIcons(root, "launcher/assets", artwork::launcherIcon) &&
        saveIcons(root, "rulesviewer/assets", artwork::rulesViewerIcon) &&
        // The pictures of the README show the sheets at twice their size.
        save(root, "docs/images/pieces-sheet.png", sheet2x) &&
        save(root, "docs/images/strip.png", strip2x) &&
        savePictures("mahjong/help/help_images",
                     artwork::helpPictures(artwork::pieceSheet(1), artwork::stripPicture(1)));
    return ok ? 0 : 1;
}
