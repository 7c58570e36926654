#include "mahjong/app/command_line.h"

namespace {

bool portOf(const QString& text, quint16& port) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535) {
        return false;
    }
    port = static_cast<quint16>(value);
    return true;
}

CommandLine wrong(const QString& what) {
    CommandLine c;
    c.action = CommandLine::Action::Wrong;
    c.error = QStringLiteral("象棋: %1 (象棋 --help)").arg(what).toStdString();
    return c;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments, quint16 defaultPort) {
    CommandLine c;
    if (arguments.isEmpty()) {
        return c;
    }
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        if (arguments.size() > 1) {
            return wrong(QStringLiteral("--help takes nothing after it"));
        }
        c.action = Action::Help;
        return c;
    }
    if (first == QLatin1String("--serve")) {
        c.action = Action::Serve;
        c.port = defaultPort;
        if (arguments.size() > 2) {
            return wrong(QStringLiteral("--serve takes one port at most"));
        }
        if (arguments.size() == 2 && !portOf(arguments[1], c.port)) {
            return wrong(QStringLiteral("not a port: %1").arg(arguments[1]));
        }
        return c;
    }
    return wrong(QStringLiteral("unknown option: %1").arg(first));
}

std::string CommandLine::helpText(quint16 defaultPort) {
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
               "  --help, -h         顯示這段說明。Shows this help.\n")
        .arg(defaultPort)
        .toStdString();
}
