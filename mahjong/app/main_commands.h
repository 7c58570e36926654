#pragma once

#include "mahjong/dialogs/aboutform.h"
#include "mahjong/dialogs/help.h"
#include "mahjong/dialogs/quitform.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/app/mainform.h"

#include <QObject>
#include <QPointer>

#include <functional>

// The commands of the main window's menu that open the settings dialog, the quit window, the
// help page and the About window, and the answer to a request to close the main window. Every
// window opens through the main window's dialog host, so the main window stays disabled while
// any of them (or the leaderboard) is open. Each window is opened once at a time: asking again
// while it is open raises it. The windows have no parent, so disabling the main window never
// disables them; this object owns them and must not outlive the main window.
class MainCommands : public QObject {
    Q_OBJECT

public:
    // What reaches outside the program, replaceable by tests.
    struct Seams {
        // Shows the help page; the desktop's viewer when empty.
        HelpOpener::UrlOpener openUrl;
        // Ends the program; leaving the event loop with exit code 0 when empty.
        std::function<void()> endProgram;
    };

    explicit MainCommands(MainForm& form, Seams seams = {}, QObject* parent = nullptr);
    ~MainCommands() override;

    // 遊戲設定.
    void OpenSettings();
    // 結束, and a request to close the main window: Quitting is set and the quit window opens.
    void AskQuit();
    // 輔助說明.
    void OpenHelp();
    // 關於Torvella.
    void OpenAbout();

    // The open windows, or null.
    SetForm* settings() const { return open(setForm_); }
    QuitForm* quitWindow() const { return open(quitForm_); }
    AboutForm* about() const { return open(aboutForm_); }
    QMessageBox* helpMessage() const { return help_.message(); }

private:
    template <typename Form> Form* open(const QPointer<Form>& form) const {
        return form && form_.dialogs().isOpen(form) ? form.data() : nullptr;
    }

    MainForm& form_;
    HelpOpener help_;
    std::function<void()> endProgram_;
    QPointer<SetForm> setForm_;
    QPointer<QuitForm> quitForm_;
    QPointer<AboutForm> aboutForm_;
};
