#include "mahjong/dialogs/dialog_look.h"

#include "mahjong/dialogs/title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace dialog_look {

DialogButton::DialogButton(const QString& text, QWidget* parent) : FlatButton(text, parent) {
    palettes::shareFor<DialogButton>(
        {{QPalette::Window, kBackColour}, {QPalette::Button, kButtonColour}});
}

namespace {

// The frame's top-left corner that centres a frame of `size` in `area`, kept inside it.
QPoint centredCorner(const QRect& area, const QSize& size) {
    return QPoint(area.left() + std::max(0, (area.width() - size.width()) / 2),
                  area.top() + std::max(0, (area.height() - size.height()) / 2));
}

// Centres the window again once the window manager has framed it, which happens after it is
// first shown, unless it has been placed elsewhere meanwhile; then leaves it where the user
// puts it.
class Recentre : public QObject {
public:
    static inline const QString kName = QStringLiteral("dialog_look_recentre");

    Recentre(QWidget* window, QScreen* screen)
        : QObject(window), window_(window), screen_(screen), placed_(window->pos()) {
        setObjectName(kName);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            if (event->type() == QEvent::Hide) {
                deleteLater();
            } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                       event->type() == QEvent::Show) {
                const QSize frame = window_->frameGeometry().size();
                if (frame != window_->size()) {
                    if (screen_ && window_->pos() == placed_) {
                        const QPoint corner = centredCorner(screen_->availableGeometry(), frame);
                        if (window_->pos() != corner) {
                            window_->move(corner);
                        }
                    }
                    window_->removeEventFilter(this);
                    deleteLater();
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    QPointer<QScreen> screen_;
    QPoint placed_;
};

} // namespace

void centreOnScreen(QWidget* window) {
    centreOn(window, nullptr);
}

void centreOn(QWidget* window, const QWidget* owner) {
    QScreen* screen = owner && owner->screen() ? owner->screen() : window->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    if (!window->isVisible() && window->screen() != screen) {
        window->setScreen(screen);
    }
    // move() places the frame. Until the window is framed, its frame is the size of the
    // owner's frame around it.
    QSize frame = window->frameGeometry().size();
    const bool framed = !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (framed && frame == window->size() && owner && owner->isVisible()) {
        frame += owner->frameGeometry().size() - owner->size();
    }
    window->move(centredCorner(screen->availableGeometry(), frame));
    if (framed && !window->isVisible() && window->frameGeometry().size() == window->size()) {
        QObject* pending = window->findChild<QObject*>(Recentre::kName, Qt::FindDirectChildrenOnly);
        delete pending;
        new Recentre(window, screen);
    }
}

void keepAbove(QWidget* dialog, QWidget* owner) {
    if (!owner) {
        return;
    }
    // Before the window is shown: the bar makes it frameless.
    if (!dialog->isVisible() &&
        !dialog->findChild<TitleBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        TitleBar::install(dialog);
    }
    centreOn(dialog, owner);
    dialog->winId();
    owner->winId();
    if (QWindow* window = dialog->windowHandle()) {
        window->setTransientParent(owner->windowHandle());
    }
}

} // namespace dialog_look
