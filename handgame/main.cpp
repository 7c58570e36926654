/*
 * Hands the shared runner its settings and a factory that builds the window with an entropy-seeded
 * stream.
 */
#include "common/program_main.h"
#include "handgame/hand_window.h"

int main(int argc, char* argv[]) {
    return program_main::run(
        argc, argv, {.desktopFileName = "org.velmora.Caiquan", .faces = {fonts::Face::Ming}},
        [] { return std::make_unique<HandWindow>(RandomStream::fromEntropy()); });
}
