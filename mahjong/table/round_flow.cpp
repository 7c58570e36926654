/*
 * Runs a round as a chain of phases: a step sets the next phase, starts the pacer and returns, and
 * step() later acts on that phase. beginTurn() either plays a seat by computer or leaves the round
 * waiting for a person, and both ways meet again where the discard is painted and offered to the
 * other hands. The local person's discard is instead painted and tested within one call. After
 * seat 4 the wall is tested before seat 1 plays again. What is painted on surface_ is also
 * recorded in contents_, so the two must change together.
 */
#include "mahjong/table/round_flow.h"

#include "common/shown_text.h"
#include "mahjong/computer/level_play.h"
#include "mahjong/rules/hand.h"
#include "mahjong/rules/scoring.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/pauses.h"

#include <utility>

namespace {

using Banner = TableSurface::Banner;
using Edge = TableSurface::Edge;

// The box a fifth place or a discard cell at (x, y) is cleared with.
QRect placeBox(int x, int y) {
    return layout::box(QPoint(x, y), layout::kPlaceReach);
}

QString piece(PieceCode code) {
    // The name comes as a view with its own length, so the size is passed on and no terminating
    // zero is relied on.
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
    // One callback serves every phase, because step() looks up phase_ only when it runs.
    pacer_->setStep([this] { step(); });
}

RoundFlow::~RoundFlow() {
    // The pending step holds a plain pointer to this flow, so it is dropped first.
    pacer_->stop();
}

// Starting the pacer replaces a wait still running, so the phase and the pending step belong
// together. If a step schedules twice, the later call counts.
void RoundFlow::schedule(Phase next, std::chrono::milliseconds wait) {
    phase_ = next;
    pacer_->start(wait);
}

// Phase and timer go together: with a phase left set, chooseFor() and discardFor() would go on
// answering NotDue to persons elsewhere.
void RoundFlow::stop() {
    pacer_->stop();
    phase_ = Phase::Idle;
}

void RoundFlow::step() {
    const Phase current = phase_;
    // Cleared before the step runs, not after, or the phase the step schedules would be wiped. A
    // step that schedules nothing thus leaves the flow idle, and playAwaitedByComputer() passes
    // its Idle test when personDrawnStep() calls it.
    phase_ = Phase::Idle;
    switch (current) {
    case Phase::Idle:
        break;
    case Phase::HumanDrawn:
        humanDrawnStep();
        break;
    case Phase::ComputerTakes:
        computerTakesStep();
        break;
    case Phase::ComputerDrawn:
        computerDrawnStep();
        break;
    case Phase::ComputerDiscarded:
        computerDiscardedStep();
        break;
    case Phase::DiscardShown:
        discardShownStep();
        break;
    case Phase::PersonDrawn:
        personDrawnStep();
        break;
    case Phase::CloseRound:
        closeRoundStep();
        break;
    }
    emit tableChanged();
}

void RoundFlow::setButtons(bool draw, bool take) {
    // The flags also decide what is accepted, as pressButton() and chooseFor() refuse a button
    // whose flag is off. They are stored before the signal, so a receiver that reads them back
    // sees the new state.
    drawShown_ = draw;
    takeShown_ = take;
    emit buttonsChanged(draw, take);
}

void RoundFlow::log(int seat, const QString& rest) {
    emit lineLogged(shown_text::bounded(state_.players[seat].Name, shown_text::kLineChars), rest);
}

void RoundFlow::DealRound() {
    stop();
    // A press made before the deal must not discard from the new hand when it is released.
    pressMayDiscard_ = false;
    state_.dealHands();
    contents_ = {};
    openMoves_.clear();
    holdsFive_ = 0;
    personSeat_ = 0;
    personAwaits_ = Awaited::Nothing;
    surface_.paintOpeningTable(state_.players);
    const bool local = kinds_[kHumanSeat] == SeatKind::LocalPerson;
    setButtons(local, false);
    emit logCleared();
    if (!local) {
        // No discard lies on the table yet, so the first turn can only draw.
        beginTurn(kHumanSeat, false);
    }
    emit tableChanged();
}

// Edges belong to no cell. With a step of 51 from 190, x = 300 lies between 292 and 343 and gives
// cell 3, while x = 241 is neither below the end of cell 1 nor above the start of cell 2 and gives
// 0.
int RoundFlow::handCellAt(QPointF pos) {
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

SeatView RoundFlow::seatView(int seat) const {
    // A piece is on offer only while the latest open move is a discard. After a take Wall.Now
    // still holds that piece, but it is already in a hand.
    const bool offered = !openMoves_.empty() && openMoves_.back().kind == OpenMove::Kind::Discard;
    // Slot 5 alone does not prove a fifth piece, since CheckDiscardWin() leaves the offered piece
    // in the hands it has tested. holdsFive_ tells the two cases apart.
    SeatView view = makeSeatView(
        seat, state_.players[seat].Hand, holdsFive_ == seat, offered ? state_.Wall.Now : NoPiece,
        offered ? openMoves_.back().seat : 0, openMoves_, Chess::kPositions - state_.Wall.pChess);
    if (holdsFive_ != 0) {
        // The counts start at index 0 for seat 1, so seat 3 is found at index 2.
        view.pieceCount[static_cast<std::size_t>(holdsFive_ - 1)] = 5;
    }
    return view;
}

// --- The human's draw or take ------------------------------------------------------------

void RoundFlow::pressButton(Button button) {
    if (button == Button::Draw ? !drawShown_ : !takeShown_) {
        return;
    }
    // Both buttons go at once, so a second press before the hand is judged is refused.
    setButtons(false, false);
    seat_ = kHumanSeat;
    PlayerRecord& me = state_.players[kHumanSeat];
    if (button == Button::Draw) {
        // An empty wall is not tested for here: the buttons come up only after a deal, or after
        // wallTest() has found a piece and put it back.
        me.Hand[4] = state_.Wall.GetChess();
    } else {
        me.Hand[4] = state_.Wall.Now;
        // The cell is cleared while DiscardX and DiscardY still point at it, and only then does
        // the position step back.
        surface_.fillCentre(placeBox(state_.DiscardX, state_.DiscardY));
        // The human's discard steps forward again into the freed cell.
        state_.stepDiscardCellBack();
        // The piece on offer is the last one laid down, so it is the end of the list.
        contents_.discards.pop_back();
        openMoves_.push_back({OpenMove::Kind::Take, kHumanSeat, me.Hand[4]});
        log(kHumanSeat, QStringLiteral("吃牌→") + piece(me.Hand[4]));
    }
    surface_.Draw(me.DrawX, me.DrawY, me.Hand[4], Edge::Above);
    contents_.fifthShown[kHumanSeat] = true;
    holdsFive_ = kHumanSeat;
    // The new piece reaches the screen before the hand is judged.
    schedule(Phase::HumanDrawn, pauses::kEventTurn);
    emit tableChanged();
}

void RoundFlow::humanDrawnStep() {
    PlayerRecord& me = state_.players[kHumanSeat];
    if (!IsWinningHand(me.Hand)) {
        // Nothing is scheduled from here. The flow stays idle until a click, a key or discardFor()
        // brings the discard.
        state_.HumanMayDiscard = true;
        return;
    }
    log(kHumanSeat, QStringLiteral("自摸"));
    surface_.drawBanner(me.BannerX, me.BannerY, Banner::SelfDrawn);
    contents_.results.push_back({Banner::SelfDrawn, kHumanSeat});
    reveal(kHumanSeat);
    scoreSelfDrawnWin(state_.players, kHumanSeat);
    schedule(Phase::CloseRound, pauses::kRoundEnd);
}

// --- The human's discard and the turn cycle -----------------------------------------------

void RoundFlow::tablePressed(Qt::MouseButton button) {
    pressMayDiscard_ = button == Qt::LeftButton && state_.HumanMayDiscard;
}

void RoundFlow::tableReleased(Qt::MouseButton button, QPointF pos) {
    // A release ends its press, whatever it does.
    const bool pressMayDiscard = std::exchange(pressMayDiscard_, false);
    // Both tests are needed: the press must have come while a discard was due, and it must still
    // be due now, as discardFromSlot() may have been called between press and release.
    if (!state_.HumanMayDiscard || !pressMayDiscard) {
        return;
    }
    if (button == Qt::LeftButton) {
        // A release outside the cells gives slot 0, which discardFromSlot() refuses.
        discardFromSlot(handCellAt(pos));
    }
}

bool RoundFlow::discardFromSlot(int slot) {
    if (!state_.HumanMayDiscard || slot < 1 || slot > 5) {
        return false;
    }
    seat_ = kHumanSeat;
    if (HumanDiscard(slot)) {
        GameOver();
    } else {
        beginTurn(2);
    }
    emit tableChanged();
    return true;
}

// Discards, paints and tests for a win in one call, with none of the pauses a computer's discard
// has. The caller must have checked the slot, which is used as an index here without a test.
bool RoundFlow::HumanDiscard(int slot) {
    PlayerRecord& me = state_.players[kHumanSeat];
    Hand& hand = me.Hand;
    const auto s = static_cast<std::size_t>(slot - 1);
    log(kHumanSeat, QStringLiteral("丟出") + piece(hand[s]));
    openMoves_.push_back({OpenMove::Kind::Discard, kHumanSeat, hand[s]});
    holdsFive_ = 0;
    state_.stepDiscardCell();
    // Whichever slot was chosen, it is the place of the fifth piece that empties, because the four
    // kept pieces are sorted and painted again from the left.
    surface_.fillBox(placeBox(me.DrawX, me.DrawY), TableSurface::TableColour);
    contents_.fifthShown[kHumanSeat] = false;
    // Read before the slot is emptied. The painting below and the win test both take the piece
    // from Wall.Now.
    state_.Wall.Now = hand[s];
    hand[s] = EmptySlot;
    // The loop below paints only the first slots, so it counts on the sort to leave the empty slot
    // last.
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

// Tries the seats in the order 1 to 4 and stops at the first winner. If a discard by seat 3
// completes the hands of both 1 and 4, seat 1 wins alone and seat 4 is never given the piece.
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
    surface_.drawBanner(d.BannerX, d.BannerY, Banner::DealtIn);
    log(winner, QStringLiteral("胡牌"));
    surface_.drawBanner(w.BannerX, w.BannerY, Banner::Win);
    contents_.results.push_back({Banner::DealtIn, discarder});
    contents_.results.push_back({Banner::Win, winner});
    reveal(winner);
    // The winning piece is now shown among the winner's five, so it leaves its cell and the list
    // of discards.
    surface_.fillCentre(
        layout::box(QPoint(state_.DiscardX, state_.DiscardY), layout::kTakenDiscardReach));
    contents_.discards.pop_back();
    state_.RoundOver = true;
    scoreDiscardWin(state_.players, winner, discarder);
    return true;
}

// Hands the end of the round over to the pending CloseRound step. RoundOver is therefore set only
// between finding the end and this call.
void RoundFlow::GameOver() {
    setButtons(false, false);
    state_.RoundOver = false;
    schedule(Phase::CloseRound, pauses::kRoundEnd);
}

void RoundFlow::closeRoundStep() {
    // Set before the signal, so whoever opens the leaderboard already finds it true.
    state_.NextRoundPending = true;
    emit leaderboardRequested();
}

void RoundFlow::showDrawnGame() {
    // A drawn game is always bannered at the human's place, whoever found the wall empty.
    const PlayerRecord& me = state_.players[kHumanSeat];
    surface_.drawBanner(me.BannerX, me.BannerY, Banner::Drawn);
    // Seat 0 means no seat, just as reveal(0) means no winner.
    contents_.results.push_back({Banner::Drawn, 0});
    reveal(0);
}

void RoundFlow::reveal(int winner) {
    surface_.RevealHands(state_.players, winner);
    contents_.revealed = true;
    contents_.winner = winner;
    // The hands are now shown as a whole, so no fifth piece counts as lying apart any more.
    contents_.fifthShown = {};
}

// Finds out whether a piece is left by drawing one, before seat 1 is offered its move. Seats 2 to
// 4 have no such test and notice an empty wall only when their own draw fails.
void RoundFlow::wallTest() {
    if (state_.Wall.GetChess() == NoPiece) {
        showDrawnGame();
        setButtons(false, false);
        schedule(Phase::CloseRound, pauses::kRoundEnd);
        return;
    }
    // Put the piece back on top: 摸牌 draws it.
    state_.Wall.putBackDraw();
    if (kinds_[kHumanSeat] == SeatKind::LocalPerson) {
        setButtons(true, true);
    } else {
        beginTurn(kHumanSeat);
    }
}

// --- A computer seat's turn ---------------------------------------------------------------

void RoundFlow::ComputerTurn(int seat) {
    seat_ = seat;
    Hand& hand = state_.players[seat].Hand;
    // mayTake_ is tested first, so at the round's first move the level is not asked at all. A
    // decision to take changes nothing yet: the piece moves one pause later, in
    // computerTakesStep().
    if (mayTake_ && computerTakes(level_, seatView(seat), state_.random)) {
        schedule(Phase::ComputerTakes, pauses::kMove);
        return;
    }
    // The step comes before the draw, so an empty wall also moves the cell on.
    state_.stepDiscardCell();
    hand[4] = state_.Wall.GetChess();
    // A failed draw leaves NoPiece in slot 5. The seat then does not count as holding five, and
    // computerFifthPiece() ends the round from the same slot.
    holdsFive_ = hand[4] == NoPiece ? 0 : seat;
    computerFifthPiece();
}

// The discard cell is not stepped here, whereas a draw moves it on by one. If the piece taken lay
// in the seventh cell, this seat's discard goes there again; after a draw it would go to the
// eighth.
void RoundFlow::computerTakesStep() {
    Hand& hand = state_.players[seat_].Hand;
    hand[4] = state_.Wall.Now;
    holdsFive_ = seat_;
    // The seat's own discard goes into the cell just cleared.
    surface_.fillCentre(placeBox(state_.DiscardX, state_.DiscardY));
    contents_.discards.pop_back();
    openMoves_.push_back({OpenMove::Kind::Take, seat_, hand[4]});
    log(seat_, QStringLiteral("吃牌→") + piece(hand[4]));
    computerFifthPiece();
}

// Draw and take meet here. The first branch is for a draw that found the wall empty.
void RoundFlow::computerFifthPiece() {
    const Hand& hand = state_.players[seat_].Hand;
    if (hand[4] == NoPiece) {
        showDrawnGame();
        state_.RoundOver = true;
        GameOver();
        return;
    }
    showComputerFifth(seat_);
    schedule(Phase::ComputerDrawn, pauses::kMove);
}

void RoundFlow::computerDrawnStep() {
    PlayerRecord& p = state_.players[seat_];
    Hand& hand = p.Hand;
    if (IsWinningHand(hand)) {
        log(seat_, QStringLiteral("自摸"));
        surface_.drawBanner(p.BannerX, p.BannerY, Banner::SelfDrawn);
        contents_.results.push_back({Banner::SelfDrawn, seat_});
        reveal(seat_);
        state_.RoundOver = true;
        scoreSelfDrawnWin(state_.players, seat_);
        state_.NextRoundPending = true;
        emit leaderboardRequested();
        GameOver();
        return;
    }
    // Sorted before the choice, so that the slot chosen and the index used refer to the same
    // order: slot 3 is index 2. holdsFive_ must still name this seat, or its view would not count
    // as five pieces.
    SortHand(hand);
    const auto r =
        static_cast<std::size_t>(computerDiscard(level_, seatView(seat_), state_.random) - 1);
    state_.Wall.Now = hand[r];
    log(seat_, QStringLiteral("丟出") + piece(state_.Wall.Now));
    openMoves_.push_back({OpenMove::Kind::Discard, seat_, state_.Wall.Now});
    holdsFive_ = 0;
    hand[r] = EmptySlot;
    SortHand(hand);
    eraseComputerFifth(seat_);
    // The chosen piece waits in Wall.Now and is painted one pause later, after the fifth place has
    // been seen to empty.
    schedule(Phase::ComputerDiscarded, pauses::kMove);
}

void RoundFlow::computerDiscardedStep() {
    // Persons elsewhere come through here too, as personDiscards() schedules the same phase. seat_
    // and Wall.Now carry the move across the pause.
    surface_.Draw(state_.DiscardX, state_.DiscardY, state_.Wall.Now, Edge::Below);
    contents_.discards.push_back(
        {seat_, state_.Wall.Now, QPoint(state_.DiscardX, state_.DiscardY)});
    schedule(Phase::DiscardShown, pauses::kMove);
}

void RoundFlow::discardShownStep() {
    if (CheckDiscardWin(seat_)) {
        GameOver();
        return;
    }
    // Seat 4 ends the cycle, so the wall is tested before seat 1 plays again.
    if (seat_ < kSeats) {
        beginTurn(seat_ + 1);
        return;
    }
    wallTest();
}

// Seats 1 and 3 show the back of a piece and seats 2 and 4 a strip. A place changed here must be
// changed in eraseComputerFifth() too, or the old picture stays on the table.
void RoundFlow::showComputerFifth(int seat) {
    contents_.fifthShown[static_cast<std::size_t>(seat)] = true;
    switch (seat) {
    case kHumanSeat: {
        // Seat 1 played from elsewhere: its fifth piece face down at its place.
        const PlayerRecord& p = state_.players[kHumanSeat];
        surface_.DrawBack(p.DrawX, p.DrawY, Edge::Above);
        break;
    }
    case 2:
        surface_.drawStrip(layout::kRightFifthStrip.x(), layout::kRightFifthStrip.y(), 2);
        break;
    case 3: {
        const PlayerRecord& p = state_.players[3];
        surface_.DrawBack(p.DrawX, p.DrawY, Edge::Above);
        break;
    }
    // Seat 4, the one left after the cases above.
    default:
        surface_.drawStrip(layout::kLeftFifthStrip.x(), layout::kLeftFifthStrip.y(), 4);
        break;
    }
}

void RoundFlow::eraseComputerFifth(int seat) {
    contents_.fifthShown[static_cast<std::size_t>(seat)] = false;
    const QColor& table = TableSurface::TableColour;
    switch (seat) {
    case kHumanSeat: {
        const PlayerRecord& p = state_.players[kHumanSeat];
        surface_.fillBox(placeBox(p.DrawX, p.DrawY), table);
        break;
    }
    case 2:
        // A strip is cleared with its own reach, not with the box used for whole pieces.
        surface_.fillBox(layout::box(layout::kRightFifthStrip, layout::kStripReach), table);
        break;
    case 3: {
        // The box of the seat's place as the table lays it out, wherever its DrawX points.
        const SeatPlaces& top = layout::kSeatPlaces[2];
        surface_.fillBox(placeBox(top.DrawX, top.DrawY), table);
        break;
    }
    default:
        surface_.fillBox(layout::box(layout::kLeftFifthStrip, layout::kStripReach), table);
        break;
    }
}

// --- Who decides for a seat -----------------------------------------------------------------

void RoundFlow::setSeatKind(int seat, SeatKind kind) {
    // A seat out of range, or a local person anywhere but at seat 1, is ignored without notice.
    if (seat < 1 || seat > kSeats || (kind == SeatKind::LocalPerson && seat != kHumanSeat)) {
        return;
    }
    kinds_[static_cast<std::size_t>(seat)] = kind;
    // The new kind is already stored when awaitedSeat() is asked, so only a decision awaited of a
    // person elsewhere is taken over here. While that seat's fifth piece is being shown nothing is
    // awaited, and personDrawnStep() does the handover.
    if (kind == SeatKind::Computer && awaitedSeat() == seat) {
        playAwaitedByComputer();
        emit tableChanged();
    }
}

int RoundFlow::awaitedSeat() const {
    if (kinds_[kHumanSeat] == SeatKind::LocalPerson &&
        (drawShown_ || takeShown_ || state_.HumanMayDiscard)) {
        return kHumanSeat;
    }
    // personSeat_ keeps its seat from the draw until the discard, even while the piece is only
    // being shown. What is awaited must therefore be tested, not the seat.
    return personAwaits_ == Awaited::Nothing ? 0 : personSeat_;
}

RoundFlow::Awaited RoundFlow::awaited() const {
    if (kinds_[kHumanSeat] == SeatKind::LocalPerson) {
        if (state_.HumanMayDiscard) {
            return Awaited::Discard;
        }
        if (drawShown_ || takeShown_) {
            return Awaited::DrawOrTake;
        }
    }
    return personAwaits_;
}

bool RoundFlow::takeAllowed() const {
    if (kinds_[kHumanSeat] == SeatKind::LocalPerson && awaitedSeat() == kHumanSeat) {
        return takeShown_;
    }
    // mayTake_ keeps its value after the decision is made, so it means something only together
    // with DrawOrTake.
    return personAwaits_ == Awaited::DrawOrTake && mayTake_;
}

void RoundFlow::beginTurn(int seat, bool mayTake) {
    seat_ = seat;
    mayTake_ = mayTake;
    if (kinds_[static_cast<std::size_t>(seat)] == SeatKind::Computer) {
        // The computer decides within this call, and its first pause comes from what it schedules.
        ComputerTurn(seat);
        return;
    }
    // A person elsewhere: the round waits for the decision, with nothing pending.
    personSeat_ = seat;
    // Set before the signal, so a receiver that asks awaitedSeat() or takeAllowed() gets the
    // answer for this turn.
    personAwaits_ = Awaited::DrawOrTake;
    emit decisionAwaited(seat);
}

RoundFlow::Decision RoundFlow::chooseFor(int seat, Button button) {
    if (seat == kHumanSeat && kinds_[kHumanSeat] == SeatKind::LocalPerson) {
        // pressButton() ignores a hidden button silently, so the flag is tested here to be able to
        // answer NotDue.
        if (button == Button::Draw ? !drawShown_ : !takeShown_) {
            return Decision::NotDue;
        }
        pressButton(button);
        return Decision::Done;
    }
    if (seat != personSeat_ || personAwaits_ != Awaited::DrawOrTake || phase_ != Phase::Idle ||
        (button == Button::Take && !mayTake_)) {
        return Decision::NotDue;
    }
    // Cleared before the move is made, so the same decision sent twice gets NotDue the second
    // time.
    personAwaits_ = Awaited::Nothing;
    personTakesOrDraws(seat, button == Button::Take);
    emit tableChanged();
    return Decision::Done;
}

RoundFlow::Decision RoundFlow::discardFor(int seat, int slot) {
    if (seat == kHumanSeat && kinds_[kHumanSeat] == SeatKind::LocalPerson) {
        if (!state_.HumanMayDiscard) {
            return Decision::NotDue;
        }
        return discardFromSlot(slot) ? Decision::Done : Decision::NotHeld;
    }
    // Whether a discard is due is settled before the slot is looked at, so a late decision gets
    // NotDue even with a slot that does not exist.
    if (seat != personSeat_ || personAwaits_ != Awaited::Discard || phase_ != Phase::Idle) {
        return Decision::NotDue;
    }
    // The range test must come first, because the slot is used as an index right after it.
    if (slot < 1 || slot > 5 ||
        !isPiece(state_.players[seat].Hand[static_cast<std::size_t>(slot - 1)])) {
        return Decision::NotHeld;
    }
    personDiscards(seat, slot);
    emit tableChanged();
    return Decision::Done;
}

void RoundFlow::playAwaitedByComputer() {
    const int seat = personSeat_;
    // With a step pending there is no decision to take over yet.
    if (seat == 0 || phase_ != Phase::Idle) {
        return;
    }
    if (personAwaits_ == Awaited::DrawOrTake) {
        // The person's claim on the turn ends here, as the rest runs through the computer's own
        // steps, which go by seat_.
        personSeat_ = 0;
        personAwaits_ = Awaited::Nothing;
        ComputerTurn(seat);
        return;
    }
    if (personAwaits_ == Awaited::Discard) {
        Hand& hand = state_.players[seat].Hand;
        // Sorted first for the same reason as in computerDrawnStep(): the slot returned must match
        // the order personDiscards() reads.
        SortHand(hand);
        personDiscards(seat, computerDiscard(level_, seatView(seat), state_.random));
    }
}

void RoundFlow::personTakesOrDraws(int seat, bool take) {
    seat_ = seat;
    Hand& hand = state_.players[seat].Hand;
    if (take) {
        // The seat's own discard goes into the cell just cleared, as a computer's does.
        hand[4] = state_.Wall.Now;
        surface_.fillCentre(placeBox(state_.DiscardX, state_.DiscardY));
        contents_.discards.pop_back();
        openMoves_.push_back({OpenMove::Kind::Take, seat, hand[4]});
        log(seat, QStringLiteral("吃牌→") + piece(hand[4]));
    } else {
        state_.stepDiscardCell();
        hand[4] = state_.Wall.GetChess();
        if (hand[4] == NoPiece) {
            // On the other paths personSeat_ stays set, because the same person still has to
            // discard.
            personSeat_ = 0;
            showDrawnGame();
            state_.RoundOver = true;
            GameOver();
            return;
        }
    }
    holdsFive_ = seat;
    // Played elsewhere, the seat's fifth piece shows face down on this table, as a computer's.
    showComputerFifth(seat);
    // The hand is judged only after the pause, in personDrawnStep().
    schedule(Phase::PersonDrawn, pauses::kMove);
}

void RoundFlow::personDrawnStep() {
    PlayerRecord& p = state_.players[seat_];
    if (!IsWinningHand(p.Hand)) {
        // Set before the seat's kind is looked at, since playAwaitedByComputer() acts on this
        // value and would do nothing without it.
        personAwaits_ = Awaited::Discard;
        if (kinds_[static_cast<std::size_t>(seat_)] == SeatKind::Computer) {
            // Handed to the computer while its piece was shown.
            playAwaitedByComputer();
            return;
        }
        emit decisionAwaited(seat_);
        return;
    }
    personSeat_ = 0;
    personAwaits_ = Awaited::Nothing;
    log(seat_, QStringLiteral("自摸"));
    surface_.drawBanner(p.BannerX, p.BannerY, Banner::SelfDrawn);
    contents_.results.push_back({Banner::SelfDrawn, seat_});
    reveal(seat_);
    scoreSelfDrawnWin(state_.players, seat_);
    GameOver();
}

// Ends the person's part and joins the computer's path at ComputerDiscarded, so painting, win test
// and next turn are shared. The slot counts the hand as it stood at the decision, so the piece is
// read before the sort: slot 5 is index 4, the fifth piece.
void RoundFlow::personDiscards(int seat, int slot) {
    personSeat_ = 0;
    personAwaits_ = Awaited::Nothing;
    seat_ = seat;
    Hand& hand = state_.players[seat].Hand;
    const auto s = static_cast<std::size_t>(slot - 1);
    state_.Wall.Now = hand[s];
    log(seat, QStringLiteral("丟出") + piece(state_.Wall.Now));
    openMoves_.push_back({OpenMove::Kind::Discard, seat, state_.Wall.Now});
    holdsFive_ = 0;
    hand[s] = EmptySlot;
    SortHand(hand);
    eraseComputerFifth(seat);
    schedule(Phase::ComputerDiscarded, pauses::kMove);
}
