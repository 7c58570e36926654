#pragma once

#include "mahjong/dialogs/aboutform.h"
#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/help.h"
#include "mahjong/dialogs/quitform.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/table_surface.h"

#include <QObject>
#include <QPointer>

#include <functional>

// The one owner of 象棋's dialogs: it makes, opens, raises and deletes the settings dialog, the
// leaderboard, the quit window, the About window and the help message, all through one host,
// so the main window stays disabled while any of them is open. A dialog is open once at a
// time: asking again while it is open raises it. The dialogs have no parent, so disabling the
// main window never disables them; they go with this object, which the main window holds.
class MainCommands : public QObject {
    Q_OBJECT

public:
    // What reaches outside the program, replaceable by tests.
    struct Seams {
        // Shows the help page; the desktop's viewer when empty.
        HelpOpener::UrlOpener openUrl;
        // The folder looked in for the help page after the working directory; the program's
        // own when empty.
        QString helpFolder;
        // Ends the program; leaving the event loop with exit code 0 when empty.
        std::function<void()> endProgram;
    };

    // `mainWindow` is disabled while a dialog is open and is what they stay above; `dealRound`
    // is what the leaderboard's 下一局 runs.
    MainCommands(QWidget& mainWindow, GameState& state, TableSurface& surface,
                 std::function<void()> dealRound, Seams seams = {}, QObject* parent = nullptr);
    ~MainCommands() override;

    // What runs once the quit question is answered, before the program ends: it is handed the
    // ending and calls it when it is done (a table over the network says goodbye first).
    void setBeforeEnd(std::function<void(std::function<void()> end)> beforeEnd) {
        beforeEnd_ = std::move(beforeEnd);
    }

    // Seats whose names their own people give (at a network table): 遊戲設定 leaves them alone.
    void setNamedByOwnPerson(std::function<bool(int seat)> named) {
        namedByOwnPerson_ = std::move(named);
    }

    // 遊戲設定.
    void openSettings();
    // 排行榜, and the end of a round: opens the leaderboard, or brings the open one up to date
    // (rows and button caption) and raises it.
    void showLeaderboard();
    // 結束, and a request to close the main window: Quitting is set and the quit window opens.
    void askQuit();
    // 網路對局: `make` builds its dialog (the window that holds the table hands it in).
    void setNetworkForm(std::function<QDialog*()> make) { makeNetworkForm_ = std::move(make); }
    void openNetwork();
    // 輔助說明.
    void openHelp();
    // 關於Torvella.
    void openAbout();

    DialogHost& host() { return host_; }
    const DialogHost& host() const { return host_; }

    // The open dialogs, or null.
    SetForm* settings() const { return open(setForm_); }
    TopForm* leaderboard() const { return open(topForm_); }
    QuitForm* quitWindow() const { return open(quitForm_); }
    AboutForm* about() const { return open(aboutForm_); }
    QDialog* networkForm() const { return open(networkForm_); }
    QMessageBox* helpMessage() const { return help_.message(); }
    // The game's own window showing the help page, or null.
    QTextBrowser* helpWindow() const { return help_.pageWindow(); }

signals:
    // 遊戲設定's 確定 wrote the names back.
    void namesChanged();

private:
    template <typename Dialog> Dialog* open(const QPointer<Dialog>& dialog) const {
        return dialog && host_.isOpen(dialog) ? dialog.data() : nullptr;
    }
    // Opens the dialog in `slot`, first making it with `make` unless it is open already, in
    // which case it is only raised. Returns whether it was open before.
    template <typename Dialog, typename Make> bool openOrRaise(QPointer<Dialog>& slot, Make make);

    QWidget& mainWindow_;
    GameState& state_;
    TableSurface& surface_;
    std::function<void()> dealRound_;
    std::function<void()> endProgram_;
    std::function<void(std::function<void()>)> beforeEnd_;
    std::function<bool(int)> namedByOwnPerson_;
    DialogHost host_;
    HelpOpener help_;
    QPointer<SetForm> setForm_;
    QPointer<TopForm> topForm_;
    QPointer<QuitForm> quitForm_;
    QPointer<AboutForm> aboutForm_;
    std::function<QDialog*()> makeNetworkForm_;
    QPointer<QDialog> networkForm_;
};
