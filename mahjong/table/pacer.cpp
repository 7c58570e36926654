#include "mahjong/table/pacer.h"

TimerPacer::TimerPacer() {
    timer_.setSingleShot(true);
    // A pause must last at least as long as asked; a coarse timer may fire a little early.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { fire(); });
}

void TimerPacer::start(std::chrono::milliseconds wait) {
    timer_.start(wait);
}

void TimerPacer::stop() {
    timer_.stop();
}

bool TimerPacer::isPending() const {
    return timer_.isActive();
}

void ManualPacer::start(std::chrono::milliseconds wait) {
    pending_ = true;
    wait_ = wait;
    waits_.push_back(wait);
}

void ManualPacer::stop() {
    pending_ = false;
}

bool ManualPacer::runNext() {
    if (!pending_) {
        return false;
    }
    pending_ = false;
    fire();
    return true;
}

int ManualPacer::runAll(int limit) {
    int n = 0;
    while (n < limit && runNext()) {
        ++n;
    }
    return n;
}
