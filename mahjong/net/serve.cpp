/*
 * Runs a table without a window from start to exit status. It builds state, surface, flow and host
 * in that order, each later one using the earlier, opens the port, prints how to join, and then
 * only reacts to signals inside the event loop. A stop request ends the table first and the loop
 * afterwards, so that the joiners can still be told.
 */
#include "mahjong/net/serve.h"

#include "common/random_stream.h"
#include "mahjong/net/open_table.h"
#include "mahjong/net/quick_pacer.h"
#include "mahjong/net/stop_signals.h"
#include "mahjong/net/table_host.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

void print(const QString& line) {
    // Flushed line by line: stdout to a pipe or a file is otherwise buffered in blocks, and a
    // reader would get the join code late.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

namespace serve {

int run(int argc, char* argv[], quint16 port) {
    // No window: the table is painted, for nobody, on an image.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must be set before QGuiApplication is constructed, which is when Qt picks its platform;
        // a value already in the environment wins.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // After the application, whose event loop its notifier needs, and before the table, so a
    // Ctrl+C during the set-up is kept for the loop.
    StopSignals stopSignals;
    if (!stopSignals.isValid()) {
        std::fprintf(stderr, "象棋: pipe: %s\n",
                     stopSignals.errorString().toLocal8Bit().constData());
        return 1;
    }
    // A joiner that vanishes mid-write must not end the table.
    std::signal(SIGPIPE, SIG_IGN);

    GameState state(RandomStream::fromEntropy());
    TableSurface surface;
    // VELMORA_PAUSES=0 plays at full speed, for tests and measurements.
    std::unique_ptr<Pacer> pacer;
    // For any other value, or none, the pacer stays null and RoundFlow is given no replacement.
    if (qgetenv("VELMORA_PAUSES") == "0") {
        pacer = std::make_unique<QuickPacer>();
    }
    RoundFlow flow(state, surface, std::move(pacer));
    TableHost host(state, flow, TableHost::Options{});
    if (!host.listen(QHostAddress::Any, port)) {
        std::fprintf(stderr, "象棋: cannot open the table: %s\n",
                     host.errorString().toUtf8().constData());
        return 1;
    }
    print(QStringLiteral("join code: %1").arg(host.code()));
    print(QStringLiteral("port: %1").arg(host.port()));
    for (const QHostAddress& a : open_table::reachableAddresses()) {
        print(QStringLiteral("address: %1").arg(a.toString()));
    }
    // Listed on the LAN by the machine's name: nobody sits at this host.
    open_table::announce(host, QSysInfo::machineHostName());
    QObject::connect(&flow, &RoundFlow::logCleared, &app, [] { print(QStringLiteral("round")); });
    QObject::connect(&flow, &RoundFlow::lineLogged, &app,
                     [](const QString& name, const QString& move) {
                         print(QStringLiteral("log: %1：%2").arg(name, move));
                     });
    // Prints all seats in order at each change, for example "seats: person away computer
    // computer".
    QObject::connect(&host, &TableHost::seatsChanged, &app, [&host] {
        QStringList seats;
        for (int seat = 1; seat <= kSeats; ++seat) {
            seats << (host.holder(seat) == TableHost::Holder::Person ? QStringLiteral("person")
                      : host.holder(seat) == TableHost::Holder::Away ? QStringLiteral("away")
                                                                     : QStringLiteral("computer"));
        }
        print(QStringLiteral("seats: %1").arg(seats.join(' ')));
    });

    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, [&] {
        print(QStringLiteral("ending"));
        host.endTable(open_table::endedByHost());
        // The joiners are told; whoever does not close within a few seconds is left.
        QTimer::singleShot(3000, &app, &QCoreApplication::quit);
    });
    // The usual way out: the host reports closed and the loop ends, without waiting for the timer
    // above.
    QObject::connect(&host, &TableHost::closed, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace serve
