#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <string>

// What 象棋 was asked to do on its command line. Without options it opens its window as always.
struct CommandLine {
    enum class Action { Play, Serve, Host, Join, Help, Wrong };
    Action action = Action::Play;
    quint16 port = 0;
    // For Join: the host's name or address, and the join code.
    QString host;
    QString code;
    // For Wrong: the one line that says what was wrong.
    std::string error;

    // `arguments` without the program's name.
    static CommandLine parse(const QStringList& arguments, quint16 defaultPort);

    // "ADDRESS[:PORT]" as --join takes it (an IPv6 address with a port in brackets): the host and
    // the port, `defaultPort` without one. Nothing, with *why set, when it is not one.
    struct HostPort {
        QString host;
        quint16 port = 0;
    };
    static std::optional<HostPort> parseAddress(const QString& text, quint16 defaultPort,
                                                QString* why = nullptr);
    // The options, in Chinese and English (UTF-8).
    static std::string helpText(quint16 defaultPort);
};
