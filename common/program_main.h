#pragma once

#include "common/fonts.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace program_main {

// What sets one program of the collection apart at start-up.
struct Program {
    // Lets the desktop match the window to its desktop entry and icon.
    QString desktopFileName;
    // The faces its texts need; a missing one is reported once the window shows.
    QList<fonts::Face> faces;
    // The application icon by its artwork name (loadAppIcon); empty: the icon the main window
    // sets itself. Either is handed over only once the first frame is painted.
    QString appIcon = {};
};

// The whole of a program's main(): checks the display, loads fontconfig while the application
// connects, sets the interface font, builds the main window with `build`, shows it, reports
// missing faces, runs `afterShow` on it and then the event loop. The start-up trace marks each
// step. Returns the exit status.
int run(int argc, char* argv[], const Program& program,
        const std::function<std::unique_ptr<QWidget>()>& build,
        const std::function<void(QWidget&)>& afterShow = {});

} // namespace program_main
