// A user's text as the windows show it: a bounded start of it, and an isolate that keeps the text
// it is joined with in its order, checked on the logical string and on the visual order that
// Qt's bidirectional layout gives it.
#include "common/shown_text.h"

#include <QTest>
#include <QTextLayout>

#include <string>

namespace {

constexpr char16_t kFsi = u'\u2068';
constexpr char16_t kPdi = u'\u2069';

// Where each character of `line` lies on screen, left to right, as QTextLayout lays out one
// left-to-right paragraph: the visual x of the leading edge of logical position p.
QList<qreal> leadingEdges(const QString& line) {
    QTextLayout layout(line);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(100000);
    layout.endLayout();
    QList<qreal> xs;
    for (int p = 0; p <= line.size(); ++p) {
        xs << textLine.cursorToX(p);
    }
    return xs;
}

// "：丟出炮" after `shownName` reads left to right, to the right of everything before it.
bool moveKeepsItsOrder(const QString& shownName) {
    const QString move = QStringLiteral("：丟出炮");
    const QString line = shownName + move;
    const QList<qreal> xs = leadingEdges(line);
    const qsizetype start = shownName.size();
    for (qsizetype p = start; p + 1 < line.size(); ++p) {
        if (!(xs[p] < xs[p + 1])) {
            return false;
        }
    }
    for (qsizetype q = 0; q < start; ++q) {
        if (xs[q] > xs[start] + 0.01) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestShownText : public QObject {
    Q_OBJECT

private slots:
    void startAndBounded_data();
    void startAndBounded();
    void isolatedKeepsTheLineInOrder_data();
    void isolatedKeepsTheLineInOrder();
    void isolatedBalancesTheNamesOwnMarks_data();
    void isolatedBalancesTheNamesOwnMarks();
    void spokenLeavesOutTheIsolates_data();
    void spokenLeavesOutTheIsolates();
};

void TestShownText::startAndBounded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("start");
    QTest::newRow("short") << "Mirabo" << 10 << "Mirabo";
    QTest::newRow("exactly the bound") << "abcde" << 5 << "abcde";
    QTest::newRow("Latin, cut") << "abcdefgh" << 5 << "abcde";
    QTest::newRow("Chinese, cut") << "一二三四五六" << 4 << "一二三四";
    QTest::newRow("a character in two units counts once")
        << QStringLiteral("a\U0001F600b\U0001F600c") << 3 << QStringLiteral("a\U0001F600b");
    QTest::newRow("never half a character")
        << QStringLiteral("ab\U0001F600") << 3 << QStringLiteral("ab\U0001F600");
    QTest::newRow("empty") << "" << 3 << "";
    QTest::newRow("nothing at all") << "abc" << 0 << "";
}

void TestShownText::startAndBounded() {
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QFETCH(QString, start);
    const std::string utf8 = text.toStdString();
    QCOMPARE(shown_text::start(utf8, maxChars), start);
    QCOMPARE(shown_text::start(text, maxChars), start);
    const QString bounded = start.size() < text.size() ? start + u'\u2026' : start;
    QCOMPARE(shown_text::bounded(utf8, maxChars), bounded);
    QCOMPARE(shown_text::bounded(text, maxChars), bounded);
}

void TestShownText::isolatedKeepsTheLineInOrder_data() {
    QTest::addColumn<QString>("name");
    // Whether the bare name, joined with the move, would reorder the line.
    QTest::addColumn<bool>("bareReorders");
    QTest::newRow("plain") << "Mirabo" << false;
    QTest::newRow("right-to-left letters") << "גבא" << false;
    QTest::newRow("RLO") << "\u202Eabc" << true;
    QTest::newRow("RLO after Hebrew") << "גבא\u202Eabc" << true;
    QTest::newRow("LRO over Hebrew") << "\u202Dגבא" << false;
    QTest::newRow("RLE") << "\u202Babc גבא" << true;
    QTest::newRow("RLI without PDI") << "\u2067abc גבא" << true;
    QTest::newRow("FSI without PDI over Hebrew") << "\u2068גבא" << true;
    QTest::newRow("stray PDI then RLO") << "\u2069\u202Eabc" << true;
    QTest::newRow("PDFs then RLO") << "a\u202C\u202C\u202Ebc" << true;
    QTest::newRow("RLO, RLE and RLI nested") << "\u202E\u202B\u2067x\u202Cy א" << true;
    QTest::newRow("line break, then RLO") << "ab\ncd\u2029\u202Eef" << true;
}

void TestShownText::isolatedKeepsTheLineInOrder() {
    QFETCH(QString, name);
    QFETCH(bool, bareReorders);
    const QString move = QStringLiteral("：丟出炮");
    const QString isolated = shown_text::isolated(name);
    // The logical string: the name inside one isolate, the move after it unchanged.
    QVERIFY(isolated.startsWith(kFsi));
    QVERIFY(isolated.endsWith(kPdi));
    QVERIFY((isolated + move).endsWith(kPdi + move));
    // On screen the move reads left to right at the end of the line; the bare name shows that
    // the layout would reorder it otherwise.
    QVERIFY(moveKeepsItsOrder(isolated));
    QCOMPARE(!moveKeepsItsOrder(name), bareReorders);
}

void TestShownText::isolatedBalancesTheNamesOwnMarks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("isolated");
    QTest::newRow("plain") << "甲"
                           << "\u2068甲\u2069";
    QTest::newRow("empty") << ""
                           << "\u2068\u2069";
    QTest::newRow("balanced isolate kept") << "a\u2067b\u2069c"
                                           << "\u2068a\u2067b\u2069c\u2069";
    QTest::newRow("unclosed isolates closed") << "\u2066\u2067x"
                                              << "\u2068\u2066\u2067x\u2069\u2069\u2069";
    QTest::newRow("stray PDI dropped") << "\u2069x\u2069"
                                       << "\u2068x\u2069";
    QTest::newRow("embeddings end with the isolate") << "\u202Ex"
                                                     << "\u2068\u202Ex\u2069";
    QTest::newRow("breaks become spaces") << "a\nb\r\u2028c\u2029"
                                          << "\u2068a b  c \u2069";
}

void TestShownText::isolatedBalancesTheNamesOwnMarks() {
    QFETCH(QString, name);
    QFETCH(QString, isolated);
    QCOMPARE(shown_text::isolated(name), isolated);
}

void TestShownText::spokenLeavesOutTheIsolates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("plain") << "Mirabo：丟出紅炮"
                           << "Mirabo：丟出紅炮";
    QTest::newRow("an isolated name")
        << QStringLiteral("\u2068Mirabo\u2069：自摸") << QStringLiteral("Mirabo：自摸");
    QTest::newRow("every kind of isolate")
        << QStringLiteral("\u2066a\u2067b\u2068c\u2069\u2069\u2069") << QStringLiteral("abc");
    QTest::newRow("embeddings and marks stay")
        << QStringLiteral("\u202Ba\u202C\u200F") << QStringLiteral("\u202Ba\u202C\u200F");
    QTest::newRow("an isolated name of isolates only")
        << shown_text::isolated(QStringLiteral("\u2069\u2066")) << QString();
}

void TestShownText::spokenLeavesOutTheIsolates() {
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    QCOMPARE(shown_text::spoken(text), spoken);
}

QTEST_MAIN(TestShownText)
#include "tst_shown_text.moc"
