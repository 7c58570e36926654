#pragma once

#include <QLabel>
#include <QString>

class Announcer;

// A short notice over the table, outside the move log, whose lines stay those of the host: that
// the host awaits this seat's move, that the connection is lost or back, that the table has
// ended. It shows at the top centre of the table in the look of the game's dialogs until it is
// cleared, and is said through `announcer` when it appears (a notice shown again unchanged is
// not said again).
class TableNotice : public QLabel {
    Q_OBJECT

public:
    // `table` is the table view it lies on; `announcer` outlives it.
    TableNotice(QWidget& table, Announcer& announcer);

    void showNotice(const QString& text);
    void clearNotice();
    // The notice shown, empty when none.
    QString notice() const { return isHidden() ? QString() : text(); }

private:
    Announcer& announcer_;
};
