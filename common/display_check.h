#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Before a program builds its QApplication: can the window system Qt is going to use be
// reached at all? Without a display Qt aborts after advising to reinstall the program; this says
// in one line what is wrong and lets the program exit with status 1 instead.
//
// The platforms are the ones Qt tries, in its order: the -platform argument, else
// QT_QPA_PLATFORM, else wayland then xcb where WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is
// wayland, else xcb. Only X11 (xcb) and Wayland need a display; any other platform (offscreen,
// minimal, vnc, eglfs, ...) is left to Qt.
namespace display {

// What the check reads; the real ones are getenv and a connection to the server.
struct System {
    // The value of an environment variable, or nullptr when it is not set.
    std::function<const char*(const char* name)> getEnv;
    // Whether an X server accepts a connection to `displayName` (nullptr: $DISPLAY).
    std::function<bool(const char* displayName)> reachX11;
    // Whether a Wayland compositor listens on the socket at `path`.
    std::function<bool(const std::string& path)> reachWayland;
};

// The platform plugins Qt would try for this environment and command line, lower case, without
// their options ("xcb", "wayland", "offscreen", ...).
std::vector<std::string> platformPlugins(const System& system, int argc, char* argv[]);

// The line to print when none of the platforms Qt would try can reach its display; nothing when
// one can, or when a platform that needs no display is among them.
std::optional<std::string> noDisplayMessage(const System& system, int argc, char* argv[]);

// The real system: the process environment, libxcb and a Unix socket.
System realSystem();

// What each program's main() calls first: true when it may go on; false after the line went to
// standard error, and the program should return 1.
bool displayReachable(int argc, char* argv[]);

} // namespace display
