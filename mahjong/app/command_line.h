#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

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
    // The options, in Chinese and English (UTF-8).
    static std::string helpText(quint16 defaultPort);
};
