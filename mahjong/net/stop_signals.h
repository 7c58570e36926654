#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// SIGTERM and SIGINT (Ctrl+C) as one stopRequested(), emitted from the event loop: a signal
// handler may do next to nothing, so it only writes a byte to a pipe that this object watches.
// It takes both signals over from its construction, so a signal that comes before anything is
// connected waits in the pipe for the event loop; its destruction gives them their default
// actions back. One at a time in a process.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // False when the pipe could not be made (errorString() says why): the signals then keep
    // their default actions.
    bool isValid() const { return notifier_ != nullptr; }
    QString errorString() const { return error_; }

signals:
    // Once, at the first of the signals.
    void stopRequested();

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    QString error_;
};
