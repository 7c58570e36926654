/*
 * Shows the four seats' tallies in a table ordered by one of them. The constructor builds the
 * controls, ticks the score option and calls refresh(), which looks up the ticked option, has
 * fillRows() rebuild the rows and sets the button's caption from NextRoundPending. A click on an
 * option goes to fillRows() directly. The rows are copies of what state_ held at that moment, so
 * later changes to the players show only after another of these calls. The button leads to
 * closeClicked(), which deals first when a round is pending and then leaves through host_.
 */
#include "mahjong/dialogs/topform.h"

#include "common/fonts.h"
#include "common/shown_text.h"
#include "mahjong/dialogs/dialog_look.h"
#include "mahjong/dialogs/standings_table.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// The option buttons and columns 1 to 4 of the table follow this order. It must also match the
// values of the enum, because tallyOption() uses them as indexes.
constexpr std::array<TopForm::Tally, 4> kTallies = {TopForm::Tally::SelfDrawn, TopForm::Tally::Win,
                                                    TopForm::Tally::DealIn, TopForm::Tally::Score};

// Without a default case a compiler can warn when a new Tally is not handled. Score breaks out to
// the final return, so a value is returned on any path.
std::int16_t tallyOf(const PlayerRecord& p, TopForm::Tally tally) {
    switch (tally) {
    case TopForm::Tally::SelfDrawn:
        return p.SelfDrawnCount;
    case TopForm::Tally::Win:
        return p.WinCount;
    case TopForm::Tally::DealIn:
        return p.DealInCount;
    case TopForm::Tally::Score:
        break;
    }
    return p.Score;
}

} // namespace

TopForm::TopForm(GameState& state, DialogHost& host, std::function<void()> dealNextRound,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      host_(host), dealNextRound_(std::move(dealNextRound)) {
    setWindowTitle(QStringLiteral("排行榜"));
    setFont(fonts::ming(dialog_look::kControlPointSize));
    setFixedSize(kClientSize);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Drawn as a report list, read as a table with its column headers.
    standingsList_ = new StandingsList(this);
    standingsList_->setObjectName(QStringLiteral("ListView1"));
    standingsList_->setAccessibleName(QStringLiteral("名次"));
    standingsList_->setGeometry(topform_layout::kStandingsList);
    standingsList_->setRootIsDecorated(false);
    standingsList_->setSortingEnabled(false);
    standingsList_->setColumnCount(5);
    standingsList_->setHeaderLabels({QStringLiteral("名字"), QStringLiteral("自摸"),
                                     QStringLiteral("胡"), QStringLiteral("放槍"),
                                     QStringLiteral("分數")});
    QHeaderView* header = standingsList_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(1);
    for (int c = 0; c < 5; ++c) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        // The widths add up to 65 + 40 + 40 + 40 + 55 = 240, which leaves 6 of the list's 246
        // pixels for its border.
        header->resizeSection(c, kColumnWidths[static_cast<std::size_t>(c)]);
    }

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(topform_layout::kOptionsFrame);
    const std::array<QString, 4> captions = {
        QStringLiteral("以自摸次數排序"), QStringLiteral("以胡牌次數排序"),
        QStringLiteral("以放槍次數排序"), QStringLiteral("以分數排序")};
    for (int k = 0; k < 4; ++k) {
        auto* option = new QRadioButton(captions[static_cast<std::size_t>(k)], frame1);
        option->setObjectName(QStringLiteral("Option1_%1").arg(k));
        option->setGeometry(topform_layout::option(k));
        const Tally tally = kTallies[static_cast<std::size_t>(k)];
        // clicked is not emitted by setChecked(), so ticking the score option below does not fill
        // the rows; refresh() does that once.
        connect(option, &QRadioButton::clicked, this, [this, tally] { fillRows(tally); });
        // Only the chosen order is in the Tab chain, as in any group of options; the arrows move
        // between them and choose as they go.
        option->setFocusPolicy(Qt::ClickFocus);
        // Must be connected before the score option is ticked below, as that tick is what gives
        // the option its place in the Tab chain.
        connect(option, &QRadioButton::toggled, option, [option](bool checked) {
            option->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
        tallyOptions_[static_cast<std::size_t>(k)] = option;
    }

    closeButton_ = new QPushButton(this);
    closeButton_->setObjectName(QStringLiteral("Command1"));
    closeButton_->setGeometry(topform_layout::kCloseButton);
    closeButton_->setDefault(true);
    closeButton_->setFocus();
    connect(closeButton_, &QPushButton::clicked, this, &TopForm::closeClicked);

    // Load: ordered by score.
    tallyOption(Tally::Score)->setChecked(true);
    refresh();
    dialog_look::centreOnScreen(this);
}

// Pass i leaves the smallest tally of rows 0 to i in row i, so the rows end up largest first.
// Equal tallies are not exchanged with each other, yet seat order may still be lost: tallies 10,
// 30, 20, 30 swap seats 4 and 1 first and give 4, 2, 3, 1.
std::array<int, 4> TopForm::order(const std::array<std::int16_t, 4>& tally) {
    std::array<int, 4> order = {1, 2, 3, 4};
    const auto t = [&tally](int seat) { return tally[static_cast<std::size_t>(seat - 1)]; };
    for (int i = 3; i >= 0; --i) {
        for (int j = 0; j <= i; ++j) {
            // A reference to the slot, not a copy of the seat: after an exchange the following
            // comparisons use the smaller tally now in row i.
            auto& a = order[static_cast<std::size_t>(i)];
            auto& b = order[static_cast<std::size_t>(j)];
            if (t(a) > t(b)) {
                std::swap(a, b);
            }
        }
    }
    return order;
}

void TopForm::refresh() {
    // Stands if no option is ticked.
    Tally chosen = Tally::Score;
    for (Tally tally : kTallies) {
        if (tallyOption(tally)->isChecked()) {
            chosen = tally;
        }
    }
    fillRows(chosen);
    closeButton_->setText(state_.NextRoundPending ? QStringLiteral("下一局")
                                                  : QStringLiteral("確定"));
}

void TopForm::fillRows(Tally chosen) {
    std::array<std::int16_t, 4> tally{};
    for (int seat = 1; seat <= kSeats; ++seat) {
        // Seats count from 1 in players, while the array that order() takes counts from 0.
        tally[static_cast<std::size_t>(seat - 1)] = tallyOf(state_.players[seat], chosen);
    }
    // Removes the rows but keeps the header item, whose texts are read again below.
    standingsList_->clear();
    for (int seat : order(tally)) {
        const PlayerRecord& p = state_.players[seat];
        auto* row = new QTreeWidgetItem(standingsList_);
        // Isolated, so that no name can reorder its row or tooltip; bounded, as no row shows more.
        row->setText(0, shown_text::isolated(shown_text::bounded(p.Name, shown_text::kLineChars)));
        // The name column cuts a long name; under the pointer it shows as far as a row has it.
        row->setToolTip(0, row->text(0));
        for (std::size_t j = 0; j < kTallies.size(); ++j) {
            row->setText(static_cast<int>(j) + 1, QString::number(tallyOf(p, kTallies[j])));
        }
        // Each cell is read with its column's header, and a name without its isolates.
        for (int c = 0; c < standingsList_->columnCount(); ++c) {
            // A cell under 自摸 holding 3 is read as "自摸 3".
            row->setData(c, Qt::AccessibleTextRole,
                         standingsList_->headerItem()->text(c) + QStringLiteral(" ") +
                             shown_text::spoken(row->text(c)));
        }
    }
}

void TopForm::closeClicked() {
    if (state_.NextRoundPending) {
        // The next round is dealt while the leaderboard still shows.
        dealNextRound_();
    }
    host_.close(this);
    // Cleared last, so the dealing and the closing both still run with the flag set.
    state_.NextRoundPending = false;
}

// An ignored close event leaves the widget open, so a plain QWidget::close() has no effect on this
// dialog either.
void TopForm::closeEvent(QCloseEvent* event) {
    event->ignore();
}
