#include "mahjong/app/testing/manual_table.h"
#include "mahjong/app/testing/move_log.h"
#include "mahjong/app/testing/open_dialog.h"
#include "mahjong/dialogs/topform.h"
#include "mahjong/table/table_view.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

class TestMainCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuCommandOpensItsWindow_data();
    void menuCommandOpensItsWindow();
    void accessKeysReachEveryCommand_data();
    void accessKeysReachEveryCommand();
    void computerLevelItemSetsTheLevelForTheRun_data();
    void computerLevelItemSetsTheLevelForTheRun();
    void closeRequestIsRefusedAndAsksToQuit();
    void askingAgainRaisesTheDialogOf();
    void confirmingQuitEndsTheProgram();
    void renamingShowsOnTheTableAndInLaterLines();
    void longNameIsCutInTheLogNotTheMove_data();
    void longNameIsCutInTheLogNotTheMove();
    void hugeNamesAreStoredWholeAndShownBounded();
    void reopenedDialogSharesItsPalettes_data();
    void reopenedDialogSharesItsPalettes();
    void helpPageGoesToTheDesktopAsAFileUrl();
    void closeBoxWorksWhileTheHelpMessageIsUp();
    void clickOnTheDisabledMainWindowLeavesTheKeysWithTheDialog();
    void disabledMainWindowKeepsTheLogReadable();
    void settingsOpenWhileTheRoundEndsKeepsTheLeaderboardReachable();
    void quitDeclinedWhileAnotherDialogIsOpenKeepsTheMainWindowDisabled();
    void everyDialogGoesWithTheMainWindow();
    // Last: it runs the application's event loop and ends it.
    void confirmingQuitDuringAPauseLeavesTheEventLoopAtOnce();

private:
    std::unique_ptr<ManualTable> s_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString startDir_;
};

void TestMainCommands::init() {
    startDir_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(dir_->path()));
    s_ = std::make_unique<ManualTable>(20240601);
    s_->form().show();
    s_->form().DealRound();
    QVERIFY(QTest::qWaitForWindowExposed(&s_->form()));
}

void TestMainCommands::cleanup() {
    s_.reset();
    QDir::setCurrent(startDir_);
    dir_.reset();
}

void TestMainCommands::menuCommandOpensItsWindow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("quitting");
    QTest::newRow("遊戲設定") << "Set"
                              << "settings" << false;
    QTest::newRow("結束") << "Quit"
                          << "quit" << true;
    QTest::newRow("關於Torvella") << "About"
                                  << "about" << false;
    QTest::newRow("輔助說明 without help.htm") << "Help1"
                                               << "help" << false;
    QTest::newRow("排行榜") << "GameTop"
                            << "leaderboard" << false;
}

void TestMainCommands::menuCommandOpensItsWindow() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(bool, quitting);
    MainForm& form = s_->form();
    QVERIFY(form.isEnabled());
    form.findChild<QAction*>(action)->trigger();

    QWidget* opened = dialogOf(s_->commands(), window);
    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    QVERIFY(opened->isEnabled());
    QVERIFY(!opened->parentWidget());
    QCOMPARE(opened->windowHandle()->transientParent(), form.windowHandle());
    QVERIFY(!form.isEnabled());
    QCOMPARE(form.state().Quitting, quitting);
    QCOMPARE(form.dialogs().openCount(), 1);
}

void TestMainCommands::accessKeysReachEveryCommand_data() {
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("action");
    QTest::newRow("Alt+G N 開新棋局") << int(Qt::Key_G) << int(Qt::Key_N) << "NewGame";
    QTest::newRow("Alt+G S 遊戲設定") << int(Qt::Key_G) << int(Qt::Key_S) << "Set";
    QTest::newRow("Alt+G T 排行榜") << int(Qt::Key_G) << int(Qt::Key_T) << "GameTop";
    QTest::newRow("Alt+G X 結束") << int(Qt::Key_G) << int(Qt::Key_X) << "Quit";
    QTest::newRow("Alt+H H 輔助說明") << int(Qt::Key_H) << int(Qt::Key_H) << "Help1";
    QTest::newRow("Alt+H A 關於Torvella") << int(Qt::Key_H) << int(Qt::Key_A) << "About";
}

void TestMainCommands::accessKeysReachEveryCommand() {
    QFETCH(int, menuKey);
    QFETCH(int, itemKey);
    QFETCH(QString, action);
    MainForm& form = s_->form();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QSignalSpy triggered(form.findChild<QAction*>(action), &QAction::triggered);

    QTest::keyClick(&form, Qt::Key(menuKey), Qt::AltModifier);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key(itemKey));
    QTRY_COMPARE(triggered.count(), 1);
    // Every command but a new deal opens a window of the game in front of the disabled table.
    QCOMPARE(form.isEnabled(), action == "NewGame");
}

void TestMainCommands::computerLevelItemSetsTheLevelForTheRun_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("level");
    QTest::newRow("普通 after 高手") << "LevelNormal" << int(ComputerLevel::Normal);
    QTest::newRow("進階") << "LevelAdvanced" << int(ComputerLevel::Advanced);
    QTest::newRow("高手") << "LevelExpert" << int(ComputerLevel::Expert);
}

void TestMainCommands::computerLevelItemSetsTheLevelForTheRun() {
    QFETCH(QString, item);
    QFETCH(int, level);
    MainForm& form = s_->form();
    // The submenu follows 排行榜 (and whatever else follows it) as the last item before the
    // separator; its items in order, 普通 checked at start.
    const QList<QAction*> commands = form.findChild<QMenu*>("ChessGame")->actions();
    qsizetype gameTop = -1;
    qsizetype line = -1;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        if (commands[i]->objectName() == QLatin1String("GameTop")) {
            gameTop = i;
        }
        if (commands[i]->objectName() == QLatin1String("Line1")) {
            line = i;
        }
    }
    QVERIFY(gameTop >= 0);
    QVERIFY(line > gameTop + 1);
    QAction* submenu = commands[line - 1];
    QCOMPARE(submenu->text(), QStringLiteral("電腦強度(&C)"));
    QMenu* levels = submenu->menu();
    QVERIFY(levels);
    QCOMPARE(levels->objectName(), QStringLiteral("ComputerLevel"));
    QStringList texts;
    for (QAction* a : levels->actions()) {
        texts << a->text();
        QCOMPARE(a->isChecked(), a->objectName() == QLatin1String("LevelNormal"));
    }
    QCOMPARE(texts, (QStringList{"普通", "進階", "高手"}));
    QCOMPARE(form.flow().computerLevel(), ComputerLevel::Normal);

    form.levelAction(ComputerLevel::Expert)->trigger();
    QAction* chosen = nullptr;
    for (QAction* a : levels->actions()) {
        if (a->objectName() == item) {
            chosen = a;
        }
    }
    QVERIFY(chosen);
    chosen->trigger();
    QCOMPARE(int(form.flow().computerLevel()), level);
    for (QAction* a : levels->actions()) {
        QCOMPARE(a->isChecked(), a == chosen);
    }
    // No window opens, and the choice outlives the round.
    QVERIFY(form.isEnabled());
    QCOMPARE(form.dialogs().openCount(), 0);
    form.newGameAction()->trigger();
    QCOMPARE(int(form.flow().computerLevel()), level);
    QVERIFY(chosen->isChecked());

    // Alt+G, C opens the submenu.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_G, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_C);
    QTRY_COMPARE(QApplication::activePopupWidget(), levels);
    levels->close();
    menu->close();
}

void TestMainCommands::closeRequestIsRefusedAndAsksToQuit() {
    MainForm& form = s_->form();
    QVERIFY(!form.state().Quitting);
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(form.state().Quitting);
    QVERIFY(!form.isEnabled());
    QuitForm* quit = s_->commands().quitWindow();
    QVERIFY(quit);
    QVERIFY(quit->isVisible());

    // Declining gives the table back; Quitting stays as it is.
    QTest::mouseClick(quit->cancelButton(), Qt::LeftButton);
    QVERIFY(form.isEnabled());
    QVERIFY(!s_->commands().quitWindow());
    QVERIFY(form.state().Quitting);
    QCOMPARE(s_->endRequests, 0);
}

void TestMainCommands::askingAgainRaisesTheDialogOf() {
    MainForm& form = s_->form();
    QVERIFY(!form.close());
    QuitForm* first = s_->commands().quitWindow();
    QVERIFY(!form.close());
    s_->commands().askQuit();
    QCOMPARE(s_->commands().quitWindow(), first);
    QCOMPARE(form.dialogs().openCount(), 1);
    s_->commands().openAbout();
    AboutForm* about = s_->commands().about();
    s_->commands().openAbout();
    QCOMPARE(s_->commands().about(), about);
    QCOMPARE(form.dialogs().openCount(), 2);
}

void TestMainCommands::confirmingQuitEndsTheProgram() {
    s_->form().quitAction()->trigger();
    QuitForm* quit = s_->commands().quitWindow();
    QVERIFY(quit);
    QTest::mouseClick(quit->okButton(), Qt::LeftButton);
    QCOMPARE(s_->endRequests, 1);
    QVERIFY(!s_->form().isEnabled());
}

void TestMainCommands::renamingShowsOnTheTableAndInLaterLines() {
    MainForm& form = s_->form();
    form.setAction()->trigger();
    SetForm* set = s_->commands().settings();
    QVERIFY(set);
    set->humanNameEdit()->setText(QStringLiteral("甲"));
    set->computerNameCombo(0)->setEditText(QStringLiteral("乙"));
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    QVERIFY(form.isEnabled());
    QCOMPARE(form.state().players[1].Name, std::string("甲"));

    // The table shows the names as a fresh deal would write them.
    const QImage renamed = form.surface().image();
    TableSurface reference;
    reference.clear();
    reference.repaintNames(form.state().players);
    for (int seat = 1; seat <= kSeats; ++seat) {
        const QRect box(TableSurface::namePlace(seat), TableSurface::kNameField);
        QCOMPARE(renamed.copy(box), reference.image().copy(box));
    }

    // The human draws and discards: the line carries the new name.
    form.flow().pressButton(RoundFlow::Button::Draw);
    s_->pacer().runNext();
    QVERIFY(form.state().HumanMayDiscard);
    s_->discard();
    QVERIFY(form.moveLog()->count() >= 1);
    QVERIFY(words(form.moveLog()->item(0)->text()).startsWith(QStringLiteral("甲：丟出")));
}

void TestMainCommands::longNameIsCutInTheLogNotTheMove_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << "Mirabo" << false;
    QTest::newRow("Latin") << "MirabotheGreatestPlayerOfAllTime" << true;
    QTest::newRow("Chinese") << "一二三四五六七八九十一二三四五六七八九十" << true;
    QTest::newRow("1 MB") << QString(1 << 20, QLatin1Char('M')) << true;
}

void TestMainCommands::longNameIsCutInTheLogNotTheMove() {
    QFETCH(QString, name);
    QFETCH(bool, cut);
    MainForm& form = s_->form();
    form.state().players[1].Name = name.toStdString();
    // Two turns: enough lines for the scroll bar to come.
    for (int turn = 0; turn < 2 && !form.state().NextRoundPending; ++turn) {
        s_->drawAndGiveBack();
        s_->pacer().runAll();
    }
    QVERIFY(form.moveLog()->count() >= 8);

    const QString line = form.moveLog()->item(0)->text();
    const QString said = words(line);
    const QString move = said.mid(said.indexOf(QStringLiteral("：丟出")));
    QCOMPARE(move.size(), 4);
    if (cut) {
        QVERIFY(said.startsWith(name.left(3)));
        QCOMPARE(said.at(said.size() - 5), QChar(u'\u2026'));
    } else {
        QCOMPARE(said, name + move);
    }
    // The whole line fits beside the scroll bar, so the list cuts none of it.
    QListWidget* log = form.moveLog();
    QTRY_VERIFY(log->verticalScrollBar()->isVisible());
    const QRect rect = log->visualItemRect(log->item(0));
    QVERIFY(log->fontMetrics().horizontalAdvance(line) <= rect.width() - 6);
}

void TestMainCommands::hugeNamesAreStoredWholeAndShownBounded() {
    MainForm& form = s_->form();
    std::array<std::string, kSeats + 1> names;
    for (int seat = 1; seat <= kSeats; ++seat) {
        names[seat] = "名" + std::to_string(seat) + std::string(1 << 20, 'a' + seat);
        form.state().players[seat].Name = names[seat];
    }
    // A round played to its end, with every kind of line.
    form.DealRound();
    QVERIFY(s_->playToRoundEnd(100));
    // What a screen reader is told of the table: names, scores, whose turn, the banners.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(form.tableView());
    QVERIFY(table && table->childCount() > 0);
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* item = table->child(i);
        QVERIFY(item->text(QAccessible::Name).size() < 200);
        QVERIFY(item->text(QAccessible::Description).size() < 200);
    }
    QVERIFY(form.moveLog()->count() > 0);
    for (int i = 0; i < form.moveLog()->count(); ++i) {
        QVERIFY(form.moveLog()->item(i)->text().size() < 200);
    }
    // The leaderboard of the round's end: rows and tooltips bounded.
    TopForm* board = s_->commands().leaderboard();
    QVERIFY(board);
    for (int i = 0; i < board->standingsList()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = board->standingsList()->topLevelItem(i);
        QVERIFY(row->text(0).size() <= 131);
        QVERIFY(row->toolTip(0).size() <= 131);
    }
    QTest::mouseClick(board->closeButton(), Qt::LeftButton);

    // The settings dialog: every box bounded; left as they are, 確定 keeps the names whole.
    form.setAction()->trigger();
    SetForm* set = s_->commands().settings();
    QVERIFY(set);
    QVERIFY(set->humanNameEdit()->text().size() <= 1025);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(set->computerNameCombo(i)->currentText().size() <= 1025);
    }
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    for (int seat = 1; seat <= kSeats; ++seat) {
        QVERIFY(form.state().players[seat].Name == names[seat]);
    }
}

void TestMainCommands::reopenedDialogSharesItsPalettes_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("遊戲設定") << "settings";
    QTest::newRow("結束") << "quit";
    QTest::newRow("關於Torvella") << "about";
}

void TestMainCommands::reopenedDialogSharesItsPalettes() {
    QFETCH(QString, window);
    MainCommands& commands = s_->commands();
    // The palettes' cache keys of one opening: the window, its buttons, its other children.
    const auto open = [&] {
        if (window == "settings") {
            commands.openSettings();
        } else if (window == "quit") {
            commands.askQuit();
        } else {
            commands.openAbout();
        }
        QWidget* dialog = dialogOf(commands, window);
        QList<qint64> keys = {dialog->palette().cacheKey()};
        for (const QWidget* child : dialog->findChildren<QWidget*>()) {
            keys << child->palette().cacheKey();
        }
        return std::pair{QPointer<QWidget>(dialog), keys};
    };
    // 取消 of the settings and quit windows, 確定 of About: each only closes.
    const auto close = [&] {
        QPushButton* leave = window == "settings" ? commands.settings()->cancelButton()
                             : window == "quit"   ? commands.quitWindow()->cancelButton()
                                                  : commands.about()->okButton();
        QTest::mouseClick(leave, Qt::LeftButton);
    };

    auto [first, firstKeys] = open();
    QVERIFY(first);
    const QList<QPushButton*> buttons = first->findChildren<QPushButton*>();
    QVERIFY(!buttons.isEmpty());
    const qint64 buttonKey = buttons[0]->palette().cacheKey();
    for (const QPushButton* b : buttons) {
        QCOMPARE(b->palette().cacheKey(), buttonKey);
    }
    close();
    QTRY_VERIFY(first.isNull());

    auto [second, secondKeys] = open();
    QVERIFY(second);
    QCOMPARE(second->findChildren<QPushButton*>()[0]->palette().cacheKey(), buttonKey);
    QCOMPARE(secondKeys, firstKeys);
    close();
}

void TestMainCommands::helpPageGoesToTheDesktopAsAFileUrl() {
    QFile page(QDir(dir_->path()).filePath(QStringLiteral("help.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    s_->form().help1Action()->trigger();
    QCOMPARE(s_->opened.size(), std::size_t(1));
    QCOMPARE(s_->opened[0], QUrl::fromLocalFile(QDir(dir_->path()).absoluteFilePath("help.htm")));
    QVERIFY(!s_->commands().helpMessage());
    QVERIFY(s_->form().isEnabled());

    // A desktop without a viewer: the page shows in the game's own window, and the game goes on.
    s_->helpOpens = false;
    s_->form().help1Action()->trigger();
    QVERIFY(!s_->commands().helpMessage());
    QTextBrowser* window = s_->commands().helpWindow();
    QVERIFY(window);
    QCOMPARE(window->source(),
             QUrl::fromLocalFile(QDir(dir_->path()).absoluteFilePath("help.htm")));
    QVERIFY(!window->parentWidget());
    QVERIFY(s_->form().isEnabled());
    QCOMPARE(s_->form().dialogs().openCount(), 0);
}

void TestMainCommands::closeBoxWorksWhileTheHelpMessageIsUp() {
    // No page anywhere: the message opens, and it holds up nothing.
    s_->form().help1Action()->trigger();
    QMessageBox* box = s_->commands().helpMessage();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QVERIFY(!QGuiApplication::modalWindow());
    QVERIFY(!QApplication::activeModalWidget());

    QVERIFY(!s_->form().close());
    QuitForm* quit = s_->commands().quitWindow();
    QVERIFY(quit);
    QVERIFY(quit->isVisible());
    QVERIFY(s_->form().state().Quitting);
}

void TestMainCommands::clickOnTheDisabledMainWindowLeavesTheKeysWithTheDialog() {
    MainForm& form = s_->form();
    form.setAction()->trigger();
    SetForm* set = s_->commands().settings();
    QVERIFY(set);
    QVERIFY(QTest::qWaitForWindowActive(set));
    set->humanNameEdit()->setFocus();
    set->humanNameEdit()->clear();

    // A click on the table makes the window system activate the main window.
    QTest::mouseClick(form.tableView(), Qt::LeftButton, {}, QPoint(300, 300));
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(set));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(set->humanNameEdit()));
    // Typing goes where it went before the click.
    QTest::keyClicks(nullptr, QStringLiteral("abc"));
    QCOMPARE(set->humanNameEdit()->text(), QStringLiteral("abc"));

    // With the dialog gone, the main window keeps its activation.
    QTest::mouseClick(set->cancelButton(), Qt::LeftButton);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::qWait(0);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
}

void TestMainCommands::disabledMainWindowKeepsTheLogReadable() {
    MainForm& form = s_->form();
    // A log with lines, one of them selected, and the draw button showing.
    s_->drawAndGiveBack();
    while (s_->pacer().runNext() && !form.state().NextRoundPending) {
    }
    QVERIFY(form.moveLog()->count() >= 4);
    QVERIFY(form.moveLog()->currentRow() >= 0);
    QVERIFY(form.drawButton()->isVisible() || form.state().NextRoundPending);
    QWidget* client = form.centralWidget();
    // Taken while another window is active, as the dialog will be: an inactive window may draw
    // its selection differently, a disabled one must not grey its text.
    QImage enabled;
    {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!form.isActiveWindow());
        enabled = client->grab().toImage();
    }

    form.setAction()->trigger();
    QVERIFY(!form.isEnabled());
    // The log pixel for pixel, and the buttons' captions in their own colour. (The style draws
    // a disabled button's frame a shade lighter.)
    const QRect log(form.moveLog()->mapTo(client, QPoint(0, 0)), form.moveLog()->size());
    const QImage disabled = client->grab().toImage();
    QCOMPARE(disabled.copy(log), enabled.copy(log));
    QCOMPARE(form.drawButton()->palette().color(QPalette::Disabled, QPalette::ButtonText),
             form.drawButton()->palette().color(QPalette::Active, QPalette::ButtonText));
    // The menu alone shows that the window takes no input.
    QVERIFY(!form.menuBar()->isEnabled());
}

void TestMainCommands::settingsOpenWhileTheRoundEndsKeepsTheLeaderboardReachable() {
    MainForm& form = s_->form();
    // The human draws and discards; the cycle is in its first pause.
    s_->drawAndGiveBack();
    QVERIFY(s_->pacer().isPending());

    form.setAction()->trigger();
    SetForm* set = s_->commands().settings();
    QVERIFY(set);
    set->humanNameEdit()->setText(QStringLiteral("新名"));

    // The round plays on behind the dialog to its end (the table itself cannot be used
    // meanwhile; the human plays as they would afterwards).
    s_->playToRoundEnd();
    s_->pacer().runAll();
    QVERIFY(form.state().NextRoundPending);
    TopForm* top = form.leaderboard();
    QVERIFY(top);
    QVERIFY(top->isVisible());
    QVERIFY(top->closeButton()->isEnabled());
    QCOMPARE(top->closeButton()->text(), QStringLiteral("下一局"));
    QVERIFY(s_->commands().settings());
    QVERIFY(!form.isEnabled());

    // 下一局 deals; the settings dialog is still open, so the table stays disabled.
    QTest::mouseClick(top->closeButton(), Qt::LeftButton);
    QVERIFY(!form.state().NextRoundPending);
    QVERIFY(!form.leaderboard());
    QVERIFY(form.flow().drawShown());
    QVERIFY(!form.isEnabled());
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    QVERIFY(form.isEnabled());
    QCOMPARE(form.state().players[1].Name, std::string("新名"));
}

void TestMainCommands::quitDeclinedWhileAnotherDialogIsOpenKeepsTheMainWindowDisabled() {
    MainForm& form = s_->form();
    form.aboutAction()->trigger();
    // The window system may still deliver a close request to the disabled main window.
    QVERIFY(!form.close());
    QuitForm* quit = s_->commands().quitWindow();
    QVERIFY(quit);
    QTest::keyClick(quit, Qt::Key_Escape);
    QVERIFY(!s_->commands().quitWindow());
    QVERIFY(!form.isEnabled());
    QTest::mouseClick(s_->commands().about()->okButton(), Qt::LeftButton);
    QVERIFY(form.isEnabled());
}

void TestMainCommands::everyDialogGoesWithTheMainWindow() {
    MainForm& form = s_->form();
    for (const char* action : {"Set", "GameTop", "About", "Help1", "Quit"}) {
        form.findChild<QAction*>(action)->trigger();
    }
    MainCommands& c = s_->commands();
    const std::vector<QPointer<QWidget>> open = {c.settings(), c.leaderboard(), c.about(),
                                                 c.helpMessage(), c.quitWindow()};
    QCOMPARE(form.dialogs().openCount(), 5);
    // One closed and waiting for its deletion as well.
    QTest::mouseClick(c.about()->okButton(), Qt::LeftButton);
    s_.reset();
    for (const QPointer<QWidget>& dialog : open) {
        QVERIFY(dialog.isNull());
    }
    QCoreApplication::processEvents();
}

void TestMainCommands::confirmingQuitDuringAPauseLeavesTheEventLoopAtOnce() {
    s_.reset();
    // The real program: a timer keeps the pauses, and 確定 leaves the application's loop.
    auto form = std::make_unique<MainForm>(RandomStream(7));
    MainCommands* commands = &form->commands();
    form->show();
    form->DealRound();
    form->flow().pressButton(RoundFlow::Button::Draw);
    QVERIFY(QTest::qWaitFor([&] { return form->state().HumanMayDiscard; }));
    form->flow().tablePressed(Qt::LeftButton);
    form->flow().tableReleased(Qt::LeftButton, QPointF(420, 440));
    // Seat 2's turn is waiting out its first pause.
    QCOMPARE(form->flow().turnSeat(), 2);
    const int lines = form->moveLog()->count();
    const auto phase = form->flow().phase();

    QTimer::singleShot(0, commands, [&] {
        form->quitAction()->trigger();
        QTest::mouseClick(commands->quitWindow()->okButton(), Qt::LeftButton);
    });
    // Should 確定 not end the loop, this ends it with another code.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    // Nothing of the cycle ran after 確定.
    QCOMPARE(form->moveLog()->count(), lines);
    QCOMPARE(form->flow().phase(), phase);
    QVERIFY(form->isVisible());
    // The window goes with its dialogs and the pending step.
    form.reset();
}

QTEST_MAIN(TestMainCommands)
#include "tst_main_commands.moc"
