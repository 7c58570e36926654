// What 象棋 makes of its command line: its own options, Qt's options left to Qt, and every wrong
// form refused with one line.
#include "mahjong/app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

// One command line and what parsing it must give. The rows use designated initialisers, which have
// to follow the order of declaration, so a new field goes where no existing row would name its
// fields out of order. A field that a row leaves out keeps its default here.
struct Case {
    const char* name;
    QStringList arguments;
    Action action;
    // Compared for Serve, Host and Join only. There 0 is a real expectation, not "don't care":
    // "--serve 0" must give port 0, while a bare "--serve" row has to spell out 47321.
    quint16 port = 0;
    // A part of the message, compared for Wrong rows only. The empty default is found in every
    // string, so a Wrong row without it would accept any message.
    const char* errorHas = "";
    // Compared whole, and for Join rows only, as is the code. The brackets around an IPv6 address
    // are not part of it: "[::1]:6000" gives host "::1" and port 6000, while "fe80::1" is all host
    // and leaves the port at the default.
    const char* host = "";
    const char* code = "";
};

TEST(CommandLine, EachFormIsReadOrRefused) {
    // The arguments come without the program's name. Several rows sit on a limit: 65536 is one
    // more than a quint16 holds, and port 0 is accepted after --serve but refused after --join.
    const Case rows[] = {
        {.name = "nothing", .arguments = {}, .action = Action::Play},
        {.name = "a Qt option", .arguments = {"-platform", "offscreen"}, .action = Action::Play},
        {.name = "Qt options with two dashes",
         .arguments = {"--style", "Fusion", "--reverse"},
         .action = Action::Play},
        {.name = "serve", .arguments = {"--serve"}, .action = Action::Serve, .port = 47321},
        {.name = "serve on a port",
         .arguments = {"--serve", "5000"},
         .action = Action::Serve,
         .port = 5000},
        {.name = "serve on any port",
         .arguments = {"--serve", "0"},
         .action = Action::Serve,
         .port = 0},
        {.name = "host", .arguments = {"--host"}, .action = Action::Host, .port = 47321},
        {.name = "host on a port",
         .arguments = {"--host", "6001"},
         .action = Action::Host,
         .port = 6001},
        {.name = "serve beside a Qt option",
         .arguments = {"-platform", "offscreen", "--serve", "7"},
         .action = Action::Serve,
         .port = 7},
        {.name = "join",
         .arguments = {"--join", "127.0.0.5", "--code", "4F7K2Q"},
         .action = Action::Join,
         .port = 47321,
         .host = "127.0.0.5",
         .code = "4F7K2Q"},
        {.name = "join on a port",
         .arguments = {"--join", "table.lan:5000", "--code", "ABC123"},
         .action = Action::Join,
         .port = 5000,
         .host = "table.lan",
         .code = "ABC123"},
        {.name = "join an IPv6 address",
         .arguments = {"--join", "fe80::1", "--code", "ABC123"},
         .action = Action::Join,
         .port = 47321,
         .host = "fe80::1",
         .code = "ABC123"},
        {.name = "join an IPv6 address on a port",
         .arguments = {"--join", "[::1]:6000", "--code", "ABC123"},
         .action = Action::Join,
         .port = 6000,
         .host = "::1",
         .code = "ABC123"},
        {.name = "join beside a Qt option",
         .arguments = {"--join", "h", "-platform", "offscreen", "--code", "C0DE"},
         .action = Action::Join,
         .port = 47321,
         .host = "h",
         .code = "C0DE"},
        {.name = "help", .arguments = {"--help"}, .action = Action::Help},
        {.name = "short help", .arguments = {"-h"}, .action = Action::Help},
        {.name = "unknown",
         .arguments = {"--fly"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "unknown option: --fly"},
        {.name = "a word",
         .arguments = {"play"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "unknown option: play"},
        {.name = "no port",
         .arguments = {"--serve", "x"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "not a port: x"},
        {.name = "port too large",
         .arguments = {"--serve", "65536"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "not a port"},
        {.name = "two ports",
         .arguments = {"--serve", "1", "2"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "one port"},
        {.name = "host on two ports",
         .arguments = {"--host", "1", "2"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "--host takes one port"},
        {.name = "host on no port",
         .arguments = {"--host", "-1"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "not a port: -1"},
        {.name = "join without a code",
         .arguments = {"--join", "h"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "--join takes"},
        {.name = "join on no port",
         .arguments = {"--join", "h:x", "--code", "C"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "not a port: x"},
        {.name = "join on port 0",
         .arguments = {"--join", "h:0", "--code", "C"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "not a port: 0"},
        {.name = "join an empty address",
         .arguments = {"--join", ":5000", "--code", "C"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "needs an address"},
        {.name = "join with an empty code",
         .arguments = {"--join", "h", "--code", ""},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "not a join code"},
        {.name = "help and more",
         .arguments = {"--help", "--serve"},
         .action = Action::Wrong,
         .port = 0,
         .errorHas = "--help"},
    };
    for (const Case& row : rows) {
        // The second argument is the port used when the command line names none. The rows without
        // a port of their own expect this same number, so the two change together.
        const CommandLine c = CommandLine::parse(row.arguments, 47321);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the streamed
        // name tells which row it was.
        EXPECT_EQ(c.action, row.action) << row.name;
        // Play, Help and Wrong promise nothing about the port, so the 0 written in the Wrong rows
        // is never compared.
        if (row.action == Action::Serve || row.action == Action::Host ||
            row.action == Action::Join) {
            EXPECT_EQ(c.port, row.port) << row.name;
        }
        if (row.action == Action::Join) {
            EXPECT_EQ(c.host.toStdString(), row.host) << row.name;
            EXPECT_EQ(c.code.toStdString(), row.code) << row.name;
        }
        if (row.action == Action::Wrong) {
            EXPECT_NE(c.error.find(row.errorHas), std::string::npos) << row.name << ": " << c.error;
            // A line break anywhere fails the row, even one at the very end of the message.
            EXPECT_EQ(c.error.find('\n'), std::string::npos) << row.name;
        }
    }
}

// Looks for key words only, so the wording and order of the text may change freely as long as
// these stay.
TEST(CommandLine, TheHelpIsInBothLanguages) {
    // The port is passed in, and finding "47321" below shows that the text names the port it was
    // given.
    const std::string help = CommandLine::helpText(47321);
    for (const char* word : {"--serve", "--host", "--join", "--code", "--help", "47321", "用法",
                             "Usage", "加入碼", "join code"}) {
        // The search is by bytes and minds case: "Usage" does not match "usage", and the Chinese
        // words match only if both sources are encoded alike.
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

} // namespace
