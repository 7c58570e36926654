#pragma once

#include <thread>

namespace fonts {

// Reads fontconfig's configuration and font caches on a thread of its own. Qt's font database
// needs them before the first text is measured, on the main thread and after the application
// has connected to the display; made at the start of main(), this lets the two overlap.
// fontconfig is thread-safe: a caller that gets there first does the work itself.
class ConfigPreload {
public:
    ConfigPreload();
    ~ConfigPreload();
    ConfigPreload(const ConfigPreload&) = delete;
    ConfigPreload& operator=(const ConfigPreload&) = delete;

    // Waits until the configuration is loaded.
    void wait();

private:
    std::thread thread_;
};

} // namespace fonts
