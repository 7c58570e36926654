#pragma once

#include "mahjong/net/protocol.h"
#include "mahjong/table/table_source.h"

#include <QList>

#include <optional>

class JoinerWindow;

// What lies on a table as a host sends it, turned to the joiner's own view: the seats by the
// places the window shows them in (JoinerWindow::shownSeat), the results and the fifth pieces
// with them.
TableContents joinerContents(const protocol::Table& table);

// The joiner's window as a table source: what is due and on the table comes from the last table
// the host sent, the log from the host's lines (each said once, also across a rejoin), and a
// discard is sent to the host.
class JoinerTableSource : public TableSource {
    Q_OBJECT

public:
    explicit JoinerTableSource(JoinerWindow& window);

    const TableContents& contents() const override { return contents_; }
    Due due() const override;
    bool takeAllowed() const override;
    int turnSeat() const override;
    bool discard(int slot) override;

    // The window shows a new table; `roundEnds` when it is the first of a round's end, whose
    // leaderboard the window opens next.
    void tableShown(bool roundEnds);

private:
    void received(const protocol::Message& message);
    void line(const protocol::Line& line);
    // The round the host sends is another than the one said: its first `kept` lines, which were
    // taken for the old round's, are said again for it.
    void anotherRound(qsizetype kept);

    JoinerWindow& window_;
    TableContents contents_;
    // The lines of this round said so far. A host that seats the window again sends the round's
    // log once more from its start: what was said already is not said again.
    QList<protocol::Line> said_;
    // Since a Welcome, until the next table: how far the lines sent again agree with said_.
    std::optional<qsizetype> replayed_;
};
