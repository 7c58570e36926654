#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

// Spaces the steps of a turn: start() asks for the owner's step to run once `wait` has passed.
// At most one step is pending; starting again replaces it, stop() drops it. The step never runs
// inside start() or stop(), always later from the event queue (or from the test driving it).
class Pacer {
public:
    virtual ~Pacer() = default;

    void setStep(std::function<void()> step) { step_ = std::move(step); }

    virtual void start(std::chrono::milliseconds wait) = 0;
    virtual void stop() = 0;
    virtual bool isPending() const = 0;

protected:
    void fire() {
        if (step_) {
            step_();
        }
    }

private:
    std::function<void()> step_;
};

// The real clock: a single-shot timer owned by the pacer, so a pending step dies with it.
class TimerPacer : public Pacer {
public:
    TimerPacer();

    void start(std::chrono::milliseconds wait) override;
    void stop() override;
    bool isPending() const override;

private:
    QTimer timer_;
};

// A pacer that never waits on its own: whoever holds it runs the pending step when it likes.
// Tests and benchmarks play whole rounds with it at full speed and read back the waits asked for.
class ManualPacer : public Pacer {
public:
    void start(std::chrono::milliseconds wait) override;
    void stop() override;
    bool isPending() const override { return pending_; }

    // Runs the pending step, if any; false when nothing was pending.
    bool runNext();
    // Runs steps until none is pending (at most `limit`); returns how many ran.
    int runAll(int limit = 1000);

    std::chrono::milliseconds pendingWait() const { return wait_; }
    // Every wait asked for since the last clearWaits(), in order.
    const std::vector<std::chrono::milliseconds>& waits() const { return waits_; }
    void clearWaits() { waits_.clear(); }

private:
    bool pending_ = false;
    std::chrono::milliseconds wait_{0};
    std::vector<std::chrono::milliseconds> waits_;
};
