// 象棋: four-seat chess mahjong against three computer seats.
#include "common/program_main.h"
#include "common/random_stream.h"
#include "common/startup_trace.h"
#include "mahjong/app/command_line.h"
#include "mahjong/app/joiner_window.h"
#include "mahjong/app/mainform.h"
#include "mahjong/net/serve.h"
#include "mahjong/net/table_host.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Writes UTF-8 whatever the locale and flushes each line, because stdout into a pipe is buffered
// in blocks and the program keeps running: without the flush, whoever started it could wait for
// the join code until the program ends.
void print(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// 象棋 --host: the table is open from the start, its code printed for whoever started it and
// shown in the 網路對局 window.
void openTableAtStart(MainForm& form, quint16 port) {
    QString error;
    TableHost* host = form.openTable(port, &error);
    if (!host) {
        std::fprintf(stderr, "象棋: cannot open the table: %s\n", error.toUtf8().constData());
        // exit() has no effect on an event loop that is not running yet, so it is left to the
        // loop's first turn. The exit code is then 1.
        QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
        return;
    }
    print(QStringLiteral("join code: %1").arg(host->code()));
    print(QStringLiteral("port: %1").arg(host->port()));
    // Comes after openTable() because the dialog is handed the open table when it is built.
    form.commands().openNetwork();
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // Parsed before any application object exists, so Help and Wrong can answer on the console
    // without a display.
    const CommandLine command = CommandLine::parse(arguments, serve::kDefaultPort);
    switch (command.action) {
    // Play and Host share the start below the switch; every other action returns from its own
    // case.
    case CommandLine::Action::Play:
    case CommandLine::Action::Host:
        break;
    case CommandLine::Action::Serve:
        return serve::run(argc, argv, command.port);
    case CommandLine::Action::Join:
        return program_main::run(
            argc, argv, {.desktopFileName = "org.velmora.Xiangqi", .faces = {fonts::Face::Ming}},
            [] { return std::make_unique<JoinerWindow>(); },
            [&command](QWidget& form) {
                // The cast holds because the factory just above makes a JoinerWindow. The name
                // sent to the host is the one this window's own state has for kHumanSeat.
                auto& window = static_cast<JoinerWindow&>(form);
                window.join(command.host, command.port, command.code,
                            QString::fromStdString(window.state().players[kHumanSeat].Name));
            });
    case CommandLine::Action::Help:
        std::fputs(CommandLine::helpText(serve::kDefaultPort).c_str(), stdout);
        return 0;
    case CommandLine::Action::Wrong:
        std::fprintf(stderr, "%s\n", command.error.c_str());
        return 2;
    }
    return program_main::run(
        argc, argv, {.desktopFileName = "org.velmora.Xiangqi", .faces = {fonts::Face::Ming}},
        // The one random stream of the run, seeded once: every shuffle and every computer's
        // random discard draws from it.
        [] { return std::make_unique<MainForm>(RandomStream::fromEntropy()); },
        [&command](QWidget& widget) {
            auto& form = static_cast<MainForm&>(widget);
            // The round is dealt first, so a hosted table opens with a round already on it.
            form.DealRound();
            startup_trace::mark("round dealt");
            if (command.action == CommandLine::Action::Host) {
                openTableAtStart(form, command.port);
            }
        });
}
