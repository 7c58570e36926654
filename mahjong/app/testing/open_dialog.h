#pragma once

#include "mahjong/app/main_commands.h"

#include <QString>
#include <QWidget>

// The window of `which` (settings, leaderboard, quit, about; anything else: the help message) as
// the commands hold it, or null while it is not open.
inline QWidget* dialogOf(MainCommands& c, const QString& which) {
    if (which == "settings") {
        return c.settings();
    }
    if (which == "leaderboard") {
        return c.leaderboard();
    }
    if (which == "quit") {
        return c.quitWindow();
    }
    if (which == "about") {
        return c.about();
    }
    return c.helpMessage();
}

// Opens the window of `which` through its command and returns it.
inline QWidget* openDialog(MainCommands& c, const QString& which) {
    if (which == "settings") {
        c.openSettings();
    } else if (which == "leaderboard") {
        c.showLeaderboard();
    } else if (which == "quit") {
        c.askQuit();
    } else if (which == "about") {
        c.openAbout();
    } else {
        c.openHelp();
    }
    return dialogOf(c, which);
}
