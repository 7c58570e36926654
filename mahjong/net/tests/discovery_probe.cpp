// A small program for the discovery tests between network namespaces: announces a table, or
// lists the tables it finds, one line an event (fields separated by tabs).
//
//   discovery_probe --publish NAME PORT [HOST TABLE FREE VERSION [COPIES]]
//       announces the table (COPIES of it: "NAME 1" to "NAME COPIES"); reads commands from standard
//       input, one a line: "free N" changes the free seats, "withdraw" withdraws the table, "quit"
//       ends. Prints "published NAME" and "unavailable REASON".
//   discovery_probe --find SECONDS
//       browses for SECONDS (or until "quit" on standard input) and prints "found",
//       "changed" and "lost" lines with the time (in milliseconds since 1970, and since its own
//       start), then "tables N".
#include "mahjong/net/lan_discovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

QString describe(const TableFinder::Table& t) {
    QStringList addresses;
    for (const QHostAddress& a : t.addresses) {
        addresses << a.toString();
    }
    return QStringLiteral("%1\thost=%2\ttable=%3\tfree=%4\tversion=%5\tport=%6\taddresses=%7")
        .arg(t.name, t.host, t.table)
        .arg(t.freeSeats)
        .arg(t.version)
        .arg(t.port)
        .arg(addresses.join(QLatin1Char(',')));
}

// Calls `line` with each line of standard input, and `end` when it ends.
void readCommands(QObject* context, std::function<void(const QString&)> line,
                  std::function<void()> end) {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, context);
    auto pending = std::make_shared<std::string>();
    QObject::connect(input, &QSocketNotifier::activated, context, [=] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input->setEnabled(false);
            end();
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(n));
        for (std::size_t at; (at = pending->find('\n')) != std::string::npos;) {
            const QString command = QString::fromStdString(pending->substr(0, at)).trimmed();
            pending->erase(0, at + 1);
            line(command);
        }
    });
}

int usage() {
    std::cerr << "usage: discovery_probe --publish NAME PORT [HOST TABLE FREE VERSION [COPIES]] | "
                 "--find SECONDS\n";
    return 2;
}

int publish(QCoreApplication& app, const QStringList& args) {
    bool ok = false;
    const int port = args.value(3).toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
        return usage();
    }
    const QString host = args.value(4, QStringLiteral("Mirabo"));
    const QString table = args.value(5, QStringLiteral("Velmora"));
    const int freeSeats = args.value(6, QStringLiteral("3")).toInt();
    const int version = args.value(7, QStringLiteral("1")).toInt();
    const int copies = args.value(8, QStringLiteral("1")).toInt();
    if (copies < 1 || copies > 200) {
        return usage();
    }
    const auto watch = [](TableAnnouncer* a) {
        QObject::connect(a, &TableAnnouncer::published,
                         [](const QString& name) { say(QStringLiteral("published\t") + name); });
        QObject::connect(a, &TableAnnouncer::unavailable, [](const QString& reason) {
            say(QStringLiteral("unavailable\t") + reason);
        });
    };
    // More than one copy: NAME 1, NAME 2, ..., withdrawn and changed together by "withdraw"
    // and "free N".
    std::vector<std::unique_ptr<TableAnnouncer>> others;
    for (int i = 2; i <= copies; ++i) {
        others.push_back(std::make_unique<TableAnnouncer>(
            version, args.value(2) + QLatin1Char(' ') + QString::number(i),
            static_cast<quint16>(port), host, table, freeSeats));
        watch(others.back().get());
    }
    auto announcer = std::make_unique<TableAnnouncer>(
        version, copies > 1 ? args.value(2) + QStringLiteral(" 1") : args.value(2),
        static_cast<quint16>(port), host, table, freeSeats);
    watch(announcer.get());

    readCommands(
        &app,
        [&](const QString& command) {
            if (command.startsWith(QLatin1String("free ")) && announcer) {
                announcer->setFreeSeats(command.mid(5).toInt());
                for (const auto& other : others) {
                    other->setFreeSeats(command.mid(5).toInt());
                }
                say(QStringLiteral("free\t") + command.mid(5));
            } else if (command == QLatin1String("withdraw")) {
                announcer.reset();
                others.clear();
                say(QStringLiteral("withdrawn"));
            } else if (command == QLatin1String("quit")) {
                app.quit();
            }
        },
        [&] { app.quit(); });
    return app.exec();
}

int find(QCoreApplication& app, const QStringList& args) {
    bool ok = false;
    const double seconds = args.value(2).toDouble(&ok);
    if (!ok || seconds <= 0 || seconds > 600) {
        return usage();
    }
    QElapsedTimer clock;
    clock.start();
    // The wall clock, to compare with the moment another process started; and our own age.
    const auto stamp = [&clock] {
        return QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('\t') +
               QString::number(clock.elapsed());
    };
    TableFinder finder;
    QObject::connect(&finder, &TableFinder::tableFound, [&](const TableFinder::Table& t) {
        say(QStringLiteral("found\t") + stamp() + QLatin1Char('\t') + describe(t));
    });
    QObject::connect(&finder, &TableFinder::tableChanged, [&](const TableFinder::Table& t) {
        say(QStringLiteral("changed\t") + stamp() + QLatin1Char('\t') + describe(t));
    });
    QObject::connect(&finder, &TableFinder::tableLost, [&](const QString& name) {
        say(QStringLiteral("lost\t") + stamp() + QLatin1Char('\t') + name);
    });
    QObject::connect(&finder, &TableFinder::unavailable, [&](const QString& reason) {
        say(QStringLiteral("unavailable\t") + stamp() + QLatin1Char('\t') + reason);
    });
    const auto finish = [&] {
        say(QStringLiteral("tables\t") + QString::number(finder.tables().size()));
        app.quit();
    };
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, finish);
    // "quit" ends it early; the end of the input does not.
    readCommands(
        &app,
        [&](const QString& command) {
            if (command == QLatin1String("quit")) {
                finish();
            }
        },
        [] {});
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--publish") && args.size() >= 4) {
        return publish(app, args);
    }
    if (args.value(1) == QLatin1String("--find") && args.size() == 3) {
        return find(app, args);
    }
    return usage();
}
