// What opening a dialog again and again costs in memory: a thousand openings of each dialog, each
// painted once and closed, and the anonymous memory of the process after them (RssAnon). A dialog
// that shares its palettes reuses the style's cached pixmaps, so the figure stays where the first
// openings left it.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/dialogs/aboutform.h"
#include "mahjong/dialogs/quitform.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/dialogs/topform.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

enum class Dialog { Settings, Quit, About, Leaderboard, HelpMessage };

// Kilobytes of anonymous memory the process holds, from /proc/self/status.
double rssAnonKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// Opens the dialog through the menu's commands, paints it and leaves it by its button.
void openPaintClose(MainCommands& commands, Dialog which) {
    QAbstractButton* leave = nullptr;
    QWidget* window = nullptr;
    switch (which) {
    case Dialog::Settings:
        commands.openSettings();
        window = commands.settings();
        leave = commands.settings()->cancelButton();
        break;
    case Dialog::Quit:
        commands.askQuit();
        window = commands.quitWindow();
        leave = commands.quitWindow()->cancelButton();
        break;
    case Dialog::About:
        commands.openAbout();
        window = commands.about();
        leave = commands.about()->okButton();
        break;
    case Dialog::Leaderboard:
        commands.showLeaderboard();
        window = commands.leaderboard();
        leave = commands.leaderboard()->closeButton();
        break;
    case Dialog::HelpMessage:
        commands.openHelp();
        window = commands.helpMessage();
        leave = commands.helpMessage() ? commands.helpMessage()->button(QMessageBox::Ok) : nullptr;
        break;
    }
    if (!window || !leave)
        return;
    benchmark::DoNotOptimize(window->grab());
    leave->click();
    // The window system's events of the closed window, then its deletion.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenDialog(benchmark::State& st) {
    const auto which = static_cast<Dialog>(st.range(0));
    ManualTable t(7);
    t.form().show();
    t.form().DealRound();
    // The first openings load fonts and artwork and fill the caches once.
    for (int i = 0; i < 20; ++i)
        openPaintClose(t.commands(), which);
    const double before = rssAnonKb();
    constexpr int kOpenings = 1000;
    for (auto _ : st) {
        for (int i = 0; i < kOpenings; ++i)
            openPaintClose(t.commands(), which);
    }
    const double after = rssAnonKb();
    st.counters["RssAnon_kB"] = after;
    st.counters["grown_kB"] = after - before;
    st.counters["per_opening_B"] = (after - before) * 1024.0 / kOpenings;
}
BENCHMARK(BM_OpenDialog)
    ->ArgName("dialog") // 0 settings, 1 quit, 2 About, 3 leaderboard, 4 help message
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
