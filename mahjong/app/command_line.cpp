/*
 * Turns the program's arguments into a CommandLine record that says what to do and with which
 * port, host and code, and builds the help text. parse first drops Qt's own options, then lets the
 * first argument left choose the action; --join goes on to the helper join, which hands the
 * address to parseAddress. Mistakes come back as a record too, with the Wrong action and one line
 * of error text, so a caller has to look at the action before it uses the other fields.
 */
#include "mahjong/app/command_line.h"

#include <QSet>

namespace {

// Writes port on success alone, so a caller can put a default there beforehand and keep it on
// failure. Zero passes here: parseAddress refuses it with a test of its own, while --serve and
// --host accept it.
bool portOf(const QString& text, quint16& port) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // The bound has to be tested before the cast, which would turn 65536 into 0.
    if (!ok || value > 65535) {
        return false;
    }
    port = static_cast<quint16>(value);
    return true;
}

// Starts from a fresh record, so nothing half filled in by the caller goes out with the error.
CommandLine wrong(const QString& what) {
    CommandLine c;
    c.action = CommandLine::Action::Wrong;
    c.error = QStringLiteral("象棋: %1 (象棋 --help)").arg(what).toStdString();
    return c;
}

// Qt's own options (QGuiApplication takes them out of the command line itself), with one dash
// or two: those followed by a value, and those that stand alone.
const QSet<QString>& qtOptionsWithValue() {
    // Built on the first call and kept, so the returned reference stays valid. The names stand
    // without dashes, as optionName gives them.
    static const QSet<QString> names = {QStringLiteral("platform"),
                                        QStringLiteral("platformpluginpath"),
                                        QStringLiteral("platformtheme"),
                                        QStringLiteral("plugin"),
                                        QStringLiteral("qwindowgeometry"),
                                        QStringLiteral("qwindowicon"),
                                        QStringLiteral("qwindowtitle"),
                                        QStringLiteral("session"),
                                        QStringLiteral("style"),
                                        QStringLiteral("stylesheet"),
                                        QStringLiteral("display"),
                                        QStringLiteral("geometry"),
                                        QStringLiteral("name"),
                                        QStringLiteral("title"),
                                        QStringLiteral("visual")};
    return names;
}
const QSet<QString>& qtFlags() {
    static const QSet<QString> names = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                        QStringLiteral("sync"), QStringLiteral("nograb"),
                                        QStringLiteral("dograb")};
    return names;
}

// Two dashes are tried first, since "--style" also starts with one and would come out as "-style".
// A plain word gives an empty string, which is in neither Qt set, so parse keeps it.
QString optionName(const QString& argument) {
    if (argument.startsWith(QLatin1String("--"))) {
        return argument.mid(2);
    }
    return argument.startsWith(QLatin1Char('-')) ? argument.mid(1) : QString();
}

// --join ADDRESS[:PORT] --code CODE. An IPv6 address with a port is written in brackets.
CommandLine join(const QStringList& own, quint16 defaultPort) {
    // own[0] is --join itself, hence four entries in a fixed order. The size is tested first
    // because own[2] may not exist.
    if (own.size() != 4 || own[2] != QLatin1String("--code")) {
        return wrong(QStringLiteral("--join takes ADDRESS[:PORT] --code CODE"));
    }
    CommandLine c;
    c.action = CommandLine::Action::Join;
    c.code = own[3];
    QString why;
    const std::optional<CommandLine::HostPort> address =
        CommandLine::parseAddress(own[1], defaultPort, &why);
    if (!address) {
        // parseAddress fills why whenever it returns nothing, so the message is never blank here.
        return wrong(why);
    }
    if (c.code.isEmpty() || c.code.size() > 16) {
        return wrong(QStringLiteral("not a join code: %1").arg(c.code));
    }
    c.host = address->host;
    c.port = address->port;
    return c;
}

} // namespace

std::optional<CommandLine::HostPort> CommandLine::parseAddress(const QString& text,
                                                               quint16 defaultPort, QString* why) {
    const auto fail = [why](const QString& what) {
        if (why) {
            *why = what;
        }
        return std::nullopt;
    };
    HostPort made{.host = text, .port = defaultPort};
    // A reference into the result: cutting the text down below changes made.host directly.
    QString& address = made.host;
    if (address.startsWith(QLatin1Char('['))) {
        // For "[::1]:4000" close is 4, rest is ":4000", the address becomes "::1" and the port
        // 4000. With "[::1]" rest is empty and the default port stays. rest must be taken before
        // the address is cut.
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        if (close < 0) {
            return fail(QStringLiteral("not an address: %1").arg(address));
        }
        const QString rest = address.mid(close + 1);
        address = address.mid(1, close - 1);
        if (!rest.isEmpty() && (!rest.startsWith(QLatin1Char(':')) ||
                                !portOf(rest.mid(1), made.port) || made.port == 0)) {
            return fail(QStringLiteral("not a port: %1").arg(rest.mid(1)));
        }
    } else if (address.count(QLatin1Char(':')) == 1) {
        // Exactly one colon parts host and port, as in "host:4000". Text with more colons and no
        // brackets, such as "fe80::1", skips this branch and is taken whole, with the default
        // port.
        const qsizetype colon = address.indexOf(QLatin1Char(':'));
        if (!portOf(address.mid(colon + 1), made.port) || made.port == 0) {
            return fail(QStringLiteral("not a port: %1").arg(address.mid(colon + 1)));
        }
        address = address.left(colon);
    }
    // Checked after the cutting, so "[]" and ":4000" end here as well as an empty text.
    if (address.isEmpty()) {
        return fail(QStringLiteral("--join needs an address"));
    }
    return made;
}

CommandLine CommandLine::parse(const QStringList& arguments, quint16 defaultPort) {
    // Qt's options are left to Qt, wherever they stand; the rest is this program's.
    QStringList own;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString name = optionName(arguments[i]);
        // Skips the option together with its value: "-platform offscreen --serve 5000" leaves
        // "--serve" and "5000". When such an option stands last, with no value, it stays in own
        // and is reported as unknown if nothing precedes it.
        if (qtOptionsWithValue().contains(name) && i + 1 < arguments.size()) {
            ++i;
        } else if (!qtFlags().contains(name)) {
            own << arguments[i];
        }
    }
    CommandLine c;
    // The untouched record means Play, with port 0.
    if (own.isEmpty()) {
        return c;
    }
    const QString& first = own.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        if (own.size() > 1) {
            return wrong(QStringLiteral("--help takes nothing after it"));
        }
        c.action = Action::Help;
        return c;
    }
    if (first == QLatin1String("--serve") || first == QLatin1String("--host")) {
        c.action = first == QLatin1String("--serve") ? Action::Serve : Action::Host;
        // Set before own[1] is read, so that --serve or --host alone keeps the default.
        c.port = defaultPort;
        if (own.size() > 2) {
            return wrong(QStringLiteral("%1 takes one port at most").arg(first));
        }
        if (own.size() == 2 && !portOf(own[1], c.port)) {
            return wrong(QStringLiteral("not a port: %1").arg(own[1]));
        }
        return c;
    }
    if (first == QLatin1String("--join")) {
        return join(own, defaultPort);
    }
    return wrong(QStringLiteral("unknown option: %1").arg(first));
}

std::string CommandLine::helpText(quint16 defaultPort) {
    // A single arg call is enough: it replaces each %1 in the text, not just the first.
    return QStringLiteral(
               "用法 Usage: 象棋 [選項 option]\n"
               "\n"
               "  (無選項 none)      開啟遊戲視窗。Opens the game's window.\n"
               "  --serve [埠 PORT]  不開視窗，開一張網路牌桌（預設埠 %1）：印出加入碼與位址，\n"
               "                     加入的人依序坐第 1 到 4 位，空位由電腦來打；SIGTERM 或\n"
               "                     Ctrl+C 結束並通知加入的人。\n"
               "                     Opens a network table without a window (port %1 by default):\n"
               "                     prints the join code and the addresses; joiners take seats 1\n"
               "                     to 4 in the order they join, the computer plays the empty\n"
               "                     seats; SIGTERM or Ctrl+C end it and tell the joiners.\n"
               "  --host [埠 PORT]   開啟遊戲視窗並開一張網路牌桌（預設埠 %1）：你坐第 1 位，\n"
               "                     加入的人依序坐第 2 到 4 位；加入碼印在標準輸出，也在\n"
               "                     「網路對局」視窗裡。\n"
               "                     Opens the game's window with a network table (port %1 by\n"
               "                     default): you take seat 1, joiners seats 2 to 4; the join\n"
               "                     code is printed and shown in the 網路對局 window.\n"
               "  --join 位址 ADDRESS[:埠 PORT] --code 加入碼 CODE\n"
               "                     開啟遊戲視窗，用加入碼坐上別人開的牌桌（預設埠 %1）。\n"
               "                     Opens the game's window at a table someone else hosts, with\n"
               "                     its join code (port %1 by default).\n"
               "  --help, -h         顯示這段說明。Shows this help.\n"
               "\n"
               "Qt 的選項（如 -platform）照常有效。Qt's own options (such as -platform) work as "
               "always.\n")
        .arg(defaultPort)
        .toStdString();
}
