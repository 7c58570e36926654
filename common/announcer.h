#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <vector>

class Announcement;

// Says short texts through a screen reader without moving its point of focus: what happened
// (a move, a result) or what is asked now. Each text is shown as a small notification on the
// host widget, which a screen reader speaks when it appears; nothing is painted. Texts are said
// one after another in the order given, however close together they come: they wait in a queue
// and are shown `kSpacing` apart, each by an object of its own that stays shown until it is used
// again, so that a screen reader that reads the text only when it gets round to the event still
// finds it shown and reads the right one.
class Announcer : public QObject {
    Q_OBJECT

public:
    // Timed: the queue runs by itself. Manual: a text is shown only when presentNext() is called
    // (the tests step it, as they step the round's pauses).
    enum class Pacing { Timed, Manual };

    static constexpr std::chrono::milliseconds kSpacing{60};
    // Notifications in turn; one is used again only after this many others were shown.
    static constexpr int kObjects = 32;

    explicit Announcer(QWidget* host, Pacing pacing = Pacing::Timed);
    ~Announcer() override;

    // Queues `text` (bidi isolates are left out: they are for the eye). Empty texts are dropped.
    void say(const QString& text);
    // Drops what is still queued.
    void clear();
    // Shows the next queued text now; false when the queue is empty.
    bool presentNext();
    // Shows every queued text now, in order: before a window opens that a screen reader will
    // read next.
    void flush();

    QStringList queued() const { return queue_; }
    // The texts said last (at most kHistory), in order, also those still queued (for the tests).
    static constexpr qsizetype kHistory = 256;
    const QStringList& history() const { return history_; }
    void clearHistory() { history_.clear(); }
    // The notification shown last, or null.
    QWidget* current() const;

signals:
    void presented(const QString& text);

private:
    QWidget* host_;
    Pacing pacing_;
    QTimer timer_;
    QStringList queue_;
    QStringList history_;
    std::vector<Announcement*> objects_;
    int next_ = 0;
    int shown_ = -1;
};

// The notification of an Announcer: an empty, unpainted child of its host whose accessible role
// is a notification named by its text. (Its own class, so that its interface is found by name.)
class Announcement : public QWidget {
    Q_OBJECT

public:
    explicit Announcement(QWidget* host);

    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

private:
    QString text_;
};
