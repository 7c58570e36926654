// 象棋's windows under a Wayland compositor, where Qt 6.4's own title bars would offer minimise
// and maximise on every window: the game's windows are frameless to the compositor and draw a
// title bar of their own with only the buttons they should have. run by wayland_e2e.sh, which
// starts a headless compositor.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/app/testing/open_dialog.h"
#include "mahjong/dialogs/title_bar.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

class TestWaylandWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowOffersMinimiseAndCloseOnly();
    void dialogOffersNoMinimiseNorMaximise_data();
    void dialogOffersNoMinimiseNorMaximise();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString startDir_;
    std::unique_ptr<ManualTable> table_;
};

void TestWaylandWindows::initTestCase() {
    QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
             qPrintable(QGuiApplication::platformName()));
}

void TestWaylandWindows::init() {
    // No help page anywhere: the help command shows its message.
    startDir_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(dir_->path()));
    table_ = std::make_unique<ManualTable>();
    table_->form().show();
    table_->form().DealRound();
    QVERIFY(QTest::qWaitForWindowExposed(&table_->form()));
}

void TestWaylandWindows::cleanup() {
    table_.reset();
    QDir::setCurrent(startDir_);
    dir_.reset();
}

void TestWaylandWindows::mainWindowOffersMinimiseAndCloseOnly() {
    MainForm& form = table_->form();
    // Frameless to the compositor: Qt draws no title bar of its own with maximise on it.
    QVERIFY(form.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    auto* bar = form.findChild<TitleBar*>(QStringLiteral("TitleBar"));
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry(), QRect(0, 0, form.width(), TitleBar::kHeight));
    QVERIFY(bar->minimiseButton());
    QVERIFY(bar->closeButton());
    QCOMPARE(bar->findChildren<QToolButton*>().size(), 2);
    // The table keeps its place and size below the bar and the menu.
    QCOMPARE(form.centralWidget()->size(), MainForm::kClientSize);
    QVERIFY(form.menuBar()->geometry().top() >= TitleBar::kHeight);

    // Its close box asks to quit, as the compositor's would.
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QVERIFY(table_->commands().quitWindow());
    QVERIFY(form.isVisible());
}

void TestWaylandWindows::dialogOffersNoMinimiseNorMaximise_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("leaderboard") << "leaderboard" << false;
    QTest::newRow("quit") << "quit" << true;
    QTest::newRow("about") << "about" << true;
    QTest::newRow("help message") << "help message" << true;
}

void TestWaylandWindows::dialogOffersNoMinimiseNorMaximise() {
    QFETCH(QString, dialog);
    QFETCH(bool, closeBox);
    QWidget* opened = openDialog(table_->commands(), dialog);
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    QVERIFY(opened->windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(opened->windowHandle()->transientParent(), table_->form().windowHandle());
    auto* bar = opened->findChild<TitleBar*>(QStringLiteral("TitleBar"));
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->minimiseButton());
    QCOMPARE(bar->closeButton() != nullptr, closeBox);
    QCOMPARE(bar->findChildren<QToolButton*>().size(), closeBox ? 1 : 0);
    // No control is hidden under the bar.
    for (QWidget* child : opened->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != bar && child->isVisible()) {
            QVERIFY2(child->geometry().top() >= TitleBar::kHeight, qPrintable(child->objectName()));
        }
    }
}

QTEST_MAIN(TestWaylandWindows)
#include "tst_wayland_windows.moc"
