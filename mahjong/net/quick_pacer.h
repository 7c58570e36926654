#pragma once

#include "mahjong/table/pacer.h"

#include <QObject>

#include <cstdint>

// Runs the pending step as soon as the event queue reaches it, whatever wait was asked for: a
// table served for tests and measurements plays its rounds at full speed while its sockets are
// served. Each start() posts one call; a call that was overtaken by a later start() or a stop()
// does nothing.
class QuickPacer : public Pacer {
public:
    void start(std::chrono::milliseconds wait) override;
    void stop() override;
    bool isPending() const override { return pending_; }

private:
    QObject context_;
    bool pending_ = false;
    std::uint64_t generation_ = 0;
};
