#include "common/program_main.h"

#include "common/app_icon.h"
#include "common/display_check.h"
#include "common/first_frame.h"
#include "common/font_preload.h"
#include "common/startup_trace.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <iterator>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace program_main {
namespace {

void ignoreSignal(int) {}

// A write to an X server that has just gone away would raise SIGPIPE and end the program without
// a word; with the signal caught, the write fails, and Qt says that the connection broke and
// exits with status 1, as it does when it notices the loss first. Caught rather than ignored: a
// caught signal is reset at exec, so the programs this one starts (the games, xdg-open and its
// pipelines) get the usual SIGPIPE.
void survivePipeSignal() {
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

// Xlib's handler of a broken connection, as Qt installs it on X11, prints Qt's line and ends the
// program through exit(), whose exit handlers then tear down what the threads beside the main
// thread still use (measured: Lorvex, its X server killed during start-up, died of SIGSEGV in 3
// of 60 starts while its text was drawn). This one prints the same line and ends at once.
using XGetXcbConnection = xcb_connection_t* (*)(void* display);
XGetXcbConnection xcbConnectionOf = nullptr;

int endOnBrokenX11Connection(void* display) {
    static const char* const kErrors[] = {
        "No error",
        "I/O error",
        "Unsupported extension used",
        "Out of memory",
        "Maximum allowed requested length exceeded",
        "Failed to parse display string",
        "No such screen on display",
        "Error during FD passing",
    };
    xcb_connection_t* connection = xcbConnectionOf ? xcbConnectionOf(display) : nullptr;
    const int code = connection ? xcb_connection_has_error(connection) : 1;
    const char* error =
        code >= 0 && code < int(std::size(kErrors)) ? kErrors[code] : "Unknown error";
    std::fprintf(stderr, "The X11 connection broke: %s (code %d)\n", error, code);
    std::fflush(stderr);
    _exit(1);
}

// Takes over Xlib's handler when the platform is X11, which has loaded Xlib by now; elsewhere
// Xlib is not loaded and nothing is done.
void endAtOnceOnBrokenX11Connection() {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* xlibXcb = dlopen("libX11-xcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (xlib && xlibXcb) {
        using Handler = int (*)(void*);
        using SetHandler = Handler (*)(Handler);
        auto setHandler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
        xcbConnectionOf = reinterpret_cast<XGetXcbConnection>(dlsym(xlibXcb, "XGetXCBConnection"));
        if (setHandler) {
            setHandler(endOnBrokenX11Connection);
        }
    }
    // Both stay loaded: Qt's platform plugin holds them.
    if (xlibXcb) {
        dlclose(xlibXcb);
    }
    if (xlib) {
        dlclose(xlib);
    }
}

} // namespace

int run(int argc, char* argv[], const Program& program,
        const std::function<std::unique_ptr<QWidget>()>& build,
        const std::function<void(QWidget&)>& afterShow) {
    startup_trace::mark("main");
    survivePipeSignal();
    // fontconfig loads while the application connects to the display.
    fonts::ConfigPreload fontConfig;
    // Without a display Qt would abort with advice to reinstall: say what is wrong instead.
    if (!display::displayReachable(argc, argv)) {
        return 1;
    }
    QApplication app(argc, argv);
    endAtOnceOnBrokenX11Connection();
    fontConfig.wait();
    startup_trace::mark("application");
    // Texts that no control names a face for (menus, message boxes, tooltips) take the Ming face.
    fonts::useInterfaceFont();
    QGuiApplication::setDesktopFileName(program.desktopFileName);
    const std::unique_ptr<QWidget> window = build();
    // The window system takes every size of the icon, decoded, when the window is given it: the
    // window is mapped and painted first and handed its icon after.
    const QIcon ownIcon = program.appIcon.isEmpty() ? window->windowIcon() : QIcon();
    if (program.appIcon.isEmpty()) {
        window->setWindowIcon(QIcon());
    }
    startup_trace::mark("window built");
    startup_trace::watchFirstPaint(window.get());
    window->show();
    // Without its faces every text shows as boxes: say which package brings them.
    fonts::reportMissingFaces(program.faces, window.get());
    startup_trace::mark("show requested");
    QWidget* shown = window.get();
    first_frame::after(shown, [shown, ownIcon, appIcon = program.appIcon] {
        if (appIcon.isEmpty()) {
            shown->setWindowIcon(ownIcon);
        } else {
            QApplication::setWindowIcon(loadAppIcon(appIcon));
        }
        first_frame::returnFreedMemory();
    });
    if (afterShow) {
        afterShow(*window);
    }
    return app.exec();
}

} // namespace program_main
