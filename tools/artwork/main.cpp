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

bool Save(const QString& root, const QString& relative, const QImage& image) {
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
bool SaveBoth(const QString& root, const QString& base, const std::function<QImage(int)>& draw) {
    return Save(root, base + QStringLiteral(".png"), draw(1)) &&
           Save(root, base + QStringLiteral("@2x.png"), draw(2));
}

bool SaveIcons(const QString& root, const QString& folder, QImage (*draw)(int)) {
    for (const int size : {16, 32, 48, 128, 256})
        if (!Save(root, QStringLiteral("%1/icons/icon-%2.png").arg(folder).arg(size), draw(size)))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && QString::fromLatin1(argv[1]) == QStringLiteral("--preview")) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        for (const int scale : {1, 2})
            if (!Save(dir, QStringLiteral("table-%1x.png").arg(scale),
                      artwork::TablePreview(artwork::PieceSheet(scale),
                                            artwork::StripPicture(scale), scale)))
                return 1;
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source dir> | --preview <dir>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    using artwork::HandSign;
    const QImage sheet2x = artwork::PieceSheet(2);
    const QImage strip2x = artwork::StripPicture(2);
    const auto savePictures = [&root](const QString& folder,
                                      const std::vector<artwork::NamedPicture>& pictures) {
        for (const artwork::NamedPicture& p : pictures)
            if (!Save(root, folder + QLatin1Char('/') + p.name + QStringLiteral(".png"), p.image))
                return false;
        return true;
    };
    const bool ok =
        SaveBoth(root, "mahjong/assets/pieces", artwork::PieceSheet) &&
        SaveBoth(root, "mahjong/assets/strip", artwork::StripPicture) &&
        SaveBoth(root, "mahjong/assets/settings_title", artwork::SettingsTitle) &&
        SaveBoth(root, "handgame/assets/scissors",
                 [](int s) { return artwork::MovePicture(HandSign::Scissors, s); }) &&
        SaveBoth(root, "handgame/assets/rock",
                 [](int s) { return artwork::MovePicture(HandSign::Rock, s); }) &&
        SaveBoth(root, "handgame/assets/paper",
                 [](int s) { return artwork::MovePicture(HandSign::Paper, s); }) &&
        SaveIcons(root, "mahjong/assets", artwork::MahjongIcon) &&
        SaveIcons(root, "handgame/assets", artwork::HandgameIcon) &&
        SaveIcons(root, "launcher/assets", artwork::LauncherIcon) &&
        SaveIcons(root, "rulesviewer/assets", artwork::RulesViewerIcon) &&
        // The pictures of the README show the sheets at twice their size.
        Save(root, "docs/images/pieces-sheet.png", sheet2x) &&
        Save(root, "docs/images/strip.png", strip2x) &&
        savePictures("mahjong/help/help_images",
                     artwork::HelpPictures(artwork::PieceSheet(1), artwork::StripPicture(1)));
    return ok ? 0 : 1;
}
