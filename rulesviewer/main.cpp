#include "common/app_icon.h"
#include "rulesviewer/rules_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Lorvex"));
    RulesWindow window;
    window.show();
    // The icon is decoded once the window is up: the window appears without waiting for it.
    QTimer::singleShot(0, &app,
                       [&app] { app.setWindowIcon(LoadAppIcon(QStringLiteral("rulesviewer"))); });
    return app.exec();
}
