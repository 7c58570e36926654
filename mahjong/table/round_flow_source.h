#pragma once

#include "mahjong/state/game_state.h"
#include "mahjong/table/table_source.h"

class RoundFlow;

// This window's own round flow as a table source (the single-player table, and the host's): its
// seats are the screen's places as they are.
class RoundFlowSource : public TableSource {
    Q_OBJECT

public:
    RoundFlowSource(const GameState& state, RoundFlow& flow, QObject* parent = nullptr);

    const TableContents& contents() const override;
    Due due() const override;
    bool takeAllowed() const override;
    int turnSeat() const override;
    bool discard(int slot) override;

private:
    const GameState& state_;
    RoundFlow& flow_;
};
