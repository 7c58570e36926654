// 象棋: four-seat chess mahjong against three computer seats.
#include "common/program_main.h"
#include "common/random_stream.h"
#include "common/startup_trace.h"
#include "mahjong/app/mainform.h"

int main(int argc, char* argv[]) {
    return program_main::Run(
        argc, argv, {.desktopFileName = "org.velmora.Xiangqi", .faces = {fonts::Face::Ming}},
        // The one random stream of the run, seeded once: every shuffle and every computer's
        // random discard draws from it.
        [] { return std::make_unique<MainForm>(RandomStream::FromEntropy()); },
        [](QWidget& form) {
            static_cast<MainForm&>(form).DealRound();
            startup_trace::Mark("round dealt");
        });
}
