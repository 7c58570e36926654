// The settings dialog together with the table surface it has repainted: the two layers meet only
// in the application, so its tests live here.
#include "common/dense_artwork.h"
#include "common/etched_frame.h"
#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/dialog_look.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/rules/player.h"
#include "mahjong/table/table_surface.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// QString::toStdString() encodes as UTF-8, so stored names are compared byte for byte with what
// the test typed.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// A table on which the four names were last written for `players`.
QImage namesWritten(const Players& players) {
    // The surface goes through the same steps as in init(): clear() first, then repaintNames().
    // Whole images can therefore be compared pixel for pixel, as long as the test has drawn
    // nothing on the table but names.
    TableSurface reference;
    reference.clear();
    reference.repaintNames(players);
    return reference.image();
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for a function with a
// _data partner once per row. Every row thus starts with fresh players, a fresh table and an open
// form, and no test may rely on what another left behind.
class TestSetForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensAsABorderlessWindowWithTheLaidOutControls();
    void controlPlaces_data();
    void controlPlaces();
    void loadShowsTheNamesOfEverySeat();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void defaultsThenOkRestoresTheComputerNamesOnly();
    void okStoresTheTextsUnchanged_data();
    void okStoresTheTextsUnchanged();
    void emptyHumanNameLeavesItsBoxBlank();
    void longNameIsStoredWholeAndCutOnTheTableOnly();
    void longNamesShowFromTheirStartAndAreKeptWhole_data();
    void longNamesShowFromTheirStartAndAreKeptWhole();
    void editingACutNameStoresWhatTheBoxShows();
    void pastedLongNameIsKeptWholeAndShownCut();
    void unchangedNamesAreStillRewritten();
    void typedPrefixIsNotCompletedAndTheListKeepsItsEntries();
    void doubleClickSelectsTheWholeName();
    void closeRequestIsRefused();
    void enterConfirmsAndEscCancels_data();
    void enterConfirmsAndEscCancels();
    void readAsALabelledDialog();
    void aBoxReachedByTheKeyboardHasItsNameSelected_data();
    void aBoxReachedByTheKeyboardHasItsNameSelected();
    void theNextOpeningReadsThePlayersAgain();
    void titleArtworkFollowsTheScreenDensity();

private:
    // Builds a form on the current players and shows it through the host. A test that changes
    // players_ afterwards must delete the form and call this again, because the boxes are filled
    // at opening.
    void openForm();
    // Seat s's name box: the human's line edit, or the edit of a computer's combo box.
    QLineEdit* boxOf(int seat) const {
        // Seats count from 1 and combo boxes from 0, with seat 1 being the human, so seat 3 maps
        // to combo box 1. The seat must be 1 to 4.
        return seat == 1 ? form_->humanNameEdit() : form_->computerNameCombo(seat - 2)->lineEdit();
    }

    // Shared by reference with the form, which writes the names here on 確定. It has to outlive the
    // form.
    std::unique_ptr<Players> players_;
    std::unique_ptr<TableSurface> surface_;
    std::unique_ptr<QWidget> main_;
    std::unique_ptr<DialogHost> host_;
    // The form is deleted some time after it closes, without the test's doing. The QPointer then
    // turns null, which lets tests wait for that moment and keeps cleanup() from deleting it
    // twice.
    QPointer<SetForm> form_;
};

void TestSetForm::init() {
    // The names of a fresh start: Mirabo, 電腦, 電子計算機, 終端機.
    players_ = std::make_unique<Players>();
    surface_ = std::make_unique<TableSurface>();
    surface_->clear();
    surface_->repaintNames(*players_);
    main_ = std::make_unique<QWidget>();
    // The host is given the main widget, which stays disabled while a dialog is open; several
    // tests check isEnabled() for that reason.
    host_ = std::make_unique<DialogHost>(main_.get());
    openForm();
}

void TestSetForm::cleanup() {
    // The form goes first because it was built on *players_ and *host_. If it has already deleted
    // itself, data() is null and the delete does nothing. The rest follows in the reverse order of
    // creation.
    delete form_.data();
    host_.reset();
    main_.reset();
    surface_.reset();
    players_.reset();
}

void TestSetForm::openForm() {
    form_ = new SetForm(*players_, *host_);
    // This connection is what joins the two layers: without it 確定 would change the players but
    // leave the table picture as it was. With the surface as context object, the connection ends
    // when the surface is destroyed.
    connect(form_, &SetForm::namesChanged, surface_.get(),
            [this] { surface_->repaintNames(*players_); });
    host_->open(form_);
    // A failing QVERIFY returns from openForm() only. The failure is recorded, but the calling
    // test carries on with its next line.
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TestSetForm::opensAsABorderlessWindowWithTheLaidOutControls() {
    QVERIFY(!main_->isEnabled());
    QVERIFY(form_->isVisible());
    QCOMPARE(form_->size(), QSize(378, 153));
    QVERIFY(form_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form_->windowType(), Qt::Tool);
    QCOMPARE(form_->windowTitle(), QStringLiteral("選項設定"));
    QCOMPARE(form_->humanFrame()->title(), QStringLiteral("玩家名稱"));
    QCOMPARE(form_->computerFrame()->title(), QStringLiteral("電腦名稱"));
    QCOMPARE(form_->okButton()->text(), QStringLiteral("確定"));
    QCOMPARE(form_->cancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(form_->defaultsButton()->text(), QStringLiteral("預設"));

    // Centred on the screen.
    const QRect screen = form_->screen()->availableGeometry();
    // QRect::center() rounds to whole pixels, so the form's and the screen's centre may differ by
    // one when one size is odd and the other even.
    QVERIFY(qAbs(form_->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(form_->geometry().center().y() - screen.center().y()) <= 1);

    // The background shows in a corner and between the frames.
    const QImage shot = form_->grab().toImage();
    QCOMPARE(QColor(shot.pixel(2, 2)), QColor(232, 233, 211));
    // With the laid-out geometry, (150, 60) is free of controls: Frame1 ends at x 144 and y 56,
    // Image1 starts at x 160 and ends at y 57, and Frame2 starts at y 64.
    QCOMPARE(QColor(shot.pixel(150, 60)), QColor(232, 233, 211));
    for (QPushButton* b : {form_->okButton(), form_->cancelButton(), form_->defaultsButton()}) {
        QCOMPARE(b->palette().color(QPalette::Button), QColor(218, 220, 186));
        // The face shows it, flat: left and right of the caption and above it.
        const QImage face = b->grab().toImage();
        const int w = face.width();
        const int h = face.height();
        // The points lie two pixels in from the edges, clear of the caption in the middle. For a
        // face 73 wide, w - 3 is 70, the mirror image of column 2.
        for (const QPoint p : {QPoint(2, h / 2), QPoint(w - 3, h / 2), QPoint(w / 2, 2),
                               QPoint(2, 2), QPoint(w - 3, h - 3)}) {
            QCOMPARE(QColor(face.pixel(p)), QColor(218, 220, 186));
        }
    }
    for (int i = 0; i < 3; ++i) {
        QVERIFY(form_->computerNameCombo(i)->isEditable());
        QCOMPARE(form_->computerNameCombo(i)->font().pointSizeF(), 12.0);
    }
    QCOMPARE(form_->humanNameEdit()->font().pointSizeF(), 12.0);
}

void TestSetForm::controlPlaces_data() {
    // The row label tells the reader which control is meant; this column holds the object name by
    // which controlPlaces() looks it up. So okButton() is found as Command1_0.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Frame1") << "Frame1" << QRect(8, 8, 137, 49);
    // geometry() is relative to the parent widget, which is why Text1 here and Combo1_0 below can
    // both sit at (16, 16).
    QTest::newRow("Text1") << "Text1" << QRect(16, 16, 105, 25);
    QTest::newRow("Image1") << "Image1" << QRect(160, 8, 201, 50);
    QTest::newRow("Frame2") << "Frame2" << QRect(8, 64, 361, 49);
    QTest::newRow("computerNameCombo(0)") << "Combo1_0" << QRect(16, 16, 105, 24);
    QTest::newRow("computerNameCombo(1)") << "Combo1_1" << QRect(128, 16, 105, 24);
    QTest::newRow("computerNameCombo(2)") << "Combo1_2" << QRect(240, 16, 105, 24);
    QTest::newRow("okButton()") << "Command1_0" << QRect(136, 120, 73, 25);
    QTest::newRow("cancelButton()") << "Command1_1" << QRect(216, 120, 73, 25);
    // The three buttons are 80 apart, and this last one ends at 296 + 73 = 369, level with the
    // right edge of Frame2 at 8 + 361.
    QTest::newRow("Command2") << "Command2" << QRect(296, 120, 73, 25);
}

void TestSetForm::controlPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // findChild() searches all levels, so controls inside the frames are found too. An unknown
    // name gives null, and the next check stops the test before it is used.
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
}

void TestSetForm::loadShowsTheNamesOfEverySeat() {
    QCOMPARE(form_->humanNameEdit()->text(), QStringLiteral("Mirabo"));
    // The list serves twice: entry i is the starting name of seat i + 2, and the whole list is
    // what each combo box offers, whichever name it currently shows.
    const QStringList expected = {"電腦", "電子計算機", "終端機"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(form_->computerNameCombo(i)->currentText(), expected[i]);
        QCOMPARE(form_->computerNameCombo(i)->count(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(form_->computerNameCombo(i)->itemText(k), expected[k]);
        }
    }
}

void TestSetForm::cancelChangesNothing_data() {
    QTest::addColumn<bool>("defaultsFirst");
    QTest::newRow("edited") << false;
    QTest::newRow("預設 then 取消") << true;
}

void TestSetForm::cancelChangesNothing() {
    QFETCH(bool, defaultsFirst);
    (*players_)[2].Name = "阿二";
    (*players_)[3].Name = "Trois";
    // The form opened by init() still shows the old names, so it is replaced by one that reads the
    // changed players.
    delete form_.data();
    openForm();
    // The names were assigned directly, without a signal, so the table still shows the ones
    // painted by init(). Any repaint would draw 阿二 and Trois and make this picture differ, even if
    // the players themselves were left alone.
    const QImage before = surface_->image();
    QSignalSpy repainted(surface_.get(), &TableSurface::changed);

    form_->humanNameEdit()->setText(QStringLiteral("別人"));
    form_->computerNameCombo(0)->setEditText(QStringLiteral("某甲"));
    if (defaultsFirst) {
        // The click replaces the typed 某甲 by 電腦 in the box while the player is still 阿二, so 取消 has
        // both an edit and a reset to discard.
        QTest::mouseClick(form_->defaultsButton(), Qt::LeftButton);
        QCOMPARE(form_->computerNameCombo(0)->currentText(), QStringLiteral("電腦"));
    }
    QTest::mouseClick(form_->cancelButton(), Qt::LeftButton);

    QCOMPARE((*players_)[1].Name, std::string("Mirabo"));
    QCOMPARE((*players_)[2].Name, std::string("阿二"));
    QCOMPARE((*players_)[3].Name, std::string("Trois"));
    QCOMPARE((*players_)[4].Name, std::string("終端機"));
    QCOMPARE(repainted.count(), 0);
    QCOMPARE(surface_->image(), before);
    QVERIFY(!form_->isVisible());
    QVERIFY(!host_->isOpen(form_));
    QVERIFY(main_->isEnabled());
    // Nothing of the dialog survives.
    QTRY_VERIFY(form_.isNull());
}

void TestSetForm::defaultsThenOkRestoresTheComputerNamesOnly() {
    (*players_)[2].Name = "阿二";
    (*players_)[3].Name = "";
    (*players_)[4].Name = "Quatre";
    delete form_.data();
    openForm();

    form_->humanNameEdit()->setText(QStringLiteral("小明"));
    QTest::mouseClick(form_->defaultsButton(), Qt::LeftButton);
    // 預設 touches only the combo boxes and stores nothing yet.
    QCOMPARE(form_->humanNameEdit()->text(), QStringLiteral("小明"));
    QCOMPARE((*players_)[2].Name, std::string("阿二"));
    QVERIFY(form_->isVisible());

    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    QCOMPARE((*players_)[1].Name, std::string("小明"));
    QCOMPARE((*players_)[2].Name, std::string("電腦"));
    QCOMPARE((*players_)[3].Name, std::string("電子計算機"));
    QCOMPARE((*players_)[4].Name, std::string("終端機"));
    // The reference was never painted with the earlier names, so equality also shows that
    // repainting leaves no trace of them.
    QCOMPARE(surface_->image(), namesWritten(*players_));
    QVERIFY(!host_->isOpen(form_));
    QVERIFY(main_->isEnabled());
}

void TestSetForm::okStoresTheTextsUnchanged_data() {
    QTest::addColumn<QString>("human");
    QTest::addColumn<QStringList>("computers");
    // Together the rows show that a name need not be on the list, be unique or be non-empty, and
    // that spaces, markup and a tab come through without trimming or interpretation.
    QTest::newRow("typed names off the list")
        << "Ann" << QStringList{"老王", "  spaced  ", "Zeta 9"};
    QTest::newRow("repeated names") << "同名" << QStringList{"同名", "同名", "同名"};
    QTest::newRow("all empty") << "" << QStringList{"", "", ""};
    QTest::newRow("mixed scripts and symbols")
        << "A：丟出炮" << QStringList{"吃牌→", "<b>&amp;</b>", "\t"};
}

void TestSetForm::okStoresTheTextsUnchanged() {
    QFETCH(QString, human);
    QFETCH(QStringList, computers);
    form_->humanNameEdit()->setText(human);
    for (int i = 0; i < 3; ++i) {
        form_->computerNameCombo(i)->setEditText(computers[i]);
    }
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    QCOMPARE((*players_)[1].Name, utf8(human));
    for (int i = 0; i < 3; ++i) {
        // Combo box i belongs to seat i + 2, as seat 1 is the human.
        QCOMPARE((*players_)[i + 2].Name, utf8(computers[i]));
    }
    QCOMPARE(surface_->image(), namesWritten(*players_));
}

void TestSetForm::emptyHumanNameLeavesItsBoxBlank() {
    form_->humanNameEdit()->clear();
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    QCOMPARE((*players_)[1].Name, std::string());
    const QImage table = surface_->image();
    const qreal dpr = table.devicePixelRatio();
    // The name box of seat 1 holds only table colour; seat 2's still shows a name.
    auto onlyTable = [&](const QRect& box) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                // The box is in layout coordinates and the image in device pixels, so each point
                // is scaled: at a ratio of 2, (120, 465) is read at (240, 930). One pixel per
                // layout point is sampled.
                if (QColor(table.pixel(int(x * dpr), int(y * dpr))) != TableSurface::TableColour) {
                    return false;
                }
            }
        }
        return true;
    };
    // QRect built from two points includes both corners, so this box is 63 wide and 11 high.
    QVERIFY(onlyTable(QRect(QPoint(120, 465), QPoint(182, 475))));
    // This is the counter-check: a table left wholly blank would pass the line above but fail
    // here.
    QVERIFY(!onlyTable(QRect(QPoint(570, 325), QPoint(632, 336))));
}

void TestSetForm::longNameIsStoredWholeAndCutOnTheTableOnly() {
    // Longer than the line edit's usual limit of 32767 characters.
    const QString human = QString(40000, QLatin1Char('x')) + QStringLiteral("END");
    const QString computer = QStringLiteral("一二三四五六七八九十");
    form_->humanNameEdit()->setText(human);
    form_->computerNameCombo(1)->setEditText(computer);
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    QCOMPARE((*players_)[1].Name, utf8(human));
    QCOMPARE((*players_)[3].Name, utf8(computer));

    // On the table the names show only as far as their field: as if they had been cut.
    Players cut = *players_;
    // The field takes ten narrow or five wide characters, so the 40,003 characters of the human's
    // name must look like ten x's, and the ten wide ones like their first five.
    cut[1].Name = std::string(10, 'x');
    cut[3].Name = "一二三四五";
    QCOMPARE(surface_->image(), namesWritten(cut));
}

void TestSetForm::longNamesShowFromTheirStartAndAreKeptWhole_data() {
    QTest::addColumn<int>("length");
    // The two lengths lie on either side of the 1,024 characters a box is given: 40 overflows the
    // box only in width, while 1,048,576 is also shown cut.
    QTest::newRow("wider than its box") << 40;
    QTest::newRow("1 MB") << (1 << 20);
}

void TestSetForm::longNamesShowFromTheirStartAndAreKeptWhole() {
    QFETCH(int, length);
    for (int seat = 1; seat <= kSeats; ++seat) {
        std::string name = "Seat" + std::to_string(seat);
        // Pads the name to the wanted length with a letter of its own for each seat: for length
        // 40, seat 1 gets Seat1 and 35 times b. A mix-up between seats would show. The text is
        // ASCII, so bytes and characters count the same.
        name += std::string(static_cast<std::size_t>(length) - name.size(), 'a' + seat);
        (*players_)[seat].Name = name;
    }
    // A copy, because 確定 writes into *players_ and the check at the end needs the names as they
    // were before.
    const Players stored = *players_;
    delete form_.data();
    openForm();
    for (int seat = 1; seat <= kSeats; ++seat) {
        QLineEdit* box = boxOf(seat);
        const QString name = QString::fromStdString(stored[seat].Name);
        // Scrolled to the start, and given no more than 1,024 characters of the name.
        QCOMPARE(box->cursorPosition(), 0);
        if (length <= 1024) {
            QCOMPARE(box->text(), name);
        } else {
            QCOMPARE(box->text(), name.left(1024) + u'\u2026');
        }
    }
    // Left as they were, the boxes keep every name whole.
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    for (int seat = 1; seat <= kSeats; ++seat) {
        QCOMPARE((*players_)[seat].Name.size(), stored[seat].Name.size());
        // The contents are compared with QVERIFY, which reports only the expression on failure and
        // not a megabyte of text.
        QVERIFY((*players_)[seat].Name == stored[seat].Name);
    }
}

void TestSetForm::editingACutNameStoresWhatTheBoxShows() {
    // The name has 5,004 characters, so the box shows Long, 1,020 times z and the ellipsis.
    const std::string name = "Long" + std::string(5000, 'z');
    (*players_)[2].Name = name;
    delete form_.data();
    openForm();
    QLineEdit* box = boxOf(2);
    box->setFocus();
    // End drops any selection and goes behind the last character. Focus selects the whole name,
    // and Backspace would then empty the box instead of removing the ellipsis.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace); // the "…"
    QTest::keyClicks(box, QStringLiteral("!"));
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    // Once edited, the box's own text counts and the hidden rest is gone: 1,024 characters plus
    // the exclamation mark are stored, not 5,004.
    QCOMPARE((*players_)[2].Name, name.substr(0, 1024) + "!");
}

void TestSetForm::pastedLongNameIsKeptWholeAndShownCut() {
    const QString pasted = QStringLiteral("Pasted") + QString(1 << 20, QLatin1Char('p'));
    QGuiApplication::clipboard()->setText(pasted);
    QLineEdit* box = form_->humanNameEdit();
    box->setFocus();
    // With everything selected the paste replaces Mirabo; otherwise it would be inserted beside
    // it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // The box holds 1,025 characters after the paste, yet the checks below expect all 1,048,582,
    // so the full text has to be kept apart from what is shown.
    QCOMPARE(box->text(), pasted.left(1024) + u'\u2026');
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    QCOMPARE((*players_)[1].Name.size(), std::size_t(pasted.size()));
    QVERIFY((*players_)[1].Name == utf8(pasted));
}

void TestSetForm::unchangedNamesAreStillRewritten() {
    // Something lies over every name box (as a careless painter would leave it).
    for (int seat = 1; seat <= kSeats; ++seat) {
        const QPoint at = TableSurface::namePlace(seat);
        surface_->fillBox(at.x(), at.y(), at.x() + 62, at.y() + 10, Qt::red);
    }
    // The spy starts after the red boxes are drawn, so that only repaints caused by 確定 are
    // counted.
    QSignalSpy repainted(surface_.get(), &TableSurface::changed);
    QTest::mouseClick(form_->okButton(), Qt::LeftButton);
    QVERIFY(repainted.count() >= 1);
    // The reference has no red in it, so equality means each name box was cleared and written anew
    // although no name had changed.
    QCOMPARE(surface_->image(), namesWritten(*players_));
}

void TestSetForm::typedPrefixIsNotCompletedAndTheListKeepsItsEntries() {
    QComboBox* combo = form_->computerNameCombo(0);
    combo->lineEdit()->clear();
    combo->setFocus();
    // The character is sent as the event's text, with Key_unknown as it has no key of its own. It
    // begins both 電腦 and 電子計算機, so inline completion would have something to add.
    QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QStringLiteral("電"),
                        Qt::NoModifier);
    // Enter is 確定: the prefix as typed is stored, and the list kept its three entries.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("電"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE((*players_)[2].Name, std::string("電"));
}

void TestSetForm::doubleClickSelectsTheWholeName() {
    QLineEdit* text = form_->humanNameEdit();
    text->setText(QStringLiteral("王 小明 the 3rd"));
    text->deselect();
    // A plain QLineEdit selects just the word under the pointer on a double click; the spaces in
    // this name make the difference visible.
    QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(text->selectedText(), QStringLiteral("王 小明 the 3rd"));
    QCOMPARE(text->selectionStart(), 0);
}

void TestSetForm::closeRequestIsRefused() {
    form_->humanNameEdit()->setText(QStringLiteral("新名字"));
    // close() returns false when the widget ignores the close event. The form must stay open with
    // its edit pending and nothing stored.
    QVERIFY(!form_->close());
    QVERIFY(form_->isVisible());
    QVERIFY(host_->isOpen(form_));
    QVERIFY(!main_->isEnabled());
    QCOMPARE((*players_)[1].Name, std::string("Mirabo"));
}

void TestSetForm::enterConfirmsAndEscCancels_data() {
    QTest::addColumn<QString>("focus"); // the control the key goes to
    QTest::addColumn<int>("key");
    // Whether the name typed by the test must end up in the players; false means that Mirabo
    // stays.
    QTest::addColumn<bool>("kept");

    QTest::newRow("Enter in the name box") << "Text1" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in the name box") << "Text1" << int(Qt::Key_Enter) << true;
    QTest::newRow("Enter in a combo box") << "Combo1_2" << int(Qt::Key_Return) << true;
    QTest::newRow("Esc in the name box") << "Text1" << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc in a combo box") << "Combo1_0" << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc on 確定") << "Command1_0" << int(Qt::Key_Escape) << false;
    // Enter presses the button that has the focus, so here it cancels although Enter in a text box
    // confirms.
    QTest::newRow("Enter on 取消") << "Command1_1" << int(Qt::Key_Return) << false;
    // The dialog stays open in this case and the test returns early, so the last column is not
    // checked for this row.
    QTest::newRow("Enter on 預設") << "Command2" << int(Qt::Key_Return) << true;
}

void TestSetForm::enterConfirmsAndEscCancels() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, kept);

    form_->humanNameEdit()->setText(QStringLiteral("新名字"));
    QWidget* target = form_->findChild<QWidget*>(focus);
    QVERIFY(target);
    form_->show();
    form_->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test waits before it sets
    // the focus.
    QVERIFY(QTest::qWaitForWindowActive(form_));
    target->setFocus(Qt::TabFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
        // In an editable combo box the typing goes to its line edit, so the key is sent there.
        target = combo->lineEdit();
    }
    QTest::keyClick(target, Qt::Key(key));
    if (focus == QStringLiteral("Command2")) {
        // 預設 only restores the defaults; the dialog stays.
        QVERIFY(host_->isOpen(form_));
        return;
    }
    QVERIFY(!host_->isOpen(form_));
    QVERIFY(main_->isEnabled());
    QCOMPARE((*players_)[1].Name, std::string(kept ? "新名字" : "Mirabo"));
}

void TestSetForm::readAsALabelledDialog() {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(form_);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("選項設定"));
    // Indexed by seat - 1. The computers are numbered from 1 in their labels, so seat 2 is 電腦名稱1.
    const QStringList labels = {"玩家名稱", "電腦名稱1", "電腦名稱2", "電腦名稱3"};
    for (int seat = 1; seat <= 4; ++seat) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(boxOf(seat));
        QCOMPARE(box->text(QAccessible::Name), labels[seat - 1]);
        // The whole name is its value.
        QCOMPARE(box->text(QAccessible::Value), QString::fromStdString((*players_)[seat].Name));
        // And its text is one run of attributes: a screen reader reading it run by run reads it
        // whole.
        QAccessibleTextInterface* text = box->textInterface();
        QVERIFY(text);
        const int length = text->characterCount();
        QCOMPARE(text->text(0, length), QString::fromStdString((*players_)[seat].Name));
        int start = -1;
        int end = -1;
        // Asks for the run around the middle of the text. For Mirabo, 6 characters long, offset 3
        // must give the run 0 to 6; a text split into several runs would give narrower bounds. The
        // starting values of -1 cannot pass by accident.
        text->attributes(length / 2, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
        QVERIFY(box->editableTextInterface());
    }
    // A combo box is labelled the way a screen reader looks for it, by a label for it.
    QAccessibleInterface* combo =
        QAccessible::queryAccessibleInterface(form_->computerNameCombo(1));
    const auto labelled = combo->relations(QAccessible::Label);
    // Each relation is a pair whose first member is the related interface. Exactly one label is
    // expected, so that the box is not announced with another one's name.
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->text(QAccessible::Name), QStringLiteral("電腦名稱2"));
}

void TestSetForm::aBoxReachedByTheKeyboardHasItsNameSelected_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("selected");
    QTest::newRow("the dialog opens") << int(Qt::ActiveWindowFocusReason) << true;
    QTest::newRow("set by the program") << int(Qt::OtherFocusReason) << true;
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    // A click is the exception: it puts the cursor at a place in the text, and selecting
    // everything would undo that.
    QTest::newRow("a click") << int(Qt::MouseFocusReason) << false;
}

void TestSetForm::aBoxReachedByTheKeyboardHasItsNameSelected() {
    QFETCH(int, reason);
    QFETCH(bool, selected);
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    // One seat of each kind: the human's line edit and the edit inside a combo box.
    for (int seat : {1, 3}) {
        QLineEdit* box = boxOf(seat);
        // Setting the focus on a box that already has it does nothing, so it is first moved away,
        // and any earlier selection is cleared.
        form_->okButton()->setFocus();
        box->deselect();
        box->setFocus(Qt::FocusReason(reason));
        QVERIFY(box->hasFocus());
        // True only if the whole name is selected. In the click row the selection is empty and the
        // name is not, which gives the expected false.
        QCOMPARE(box->selectedText() == box->text(), selected);
    }
    // Typing then replaces the name.
    QLineEdit* box = boxOf(1);
    form_->okButton()->setFocus();
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(box, QStringLiteral("Abc"));
    QCOMPARE(box->text(), QStringLiteral("Abc"));
}

void TestSetForm::theNextOpeningReadsThePlayersAgain() {
    form_->humanNameEdit()->setText(QStringLiteral("第一次"));
    QTest::mouseClick(form_->cancelButton(), Qt::LeftButton);
    // Deletion happens after closing, once events are processed, so the test keeps the event loop
    // running until the pointer is null before it opens the next form.
    QTRY_VERIFY(form_.isNull());
    (*players_)[4].Name = "改過";
    openForm();
    // The cancelled 第一次 must not come back: the new form shows the stored name.
    QCOMPARE(form_->humanNameEdit()->text(), QStringLiteral("Mirabo"));
    QCOMPARE(form_->computerNameCombo(2)->currentText(), QStringLiteral("改過"));
}

void TestSetForm::titleArtworkFollowsTheScreenDensity() {
    const QString base = QStringLiteral(":/mahjong/settings_title");
    QVERIFY(!form_->titleImage()->pixmap().isNull());
    // Only the layout size is checked on the form, since the number of device pixels depends on
    // the screen the test runs on.
    QCOMPARE(form_->titleImage()->pixmap().deviceIndependentSize(), QSizeF(201, 50));

    const QPixmap plain = dense_artwork::loadPixmap(base, 1.0);
    QCOMPARE(plain.devicePixelRatio(), 1.0);
    QCOMPARE(plain.size(), QSize(201, 50));
    const QPixmap dense = dense_artwork::loadPixmap(base, 2.0);
    QCOMPARE(dense.devicePixelRatio(), 2.0);
    // Twice the pixels at a ratio of 2 still measure 402 / 2 = 201 by 100 / 2 = 50 in the layout,
    // so the picture gets sharper without moving its neighbours.
    QCOMPARE(dense.size(), QSize(402, 100));
    QCOMPARE(dense.deviceIndependentSize(), QSizeF(201, 50));
}

// Supplies main(), which runs the slots above. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSetForm)
#include "tst_setform.moc"
