#pragma once

#include <array>
#include <string_view>

// How strongly the computer seats play. Normal is the simple computer (WantsDiscard and
// ChooseDiscard); Advanced and Expert decide from everything their seat has seen.
enum class ComputerLevel { Normal, Advanced, Expert };

inline constexpr std::array<ComputerLevel, 3> kComputerLevels = {
    ComputerLevel::Normal, ComputerLevel::Advanced, ComputerLevel::Expert};

// The level's name as the menu and the evaluation print it (UTF-8): 普通, 進階, 高手.
constexpr std::string_view levelName(ComputerLevel level) {
    switch (level) {
    case ComputerLevel::Normal:
        return "普通";
    case ComputerLevel::Advanced:
        return "進階";
    case ComputerLevel::Expert:
        return "高手";
    }
    return {};
}
