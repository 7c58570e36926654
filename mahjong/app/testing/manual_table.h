#pragma once

#include "mahjong/app/mainform.h"
#include "mahjong/app/testing/move_log.h"
#include "mahjong/table/pacer.h"

#include <QListWidget>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <vector>

// The middle of cell `slot` (1 to 5) of the human's hand row, in table pixels.
inline QPoint cellCentre(int slot) {
    return {190 + 51 * (slot - 1) + 25, 450};
}

// 象棋's main window with the pauses in the caller's hand: every window test and the table
// benchmark play through it. Nothing leaves the process: the help page's URL and the requests to
// end the program are recorded instead.
class ManualTable {
public:
    static constexpr std::uint64_t kSeed = 20240601;

    explicit ManualTable(std::uint64_t seed = kSeed) {
        auto pacer = std::make_unique<ManualPacer>();
        pacer_ = pacer.get();
        MainCommands::Seams seams;
        seams.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return helpOpens;
        };
        seams.endProgram = [this] { ++endRequests; };
        // Not the test program's folder: a page there would change what 輔助說明 finds.
        seams.helpFolder = programFolder_.path();
        form_ = std::make_unique<MainForm>(RandomStream(seed), std::move(pacer), std::move(seams));
    }

    MainForm& form() { return *form_; }
    const MainForm& form() const { return *form_; }
    GameState& state() { return form_->state(); }
    RoundFlow& flow() { return form_->flow(); }
    MainCommands& commands() { return form_->commands(); }
    ManualPacer& pacer() { return *pacer_; }

    // The move log, line by line, as read (without the isolate marks around the names).
    QStringList log() const { return logWords(form_->moveLog()); }

    // Runs pending steps, but not the one that opens the leaderboard.
    void runUpToClose() {
        while (pacer_->isPending() && form_->flow().phase() != RoundFlow::Phase::CloseRound) {
            pacer_->runNext();
        }
    }

    // Runs pending steps until the flow reaches `phase` in `seat`'s turn; false if it never does.
    bool runUntil(RoundFlow::Phase phase, int seat) {
        const RoundFlow& flow = form_->flow();
        while (!(flow.phase() == phase && flow.turnSeat() == seat)) {
            if (!pacer_->runNext()) {
                return false;
            }
        }
        return true;
    }

    // The human gives back the piece in cell `slot` (1 to 5), as a left click on it does.
    void discard(int slot = 5) {
        form_->flow().tablePressed(Qt::LeftButton);
        form_->flow().tableReleased(Qt::LeftButton, cellCentre(slot));
    }

    // 摸牌, the new piece shown, and the drawn piece given back; the pauses of the turn cycle
    // after it are left to the caller.
    void drawAndGiveBack() {
        form_->flow().pressButton(RoundFlow::Button::Draw);
        pacer_->runNext();
        discard(5);
    }

    // Plays on as a human who always draws and gives back the piece drawn, running every pause,
    // until the round has ended (NextRoundPending) or `limit` steps have run. Goes straight to
    // the round flow, so it plays also while a dialog keeps the window disabled.
    bool playToRoundEnd(int limit = 1000) {
        GameState& state = form_->state();
        for (int step = 0; step < limit && !state.NextRoundPending; ++step) {
            if (pacer_->runNext()) {
                continue;
            }
            if (state.HumanMayDiscard) {
                discard(5);
            } else {
                form_->flow().pressButton(RoundFlow::Button::Draw);
            }
        }
        return state.NextRoundPending;
    }

    // The help page's URLs as handed to the desktop, and whether the desktop shows them.
    std::vector<QUrl> opened;
    bool helpOpens = true;
    int endRequests = 0;

private:
    QTemporaryDir programFolder_;
    ManualPacer* pacer_ = nullptr;
    std::unique_ptr<MainForm> form_;
};
