#include "common/app_icon.h"

#include <QFile>
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QSize>

#include <utility>

namespace {

// Decodes the icon's files only when a pixmap of it is first needed. Decoding every size takes
// longer than the rest of a window's construction; a window that holds its icon from the start
// should not wait for that, and the window system takes the icon once the window is up. Every
// request goes to an icon built from the same files exactly as QIcon::addFile builds it, asked
// at a ratio of 1, which is what an icon engine is asked for: the device-pixel size.
class AppIconEngine final : public QIconEngine {
public:
    explicit AppIconEngine(QList<std::pair<QString, int>> files) : files_(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return decoded().pixmap(size, 1.0, mode, state);
    }
    // The files carry no ratio of their own, so the best pixmap does not depend on the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }
    // Each file holds one picture of its named size, added in the normal mode and off state.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const auto& [path, size] : files_)
                sizes.append(QSize(size, size));
        }
        return sizes;
    }
    bool isNull() override { return files_.isEmpty(); }
    QString key() const override { return QStringLiteral("AppIconEngine"); }
    QIconEngine* clone() const override { return new AppIconEngine(*this); }

private:
    AppIconEngine(const AppIconEngine& other) = default;

    const QIcon& decoded() {
        if (decoded_.isNull()) {
            for (const auto& [path, size] : files_)
                decoded_.addFile(path, QSize(size, size));
        }
        return decoded_;
    }

    QList<std::pair<QString, int>> files_;
    QIcon decoded_;
};

} // namespace

QIcon loadAppIcon(const QString& program) {
    QList<std::pair<QString, int>> files;
    for (const int size : {16, 32, 48, 128, 256}) {
        const QString path = QStringLiteral(":/%1/icons/icon-%2.png").arg(program).arg(size);
        if (QFile::exists(path))
            files.append({path, size});
    }
    if (files.isEmpty())
        return {};
    return QIcon(new AppIconEngine(std::move(files)));
}
