#pragma once

#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/topform_layout.h"
#include "mahjong/state/game_state.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QPushButton;
class QRadioButton;
class QTreeWidget;

// The leaderboard 排行榜: the four seats with their tallies, ordered by the tally the user picks
// (score when it opens). at a round's end its button 下一局 deals the next round; opened from the
// menu it reads 確定 and only closes. The button is the only way out: the window system's close
// and Esc are refused.
class TopForm : public QDialog {
    Q_OBJECT

public:
    // `dealNextRound` is what the button runs first when NextRoundPending is set. The dialog
    // leaves through `host`, which also opens it.
    TopForm(GameState& state, DialogHost& host, std::function<void()> dealNextRound,
            QWidget* parent = nullptr);

    static constexpr QSize kClientSize = topform_layout::kClientSize;

    // The tallies the rows can be ordered by, in the order of the option buttons.
    enum class Tally { SelfDrawn, Win, DealIn, Score }; // 自摸, 胡, 放槍, 分數
    Q_ENUM(Tally)
    // Widths of the list's columns: the name, then the four tallies.
    static constexpr std::array<int, 5> kColumnWidths = topform_layout::kColumnWidths;

    // The seats (1 to 4) row by row for one tally per seat (seats 1 to 4): the fixed exchange
    // pass, largest first; equal tallies end up in the order the exchanges leave them.
    static std::array<int, 4> order(const std::array<std::int16_t, 4>& tally);

    // Fills the rows again from the players by the chosen option, and sets the button caption
    // from NextRoundPending.
    void refresh();

    QTreeWidget* standingsList() const { return standingsList_; } // "ListView1"
    // "Option1_0" to "Option1_3".
    QRadioButton* tallyOption(Tally tally) const {
        return tallyOptions_.at(static_cast<std::size_t>(tally));
    }
    // 下一局 or 確定 ("Command1").
    QPushButton* closeButton() const { return closeButton_; }

public slots:
    // Esc does not close the leaderboard.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillRows(Tally tally);
    void closeClicked();

    GameState& state_;
    DialogHost& host_;
    std::function<void()> dealNextRound_;
    QTreeWidget* standingsList_ = nullptr;
    std::array<QRadioButton*, 4> tallyOptions_{};
    QPushButton* closeButton_ = nullptr;
};
