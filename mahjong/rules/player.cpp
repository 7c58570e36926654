#include "mahjong/rules/player.h"

Players::Players() {
    struct Defaults {
        std::int16_t drawX, drawY, bannerX, bannerY;
        const char* name;
    };
    static constexpr std::array<Defaults, kSeats> defaults = {{
        {394, 420, 255, 345, kHumanName},
        {0, 0, 450, 210, kComputerNames[0]},
        {190, 5, 255, 80, kComputerNames[1]},
        {0, 0, 56, 210, kComputerNames[2]},
    }};
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        PlayerRecord& p = seats_[i];
        p.DrawX = defaults[i].drawX;
        p.DrawY = defaults[i].drawY;
        p.BannerX = defaults[i].bannerX;
        p.BannerY = defaults[i].bannerY;
        p.Name = defaults[i].name;
    }
}
