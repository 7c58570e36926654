// 象棋: four-seat chess mahjong against three computer seats.
#include "mahjong/rules/random_stream.h"
#include "mahjong/app/main_commands.h"
#include "mahjong/app/mainform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Xiangqi"));
    // The one random stream of the run, seeded once: every shuffle and every computer's random
    // discard draws from it.
    MainForm form(RandomStream::FromClock());
    MainCommands commands(form);
    // The window system takes every size of the icon, decoded, when the window is created; the
    // window is mapped first and handed its icon right after.
    const QIcon icon = form.windowIcon();
    form.setWindowIcon(QIcon());
    form.show();
    form.setWindowIcon(icon);
    form.DealRound();
    return app.exec();
}
