#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

// Keeps the main window disabled while any dialog of the game is open. Every dialog is opened
// through open() and leaves through close(); the main window is enabled again only when the
// last open dialog has closed, so two dialogs opened one after the other (a settings dialog
// during a turn, then the leaderboard at the round's end) never leave it enabled too early.
// While a dialog is open, the keyboard stays with it: a click on the disabled main window that
// makes the main window active hands the activation back to the dialog opened last.
class DialogHost : public QObject {
    Q_OBJECT

public:
    explicit DialogHost(QWidget* mainWindow, QObject* parent = nullptr);

    // Disables the main window and shows `dialog` modeless. Opening a dialog that is already
    // open only raises it.
    void open(QWidget* dialog);
    // Hides `dialog`, schedules its deletion, and enables the main window when no other dialog
    // is open.
    void close(QWidget* dialog);

    bool isOpen(const QWidget* dialog) const;
    int openCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The open dialog opened last that is on the screen, or null.
    QWidget* topDialog() const;
    void forget(const QWidget* dialog);

    QWidget* mainWindow_;
    std::vector<QPointer<QWidget>> open_;
};
