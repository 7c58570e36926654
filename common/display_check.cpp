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

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Env(const System& system, const char* name) {
    const char* value = system.getEnv(name);
    return value ? value : "";
}

// The value after the last `option` (or its double-dash spelling) on the command line.
const char* ArgumentValue(int argc, char* argv[], const char* option) {
    const char* value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg && arg[0] == '-' && arg[1] == '-') {
            ++arg;
        }
        if (arg && std::strcmp(arg, option) == 0) {
            value = argv[++i];
        }
    }
    return value;
}

bool IsX11(const std::string& plugin) {
    return plugin == "xcb";
}

bool IsWayland(const std::string& plugin) {
    // wayland, wayland-egl, wayland-xcomposite-glx, ...
    return plugin.rfind("wayland", 0) == 0;
}

// A displayed value, quoted as a shell would show it.
std::string Quoted(const std::string& value) {
    return "\"" + value + "\"";
}

// What was tried, in Chinese and in English.
struct Attempt {
    std::string chinese;
    std::string english;
};

Attempt TryX11(const System& system, int argc, char* argv[], bool& reached) {
    // The xcb platform takes -display before $DISPLAY.
    const char* argument = ArgumentValue(argc, argv, "-display");
    const char* display = argument ? argument : system.getEnv("DISPLAY");
    if (!display || !*display) {
        reached = false;
        return {"沒有設定 DISPLAY", "DISPLAY is not set"};
    }
    reached = system.reachX11(display);
    const std::string shown = (argument ? "-display " : "DISPLAY=") + Quoted(display);
    return {shown, shown};
}

Attempt TryWayland(const System& system, bool& reached) {
    reached = false;
    // A socket handed down by whoever started us: nothing to look up.
    if (!Env(system, "WAYLAND_SOCKET").empty()) {
        reached = true;
        return {};
    }
    // As libwayland reads it: unset means wayland-0, an empty name stays empty.
    const char* display = system.getEnv("WAYLAND_DISPLAY");
    const std::string name = display ? display : "wayland-0";
    std::string path = name;
    if (name.empty() || name.front() != '/') {
        const std::string runtime = Env(system, "XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return {"沒有設定 XDG_RUNTIME_DIR，找不到 Wayland " + Quoted(name),
                    "XDG_RUNTIME_DIR is not set, so no Wayland " + Quoted(name)};
        }
        path = runtime + "/" + name;
    }
    reached = system.reachWayland(path);
    return {"Wayland " + Quoted(path), "Wayland " + Quoted(path)};
}

bool ReachX11(const char* displayName) {
    xcb_connection_t* connection = xcb_connect(displayName, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool ReachWayland(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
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

std::string ProgramName(int argc, char* argv[]) {
    if (argc < 1 || !argv[0] || !*argv[0]) {
        return "velmora";
    }
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

} // namespace

std::vector<std::string> PlatformPlugins(const System& system, int argc, char* argv[]) {
    // Qt's order, as the Qt 6 of Debian 12 works it out (measured): a Wayland display or
    // session puts wayland first, before xcb; a desktop name changes nothing.
    const bool hasWayland =
        system.getEnv("WAYLAND_DISPLAY") != nullptr || Env(system, "XDG_SESSION_TYPE") == "wayland";
    std::string names = hasWayland ? "wayland;xcb" : "xcb";
    if (const std::string fromEnv = Env(system, "QT_QPA_PLATFORM"); !fromEnv.empty()) {
        names = fromEnv;
    }
    if (const char* fromArgument = ArgumentValue(argc, argv, "-platform")) {
        names = fromArgument;
    }

    std::vector<std::string> plugins;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(';', start), names.size());
        const std::string entry = names.substr(start, end - start);
        // "name:option=value:...": the options are the plugin's own.
        plugins.push_back(Lower(entry.substr(0, entry.find(':'))));
        start = end + 1;
    }
    return plugins;
}

std::optional<std::string> NoDisplayMessage(const System& system, int argc, char* argv[]) {
    const std::vector<std::string> plugins = PlatformPlugins(system, argc, argv);
    const bool allNeedDisplay = std::all_of(plugins.begin(), plugins.end(),
                                            [](const auto& p) { return IsX11(p) || IsWayland(p); });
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
        if (IsX11(plugin) && !triedX11) {
            triedX11 = true;
            attempt = TryX11(system, argc, argv, reached);
        } else if (IsWayland(plugin) && !triedWayland) {
            triedWayland = true;
            attempt = TryWayland(system, reached);
        } else {
            continue;
        }
        if (reached) {
            return std::nullopt;
        }
        chinese += (chinese.empty() ? "" : "、") + attempt.chinese;
        english += (english.empty() ? "" : ", ") + attempt.english;
    }

    const std::string program = ProgramName(argc, argv);
    return program + "：連不上任何顯示畫面（" + chinese + "），無法開啟視窗。 " + program +
           ": cannot reach a display (" + english + "), so no window can open.";
}

System RealSystem() {
    return {
        .getEnv = [](const char* name) -> const char* { return std::getenv(name); },
        .reachX11 = ReachX11,
        .reachWayland = ReachWayland,
    };
}

bool DisplayReachable(int argc, char* argv[]) {
    const std::optional<std::string> message = NoDisplayMessage(RealSystem(), argc, argv);
    if (!message) {
        return true;
    }
    std::fprintf(stderr, "%s\n", message->c_str());
    return false;
}

} // namespace display
