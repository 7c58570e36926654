#pragma once

// What the single-player window and the joiner's window build alike: the table with its log and
// its two buttons, the menus, and how a line enters the log. Each window connects them itself.

#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QListWidget;
class QMainWindow;
class QMenu;
class QPushButton;
class TableSurface;
class TableView;

namespace table_window {

// The primary screen's device pixel ratio, for the surface's backing image.
qreal screenRatio();

struct Controls {
    TableView* tableView = nullptr;    // "Pic1"
    QListWidget* moveLog = nullptr;    // "List1", hidden until a round begins
    QPushButton* drawButton = nullptr; // "Command1_0", 摸牌, hidden
    QPushButton* takeButton = nullptr; // "Command1_1", 吃牌, hidden
};

// Makes the window's client area of clientSize and lays the table's controls out on it.
Controls buildTable(QMainWindow& window, TableSurface& surface, QSize clientSize);

struct Menu {
    QAction* newGame = nullptr; // "NewGame"
    QAction* set = nullptr;     // "Set"
    QAction* gameTop = nullptr; // "GameTop"
    QAction* quit = nullptr;    // "Quit"
    QAction* help1 = nullptr;   // "Help1"
    QAction* about = nullptr;   // "About"
};

// The 棋局 and 說明 menus; beforeQuit may add entries to 棋局 above its separator.
Menu buildMenu(QMainWindow& window, const std::function<void(QMenu*)>& beforeQuit = {});

// Adds "NAME：MOVE" and selects it. A name too long for the log is cut, never the move.
void addLogLine(QListWidget& log, const QString& name, const QString& move);

} // namespace table_window
