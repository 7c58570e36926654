#include "common/program_main.h"

#include "common/app_icon.h"
#include "common/display_check.h"
#include "common/first_frame.h"
#include "common/font_preload.h"
#include "common/startup_trace.h"

#include <QApplication>
#include <QIcon>

namespace program_main {

int Run(int argc, char* argv[], const Program& program,
        const std::function<std::unique_ptr<QWidget>()>& build,
        const std::function<void(QWidget&)>& afterShow) {
    startup_trace::Mark("main");
    // fontconfig loads while the application connects to the display.
    fonts::ConfigPreload fontConfig;
    // Without a display Qt would abort with advice to reinstall: say what is wrong instead.
    if (!display::DisplayReachable(argc, argv)) {
        return 1;
    }
    QApplication app(argc, argv);
    fontConfig.wait();
    startup_trace::Mark("application");
    // Texts that no control names a face for (menus, message boxes, tooltips) take the Ming face.
    fonts::UseInterfaceFont();
    QGuiApplication::setDesktopFileName(program.desktopFileName);
    const std::unique_ptr<QWidget> window = build();
    // The window system takes every size of the icon, decoded, when the window is given it: the
    // window is mapped and painted first and handed its icon after.
    const QIcon ownIcon = program.appIcon.isEmpty() ? window->windowIcon() : QIcon();
    if (program.appIcon.isEmpty()) {
        window->setWindowIcon(QIcon());
    }
    startup_trace::Mark("window built");
    startup_trace::WatchFirstPaint(window.get());
    window->show();
    // Without its faces every text shows as boxes: say which package brings them.
    fonts::ReportMissingFaces(program.faces, window.get());
    startup_trace::Mark("show requested");
    QWidget* shown = window.get();
    first_frame::After(shown, [shown, ownIcon, appIcon = program.appIcon] {
        if (appIcon.isEmpty()) {
            shown->setWindowIcon(ownIcon);
        } else {
            QApplication::setWindowIcon(LoadAppIcon(appIcon));
        }
        first_frame::ReturnFreedMemory();
    });
    if (afterShow) {
        afterShow(*window);
    }
    return app.exec();
}

} // namespace program_main
