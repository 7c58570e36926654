/*
 * Runs the display check against a table of simulated program starts, then tries the real probes
 * on a live Unix socket. Each row supplies an environment, arguments and the addresses that
 * answer. The parameterised test wraps them in a display::System whose callbacks read the row
 * instead of the machine. It compares the list of platform plugins first, then whether a message
 * comes back and how it is worded. The last test takes its System from realSystem() and opens a
 * listening socket in a temporary folder.
 */
#include "common/display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Env = std::map<std::string, std::string>;

// One start of a program: its environment and arguments, which displays answer, and what the
// check must make of it.
struct Case {
    // Also becomes the test's name after other characters than letters and digits turn into '_',
    // so two rows must still differ after that replacement: gtest rejects duplicate names.
    const char* name;
    // A variable left out of the map reads as unset, one mapped to "" as set but empty. For
    // WAYLAND_DISPLAY the two differ: unset leads to "/run/user/1000/wayland-0", empty to
    // "/run/user/1000/".
    Env env;
    // Holds what follows the program name; the test puts argv[0] in front. Rows use designated
    // initialisers, which must follow the order of these members, so moving a member means
    // reordering the rows.
    std::vector<std::string> args = {};
    // The X display name and the Wayland socket path that accept a connection.
    std::string xUp = {};
    // Compared as a whole string with the path the check builds, so a row gives the full path:
    // "w-1" under kRun is "/run/user/1000/w-1", while the absolute "/tmp/w" stands as it is.
    std::string waylandUp = {};
    // The platforms Qt tries, in order.
    std::vector<std::string> plugins;
    // Whether the program goes on to Qt; if not, what its line names (English part).
    bool goesOn;
    // Stays empty when goesOn is true, as there is no message to search. Otherwise it is matched
    // exactly, brackets included, with several attempts joined by ", " in the order of the
    // plugins.
    std::string names = {};
};

// Must stay in this file, ahead of kCases: the rows copy it while the table is initialised, and
// only within one file does the order of definition settle which object is constructed first.
const std::string kRun = "/run/user/1000";

// clang-format off
const Case kCases[] = {
    {.name = "nothing set", .env = {}, .plugins = {"xcb"}, .goesOn = false, .names = "(DISPLAY is not set)"},
    {.name = "no X server", .env = {{"DISPLAY", ":999"}}, .plugins = {"xcb"}, .goesOn = false, .names = "(DISPLAY=\":999\")"},
    {.name = "X server", .env = {{"DISPLAY", ":0"}}, .xUp = ":0", .plugins = {"xcb"}, .goesOn = true},
    {.name = "empty DISPLAY", .env = {{"DISPLAY", ""}}, .xUp = "", .plugins = {"xcb"}, .goesOn = false, .names = "(DISPLAY is not set)"},
    {.name = "-display argument", .env = {}, .args = {"-display", ":5"}, .xUp = ":5", .plugins = {"xcb"}, .goesOn = true},
    {.name = "--display argument first", .env = {{"DISPLAY", ":0"}}, .args = {"--display", ":7"}, .xUp = ":0", .plugins = {"xcb"}, .goesOn = false, .names = "(-display \":7\")"},
    {.name = "offscreen, no display", .env = {{"QT_QPA_PLATFORM", "offscreen"}}, .plugins = {"offscreen"}, .goesOn = true},
    {.name = "offscreen with options", .env = {{"QT_QPA_PLATFORM", "offscreen:configfile=/tmp/s.json"}}, .plugins = {"offscreen"}, .goesOn = true},
    {.name = "minimal", .env = {{"QT_QPA_PLATFORM", "minimal"}, {"DISPLAY", ":999"}}, .plugins = {"minimal"}, .goesOn = true},
    {.name = "-platform offscreen wins", .env = {{"QT_QPA_PLATFORM", "xcb"}}, .args = {"-platform", "offscreen"}, .plugins = {"offscreen"}, .goesOn = true},
    {.name = "--platform xcb wins", .env = {{"QT_QPA_PLATFORM", "offscreen"}}, .args = {"--platform", "xcb"}, .plugins = {"xcb"}, .goesOn = false, .names = "(DISPLAY is not set)"},
    {.name = "upper-case xcb with options", .env = {{"QT_QPA_PLATFORM", "XCB:nothing"}, {"DISPLAY", ":1"}}, .xUp = ":1", .plugins = {"xcb"}, .goesOn = true},
    {.name = "Wayland asked for", .env = {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", kRun}}, .waylandUp = kRun + "/wayland-0", .plugins = {"wayland"}, .goesOn = true},
    {.name = "Wayland named display", .env = {{"QT_QPA_PLATFORM", "wayland-egl"}, {"XDG_RUNTIME_DIR", kRun}, {"WAYLAND_DISPLAY", "w-1"}}, .waylandUp = kRun + "/w-1", .plugins = {"wayland-egl"}, .goesOn = true},
    {.name = "Wayland absolute path", .env = {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "/tmp/w"}}, .waylandUp = "/tmp/w", .plugins = {"wayland"}, .goesOn = true},
    {.name = "Wayland handed a socket", .env = {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "3"}}, .plugins = {"wayland"}, .goesOn = true},
    {.name = "Wayland asked for, none runs", .env = {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", kRun}, {"DISPLAY", ":0"}}, .xUp = ":0", .plugins = {"wayland"}, .goesOn = false, .names = "(Wayland \"/run/user/1000/wayland-0\")"},
    {.name = "Wayland without runtime folder", .env = {{"QT_QPA_PLATFORM", "wayland"}}, .plugins = {"wayland"}, .goesOn = false, .names = "(XDG_RUNTIME_DIR is not set, so no Wayland \"wayland-0\")"},
    {.name = "Wayland then X, X answers", .env = {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}, {"XDG_RUNTIME_DIR", kRun}}, .xUp = ":0", .plugins = {"wayland", "xcb"}, .goesOn = true},
    {.name = "Wayland session", .env = {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", kRun}, {"WAYLAND_DISPLAY", "wayland-1"}}, .waylandUp = kRun + "/wayland-1", .plugins = {"wayland", "xcb"}, .goesOn = true},
    {.name = "Wayland session falls back to X", .env = {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", kRun}, {"DISPLAY", ":0"}}, .xUp = ":0", .plugins = {"wayland", "xcb"}, .goesOn = true},
    {.name = "Wayland session, nothing answers", .env = {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", kRun}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":999"}}, .plugins = {"wayland", "xcb"}, .goesOn = false, .names = "(Wayland \"/run/user/1000/wayland-1\", DISPLAY=\":999\")"},
    {.name = "GNOME's Wayland session", .env = {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"XDG_RUNTIME_DIR", kRun}}, .waylandUp = kRun + "/wayland-0", .plugins = {"wayland", "xcb"}, .goesOn = true},
    {.name = "Wayland display outside a Wayland session", .env = {{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", kRun}}, .waylandUp = kRun + "/wayland-1", .plugins = {"wayland", "xcb"}, .goesOn = true},
    {.name = "X11 session with a Wayland display", .env = {{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", kRun}, {"DISPLAY", ":0"}}, .xUp = ":0", .plugins = {"wayland", "xcb"}, .goesOn = true},
    {.name = "empty WAYLAND_DISPLAY is no wayland-0", .env = {{"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", kRun}, {"DISPLAY", ":999"}}, .waylandUp = kRun + "/wayland-0", .plugins = {"wayland", "xcb"}, .goesOn = false, .names = "(Wayland \"/run/user/1000/\", DISPLAY=\":999\")"},
    {.name = "X11 session", .env = {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, .xUp = ":0", .plugins = {"xcb"}, .goesOn = true},
    {.name = "tty session", .env = {{"XDG_SESSION_TYPE", "tty"}}, .plugins = {"xcb"}, .goesOn = false, .names = "(DISPLAY is not set)"},
    {.name = "X or offscreen", .env = {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, .plugins = {"xcb", "offscreen"}, .goesOn = true},
};
// clang-format on

class DisplayCheck : public testing::TestWithParam<Case> {};

// Traced for "Wayland session falls back to X": the session type gives {wayland, xcb}, nothing
// answers at /run/user/1000/wayland-0, ":0" does answer, so no message is returned and goesOn
// holds.
TEST_P(DisplayCheck, FollowsQtsChoiceOfPlatform) {
    const Case& c = GetParam();
    // reachX11 tests for null first because comparing a null pointer with a std::string is
    // undefined. In the row "empty DISPLAY" xUp is "" as well, so this probe would accept an empty
    // name; the row passes only if the check turns that name down itself.
    display::System system{
        .getEnv = [&c](const char* name) -> const char* {
            // Behaves like getenv: null for an absent variable, otherwise a pointer into the row's
            // own string, which stays valid because the row is never changed.
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        },
        .reachX11 = [&c](const char* name) { return name && name == c.xUp; },
        .reachWayland = [&c](const std::string& path) { return path == c.waylandUp; },
    };
    // The message must begin with 象棋 alone, so the check has to cut the folders off argv[0] and
    // keep the UTF-8 bytes whole.
    std::vector<std::string> words = {"/usr/lib/velmora/象棋"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // Points into the strings of `words`, so `words` must be complete before the loop and left
    // alone after it; a later insertion could move the strings and leave these pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // Ends the array with a null pointer, as main's argv does. argc is counted from `words` and
    // leaves it out: "-display :5" gives argc 3 and four entries.
    argv.push_back(nullptr);
    const int argc = int(words.size());

    EXPECT_EQ(display::platformPlugins(system, argc, argv.data()), c.plugins);
    const std::optional<std::string> message = display::noDisplayMessage(system, argc, argv.data());
    // An empty optional means the program goes on. A mismatch ends the row here and prints the
    // unexpected message, if there is one.
    ASSERT_EQ(!message, c.goesOn) << message.value_or("");
    if (message) {
        // One line, in Chinese and English, naming the program and what was tried.
        EXPECT_EQ(message->find('\n'), std::string::npos);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(message->rfind("象棋：連不上任何顯示畫面（", 0), 0u) << *message;
        EXPECT_NE(
            message->find("象棋: cannot reach a display " + c.names + ", so no window can open."),
            std::string::npos)
            << *message;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, DisplayCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// The real probes: a listening Unix socket counts as a compositor, a missing one does not; an X
// display that nobody serves cannot be reached.
TEST(RealSystem, ReachesWhatListens) {
    const display::System system = display::realSystem();
    // Has to be a writable array, since mkdtemp replaces the X's in place. The unique folder keeps
    // runs at the same time apart, and its short path fits into sun_path.
    char folder[] = "/tmp/display-check-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/wayland-test";
    EXPECT_FALSE(system.reachWayland(path));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // bind creates the socket file, but a connection is refused until listen is called. No accept
    // is needed: the kernel completes a connection while it waits in the backlog.
    ASSERT_EQ(::listen(fd, 1), 0);
    EXPECT_TRUE(system.reachWayland(path));
    ::close(fd);
    ::unlink(path.c_str());
    ::rmdir(folder);

    // Far above any display a test machine runs.
    EXPECT_FALSE(system.reachX11(":60999"));
    // Xlib takes an empty name to mean $DISPLAY, so on a desktop this holds only if the probe
    // refuses the empty name.
    EXPECT_FALSE(system.reachX11(""));
}

} // namespace
