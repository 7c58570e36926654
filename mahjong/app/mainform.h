#pragma once

#include "common/random_stream.h"
#include "mahjong/app/main_commands.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class JoinerWindow;
class TableAccess;
class TableHost;
class TableView;

// The main window of 象棋: the table with the move log and the buttons 摸牌 and 吃牌 on it, and
// the menu, whose six commands all work on a main window on its own. It owns the game state, the
// table surface, the round flow and the commands, which own every dialog; the play itself lives
// in the round flow.
class MainForm : public QMainWindow {
    Q_OBJECT

public:
    // `random` is the run's one stream. Without a pacer the round keeps time with a timer;
    // `seams` is what the commands reach outside the program with.
    explicit MainForm(RandomStream random, std::unique_ptr<Pacer> pacer = nullptr,
                      MainCommands::Seams seams = {}, QWidget* parent = nullptr);
    ~MainForm() override;

    // Client area below the menu bar.
    static constexpr QSize kClientSize{640, 488};

    GameState& state() { return state_; }
    TableSurface& surface() { return surface_; }
    const TableSurface& surface() const { return surface_; }
    DialogHost& dialogs() { return commands_.host(); }
    // The menu's commands and the dialogs they open.
    MainCommands& commands() { return commands_; }
    RoundFlow& flow() { return flow_; }

    // A new round at once (開新棋局, the leaderboard's 下一局, start-up): ends the cycle that is
    // running, keeps names, tallies and scores. At a table others have joined it is dealt for
    // everyone.
    void DealRound();

    // Opens a table that others join from their own computers, on `port` (0: any free one):
    // this window's person keeps seat 1, joiners take the computer's seats 2 to 4 as they come,
    // and the leaderboard's 下一局 deals once every connected person has pressed it. The table
    // is announced on the local network. Null, with *error, when it cannot be opened; the open
    // table when there is one already.
    TableHost* openTable(quint16 port, QString* error);
    // The open table, or null.
    TableHost* tableHost() const { return tableHost_.get(); }
    // Sits down at a table someone else hosts: a joiner's window takes this one's place (and
    // this window's own table, if it had opened one, ends). The joiner's window once made.
    JoinerWindow* joinTable(const QString& host, quint16 port, const QString& code);
    JoinerWindow* joinedWindow() const { return joined_.get(); }
    // The open leaderboard, or null.
    TopForm* leaderboard() const { return commands_.leaderboard(); }

    // The controls, with their object names.
    TableView* tableView() const { return tableView_; }     // "Pic1"
    QListWidget* moveLog() const { return moveLog_; }       // "List1"
    QPushButton* drawButton() const { return drawButton_; } // "Command1_0", 摸牌
    QPushButton* takeButton() const { return takeButton_; } // "Command1_1", 吃牌
    QPushButton* button(RoundFlow::Button which) const {
        return which == RoundFlow::Button::Draw ? drawButton_ : takeButton_;
    }
    // The table's keyboard selection and what a screen reader is told of it.
    TableAccess* tableAccess() const { return tableAccess_; }

    // The keys of 摸牌 and 吃牌, besides Tab and Space on the buttons.
    static constexpr Qt::Key kDrawKey = Qt::Key_M;
    static constexpr Qt::Key kTakeKey = Qt::Key_C;

    // The menu commands, also found by these object names.
    QAction* newGameAction() const { return newGame_; } // "NewGame"
    QAction* setAction() const { return set_; }         // "Set"
    QAction* gameTopAction() const { return gameTop_; } // "GameTop"
    QAction* quitAction() const { return quit_; }       // "Quit"
    QAction* help1Action() const { return help1_; }     // "Help1"
    QAction* aboutAction() const { return about_; }     // "About"
    // 網路對局, after 排行榜: hosting a table or joining one.
    QAction* networkAction() const { return network_; } // "NetworkTable"
    // 電腦強度's items 普通, 進階, 高手: "LevelNormal", "LevelAdvanced", "LevelExpert", in the
    // submenu "ComputerLevel".
    QAction* levelAction(ComputerLevel level) const {
        return levelActions_[static_cast<std::size_t>(level)];
    }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    // The leaderboard's 下一局: alone it deals; at a table it counts as this seat's press.
    void nextRound();
    // After the quit question: the joiners are told the table ends before `end` runs.
    void endTableThen(const std::function<void()>& end);
    void buildLevelMenu(QMenu* chessGame);
    void addLogLine(const QString& name, const QString& move);
    void showButtons(bool draw, bool take);
    void pressByKey(RoundFlow::Button which);

    GameState state_;
    TableSurface surface_;
    RoundFlow flow_;
    // Plays through the flow for the people at other computers; the dialogs show it.
    std::unique_ptr<TableHost> tableHost_;
    // After the state, the surface, the flow and the table: its dialogs refer to them and go
    // first.
    MainCommands commands_;
    MainCommands::Seams seams_;
    // The window at a table someone else hosts, once this person has joined one.
    std::unique_ptr<JoinerWindow> joined_;

    TableView* tableView_ = nullptr;
    QListWidget* moveLog_ = nullptr;
    QPushButton* drawButton_ = nullptr;
    QPushButton* takeButton_ = nullptr;
    TableAccess* tableAccess_ = nullptr;
    QAction* newGame_ = nullptr;
    QAction* set_ = nullptr;
    QAction* gameTop_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* help1_ = nullptr;
    QAction* about_ = nullptr;
    QAction* network_ = nullptr;
    std::array<QAction*, 3> levelActions_{};
};
