/*
 * Hands the command line, the program's settings and a maker of its window to program_main::run,
 * whose result is the exit code.
 */
#include "common/program_main.h"
#include "rulesviewer/rules_window.h"

int main(int argc, char* argv[]) {
    return program_main::run(argc, argv,
                             {.desktopFileName = "org.velmora.Lorvex",
                              .faces = {fonts::Face::Kai, fonts::Face::Ming},
                              .appIcon = "rulesviewer"},
                             [] { return std::make_unique<RulesWindow>(); });
}
