/*
 * Feeds the table's keyboard and spoken side from what the host sends, with seats turned so that
 * the joiner sits at 1. Log lines come straight from the client's messages, while tables arrive
 * through tableShown, which the window calls after storing the new one. said_ and replayed_ work
 * together after a Welcome: lines sent again are compared with those already said, and just the
 * differences are emitted.
 */
#include "mahjong/app/joiner_table_source.h"

#include "mahjong/app/joiner_window.h"

TableContents joinerContents(const protocol::Table& table) {
    TableContents contents;
    const int me = table.yourSeat;
    // Before a seat is given there is no view to turn to, so the contents stay empty.
    if (me < 1 || me > kSeats) {
        return contents;
    }
    // With yourSeat 3, the host's seats 3, 4, 1, 2 become 1, 2, 3, 4.
    const auto shown = [me](int seat) { return JoinerWindow::shownSeat(seat, me); };
    for (const protocol::DiscardView& d : table.discards) {
        contents.discards.push_back({.seat = shown(d.seat), .piece = d.piece, .cell = {d.x, d.y}});
    }
    for (int seat = 1; seat <= kSeats; ++seat) {
        contents.fifthShown[static_cast<std::size_t>(shown(seat))] =
            !table.revealed && table.seats[static_cast<std::size_t>(seat - 1)].held >= 5;
    }
    contents.revealed = table.revealed;
    // Zero means no seat and must bypass the turning: shownSeat(0, 1) would give 4.
    contents.winner = table.winner == 0 ? 0 : shown(table.winner);
    for (const protocol::ResultView& r : table.results) {
        contents.results.push_back({.banner = static_cast<TableSurface::Banner>(r.banner),
                                    .seat = r.seat == 0 ? 0 : shown(r.seat)});
    }
    return contents;
}

JoinerTableSource::JoinerTableSource(JoinerWindow& window) : TableSource(&window), window_(window) {
    // The window creates this object before connecting its own slots, so these run first. That is
    // why ended is queued below: tableShown must read the window's state after its change.
    connect(&window_.client(), &TableClient::received, this, &JoinerTableSource::received);
    // Once the window has taken the end of the table in, nothing is due any more.
    connect(
        &window_.client(), &TableClient::ended, this, [this] { tableShown(false); },
        Qt::QueuedConnection);
}

void JoinerTableSource::received(const protocol::Message& message) {
    if (std::holds_alternative<protocol::Welcome>(message)) {
        // The round's log follows from its start.
        replayed_ = 0;
    } else if (std::holds_alternative<protocol::LogCleared>(message)) {
        // Tests for a replay under way, not for zero. The clear that comes with a replay is
        // ignored, or said_ would have nothing left to compare with.
        if (!replayed_) {
            said_.clear();
            emit logCleared();
        }
    } else if (const auto* l = std::get_if<protocol::Line>(&message)) {
        line(*l);
    }
}

void JoinerTableSource::line(const protocol::Line& line) {
    if (replayed_) {
        // With A, B, C said and A, B, D sent again, A and B are counted silently; D differs at 2,
        // so the log is cleared, A and B are repeated, and D follows.
        const qsizetype at = *replayed_;
        if (at < said_.size() && said_[at].name == line.name && said_[at].move == line.move) {
            ++*replayed_;
            return;
        }
        replayed_.reset();
        // A round's log only grows: a line that differs from one said begins another round.
        if (at < said_.size()) {
            anotherRound(at);
        }
    }
    said_ << line;
    emit lineLogged(line.name, line.move);
}

void JoinerTableSource::anotherRound(qsizetype kept) {
    // Copied before said_ is cleared.
    const QList<protocol::Line> lines = said_.mid(0, kept);
    said_.clear();
    emit logCleared();
    for (const protocol::Line& l : lines) {
        said_ << l;
        emit lineLogged(l.name, l.move);
    }
}

TableSource::Due JoinerTableSource::due() const {
    switch (window_.table().due) {
    case protocol::Due::DrawOrTake:
        return Due::DrawOrTake;
    case protocol::Due::Discard:
        return Due::Discard;
    case protocol::Due::Nothing:
    case protocol::Due::NextRound:
        break;
    }
    return Due::Nothing;
}

bool JoinerTableSource::takeAllowed() const {
    return window_.table().takeAllowed;
}

int JoinerTableSource::turnSeat() const {
    const protocol::Table& table = window_.table();
    if (table.turnSeat < 1 || table.turnSeat > kSeats || table.yourSeat < 1 ||
        table.yourSeat > kSeats) {
        return 0;
    }
    return JoinerWindow::shownSeat(table.turnSeat, table.yourSeat);
}

bool JoinerTableSource::discard(int slot) {
    // The window refuses a slot outside 1 to 5 or a discard that is not due.
    if (!window_.discard(slot)) {
        return false;
    }
    // Nothing is due until the host's next table.
    emit tableChanged();
    return true;
}

void JoinerTableSource::tableShown(bool roundEnds) {
    if (replayed_) {
        const qsizetype at = *replayed_;
        replayed_.reset();
        // The host's log is shorter than what was said: a round dealt since.
        if (at < said_.size()) {
            anotherRound(at);
        }
    }
    // Renewed before the signal, so listeners reading contents() see the new table.
    contents_ = joinerContents(window_.table());
    emit tableChanged();
    if (roundEnds) {
        emit roundClosing();
    }
}
