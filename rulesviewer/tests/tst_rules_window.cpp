#include "rulesviewer/rules_window.h"

#include "common/announcer.h"
#include "rulesviewer/rules_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QColor kTextBackground(192, 255, 255);
const QString kCrLf = QStringLiteral("\r\n");

// The seventeen lines as the window must show them, written independently of the program.
const QStringList kLines = {
    u8"Torvella v1.0",
    QString(40, u'_'),
    u8"●遊戲簡介＆遊戲規則",
    u8"顧名思義這個遊戲是麻將的規則但是用象棋來玩的，由於象棋的棋子沒有麻將那麼多，所以象棋麻將的"
    u8"規則也就跟麻將有些差別，不過大致上玩法是相同的，現在就來說明一下象棋麻將的規則：",
    u8"手上的五張牌中，要配成三張＋二張才能胡牌",
    u8"三張：將士象，車馬包，帥士相，硨傌炮，兵兵兵，卒卒卒",
    u8"二張：將帥或其他兩張一樣的",
    QString(QChar(0x3000)),
    u8"●功能說明",
    u8"開新棋局：中斷目前的棋局，重開一個新的棋局",
    u8"遊戲設定：設定玩家的名字和電腦的名字",
    u8"排行榜：列出每個人的分數排行",
    u8"輔助說明：你現在在看的這個就是了",
    u8"關於Torvella：列出程式版權宣告方面的資料",
    QString(QChar(0x3000)),
    u8"●移除程式",
    u8"若想移除程式的時候請使用\"控制台\"裡的\"新增/移除程式\"將程式移除",
};

QColor pixelAt(const QImage& image, QPoint logical) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(qFloor(logical.x() * ratio), qFloor(logical.y() * ratio));
}

// Rows of the label whose pixels are not all background: where text is drawn.
QList<int> inkedRows(const QImage& image, int width) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            if (image.pixelColor(x, y) != kTextBackground) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

} // namespace

class TestRulesWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { window_ = std::make_unique<RulesWindow>(); }
    void cleanup() { window_.reset(); }

    void captionAndClientArea();
    void figures_data();
    void figures();
    void labelShowsPlainTextWrappedFromTheTopLeft();
    void textIsExact();
    void textLines_data();
    void textLines();
    void textIsShownWholeAndWrapped();
    void buttonLiesOverTheText();
    void rulesAreReadParagraphByParagraph();
    void rulesAreSteppedThroughWithACaret();
    void buttonEndsTheProgram_data();
    void buttonEndsTheProgram();

private:
    QLabel* rulesLabel() { return window_->findChild<QLabel*>("Label1"); }
    QPushButton* commandButton() { return window_->findChild<QPushButton*>("Command1"); }

    std::unique_ptr<RulesWindow> window_;
};

void TestRulesWindow::captionAndClientArea() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Lorvex"));
    QCOMPARE(window_->size(), QSize(672, 522));
    QVERIFY(window_->minimumSize() != window_->maximumSize());
}

void TestRulesWindow::figures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QList<QPoint>>("samples");

    // The client area and the two controls as literal numbers; 15.75 pt is 21 px at 96 dots per
    // inch. The button keeps the platform's face and font. The label's colour is sampled right of
    // the short first line and along the bottom edge left of and right of the button.
    const QColor cyan(192, 255, 255);
    const QList<QPoint> inLabel = {{650, 4}, {300, 518}, {4, 518}, {671, 518}, {671, 4}};
    // clang-format off
    QTest::newRow("Form1") << "Form1" << QRect(0, 0, 672, 522) << "Lorvex" << 0 << QColor() << QList<QPoint>();
    QTest::newRow("Label1") << "Label1" << QRect(0, 0, 673, 521) << "" << 21 << cyan << inLabel;
    QTest::newRow("Command1") << "Command1" << QRect(560, 464, 97, 41) << "結束離開" << 0 << QColor() << QList<QPoint>();
    // clang-format on
}

void TestRulesWindow::figures() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(QColor, background);
    QFETCH(QList<QPoint>, samples);

    const bool isWindow = name == QLatin1String("Form1");
    QWidget* control =
        isWindow ? window_.get() : window_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    QCOMPARE(control->objectName(), name);
    QCOMPARE(isWindow ? control->rect() : control->geometry(), geometry);
    if (isWindow) {
        QCOMPARE(control->windowTitle(), text);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
    }
    if (pixelSize != 0) {
        const QFontInfo font(control->font());
        QCOMPARE(font.pixelSize(), pixelSize);
        QVERIFY2(font.family().contains(QLatin1String("Kai")), qPrintable(font.family()));
    }
    if (background.isValid()) {
        QCOMPARE(control->palette().color(control->backgroundRole()), background);
        const QImage image = window_->grab().toImage();
        for (QPoint point : samples) {
            QCOMPARE(pixelAt(image, point), background);
        }
    }
}

void TestRulesWindow::labelShowsPlainTextWrappedFromTheTopLeft() {
    QLabel* label = rulesLabel();
    QVERIFY(label);
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestRulesWindow::textIsExact() {
    const QString text = rulesLabel()->text();
    QCOMPARE(text, kLines.join(kCrLf) + kCrLf + kCrLf + kCrLf + kCrLf);

    // Every break is CR LF; the only double quotes are the four of the last line.
    QCOMPARE(text.count(kCrLf), 16 + 4);
    QCOMPARE(text.count(u'\r'), 20);
    QCOMPARE(text.count(u'\n'), 20);
    QCOMPARE(text.count(u'"'), 4);
    QCOMPARE(text.count(QChar(0x3000)), 2);
}

void TestRulesWindow::textLines_data() {
    QTest::addColumn<int>("line");
    for (int line = 1; line <= 21; ++line) {
        QTest::addRow("line %d", line) << line;
    }
}

void TestRulesWindow::textLines() {
    QFETCH(int, line);
    const QStringList shown = rulesLabel()->text().split(kCrLf);
    QCOMPARE(shown.size(), 21);
    // Lines 18 to 21: what follows the break that ends line 17.
    const QString expected = line <= 17 ? kLines.at(line - 1) : QString();
    QCOMPARE(shown.at(line - 1), expected);
}

void TestRulesWindow::textIsShownWholeAndWrapped() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QLabel* label = rulesLabel();

    // Line 4 is wider than the label: it wraps into further lines instead of being cut off.
    const QFontMetrics metrics(label->font());
    QVERIFY(metrics.horizontalAdvance(kLines.at(3)) > label->width());
    const QImage image = label->grab().toImage();
    const qreal ratio = image.devicePixelRatio();

    // Seventeen lines plus the wrapped part of line 4, with lines 8 and 15 blank: the text
    // forms separate bands of ink, and the last line ends above the button. The empty lines
    // after it may run past the bottom, where they show nothing.
    const QList<int> rows = inkedRows(image, qFloor(540 * ratio));
    QVERIFY(!rows.isEmpty());
    int bands = 1;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        bands += rows.at(i) != rows.at(i - 1) + 1;
    }
    QVERIFY2(bands >= 17 - 2 + 1, qPrintable(QString::number(bands)));
    QVERIFY(rows.last() < qFloor(464 * ratio));
}

void TestRulesWindow::buttonLiesOverTheText() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QPushButton* button = commandButton();
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(560, 464, 97, 41));
    QCOMPARE(button->text(), QStringLiteral("結束離開"));
    QVERIFY(button->isVisible());

    const QPoint centre = button->geometry().center();
    QCOMPARE(window_->childAt(centre), button);
    QVERIFY(pixelAt(window_->grab().toImage(), centre) != kTextBackground);
    QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 8);
}

void TestRulesWindow::rulesAreReadParagraphByParagraph() {
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Every line that says something, in order: not the rule of underscores nor the blank lines.
    QStringList spoken;
    for (const QString& line : kLines) {
        if (line != QString(40, u'_') && line != QString(QChar(0x3000))) {
            spoken << line;
        }
    }
    QCOMPARE(spoken.size(), 14);
    QAccessibleInterface* rules = QAccessible::queryAccessibleInterface(rulesLabel());
    QVERIFY(rules);
    QCOMPARE(rules->role(), QAccessible::Document);
    QCOMPARE(rules->text(QAccessible::Name), QStringLiteral("遊戲規則"));
    QVERIFY(rules->state().readOnly);
    QCOMPARE(rules->childCount(), 14);
    QStringList read;
    int previousTop = -1;
    const QRect onScreen(rulesLabel()->mapToGlobal(QPoint(0, 0)), rulesLabel()->size());
    for (int i = 0; i < rules->childCount(); ++i) {
        QAccessibleInterface* paragraph = rules->child(i);
        QCOMPARE(paragraph->role(), QAccessible::Paragraph);
        QCOMPARE(paragraph->parent(), rules);
        QCOMPARE(rules->indexOfChild(paragraph), i);
        read << paragraph->text(QAccessible::Name);
        // Top to bottom, on the label.
        QVERIFY(paragraph->rect().top() > previousTop);
        QVERIFY(onScreen.contains(paragraph->rect().topLeft()));
        previousTop = paragraph->rect().top();
    }
    QCOMPARE(read, spoken);
    // And read aloud when the window first has the keyboard.
    QCOMPARE(window_->findChild<Announcer*>()->history(), spoken);
}

// The arrows take the keyboard from the button into the rules, where a caret goes from one spoken
// paragraph to the next; the text looks the same, and Tab goes back to the button.
void TestRulesWindow::rulesAreSteppedThroughWithACaret() {
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The text draws nothing for the focus or the caret (the button, which loses the focus, does).
    const QImage before = rulesLabel()->grab().toImage();
    QAccessibleInterface* rules = QAccessible::queryAccessibleInterface(rulesLabel());
    QAccessibleTextInterface* text = rules->textInterface();
    QVERIFY(text);
    QCOMPARE(text->cursorPosition(), 0);

    struct Step {
        Qt::Key key;
        int paragraph;
        int offset;
        QString line;
    };
    const Step steps[] = {
        {.key = Qt::Key_Down, .paragraph = 0, .offset = 0, .line = u8"Torvella v1.0"},
        {.key = Qt::Key_Down, .paragraph = 1, .offset = 14, .line = u8"●遊戲簡介＆遊戲規則"},
        {.key = Qt::Key_Up, .paragraph = 0, .offset = 0, .line = u8"Torvella v1.0"},
        {.key = Qt::Key_Up, .paragraph = 0, .offset = 0, .line = u8"Torvella v1.0"},
        {.key = Qt::Key_End,
         .paragraph = 13,
         .offset = -1,
         .line = u8"若想移除程式的時候請使用\"控制台\"裡的\"新增/移除程式\"將程式移除"},
        {.key = Qt::Key_Down,
         .paragraph = 13,
         .offset = -1,
         .line = u8"若想移除程式的時候請使用\"控制台\"裡的\"新增/移除程式\"將程式移除"},
        {.key = Qt::Key_Up, .paragraph = 12, .offset = -1, .line = u8"●移除程式"},
        {.key = Qt::Key_Home, .paragraph = 0, .offset = 0, .line = u8"Torvella v1.0"},
    };
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        QCOMPARE(QApplication::focusWidget(), rulesLabel());
        QCOMPARE(rules_accessible::caretParagraph(*rulesLabel()), step.paragraph);
        const int caret = text->cursorPosition();
        if (step.offset >= 0) {
            QCOMPARE(caret, step.offset);
        }
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end).trimmed(),
                 step.line);
        QCOMPARE(start, caret);
        // One run of attributes over the whole text, whatever offset is asked.
        int runStart = -1;
        int runEnd = -1;
        text->attributes(caret, &runStart, &runEnd);
        QCOMPARE(runStart, 0);
        QCOMPARE(runEnd, text->characterCount());
    }
    QVERIFY(rules->state().focused);
    QCOMPARE(rulesLabel()->grab().toImage(), before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), commandButton());
}

void TestRulesWindow::buttonEndsTheProgram_data() {
    // The key pressed on the focused button; none for a mouse click.
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("click") << Qt::Key_unknown;
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
    QTest::newRow("Space") << Qt::Key_Space;
}

void TestRulesWindow::buttonEndsTheProgram() {
    QFETCH(Qt::Key, key);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The button is where the keyboard is from the start, and Tab keeps it there: the text takes
    // no focus.
    QCOMPARE(QApplication::focusWidget(), commandButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), commandButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), commandButton());

    // The program's own event loop runs and must end by itself on the button.
    bool gaveUp = false;
    QTimer::singleShot(0, this, [this, key] {
        if (key != Qt::Key_unknown) {
            QTest::keyClick(QApplication::focusWidget(), key);
        } else {
            QTest::mouseClick(commandButton(), Qt::LeftButton);
        }
    });
    QTimer::singleShot(5000, this, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!gaveUp);
    QVERIFY(!window_->isVisible());
}

QTEST_MAIN(TestRulesWindow)
#include "tst_rules_window.moc"
