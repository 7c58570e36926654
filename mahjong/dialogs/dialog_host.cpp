#include "mahjong/dialogs/dialog_host.h"

#include <QEvent>

#include <algorithm>

DialogHost::DialogHost(QWidget* mainWindow, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow) {
    mainWindow_->installEventFilter(this);
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainWindow_ && event->type() == QEvent::WindowActivate && topDialog()) {
        // After the activation has run its course; the dialog may have closed meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QWidget* dialog = topDialog(); dialog && mainWindow_->isActiveWindow()) {
                    dialog->raise();
                    dialog->activateWindow();
                }
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QWidget* DialogHost::topDialog() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (*it && (*it)->isVisible()) {
            return it->data();
        }
    }
    return nullptr;
}

void DialogHost::open(QWidget* dialog) {
    mainWindow_->setEnabled(false);
    // A dialog parented to the main window would be disabled with it; a window may be enabled
    // on its own while its parent is not.
    dialog->setEnabled(true);
    if (!isOpen(dialog)) {
        open_.emplace_back(dialog);
        // A dialog deleted by someone else must not keep the main window disabled forever.
        connect(dialog, &QObject::destroyed, this, [this, dialog] {
            forget(dialog);
            if (openCount() == 0) {
                mainWindow_->setEnabled(true);
            }
        });
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void DialogHost::close(QWidget* dialog) {
    if (!isOpen(dialog)) {
        return;
    }
    forget(dialog);
    disconnect(dialog, &QObject::destroyed, this, nullptr);
    dialog->hide();
    dialog->deleteLater();
    if (openCount() == 0) {
        mainWindow_->setEnabled(true);
    }
}

bool DialogHost::isOpen(const QWidget* dialog) const {
    return std::any_of(open_.begin(), open_.end(),
                       [dialog](const QPointer<QWidget>& p) { return p == dialog; });
}

int DialogHost::openCount() const {
    return static_cast<int>(std::count_if(open_.begin(), open_.end(),
                                          [](const QPointer<QWidget>& p) { return !p.isNull(); }));
}

void DialogHost::forget(const QWidget* dialog) {
    open_.erase(
        std::remove_if(open_.begin(), open_.end(),
                       [dialog](const QPointer<QWidget>& p) { return p.isNull() || p == dialog; }),
        open_.end());
}
