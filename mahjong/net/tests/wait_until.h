#pragma once

#include <QEventLoop>
#include <QTimer>

// Serves events until `done` holds or `ms` have passed, and says whether it held. It checks from
// a timer every millisecond, so a message between a joiner and its host is handled as soon as it
// arrives rather than after a sleep, and the wait itself costs next to no CPU. `done` is not
// asked again once it has held.
template <typename F> [[nodiscard]] bool waitUntil(F done, int ms) {
    if (done()) {
        return true;
    }
    bool held = false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!held && done()) {
            held = true;
            loop.quit();
        }
    });
    poll.start(1);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms);
    loop.exec();
    return held;
}
