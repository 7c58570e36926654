#pragma once

#include "mahjong/app/main_commands.h"
#include "mahjong/app/mainform.h"
#include "mahjong/table/pacer.h"

#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <vector>

// One run of 象棋 as a test drives it: the main window on a pacer the test runs by hand, with
// the menu commands wired and nothing leaving the process (the help page and the end of the
// program are recorded instead).
struct Session {
    explicit Session(std::uint64_t seed) {
        auto manual = std::make_unique<ManualPacer>();
        pacer = manual.get();
        MainCommands::Seams seams;
        seams.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return helpOpens;
        };
        seams.endProgram = [this] { ++endRequests; };
        // Not the test program's folder: a page there would change what 輔助說明 finds.
        seams.helpFolder = programFolder.path();
        form = std::make_unique<MainForm>(RandomStream(seed), std::move(manual), std::move(seams));
        commands = &form->commands();
    }

    QTemporaryDir programFolder;
    ManualPacer* pacer = nullptr;
    std::unique_ptr<MainForm> form;
    MainCommands* commands = nullptr;
    std::vector<QUrl> opened;
    bool helpOpens = true;
    int endRequests = 0;
};
