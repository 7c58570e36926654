#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// When a joiner whose connection was lost tries to sit down again: the first time at once, then
// after pauses that double from 1 s up to 10 s, for as long as it is kept trying. Timed runs the
// pauses on a timer; Manual leaves a pause pending until runPending() (the tests step it, as they
// step the round's pauses). An attempt without a pause is always made from the event loop, never
// inside the caller.
class RejoinSchedule : public QObject {
    Q_OBJECT

public:
    enum class Pacing { Timed, Manual };

    static constexpr std::chrono::milliseconds kLongestPause{10000};

    explicit RejoinSchedule(QObject* parent = nullptr);

    void setPacing(Pacing pacing) { pacing_ = pacing; }

    // The pause before attempt `failed` + 1, after `failed` attempts have failed: 0 at first.
    static std::chrono::milliseconds pauseAfter(int failed);

    // The connection was lost, or the last attempt failed: the next attempt is scheduled.
    void lost();
    // Sitting down again worked, or trying is given up: nothing is pending, the next loss starts
    // again at once.
    void reset();

    // Attempts scheduled since the last reset.
    int attempts() const { return attempts_; }
    // An attempt waits for its pause, and how long that pause is.
    bool pending() const { return pending_; }
    std::chrono::milliseconds pendingPause() const { return pause_; }
    // Makes the pending attempt now; false when none is pending.
    bool runPending();

signals:
    // Time to try again.
    void attempt();

private:
    Pacing pacing_ = Pacing::Timed;
    QTimer timer_;
    int attempts_ = 0;
    bool pending_ = false;
    std::chrono::milliseconds pause_{0};
};
