// The rules text drawn ahead on a thread of its own shows exactly what QLabel itself paints.
#include "rulesviewer/prerendered_label.h"
#include "rulesviewer/rules_window.h"

#include <QLabel>
#include <QTest>

namespace {

// A plain QLabel set up as `model` is, on a window of its own.
std::unique_ptr<QWidget> plainCopy(const QLabel& model) {
    // The label is a child of this window, so the returned pointer owns both and must outlive any
    // use of the label.
    auto window = std::make_unique<QWidget>();
    window->resize(model.window()->size());
    auto* label = new QLabel(window.get());
    label->setGeometry(model.geometry());
    label->setTextFormat(model.textFormat());
    label->setText(model.text());
    label->setAlignment(model.alignment());
    label->setWordWrap(model.wordWrap());
    // Font, geometry and wrapping together decide where lines break, so each is taken from the
    // model; a difference in one would show up as differing pixels.
    label->setFont(model.font());
    label->setPalette(model.palette());
    label->setAutoFillBackground(model.autoFillBackground());
    return window;
}

} // namespace

class TestPrerenderedLabel : public QObject {
    Q_OBJECT

private slots:
    void pictureIsWhatQLabelPaints();
    void aChangedLabelPaintsAsQLabel();
};

void TestPrerenderedLabel::pictureIsWhatQLabelPaints() {
    RulesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<PrerenderedLabel*>(QStringLiteral("Label1"));
    QVERIFY(label);
    // The grab makes the label paint, so the check of how it painted has to come after it.
    const QImage drawn = label->grab().toImage();
    QVERIFY(label->paintedFromPicture());

    const std::unique_ptr<QWidget> plain = plainCopy(*label);
    plain->show();
    QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
    const QImage painted = plain->findChild<QLabel*>()->grab().toImage();
    QCOMPARE(drawn.size(), painted.size());
    // QImage's comparison also fails on differing formats, so both are brought to RGB32 and only
    // size and colours count.
    QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32),
             painted.convertToFormat(QImage::Format_RGB32));
}

void TestPrerenderedLabel::aChangedLabelPaintsAsQLabel() {
    RulesWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<PrerenderedLabel*>(QStringLiteral("Label1"));
    // This first grab shows that the picture was in use before the text changed, which gives the
    // later negative check its meaning.
    label->grab();
    QVERIFY(label->paintedFromPicture());
    label->setText(QStringLiteral("遊戲規則"));
    const QImage changed = label->grab().toImage();
    QVERIFY(!label->paintedFromPicture());

    // Copied after setText(), so the plain label holds the new text too.
    const std::unique_ptr<QWidget> plain = plainCopy(*label);
    plain->show();
    QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
    QCOMPARE(changed.convertToFormat(QImage::Format_RGB32),
             plain->findChild<QLabel*>()->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestPrerenderedLabel)
#include "tst_prerendered_label.moc"
