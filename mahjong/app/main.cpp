// 象棋: four-seat chess mahjong against three computer seats.
#include "common/display_check.h"
#include "common/first_frame.h"
#include "common/font_preload.h"
#include "common/fonts.h"
#include "common/random_stream.h"
#include "common/startup_trace.h"
#include "mahjong/app/mainform.h"

#include <QApplication>
#include <QIcon>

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
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Xiangqi"));
    // The one random stream of the run, seeded once: every shuffle and every computer's random
    // discard draws from it.
    MainForm form(RandomStream::FromEntropy());
    // The window system takes every size of the icon, decoded, when the window is given it: the
    // window is mapped and painted first and handed its icon after.
    const QIcon icon = form.windowIcon();
    form.setWindowIcon(QIcon());
    startup_trace::Mark("window built");
    startup_trace::WatchFirstPaint(&form);
    form.show();
    // Without its faces every text shows as boxes: say which package brings them.
    fonts::ReportMissingFaces({fonts::Face::Ming}, &form);
    startup_trace::Mark("show requested");
    first_frame::After(&form, [&form, icon] {
        form.setWindowIcon(icon);
        first_frame::ReturnFreedMemory();
    });
    form.DealRound();
    startup_trace::Mark("round dealt");
    return app.exec();
}
