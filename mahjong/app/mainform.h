#pragma once

#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/rules/random_stream.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QListWidget;
class QPushButton;
class TableView;
class TopForm;

// The main window of 象棋: the table Pic1 with the move log List1 and the buttons 摸牌 and 吃牌
// on it, and the menu. It owns the game state, the table surface, the round flow and the host
// that opens every dialog; the play itself lives in the round flow.
class MainForm : public QMainWindow {
    Q_OBJECT

public:
    // `random` is the run's one stream. Without a pacer the round keeps time with a timer.
    explicit MainForm(RandomStream random, std::unique_ptr<Pacer> pacer = nullptr,
                      QWidget* parent = nullptr);
    ~MainForm() override;

    // Client area below the menu bar.
    static constexpr QSize kClientSize{640, 488};

    GameState& state() { return state_; }
    TableSurface& surface() { return surface_; }
    DialogHost& dialogs() { return dialogs_; }
    RoundFlow& flow() { return flow_; }

    // A new round at once (開新棋局, the leaderboard's 下一局, start-up): ends the cycle that is
    // running, keeps names, tallies and scores.
    void DealRound();
    // Opens the leaderboard through the dialog host, or brings the open one up to date (rows and
    // button caption) and raises it.
    void ShowLeaderboard();
    // The open leaderboard, or null.
    TopForm* leaderboard() const;

    TableView* Pic1() const { return pic1_; }
    QListWidget* List1() const { return list1_; }
    // 0: 摸牌, 1: 吃牌.
    QPushButton* Command1(int index) const { return command1_.at(static_cast<std::size_t>(index)); }

    // The menu commands, also found by these object names.
    QAction* newGameAction() const { return newGame_; } // "NewGame"
    QAction* setAction() const { return set_; }         // "Set"
    QAction* gameTopAction() const { return gameTop_; } // "GameTop"
    QAction* quitAction() const { return quit_; }       // "Quit"
    QAction* help1Action() const { return help1_; }     // "Help1"
    QAction* aboutAction() const { return about_; }     // "About"

signals:
    // The user asked to close the main window. The close was refused, Quitting is set and the
    // window disabled; the quit window is to open.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void addLogLine(const QString& line);
    void showButtons(bool draw, bool take);

    GameState state_;
    TableSurface surface_;
    RoundFlow flow_;
    DialogHost dialogs_;
    QPointer<TopForm> topForm_;

    TableView* pic1_ = nullptr;
    QListWidget* list1_ = nullptr;
    std::array<QPushButton*, 2> command1_{};
    QAction* newGame_ = nullptr;
    QAction* set_ = nullptr;
    QAction* gameTop_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* help1_ = nullptr;
    QAction* about_ = nullptr;
};
