/*
 * Opens the dialogs of the main window and ends the program once quitting is confirmed. Each
 * command passes its slot and a way to build the dialog to openOrRaise(), which builds only when
 * that dialog is not open and then hands it to the shared host. The dialogs work on the caller's
 * state and surface by reference, so both have to outlive this object.
 */
#include "mahjong/app/main_commands.h"

#include "mahjong/dialogs/dialog_look.h"

#include <QCoreApplication>

MainCommands::MainCommands(QWidget& mainWindow, GameState& state, TableSurface& surface,
                           std::function<void()> dealRound, Seams seams, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow), state_(state), surface_(surface),
      dealRound_(std::move(dealRound)), endProgram_(std::move(seams.endProgram)),
      host_(&mainWindow),
      help_(host_, std::move(seams.openUrl), &mainWindow, std::move(seams.helpFolder)) {
    if (!endProgram_) {
        // Not quit(): that first asks every window to close, and the main window refuses.
        endProgram_ = [] { QCoreApplication::exit(0); };
    }
}

MainCommands::~MainCommands() {
    // Open or closed and not yet deleted, every dialog goes now, while the host and the state
    // it refers to are still there.
    delete setForm_.data();
    delete topForm_.data();
    delete quitForm_.data();
    delete aboutForm_.data();
    delete networkForm_.data();
}

// A dialog that was closed but still exists counts as not open, so `make` runs again and the slot
// points to the new one.
template <typename Dialog, typename Make>
bool MainCommands::openOrRaise(QPointer<Dialog>& slot, Make make) {
    const bool wasOpen = open(slot) != nullptr;
    if (!wasOpen) {
        slot = make();
        dialog_look::keepAbove(slot, &mainWindow_);
    }
    host_.open(slot);
    return wasOpen;
}

void MainCommands::openSettings() {
    openOrRaise(setForm_, [this] {
        auto* form = new SetForm(state_.players, host_);
        // Starts at seat 2 because seat 1 belongs to this window's person. With no predicate set,
        // the loop does not run and every name can be edited.
        for (int seat = 2; seat <= kSeats && namedByOwnPerson_; ++seat) {
            if (namedByOwnPerson_(seat)) {
                form->keepName(seat);
            }
        }
        connect(form, &SetForm::namesChanged, this, [this] {
            surface_.repaintNames(state_.players);
            emit namesChanged();
        });
        return form;
    });
}

void MainCommands::showLeaderboard() {
    // Only a leaderboard that was already open needs refreshing; a new one has just been built
    // from the current state.
    if (openOrRaise(topForm_, [this] { return new TopForm(state_, host_, dealRound_); })) {
        topForm_->refresh();
    }
}

void MainCommands::askQuit() {
    state_.Quitting = true;
    openOrRaise(quitForm_, [this] {
        auto* form = new QuitForm(host_);
        connect(form, &QuitForm::quitConfirmed, this, [this] {
            // The hook takes over the ending: the program goes on until it calls the function it
            // was given.
            if (beforeEnd_) {
                beforeEnd_(endProgram_);
            } else {
                endProgram_();
            }
        });
        return form;
    });
}

void MainCommands::openNetwork() {
    if (makeNetworkForm_) {
        openOrRaise(networkForm_, makeNetworkForm_);
    }
}

void MainCommands::openHelp() {
    help_.open();
}

void MainCommands::openAbout() {
    openOrRaise(aboutForm_, [this] { return new AboutForm(host_, mainWindow_.windowIcon()); });
}
