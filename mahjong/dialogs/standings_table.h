#pragma once

#include <QTreeWidget>

// The leaderboard's list: a tree widget drawn as a report list, which a screen reader is given as
// a table (role Table, with the table interfaces) whose column headers are the list's; a tree's
// role would have it announced as a tree. Each cell reads with its column's header.
class StandingsList : public QTreeWidget {
    Q_OBJECT

public:
    explicit StandingsList(QWidget* parent = nullptr);
};
