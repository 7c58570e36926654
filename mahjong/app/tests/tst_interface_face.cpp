// Every text of 象棋's interface is drawn in the Ming face it names, none in a face fontconfig
// falls back to: checked by rendering, against the same text drawn in AR PL UMing TW.
#include "common/tests/glyph_match.h"
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/dialogs/topform.h"

#include <QAction>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

// A grabbed piece of the interface, with the pixel size its font resolved to, so that the
// reference text can be drawn equally large.
struct Shown {
    QImage area;
    int pixelSize;
};

// Finds the menu by object name, not caption, and returns the action that stands for it in the
// menu bar, which is what actionGeometry() needs.
QAction* menuOf(MainForm& form, const char* name) {
    return form.findChild<QMenu*>(QString::fromLatin1(name))->menuAction();
}

Shown menuTitle(MainForm& form, const char* menu) {
    QMenuBar* bar = form.menuBar();
    return {bar->grab(bar->actionGeometry(menuOf(form, menu))).toImage(),
            QFontInfo(bar->font()).pixelSize()};
}

Shown menuItem(MainForm& form, const char* menu, const char* item) {
    auto* popup = form.findChild<QMenu*>(QString::fromLatin1(menu));
    // The popup is never opened, so its style and size are settled by hand here. Without that, the
    // item's rectangle below might not be laid out yet.
    popup->ensurePolished();
    popup->adjustSize();
    QAction* action = popup->findChild<QAction*>(QString::fromLatin1(item));
    // findChild() sees only actions owned by the popup. An action owned by another object can
    // still be listed in the menu, so the list is searched as well.
    if (!action) {
        for (QAction* a : popup->actions()) {
            if (a->objectName() == QLatin1String(item))
                action = a;
        }
    }
    return {popup->grab(popup->actionGeometry(action)).toImage(),
            QFontInfo(popup->font()).pixelSize()};
}

Shown leaderboardHeader(MainForm& form) {
    form.commands().showLeaderboard();
    QHeaderView* header = form.leaderboard()->standingsList()->header();
    // Cuts out the first column's header alone, so that no other caption enters the comparison.
    const QRect first(header->sectionViewportPosition(0), 0, header->sectionSize(0),
                      header->height());
    return {header->grab(first).toImage(), QFontInfo(header->font()).pixelSize()};
}

Shown leaderboardOption(MainForm& form) {
    form.commands().showLeaderboard();
    QRadioButton* option = form.leaderboard()->tallyOption(TopForm::Tally::SelfDrawn);
    // The caption only, right of the indicator.
    QImage whole = option->grab().toImage();
    // The indicator's width comes from the style in use, plus 2 pixels of margin. With a 13-pixel
    // indicator, a 105-pixel option is cut to x 15 to 104.
    const int indicator = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
    return {whole.copy(indicator + 2, 0, whole.width() - indicator - 2, whole.height()),
            QFontInfo(option->font()).pixelSize()};
}

} // namespace

class TestInterfaceFace : public QObject {
    Q_OBJECT

private slots:
    void textIsDrawnInTheMingFace_data();
    void textIsDrawnInTheMingFace();
};

void TestInterfaceFace::textIsDrawnInTheMingFace_data() {
    // QFETCH must name this exact type, so the rows wrap their lambdas and functions in
    // std::function.
    QTest::addColumn<std::function<Shown(MainForm&)>>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("menu title 棋局")
        << std::function([](MainForm& f) { return menuTitle(f, "ChessGame"); })
        << QStringLiteral("棋局");
    QTest::newRow("menu title 說明")
        << std::function([](MainForm& f) { return menuTitle(f, "Help"); })
        << QStringLiteral("說明");
    // The text is only the part to look for: the item's caption also carries its mnemonic.
    QTest::newRow("menu item 開新棋局")
        << std::function([](MainForm& f) { return menuItem(f, "ChessGame", "NewGame"); })
        << QStringLiteral("開新棋局");
    QTest::newRow("leaderboard header 名字")
        << std::function(leaderboardHeader) << QStringLiteral("名字");
    QTest::newRow("leaderboard option 以自摸次數排序")
        << std::function(leaderboardOption) << QStringLiteral("以自摸次數排序");
}

void TestInterfaceFace::textIsDrawnInTheMingFace() {
    QFETCH(std::function<Shown(MainForm&)>, shown);
    QFETCH(QString, text);
    ManualTable table;
    const Shown s = shown(table.form());
    const double ming = glyph_match::mismatch(
        s.area, text, glyph_match::pixelFont(QStringLiteral("AR PL UMing TW"), s.pixelSize));
    // A control measurement: if the Kai face matched as well, a low Ming mismatch would prove
    // nothing.
    const double kai = glyph_match::mismatch(
        s.area, text, glyph_match::pixelFont(QStringLiteral("AR PL UKai CN"), s.pixelSize));
    // The comparison tells the faces apart: the Kai face fontconfig falls back to differs.
    QVERIFY2(kai > 0.1, qPrintable(QStringLiteral("Kai mismatch %1").arg(kai)));
    // A lower mismatch means a closer match. The two bounds leave a gap, so a doubtful 0.05 fails
    // whichever face it was measured against.
    QVERIFY2(ming < 0.02, qPrintable(QStringLiteral("Ming mismatch %1").arg(ming)));
}

QTEST_MAIN(TestInterfaceFace)
#include "tst_interface_face.moc"
