// Draws the README's pictures of the four windows, on the offscreen platform, from the real
// window classes: 象棋 after a few turns of a fixed round, 猜拳 after a few hands, the launcher
// and the rules viewer as they open. at QT_SCALE_FACTOR=2 it draws 象棋 alone, at device
// resolution. Usage: velmora_screenshots SOURCE_DIR
#include "common/fonts.h"
#include "common/random_stream.h"
#include "handgame/hand_window.h"
#include "launcher/launcher_window.h"
#include "launcher/program_starter.h"
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/table/table_view.h"
#include "rulesviewer/rules_window.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Starts nothing: the launcher is only looked at.
class NoStarter : public ProgramStarter {
public:
    Result start(const QString&) override { return {}; }
};

bool save(QWidget& window, const QString& path) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return false;
    }
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// A few turns of a fixed round: the human draws, takes when offered, and discards the piece it
// drew, until the log holds a screenful.
void playTurns(ManualTable& table, int turns) {
    MainForm& form = table.form();
    for (int turn = 0; turn < turns && !table.state().RoundOver; ++turn) {
        QPushButton* button =
            turn % 3 == 1 && form.takeButton()->isVisible() ? form.takeButton() : form.drawButton();
        QTest::mouseClick(button, Qt::LeftButton);
        table.runUpToClose();
        if (!table.state().HumanMayDiscard) {
            break;
        }
        QTest::mouseClick(form.tableView(), Qt::LeftButton, {},
                          form.tableView()->origin() + cellCentre(5));
        table.runUpToClose();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    fonts::useInterfaceFont();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR\n", argv[0]);
        return 2;
    }
    const QDir images(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/docs/images"));
    const bool dense = app.devicePixelRatio() > 1;

    // The first fixed round that is still being played after three turns: the log has a screenful
    // and the buttons show.
    std::unique_ptr<ManualTable> table;
    for (std::uint64_t seed = 1; seed < 100; ++seed) {
        table = std::make_unique<ManualTable>(seed);
        table->form().DealRound();
        playTurns(*table, 3);
        if (!table->state().RoundOver && table->form().drawButton()->isVisible()) {
            break;
        }
    }
    bool ok = save(table->form(), images.filePath(dense ? "mahjong@2x.png" : "mahjong.png"));
    if (dense) {
        return ok ? 0 : 1;
    }

    HandWindow hands(RandomStream(7));
    for (const char* picture : {"Image2", "Image1", "Image3", "Image2"}) {
        QTest::mouseClick(hands.findChild<QWidget*>(QString::fromLatin1(picture)), Qt::LeftButton);
    }
    ok = save(hands, images.filePath("handgame.png")) && ok;

    NoStarter starter;
    LauncherWindow launcher(starter);
    ok = save(launcher, images.filePath("launcher.png")) && ok;

    RulesWindow rules;
    ok = save(rules, images.filePath("rulesviewer.png")) && ok;
    return ok ? 0 : 1;
}
