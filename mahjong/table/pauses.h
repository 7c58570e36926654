#pragma once

#include <chrono>

// How long the round waits before its next step, so the human can follow the play.
namespace pauses {

// Between two moves of a computer seat: after a take, after its fifth piece is shown, after the
// fifth piece is put away and after its discard is painted.
inline constexpr std::chrono::milliseconds kMove{200};
// Between the end of a round (banners and revealed hands) and the leaderboard.
inline constexpr std::chrono::milliseconds kRoundEnd{600};
// No wait at all: the window serves what is pending (the human's new piece is shown) before the
// hand is judged.
inline constexpr std::chrono::milliseconds kEventTurn{0};

} // namespace pauses
