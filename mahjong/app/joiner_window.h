#pragma once

#include "mahjong/app/main_commands.h"
#include "mahjong/app/rejoin_schedule.h"
#include "mahjong/net/protocol.h"
#include "mahjong/net/table_client.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/table_surface.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class JoinerTableSource;
class MainForm;
class QAction;
class QListWidget;
class QPushButton;
class TableAccess;
class TableNotice;
class TableView;

// 象棋 at a table someone else hosts: the table seen from this seat (itself at the bottom, the
// next seat in turn order at the right, and so on), painted anew from every table the host
// sends. The host decides everything; this window only shows what it is told and sends what the
// person chooses. A lost connection is tried again with the seat's token until the host has the
// seat back or turns the window away. What the host says beside the game (a reminder, the end of
// the table) and the state of the connection show in a notice over the table, never in the log,
// whose lines are the host's. When the table ends the window says so and stays open.
class JoinerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit JoinerWindow(MainCommands::Seams seams = {}, QWidget* parent = nullptr);
    ~JoinerWindow() override;

    void join(const QString& host, quint16 port, const QString& code, const QString& name);

    TableClient& client() { return client_; }
    GameState& state() { return state_; }
    const TableSurface& surface() const { return surface_; }
    MainCommands& commands() { return commands_; }
    TableView* tableView() const { return tableView_; }     // "Pic1"
    QListWidget* moveLog() const { return moveLog_; }       // "List1"
    QPushButton* drawButton() const { return drawButton_; } // "Command1_0", 摸牌
    QPushButton* takeButton() const { return takeButton_; } // "Command1_1", 吃牌
    QAction* newGameAction() const { return newGame_; }     // "NewGame", always disabled
    QAction* quitAction() const { return quit_; }           // "Quit"
    QAction* setAction() const { return set_; }             // "Set", this seat's name only
    // The table for the keyboard and a screen reader, and what it says aloud.
    TableAccess* tableAccess() const { return tableAccess_; }
    // The notice over the table ("Notice").
    TableNotice* notice() const { return notice_; }
    // When a lost connection is tried again (tests step it).
    RejoinSchedule& rejoinSchedule() { return rejoin_; }
    // The connection is lost and being tried again.
    bool away() const { return away_; }

    // Sends the discard of the piece in `slot` (1 to 5 of the hand as shown) when the host awaits
    // it; sent once, the host's next table says what follows. False when no discard is due.
    bool discard(int slot);

    // The log's lines as the host words them: name, "：", move.
    QStringList logLines() const { return lines_; }
    // The last table the host sent, and whether the table has ended.
    const protocol::Table& table() const { return table_; }
    bool ended() const { return ended_; }

    // After the table has ended, 開新棋局 goes on alone: a single-player window with the names,
    // tallies and scores as they were, this seat at the bottom, the others played by the
    // computer. Null until then.
    MainForm* alone() const { return alone_.get(); }

    // The seat as this window shows it (1 bottom, 2 right, 3 top, 4 left).
    static int shownSeat(int seat, int yourSeat);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void received(const protocol::Message& message);
    void showTable(const protocol::Table& table);
    void addLogLine(const QString& name, const QString& move);
    void tableReleased(Qt::MouseButton button, QPointF pos);
    void choose(bool take);
    // Shows 摸牌 and 吃牌 or hides them; a button the keyboard was on hands the focus to the table.
    void showButtons(bool draw, bool take);
    // What the notice shows.
    enum class Notice { None, Reminder, Away, Back, Ended };
    void showNotice(Notice kind, const QString& text);
    // Hides the notice if it shows `kind`.
    void clearNotice(Notice kind);
    // The person made the move the host awaited.
    void moved();
    void connectionEnded(const QString& why, TableClient::End end);
    void welcomed();
    void rejoin();
    void endTable(const QString& why);
    void leave(std::function<void()> endProgram);
    void playAlone();

    MainCommands::Seams seams_;
    GameState state_;
    TableSurface surface_;
    TableClient client_;
    MainCommands commands_;
    protocol::Table table_;
    QStringList lines_;
    bool ended_ = false;
    bool leaving_ = false;
    bool pressMayDiscard_ = false;
    bool seated_ = false;
    std::unique_ptr<MainForm> alone_;
    // Where and as whom this window sat down, and the seat's token once welcomed: a rejoin uses
    // them again.
    QString host_;
    quint16 port_ = 0;
    QString code_;
    QString name_;
    QByteArray token_;
    RejoinSchedule rejoin_;
    bool away_ = false;
    Notice noticeShown_ = Notice::None;
    TableNotice* notice_ = nullptr;

    JoinerTableSource* tableSource_ = nullptr;
    TableAccess* tableAccess_ = nullptr;
    TableView* tableView_ = nullptr;
    QListWidget* moveLog_ = nullptr;
    QPushButton* drawButton_ = nullptr;
    QPushButton* takeButton_ = nullptr;
    QAction* newGame_ = nullptr;
    QAction* set_ = nullptr;
    QAction* gameTop_ = nullptr;
    QAction* quit_ = nullptr;
};
