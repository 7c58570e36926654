/*
 * Posts each step to the event queue; a generation number lets only the call from the latest
 * start() fire.
 */
#include "mahjong/net/quick_pacer.h"

void QuickPacer::start(std::chrono::milliseconds) {
    pending_ = true;
    const std::uint64_t mine = ++generation_;
    QMetaObject::invokeMethod(
        &context_,
        [this, mine] {
            if (pending_ && generation_ == mine) {
                // Cleared before fire(), so that a start() made during it stays pending.
                pending_ = false;
                fire();
            }
        },
        Qt::QueuedConnection);
}

void QuickPacer::stop() {
    pending_ = false;
    ++generation_;
}
