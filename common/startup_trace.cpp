#include "common/startup_trace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace startup_trace {
namespace {

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Zero of the trace on the monotonic clock: the value of the variable when it holds one (the
// start-up measurement passes the moment it started the process), else the first mark.
double zeroMs() {
    const char* value = std::getenv("VELMORA_STARTUP_TRACE");
    char* end = nullptr;
    const double zero = value ? std::strtod(value, &end) : 0.0;
    return end && end != value && zero > 0 ? zero : monotonicMs();
}

const bool kEnabled = std::getenv("VELMORA_STARTUP_TRACE") != nullptr;

// Watches one window: its first show, then the first expose and update request of its native
// window, whose handling paints the widgets and hands the picture to the window system.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* window) : QObject(window), widget_(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (delivering_)
            return false;
        if (watched == widget_) {
            if (event->type() == QEvent::Show && !native_) {
                mark("window shown");
                native_ = widget_->windowHandle();
                if (native_)
                    native_->installEventFilter(this);
            }
            return false;
        }
        if (watched != native_)
            return false;
        const char* what = event->type() == QEvent::Expose          ? "expose"
                           : event->type() == QEvent::UpdateRequest ? "update request"
                                                                    : nullptr;
        if (!what)
            return false;
        // Delivered from here, so that the end of its handling can be marked.
        mark(what);
        delivering_ = true;
        QCoreApplication::sendEvent(native_, event);
        delivering_ = false;
        mark(event->type() == QEvent::Expose ? "expose handled" : "update request handled");
        if (++handled_ == 4) {
            widget_->removeEventFilter(this);
            native_->removeEventFilter(this);
        }
        return true;
    }

private:
    QWidget* widget_;
    QWindow* native_ = nullptr;
    int handled_ = 0;
    bool delivering_ = false;
};

} // namespace

void mark(const char* phase) {
    if (!kEnabled)
        return;
    static const double start = zeroMs();
    std::fprintf(stderr, "startup %7.1f ms  %s\n", monotonicMs() - start, phase);
}

void watchFirstPaint(QWidget* window) {
    if (kEnabled)
        new PaintWatch(window);
}

} // namespace startup_trace
