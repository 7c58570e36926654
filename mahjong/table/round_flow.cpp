#include "mahjong/table/round_flow.h"

#include "common/shown_text.h"
#include "mahjong/computer/decisions.h"
#include "mahjong/rules/hand.h"
#include "mahjong/rules/scoring.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/pauses.h"

#include <utility>

namespace {

using Banner = TableSurface::Banner;
using Edge = TableSurface::Edge;

// The box a fifth place or a discard cell at (x, y) is cleared with.
QRect PlaceBox(int x, int y) {
    return layout::Box(QPoint(x, y), layout::kPlaceReach);
}

QString Piece(PieceCode code) {
    const std::string_view name = PieceName(code);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

RoundFlow::RoundFlow(GameState& state, TableSurface& surface, std::unique_ptr<Pacer> pacer,
                     QObject* parent)
    : QObject(parent), state_(state), surface_(surface), pacer_(std::move(pacer)) {
    if (!pacer_) {
        pacer_ = std::make_unique<TimerPacer>();
    }
    pacer_->setStep([this] { step(); });
}

RoundFlow::~RoundFlow() {
    pacer_->stop();
}

void RoundFlow::schedule(Phase next, std::chrono::milliseconds wait) {
    phase_ = next;
    pacer_->start(wait);
}

void RoundFlow::stop() {
    pacer_->stop();
    phase_ = Phase::Idle;
}

void RoundFlow::step() {
    const Phase current = phase_;
    phase_ = Phase::Idle;
    switch (current) {
    case Phase::Idle:
        break;
    case Phase::HumanDrawn:
        HumanDrawnStep();
        break;
    case Phase::ComputerTakes:
        ComputerTakesStep();
        break;
    case Phase::ComputerDrawn:
        ComputerDrawnStep();
        break;
    case Phase::ComputerDiscarded:
        ComputerDiscardedStep();
        break;
    case Phase::DiscardShown:
        DiscardShownStep();
        break;
    case Phase::CloseRound:
        CloseRoundStep();
        break;
    }
    emit tableChanged();
}

void RoundFlow::setButtons(bool draw, bool take) {
    drawShown_ = draw;
    takeShown_ = take;
    emit buttonsChanged(draw, take);
}

void RoundFlow::log(int seat, const QString& rest) {
    emit lineLogged(shown_text::Bounded(state_.players[seat].Name, shown_text::kLineChars), rest);
}

void RoundFlow::DealRound() {
    stop();
    pressMayDiscard_ = false;
    state_.DealHands();
    contents_ = {};
    surface_.PaintOpeningTable(state_.players);
    setButtons(true, false);
    emit logCleared();
    emit tableChanged();
}

int RoundFlow::HandCellAt(QPointF pos) {
    if (pos.y() <= layout::kBandTop || pos.y() >= layout::kBandBottom) {
        return 0;
    }
    for (int i = 1; i <= layout::kHandCells; ++i) {
        const double left = layout::kHand.x() + layout::kPieceStep * (i - 1);
        if (pos.x() > left && pos.x() < left + layout::kHandCellWidth) {
            return i;
        }
    }
    return 0;
}

// --- The human's draw or take ------------------------------------------------------------

void RoundFlow::PressButton(Button button) {
    if (button == Button::Draw ? !drawShown_ : !takeShown_) {
        return;
    }
    setButtons(false, false);
    seat_ = kHumanSeat;
    PlayerRecord& me = state_.players[kHumanSeat];
    if (button == Button::Draw) {
        me.Hand[4] = state_.Wall.GetChess();
    } else {
        me.Hand[4] = state_.Wall.Now;
        surface_.FillCentre(PlaceBox(state_.DiscardX, state_.DiscardY));
        // The human's discard steps forward again into the freed cell, without a wrap test.
        state_.DiscardX = static_cast<std::int16_t>(state_.DiscardX - layout::kDiscardCellWidth);
        contents_.discards.pop_back();
        log(kHumanSeat, QStringLiteral("吃牌→") + Piece(me.Hand[4]));
    }
    surface_.Draw(me.DrawX, me.DrawY, me.Hand[4], Edge::Above);
    contents_.fifthShown[kHumanSeat] = true;
    // The new piece reaches the screen before the hand is judged.
    schedule(Phase::HumanDrawn, pauses::kEventTurn);
    emit tableChanged();
}

void RoundFlow::HumanDrawnStep() {
    PlayerRecord& me = state_.players[kHumanSeat];
    if (!IsWinningHand(me.Hand)) {
        state_.HumanMayDiscard = true;
        return;
    }
    log(kHumanSeat, QStringLiteral("自摸"));
    surface_.DrawBanner(me.BannerX, me.BannerY, Banner::SelfDrawn);
    contents_.results.push_back({Banner::SelfDrawn, kHumanSeat});
    reveal(kHumanSeat);
    ScoreSelfDrawnWin(state_.players, kHumanSeat);
    schedule(Phase::CloseRound, pauses::kRoundEnd);
}

// --- The human's discard and the turn cycle -----------------------------------------------

void RoundFlow::TablePressed(Qt::MouseButton button) {
    pressMayDiscard_ = button == Qt::LeftButton && state_.HumanMayDiscard;
}

void RoundFlow::TableReleased(Qt::MouseButton button, QPointF pos) {
    // A release ends its press, whatever it does.
    const bool pressMayDiscard = std::exchange(pressMayDiscard_, false);
    if (!state_.HumanMayDiscard || !pressMayDiscard) {
        return;
    }
    if (button == Qt::LeftButton) {
        DiscardSlot(HandCellAt(pos));
    }
}

bool RoundFlow::DiscardSlot(int slot) {
    if (!state_.HumanMayDiscard || slot < 1 || slot > 5) {
        return false;
    }
    seat_ = kHumanSeat;
    if (HumanDiscard(slot)) {
        GameOver();
    } else {
        ComputerTurn(2);
    }
    emit tableChanged();
    return true;
}

bool RoundFlow::HumanDiscard(int slot) {
    PlayerRecord& me = state_.players[kHumanSeat];
    Hand& hand = me.Hand;
    const auto s = static_cast<std::size_t>(slot - 1);
    log(kHumanSeat, QStringLiteral("丟出") + Piece(hand[s]));
    state_.StepDiscardCell();
    surface_.FillBox(PlaceBox(me.DrawX, me.DrawY), TableSurface::TableColour);
    contents_.fifthShown[kHumanSeat] = false;
    state_.Wall.Now = hand[s];
    hand[s] = EmptySlot;
    SortHand(hand);
    for (int k = 0; k < layout::kHandPieces; ++k) {
        surface_.Draw(layout::kHand.x() + layout::kPieceStep * k, layout::kHand.y(),
                      hand[static_cast<std::size_t>(k)], Edge::Above);
    }
    state_.HumanMayDiscard = false;
    surface_.Draw(state_.DiscardX, state_.DiscardY, state_.Wall.Now, Edge::Below);
    contents_.discards.push_back(
        {kHumanSeat, state_.Wall.Now, QPoint(state_.DiscardX, state_.DiscardY)});
    return CheckDiscardWin(kHumanSeat);
}

bool RoundFlow::CheckDiscardWin(int discarder) {
    int winner = 0;
    for (int seat = 1; seat <= kSeats && winner == 0; ++seat) {
        if (seat == discarder) {
            continue;
        }
        // A seat that does not win keeps the piece in slot 5 until its own draw or take.
        Hand& hand = state_.players[seat].Hand;
        hand[4] = state_.Wall.Now;
        if (IsWinningHand(hand)) {
            winner = seat;
        }
    }
    if (winner == 0) {
        return false;
    }
    const PlayerRecord& d = state_.players[discarder];
    const PlayerRecord& w = state_.players[winner];
    log(discarder, QStringLiteral("放槍"));
    surface_.DrawBanner(d.BannerX, d.BannerY, Banner::DealtIn);
    log(winner, QStringLiteral("胡牌"));
    surface_.DrawBanner(w.BannerX, w.BannerY, Banner::Win);
    contents_.results.push_back({Banner::DealtIn, discarder});
    contents_.results.push_back({Banner::Win, winner});
    reveal(winner);
    surface_.FillCentre(
        layout::Box(QPoint(state_.DiscardX, state_.DiscardY), layout::kTakenDiscardReach));
    contents_.discards.pop_back();
    state_.RoundOver = true;
    ScoreDiscardWin(state_.players, winner, discarder);
    return true;
}

void RoundFlow::GameOver() {
    setButtons(false, false);
    state_.RoundOver = false;
    schedule(Phase::CloseRound, pauses::kRoundEnd);
}

void RoundFlow::CloseRoundStep() {
    state_.NextRoundPending = true;
    emit leaderboardRequested();
}

void RoundFlow::ShowDrawnGame() {
    // A drawn game is always bannered at the human's place, whoever found the wall empty.
    const PlayerRecord& me = state_.players[kHumanSeat];
    surface_.DrawBanner(me.BannerX, me.BannerY, Banner::Drawn);
    contents_.results.push_back({Banner::Drawn, 0});
    reveal(0);
}

void RoundFlow::reveal(int winner) {
    surface_.RevealHands(state_.players, winner);
    contents_.revealed = true;
    contents_.winner = winner;
    contents_.fifthShown = {};
}

void RoundFlow::WallTest() {
    if (state_.Wall.GetChess() == NoPiece) {
        ShowDrawnGame();
        setButtons(false, false);
        schedule(Phase::CloseRound, pauses::kRoundEnd);
        return;
    }
    // Put the piece back on top: 摸牌 draws it.
    state_.Wall.pChess = static_cast<std::int16_t>(state_.Wall.pChess - 1);
    setButtons(true, true);
}

// --- A computer seat's turn ---------------------------------------------------------------

void RoundFlow::ComputerTurn(int seat) {
    seat_ = seat;
    Hand& hand = state_.players[seat].Hand;
    if (WantsDiscard(hand, state_.Wall.Now)) {
        schedule(Phase::ComputerTakes, pauses::kMove);
        return;
    }
    // The step comes before the draw, so an empty wall also moves the cell on.
    state_.StepDiscardCell();
    hand[4] = state_.Wall.GetChess();
    ComputerFifthPiece();
}

void RoundFlow::ComputerTakesStep() {
    Hand& hand = state_.players[seat_].Hand;
    hand[4] = state_.Wall.Now;
    // The seat's own discard goes into the cell just cleared.
    surface_.FillCentre(PlaceBox(state_.DiscardX, state_.DiscardY));
    contents_.discards.pop_back();
    log(seat_, QStringLiteral("吃牌→") + Piece(hand[4]));
    ComputerFifthPiece();
}

void RoundFlow::ComputerFifthPiece() {
    const Hand& hand = state_.players[seat_].Hand;
    if (hand[4] == NoPiece) {
        ShowDrawnGame();
        state_.RoundOver = true;
        GameOver();
        return;
    }
    ShowComputerFifth(seat_);
    schedule(Phase::ComputerDrawn, pauses::kMove);
}

void RoundFlow::ComputerDrawnStep() {
    PlayerRecord& p = state_.players[seat_];
    Hand& hand = p.Hand;
    if (IsWinningHand(hand)) {
        log(seat_, QStringLiteral("自摸"));
        surface_.DrawBanner(p.BannerX, p.BannerY, Banner::SelfDrawn);
        contents_.results.push_back({Banner::SelfDrawn, seat_});
        reveal(seat_);
        state_.RoundOver = true;
        ScoreSelfDrawnWin(state_.players, seat_);
        state_.NextRoundPending = true;
        emit leaderboardRequested();
        GameOver();
        return;
    }
    SortHand(hand);
    const auto r = static_cast<std::size_t>(ChooseDiscard(hand, state_.random) - 1);
    state_.Wall.Now = hand[r];
    log(seat_, QStringLiteral("丟出") + Piece(state_.Wall.Now));
    hand[r] = EmptySlot;
    SortHand(hand);
    EraseComputerFifth(seat_);
    schedule(Phase::ComputerDiscarded, pauses::kMove);
}

void RoundFlow::ComputerDiscardedStep() {
    surface_.Draw(state_.DiscardX, state_.DiscardY, state_.Wall.Now, Edge::Below);
    contents_.discards.push_back(
        {seat_, state_.Wall.Now, QPoint(state_.DiscardX, state_.DiscardY)});
    schedule(Phase::DiscardShown, pauses::kMove);
}

void RoundFlow::DiscardShownStep() {
    if (CheckDiscardWin(seat_)) {
        GameOver();
        return;
    }
    if (seat_ < kSeats) {
        ComputerTurn(seat_ + 1);
        return;
    }
    WallTest();
}

void RoundFlow::ShowComputerFifth(int seat) {
    contents_.fifthShown[static_cast<std::size_t>(seat)] = true;
    switch (seat) {
    case 2:
        surface_.DrawStrip(layout::kRightFifthStrip.x(), layout::kRightFifthStrip.y(), 2);
        break;
    case 3: {
        const PlayerRecord& p = state_.players[3];
        surface_.DrawBack(p.DrawX, p.DrawY, Edge::Above);
        break;
    }
    default:
        surface_.DrawStrip(layout::kLeftFifthStrip.x(), layout::kLeftFifthStrip.y(), 4);
        break;
    }
}

void RoundFlow::EraseComputerFifth(int seat) {
    contents_.fifthShown[static_cast<std::size_t>(seat)] = false;
    const QColor& table = TableSurface::TableColour;
    switch (seat) {
    case 2:
        surface_.FillBox(layout::Box(layout::kRightFifthStrip, layout::kStripReach), table);
        break;
    case 3: {
        // The box of the seat's place as the table lays it out, wherever its DrawX points.
        const SeatPlaces& top = layout::kSeatPlaces[2];
        surface_.FillBox(PlaceBox(top.DrawX, top.DrawY), table);
        break;
    }
    default:
        surface_.FillBox(layout::Box(layout::kLeftFifthStrip, layout::kStripReach), table);
        break;
    }
}
