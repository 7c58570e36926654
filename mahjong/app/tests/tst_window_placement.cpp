// Where 象棋's windows open: the main window centred on its screen, every dialog and message
// centred on the screen that holds the main window, whichever of two screens that is, and kept
// above the main window. Runs on an offscreen platform with two screens side by side.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/app/testing/open_dialog.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// The frame's top-left corner that centres `frame` on `screen`'s available area.
QPoint centred(const QScreen* screen, const QSize& frame) {
    const QRect area = screen->availableGeometry();
    return {area.x() + (area.width() - frame.width()) / 2,
            area.y() + (area.height() - frame.height()) / 2};
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowOpensCentred();
    void dialogOpensCentredOnTheMainWindowsScreen_data();
    void dialogOpensCentredOnTheMainWindowsScreen();
};

void TestWindowPlacement::initTestCase() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TestWindowPlacement::mainWindowOpensCentred() {
    ManualTable table;
    MainForm& form = table.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.screen(), QGuiApplication::primaryScreen());
    QCOMPARE(form.frameGeometry().topLeft(), centred(form.screen(), form.frameGeometry().size()));
}

void TestWindowPlacement::dialogOpensCentredOnTheMainWindowsScreen_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("screen");
    for (const char* dialog : {"settings", "leaderboard", "quit", "about", "help message"}) {
        for (const int screen : {0, 1}) {
            QTest::addRow("%s, game on screen %d", dialog, screen + 1) << dialog << screen;
        }
    }
}

void TestWindowPlacement::dialogOpensCentredOnTheMainWindowsScreen() {
    QFETCH(QString, dialog);
    QFETCH(int, screen);
    // No help page in either folder: the help command shows its message.
    QTemporaryDir dir;
    const QString startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    ManualTable table;
    MainForm& form = table.form();
    QScreen* game = QGuiApplication::screens().at(screen);
    form.setScreen(game);
    form.move(game->availableGeometry().topLeft() + QPoint(40, 30));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.screen(), game);

    QWidget* opened = openDialog(table.commands(), dialog);
    QDir::setCurrent(startDir);
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    QCOMPARE(opened->screen(), game);
    QCOMPARE(opened->frameGeometry().topLeft(), centred(game, opened->frameGeometry().size()));
    QVERIFY(opened->windowHandle());
    QCOMPARE(opened->windowHandle()->transientParent(), form.windowHandle());
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
