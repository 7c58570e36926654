// 象棋: four-seat chess mahjong against three computer seats.
#include "mahjong/rules/random_stream.h"
#include "mahjong/table/main_commands.h"
#include "mahjong/table/mainform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The one random stream of the run, seeded once: every shuffle and every computer's random
    // discard draws from it.
    MainForm form(RandomStream::FromClock());
    MainCommands commands(form);
    form.show();
    form.DealRound();
    return app.exec();
}
