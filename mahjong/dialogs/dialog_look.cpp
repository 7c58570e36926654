#include "mahjong/dialogs/dialog_look.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace dialog_look {

void PaintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void PaintButton(QAbstractButton* button, const QColor& face) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, face);
    button->setPalette(palette);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
}

void KeepAbove(QWidget* dialog, QWidget* owner) {
    if (!owner) {
        return;
    }
    dialog->winId();
    owner->winId();
    if (QWindow* window = dialog->windowHandle()) {
        window->setTransientParent(owner->windowHandle());
    }
}

QPixmap LoadArtwork(const QString& base, qreal devicePixelRatio) {
    if (devicePixelRatio > 1.0) {
        QPixmap dense(base + QStringLiteral("@2x.png"));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return QPixmap(base + QStringLiteral(".png"));
}

} // namespace dialog_look
