#include "common/app_icon.h"
#include "common/display_check.h"
#include "common/first_frame.h"
#include "common/font_preload.h"
#include "common/fonts.h"
#include "common/startup_trace.h"
#include "rulesviewer/rules_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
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
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Lorvex"));
    RulesWindow window;
    startup_trace::Mark("window built");
    startup_trace::WatchFirstPaint(&window);
    window.show();
    // Without its faces every text shows as boxes: say which package brings them.
    fonts::ReportMissingFaces({fonts::Face::Kai, fonts::Face::Ming}, &window);
    startup_trace::Mark("show requested");
    // The icon is decoded once the window is painted: its content appears without waiting for it.
    first_frame::After(&window, [&app] {
        app.setWindowIcon(LoadAppIcon(QStringLiteral("rulesviewer")));
        first_frame::ReturnFreedMemory();
    });
    return app.exec();
}
