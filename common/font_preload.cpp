/*
 * Runs FcInit() on a worker thread that is joined once, by wait() or else by the destructor,
 * because destroying a joinable std::thread terminates the program.
 */
#include "common/font_preload.h"

#include <fontconfig/fontconfig.h>

namespace fonts {

ConfigPreload::ConfigPreload() : thread_([] { FcInit(); }) {}

ConfigPreload::~ConfigPreload() {
    wait();
}

void ConfigPreload::wait() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace fonts
