/*
 * Fills the four seat records with their table places and default names; everything else keeps the
 * record's own defaults.
 */
#include "mahjong/rules/player.h"

Players::Players(const std::array<SeatPlaces, kSeats>& places) {
    // Element 0 is seat 1, the human.
    static constexpr std::array<const char*, kSeats> names = {kHumanName, kComputerNames[0],
                                                              kComputerNames[1], kComputerNames[2]};
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        PlayerRecord& p = seats_[i];
        p.DrawX = places[i].DrawX;
        p.DrawY = places[i].DrawY;
        p.BannerX = places[i].BannerX;
        p.BannerY = places[i].BannerY;
        p.Name = names[i];
    }
}
