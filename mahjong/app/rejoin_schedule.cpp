/*
 * Paces reconnecting: lost() arms one pending attempt, and the timer or a direct runPending()
 * turns it into one attempt() signal.
 */
#include "mahjong/app/rejoin_schedule.h"

#include <algorithm>

RejoinSchedule::RejoinSchedule(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RejoinSchedule::runPending);
}

std::chrono::milliseconds RejoinSchedule::pauseAfter(int failed) {
    if (failed <= 0) {
        return std::chrono::milliseconds{0};
    }
    // 1, 2, 4, 8 s, then the longest pause; the shift stays small however long it goes on.
    const std::chrono::milliseconds doubled{1000LL << std::min(failed - 1, 4)};
    // Five failures shift by 4 to 16 s, cut here to 10 s.
    return std::min(doubled, kLongestPause);
}

void RejoinSchedule::lost() {
    // Read before the count rises, so the first loss has no pause.
    pause_ = pauseAfter(attempts_);
    ++attempts_;
    pending_ = true;
    if (pause_.count() == 0) {
        timer_.start(0);
    } else if (pacing_ == Pacing::Timed) {
        timer_.start(pause_);
    } else {
        timer_.stop();
    }
}

void RejoinSchedule::reset() {
    timer_.stop();
    attempts_ = 0;
    pending_ = false;
    pause_ = std::chrono::milliseconds{0};
}

bool RejoinSchedule::runPending() {
    if (!pending_) {
        return false;
    }
    timer_.stop();
    // Cleared before the signal, so a slot may call lost() again.
    pending_ = false;
    emit attempt();
    return true;
}
