/*
 * Starts the launcher: main owns the starter and gives run a factory for the window, which keeps a
 * reference to that starter and must not outlive it.
 */
#include "common/program_main.h"
#include "launcher/launcher_window.h"
#include "launcher/program_starter.h"

int main(int argc, char* argv[]) {
    DetachedProgramStarter starter;
    return program_main::run(argc, argv,
                             {.desktopFileName = "org.velmora.Portavo",
                              .faces = {fonts::Face::Kai, fonts::Face::Ming},
                              .appIcon = "launcher"},
                             [&starter] { return std::make_unique<LauncherWindow>(starter); });
}
