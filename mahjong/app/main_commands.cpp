#include "mahjong/app/main_commands.h"

#include "mahjong/dialogs/dialog_look.h"

#include <QAction>
#include <QCoreApplication>

MainCommands::MainCommands(MainForm& form, Seams seams, QObject* parent)
    : QObject(parent), form_(form), help_(form.dialogs(), std::move(seams.openUrl), &form),
      endProgram_(std::move(seams.endProgram)) {
    if (!endProgram_) {
        // Not quit(): that first asks every window to close, and the main window refuses.
        endProgram_ = [] { QCoreApplication::exit(0); };
    }
    connect(form.setAction(), &QAction::triggered, this, &MainCommands::OpenSettings);
    connect(form.quitAction(), &QAction::triggered, this, &MainCommands::AskQuit);
    connect(form.help1Action(), &QAction::triggered, this, &MainCommands::OpenHelp);
    connect(form.aboutAction(), &QAction::triggered, this, &MainCommands::OpenAbout);
    connect(&form, &MainForm::closeRequested, this, &MainCommands::AskQuit);
}

MainCommands::~MainCommands() {
    delete setForm_.data();
    delete quitForm_.data();
    delete aboutForm_.data();
}

void MainCommands::OpenSettings() {
    if (!settings()) {
        GameState& state = form_.state();
        setForm_ = new SetForm(state.players, form_.dialogs());
        connect(setForm_, &SetForm::namesChanged, this,
                [this] { form_.surface().RepaintNames(form_.state().players); });
        dialog_look::KeepAbove(setForm_, &form_);
    }
    form_.dialogs().open(setForm_);
}

void MainCommands::AskQuit() {
    form_.state().Quitting = true;
    if (!quitWindow()) {
        quitForm_ = new QuitForm(form_.dialogs());
        dialog_look::KeepAbove(quitForm_, &form_);
        connect(quitForm_, &QuitForm::quitConfirmed, this, [this] { endProgram_(); });
    }
    form_.dialogs().open(quitForm_);
}

void MainCommands::OpenHelp() {
    help_.open();
}

void MainCommands::OpenAbout() {
    if (!about()) {
        aboutForm_ = new AboutForm(form_.dialogs(), form_.windowIcon());
        dialog_look::KeepAbove(aboutForm_, &form_);
    }
    form_.dialogs().open(aboutForm_);
}
