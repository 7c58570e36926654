#include "common/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

#include <malloc.h>

namespace first_frame {
namespace {

constexpr int kFallbackMs = 500;

// Waits on one window for the first expose that shows it; the work runs on the next turn of the
// event loop, after that expose has been painted and flushed.
class Watch final : public QObject {
public:
    Watch(QWindow* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
        QTimer::singleShot(kFallbackMs, this, &Watch::run);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, &Watch::run);
        return false;
    }

private:
    void run() {
        if (then_)
            std::exchange(then_, nullptr)();
        deleteLater();
    }

    std::function<void()> then_;
};

} // namespace

void after(QWidget* window, std::function<void()> then) {
    window->winId(); // the native window, so that there is one to watch
    new Watch(window->windowHandle(), std::move(then));
}

void returnFreedMemory() {
    malloc_trim(0);
}

} // namespace first_frame
