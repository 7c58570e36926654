/*
 * Carries SIGTERM and SIGINT from the handler into the event loop through a pipe. The pipe is
 * global because a handler receives no object, which is why only one StopSignals may exist at a
 * time.
 */
#include "mahjong/net/stop_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    // Nothing else is safe in a signal handler; the event loop reads the pipe.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void handleWith(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    Q_ASSERT(signalPipe[0] < 0);
    if (::pipe(signalPipe) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Only once the pipe exists, or the handler would write to descriptor -1 and the signal would
    // be lost.
    handleWith(onSignal);
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        // Later signals still write their byte, but nothing reads it, so stopRequested() is not
        // emitted again.
        notifier_->setEnabled(false);
        emit stopRequested();
    });
}

StopSignals::~StopSignals() {
    if (!notifier_) {
        return;
    }
    // Default actions come back before the pipe closes, so no handler writes to a closed
    // descriptor.
    handleWith(SIG_DFL);
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
