#pragma once

#include <QListWidget>

// The move log's list. Each new line becomes its current row, as the log shows it; but a screen
// reader is told of that as a focus change only while the list itself has the keyboard, so that
// new lines never draw a screen reader away from the table (the moves are said aloud there).
// Its lines are read and brailled without the bidi isolates that order their names on screen.
class MoveLogList : public QListWidget {
    Q_OBJECT

public:
    explicit MoveLogList(QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};
