/*
 * Works out which platform plugins Qt would try, then probes their displays in that order until
 * one answers. Everything read from outside goes through the System callbacks, which realSystem()
 * binds to getenv, libxcb and a socket, so the decisions can also run on substitutes.
 * noDisplayMessage() gives up with no message as soon as one plugin needs no display or one probe
 * succeeds. Otherwise it gathers an Attempt for each kind of display and joins them into one
 * bilingual line, which displayReachable() prints.
 */
#include "common/display_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace display {
namespace {

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F are where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Treats an unset variable and an empty one alike; where the two differ, as for WAYLAND_DISPLAY,
// the callers use getEnv directly.
std::string envValue(const System& system, const char* name) {
    const char* value = system.getEnv(name);
    return value ? value : "";
}

// The value after the last `option` (or its double-dash spelling) on the command line.
const char* argumentValue(int argc, char* argv[], const char* option) {
    const char* value = nullptr;
    // Stops one short of the end, so an option without a value after it is ignored. With
    // "-platform xcb --platform offscreen" the result is "offscreen".
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg && arg[0] == '-' && arg[1] == '-') {
            ++arg;
        }
        if (arg && std::strcmp(arg, option) == 0) {
            // Steps over the value as well, so that a value that looks like an option is not
            // matched as one.
            value = argv[++i];
        }
    }
    return value;
}

bool isX11(const std::string& plugin) {
    return plugin == "xcb";
}

bool isWayland(const std::string& plugin) {
    // wayland, wayland-egl, wayland-xcomposite-glx, ...
    return plugin.rfind("wayland", 0) == 0;
}

// A displayed value, quoted as a shell would show it.
std::string quoted(const std::string& value) {
    return "\"" + value + "\"";
}

// What was tried, in Chinese and in English.
struct Attempt {
    std::string chinese;
    std::string english;
};

// Sets `reached` on every path. A -display argument wins even when it is empty; $DISPLAY is not
// consulted then.
Attempt tryX11(const System& system, int argc, char* argv[], bool& reached) {
    // The xcb platform takes -display before $DISPLAY.
    const char* argument = argumentValue(argc, argv, "-display");
    const char* display = argument ? argument : system.getEnv("DISPLAY");
    if (!display || !*display) {
        reached = false;
        return {"沒有設定 DISPLAY", "DISPLAY is not set"};
    }
    reached = system.reachX11(display);
    const std::string shown = (argument ? "-display " : "DISPLAY=") + quoted(display);
    return {shown, shown};
}

Attempt tryWayland(const System& system, bool& reached) {
    reached = false;
    // A socket handed down by whoever started us: nothing to look up.
    if (!envValue(system, "WAYLAND_SOCKET").empty()) {
        reached = true;
        // The empty text is never shown: the caller returns as soon as `reached` is true.
        return {};
    }
    // As libwayland reads it: unset means wayland-0, an empty name stays empty.
    const char* display = system.getEnv("WAYLAND_DISPLAY");
    const std::string name = display ? display : "wayland-0";
    std::string path = name;
    // An absolute name is the socket's path as it stands. Any other is looked up in the runtime
    // directory: "wayland-0" with /run/user/1000 gives /run/user/1000/wayland-0.
    if (name.empty() || name.front() != '/') {
        const std::string runtime = envValue(system, "XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return {"沒有設定 XDG_RUNTIME_DIR，找不到 Wayland " + quoted(name),
                    "XDG_RUNTIME_DIR is not set, so no Wayland " + quoted(name)};
        }
        path = runtime + "/" + name;
    }
    reached = system.reachWayland(path);
    return {"Wayland " + quoted(path), "Wayland " + quoted(path)};
}

bool reachX11(const char* displayName) {
    // xcb_connect() returns a connection object even on failure, so the error has to be asked for,
    // and the object released either way.
    xcb_connection_t* connection = xcb_connect(displayName, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool reachWayland(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, since the copy below includes the terminating null and needs
    // one byte more than the path's size.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool reached =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return reached;
}

std::string programName(int argc, char* argv[]) {
    if (argc < 1 || !argv[0] || !*argv[0]) {
        return "velmora";
    }
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

} // namespace

std::vector<std::string> platformPlugins(const System& system, int argc, char* argv[]) {
    // Qt's order, as the Qt 6 of Debian 12 works it out (measured): a Wayland display or
    // session puts wayland first, before xcb; a desktop name changes nothing.
    const bool hasWayland = system.getEnv("WAYLAND_DISPLAY") != nullptr ||
                            envValue(system, "XDG_SESSION_TYPE") == "wayland";
    std::string names = hasWayland ? "wayland;xcb" : "xcb";
    // Each later source replaces the whole list. An empty variable counts as unset here, but an
    // empty -platform argument does replace what came before.
    if (const std::string fromEnv = envValue(system, "QT_QPA_PLATFORM"); !fromEnv.empty()) {
        names = fromEnv;
    }
    if (const char* fromArgument = argumentValue(argc, argv, "-platform")) {
        names = fromArgument;
    }

    std::vector<std::string> plugins;
    std::size_t start = 0;
    // The <= lets a trailing separator yield a last, empty entry, and makes even an empty string
    // yield one, so the result is never empty. For "wayland;xcb" the pieces end at 7 and 11; start
    // then becomes 12, past the size of 11, and the loop ends.
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(';', start), names.size());
        const std::string entry = names.substr(start, end - start);
        // "name:option=value:...": the options are the plugin's own.
        plugins.push_back(lower(entry.substr(0, entry.find(':'))));
        start = end + 1;
    }
    return plugins;
}

std::optional<std::string> noDisplayMessage(const System& system, int argc, char* argv[]) {
    const std::vector<std::string> plugins = platformPlugins(system, argc, argv);
    // An empty or unknown plugin name counts as needing no display, so one such entry anywhere in
    // the list leaves the matter to Qt without any probe.
    const bool allNeedDisplay = std::all_of(plugins.begin(), plugins.end(),
                                            [](const auto& p) { return isX11(p) || isWayland(p); });
    if (!allNeedDisplay) {
        return std::nullopt;
    }

    std::string chinese;
    std::string english;
    bool triedX11 = false;
    bool triedWayland = false;
    for (const std::string& plugin : plugins) {
        bool reached = false;
        Attempt attempt;
        // Each kind is probed once, whatever its variants: "wayland;wayland-egl" makes a single
        // attempt and appears once in the message.
        if (isX11(plugin) && !triedX11) {
            triedX11 = true;
            attempt = tryX11(system, argc, argv, reached);
        } else if (isWayland(plugin) && !triedWayland) {
            triedWayland = true;
            attempt = tryWayland(system, reached);
        } else {
            continue;
        }
        if (reached) {
            return std::nullopt;
        }
        chinese += (chinese.empty() ? "" : "、") + attempt.chinese;
        english += (english.empty() ? "" : ", ") + attempt.english;
    }

    const std::string program = programName(argc, argv);
    return program + "：連不上任何顯示畫面（" + chinese + "），無法開啟視窗。 " + program +
           ": cannot reach a display (" + english + "), so no window can open.";
}

System realSystem() {
    return {
        .getEnv = [](const char* name) -> const char* { return std::getenv(name); },
        .reachX11 = reachX11,
        .reachWayland = reachWayland,
    };
}

bool displayReachable(int argc, char* argv[]) {
    const std::optional<std::string> message = noDisplayMessage(realSystem(), argc, argv);
    if (!message) {
        return true;
    }
    std::fprintf(stderr, "%s\n", message->c_str());
    return false;
}

} // namespace display
