#include "mahjong/dialogs/aboutform.h"
#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/help.h"
#include "mahjong/dialogs/quitform.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// How a window is left without its confirming button.
enum class Leave { Button, Escape, CloseRequest };

void LeaveBy(QDialog* dialog, QPushButton* button, Leave how) {
    switch (how) {
    case Leave::Button:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Leave::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Leave::CloseRequest:
        dialog->close();
        break;
    }
}

void AddLeaveRows() {
    QTest::addColumn<Leave>("how");
    QTest::newRow("button") << Leave::Button;
    QTest::newRow("Esc") << Leave::Escape;
    QTest::newRow("close request") << Leave::CloseRequest;
}

} // namespace

Q_DECLARE_METATYPE(Leave)

class TestQuitAboutHelp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void quitAsksAndConfirmingAsksToEnd();
    void quitEnterConfirms();
    void decliningQuitClosesIt_data();
    void decliningQuitClosesIt();
    void decliningQuitKeepsTheMainWindowDisabledWhileAnotherDialogIsOpen();

    void aboutShowsNameVersionAndMakers();
    void aboutClosesAnyWay_data();
    void aboutClosesAnyWay();

    void helpOpensThePageOfTheWorkingDirectory_data();
    void helpOpensThePageOfTheWorkingDirectory();
    void missingHelpPageIsReportedByName_data();
    void missingHelpPageIsReportedByName();
    void unopenableHelpPageIsReportedByName();

private:
    std::unique_ptr<QWidget> main_;
    std::unique_ptr<DialogHost> host_;
    std::vector<QPointer<QWidget>> made_;
    QString startDir_;
};

void TestQuitAboutHelp::init() {
    main_ = std::make_unique<QWidget>();
    host_ = std::make_unique<DialogHost>(main_.get());
    startDir_ = QDir::currentPath();
}

void TestQuitAboutHelp::cleanup() {
    for (const QPointer<QWidget>& w : made_) {
        delete w.data();
    }
    made_.clear();
    host_.reset();
    main_.reset();
    QDir::setCurrent(startDir_);
}

void TestQuitAboutHelp::quitAsksAndConfirmingAsksToEnd() {
    auto* quit = new QuitForm(*host_);
    made_.emplace_back(quit);
    host_->open(quit);
    QVERIFY(QTest::qWaitForWindowExposed(quit));
    QVERIFY(!main_->isEnabled());
    QCOMPARE(quit->questionLabel()->text(), QStringLiteral("確定要結束遊戲嗎？"));
    QCOMPARE(quit->okButton()->text(), QStringLiteral("確定"));
    QCOMPARE(quit->cancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(quit->size(), QuitForm::kSize);
    QCOMPARE(QColor(quit->grab().toImage().pixel(2, 2)), QColor(232, 233, 211));

    QSignalSpy confirmed(quit, &QuitForm::quitConfirmed);
    QTest::mouseClick(quit->okButton(), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    // The program is ending: the main window is not given back in the meantime.
    QVERIFY(!main_->isEnabled());
}

void TestQuitAboutHelp::quitEnterConfirms() {
    auto* quit = new QuitForm(*host_);
    made_.emplace_back(quit);
    host_->open(quit);
    QSignalSpy confirmed(quit, &QuitForm::quitConfirmed);
    QTest::keyClick(quit, Qt::Key_Return);
    QCOMPARE(confirmed.count(), 1);
}

void TestQuitAboutHelp::decliningQuitClosesIt_data() {
    AddLeaveRows();
}

void TestQuitAboutHelp::decliningQuitClosesIt() {
    QFETCH(Leave, how);
    auto* quit = new QuitForm(*host_);
    QPointer<QuitForm> watch(quit);
    made_.emplace_back(quit);
    host_->open(quit);
    QVERIFY(QTest::qWaitForWindowExposed(quit));
    QSignalSpy confirmed(quit, &QuitForm::quitConfirmed);

    LeaveBy(quit, quit->cancelButton(), how);
    QCOMPARE(confirmed.count(), 0);
    QVERIFY(!host_->isOpen(quit));
    QVERIFY(!quit->isVisible());
    QVERIFY(main_->isEnabled());
    QTRY_VERIFY(watch.isNull());
}

void TestQuitAboutHelp::decliningQuitKeepsTheMainWindowDisabledWhileAnotherDialogIsOpen() {
    auto* other = new QWidget;
    made_.emplace_back(other);
    host_->open(other);
    auto* quit = new QuitForm(*host_);
    made_.emplace_back(quit);
    host_->open(quit);
    QTest::mouseClick(quit->cancelButton(), Qt::LeftButton);
    QVERIFY(!main_->isEnabled());
    host_->close(other);
    QVERIFY(main_->isEnabled());
}

void TestQuitAboutHelp::aboutShowsNameVersionAndMakers() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    auto* about = new AboutForm(*host_, QIcon(pixmap));
    made_.emplace_back(about);
    host_->open(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(about->windowTitle(), QStringLiteral("關於Torvella"));
    QCOMPARE(about->titleLabel()->text(), QStringLiteral("Torvella v1.0"));
    QVERIFY(about->creditsLabel()->text().contains(QStringLiteral("Velmora")));
    QCOMPARE(about->okButton()->text(), QStringLiteral("確定"));
    QVERIFY(about->findChild<QLabel*>(QStringLiteral("Image1")));
    QCOMPARE(QColor(about->grab().toImage().pixel(2, 2)), QColor(232, 233, 211));
}

void TestQuitAboutHelp::aboutClosesAnyWay_data() {
    AddLeaveRows();
}

void TestQuitAboutHelp::aboutClosesAnyWay() {
    QFETCH(Leave, how);
    auto* about = new AboutForm(*host_);
    QPointer<AboutForm> watch(about);
    made_.emplace_back(about);
    host_->open(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QVERIFY(!main_->isEnabled());
    LeaveBy(about, about->okButton(), how);
    QVERIFY(!host_->isOpen(about));
    QVERIFY(main_->isEnabled());
    QTRY_VERIFY(watch.isNull());
}

void TestQuitAboutHelp::helpOpensThePageOfTheWorkingDirectory_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "docs";
    QTest::newRow("spaces and Chinese") << "說明 文件";
    QTest::newRow("shell characters") << "a;b&c $(x) `y` 'q' \"z\" %20";
}

void TestQuitAboutHelp::helpOpensThePageOfTheWorkingDirectory() {
    QFETCH(QString, folder);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath(folder));
    const QString dir = QDir(temp.path()).filePath(folder);
    QFile page(QDir(dir).filePath(QStringLiteral("help.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    QVERIFY(QDir::setCurrent(dir));

    std::vector<QUrl> opened;
    HelpOpener help(*host_, [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    QVERIFY(help.open());
    QCOMPARE(opened.size(), std::size_t(1));
    QVERIFY(opened[0].isLocalFile());
    QCOMPARE(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
             QFileInfo(page.fileName()).canonicalFilePath());
    QVERIFY(QFileInfo(opened[0].toLocalFile()).isAbsolute());
    QVERIFY(!help.message());
    QCOMPARE(host_->openCount(), 0);
    QVERIFY(main_->isEnabled());
}

void TestQuitAboutHelp::missingHelpPageIsReportedByName_data() {
    QTest::addColumn<bool>("folderNamedLikeThePage");
    QTest::newRow("no such file") << false;
    QTest::newRow("a folder named help.htm") << true;
}

void TestQuitAboutHelp::missingHelpPageIsReportedByName() {
    QFETCH(bool, folderNamedLikeThePage);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    if (folderNamedLikeThePage) {
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("help.htm")));
    }
    QVERIFY(QDir::setCurrent(temp.path()));

    int calls = 0;
    HelpOpener help(*host_, [&](const QUrl&) {
        ++calls;
        return true;
    });
    // The message does not hold up the caller: open() has returned with it showing.
    QVERIFY(!help.open());
    QCOMPARE(calls, 0);
    QPointer<QMessageBox> box = help.message();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QStringLiteral("help.htm")));
    QVERIFY(!main_->isEnabled());

    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QVERIFY(main_->isEnabled());
    QTRY_VERIFY(box.isNull());
}

void TestQuitAboutHelp::unopenableHelpPageIsReportedByName() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QFile page(QDir(temp.path()).filePath(QStringLiteral("help.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    QVERIFY(QDir::setCurrent(temp.path()));

    HelpOpener help(*host_, [](const QUrl&) { return false; });
    QVERIFY(!help.open());
    QPointer<QMessageBox> box = help.message();
    QVERIFY(box);
    QVERIFY(box->text().contains(QStringLiteral("help.htm")));
    QVERIFY(!main_->isEnabled());
    // Esc leaves the message as well.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(main_->isEnabled());
    QTRY_VERIFY(box.isNull());
}

QTEST_MAIN(TestQuitAboutHelp)
#include "tst_quit_about_help.moc"
