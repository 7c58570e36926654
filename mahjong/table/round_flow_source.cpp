/*
 * Adapts the local round flow to the table source interface. The flow's signals are passed on as
 * the source's own, and queries are answered at the moment of asking, with nothing cached. Only
 * due() also reads the game state: HumanMayDiscard is tested first, so it wins over drawShown() if
 * both hold.
 */
#include "mahjong/table/round_flow_source.h"

#include "mahjong/table/round_flow.h"

RoundFlowSource::RoundFlowSource(const GameState& state, RoundFlow& flow, QObject* parent)
    : TableSource(parent), state_(state), flow_(flow) {
    connect(&flow_, &RoundFlow::tableChanged, this, &TableSource::tableChanged);
    connect(&flow_, &RoundFlow::logCleared, this, &TableSource::logCleared);
    connect(&flow_, &RoundFlow::lineLogged, this, &TableSource::lineLogged);
    connect(&flow_, &RoundFlow::leaderboardRequested, this, &TableSource::roundClosing);
}

const TableContents& RoundFlowSource::contents() const {
    return flow_.contents();
}

TableSource::Due RoundFlowSource::due() const {
    // The discard first, as the table has always asked.
    if (state_.HumanMayDiscard) {
        return Due::Discard;
    }
    return flow_.drawShown() ? Due::DrawOrTake : Due::Nothing;
}

bool RoundFlowSource::takeAllowed() const {
    return flow_.takeShown();
}

int RoundFlowSource::turnSeat() const {
    return flow_.turnSeat();
}

bool RoundFlowSource::discard(int slot) {
    return flow_.discardFromSlot(slot);
}
