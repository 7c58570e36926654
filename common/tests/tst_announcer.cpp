// The announcer says texts through notifications that a screen reader speaks when they are shown:
// one after another in the order given, each by a notification object of its own, without the
// bidi isolates, and without ever taking the keyboard focus.
#include "common/announcer.h"
#include "common/testing/heard_events.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TestAnnouncer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(listenAsScreenReader()); }
    void shownInOrderEachByItsOwnObject_data();
    void shownInOrderEachByItsOwnObject();
    void notificationIsNamedByItsText();
    void focusStaysWhereItWas();
    void clearDropsWhatIsQueued();
    void flushShowsEveryQueuedText();
    void timedQueueStartsAtOnce();
};

void TestAnnouncer::shownInOrderEachByItsOwnObject_data() {
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("one") << QStringList{"請摸牌"} << QStringList{"請摸牌"};
    QTest::newRow("a burst") << QStringList{"Mirabo：丟出紅炮", "電腦：吃牌紅炮", "請摸牌"}
                             << QStringList{"Mirabo：丟出紅炮", "電腦：吃牌紅炮", "請摸牌"};
    QTest::newRow("the same text twice") << QStringList{"電腦：丟出黑卒", "電腦：丟出黑卒"}
                                         << QStringList{"電腦：丟出黑卒", "電腦：丟出黑卒"};
    QTest::newRow("isolated names")
        << QStringList{QStringLiteral("\u2068Mirabo\u2069：自摸"), QStringLiteral("\u2066\u2069")}
        << QStringList{"Mirabo：自摸"};
    QTest::newRow("empty and blank texts") << QStringList{"", "  ", "流局"} << QStringList{"流局"};
}

void TestAnnouncer::shownInOrderEachByItsOwnObject() {
    QFETCH(QStringList, said);
    QFETCH(QStringList, shown);

    QWidget host;
    host.resize(200, 100);
    host.show();
    Announcer announcer(&host, Announcer::Pacing::Manual);
    heardEvents().clear();
    for (const QString& text : said) {
        announcer.say(text);
    }
    QCOMPARE(announcer.queued(), shown);
    QCOMPARE(announcer.history(), shown);
    QStringList heard;
    QList<QWidget*> objects;
    while (announcer.presentNext()) {
        objects << announcer.current();
    }
    for (const HeardEvent& h : heardEvents()) {
        if (h.type == QAccessible::ObjectShow && h.object == QStringLiteral("Announcement")) {
            heard << h.name;
        }
    }
    QCOMPARE(heard, shown);
    QVERIFY(announcer.queued().isEmpty());
    // Each text by its own object, which stays shown: a screen reader may come to it late.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QCOMPARE(objects.indexOf(objects[i]), i);
        QVERIFY(objects[i]->isVisible());
    }
}

void TestAnnouncer::notificationIsNamedByItsText() {
    QWidget host;
    host.show();
    Announcer announcer(&host, Announcer::Pacing::Manual);
    announcer.say(QStringLiteral("請丟出一張牌"));
    QVERIFY(announcer.presentNext());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(announcer.current());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("請丟出一張牌"));
    QVERIFY(!iface->state().focusable);
    // It lies in its host's tree while it is shown.
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(&host);
    QCOMPARE(parent->indexOfChild(iface), 0);
    QCOMPARE(parent->childCount(), 1);
    // One pixel, in the corner, and never in the way of a click.
    QCOMPARE(announcer.current()->geometry(), QRect(0, 0, 1, 1));
    QVERIFY(announcer.current()->testAttribute(Qt::WA_TransparentForMouseEvents));

    QVERIFY(!announcer.current()->isEnabled());
    // Disabling and enabling the window tells nothing of the notifications.
    heardEvents().clear();
    host.setEnabled(false);
    host.setEnabled(true);
    for (const HeardEvent& h : heardEvents()) {
        QVERIFY2(h.object != QStringLiteral("Announcement"), qPrintable(h.name));
    }
}

void TestAnnouncer::focusStaysWhereItWas() {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* edit = new QLineEdit(&host);
    layout->addWidget(edit);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    edit->setFocus();
    Announcer announcer(&host, Announcer::Pacing::Manual);
    heardEvents().clear();
    for (int i = 0; i < 40; ++i) {
        announcer.say(QStringLiteral("第%1句").arg(i));
        QVERIFY(announcer.presentNext());
    }
    QVERIFY(edit->hasFocus());
    for (const HeardEvent& h : heardEvents()) {
        QVERIFY2(h.type != QAccessible::Focus, qPrintable(h.name));
    }
    // Forty texts, shown by the 32 objects in turn: the first eight were used again, each
    // hidden and shown at once with its new text.
    const QList<Announcement*> objects = host.findChildren<Announcement*>();
    QCOMPARE(objects.size(), 32);
    QCOMPARE(objects[0]->text(), QStringLiteral("第32句"));
    QCOMPARE(objects[8]->text(), QStringLiteral("第8句"));
    QStringList shownAgain;
    for (const HeardEvent& h : heardEvents()) {
        if (h.type == QAccessible::ObjectShow && h.object == QStringLiteral("Announcement")) {
            shownAgain << h.name;
        }
    }
    QCOMPARE(shownAgain.size(), 40);
    QCOMPARE(shownAgain.last(), QStringLiteral("第39句"));
}

void TestAnnouncer::clearDropsWhatIsQueued() {
    QWidget host;
    Announcer announcer(&host, Announcer::Pacing::Manual);
    announcer.say(QStringLiteral("Mirabo：丟出黑包"));
    announcer.say(QStringLiteral("請摸牌"));
    announcer.clear();
    QVERIFY(!announcer.presentNext());
    QCOMPARE(announcer.history(), (QStringList{"Mirabo：丟出黑包", "請摸牌"}));
    // What is kept of what was said is bounded: a long session costs no more than a short one.
    for (int i = 0; i < 300; ++i) {
        announcer.say(QStringLiteral("第%1句").arg(i));
    }
    QCOMPARE(announcer.history().size(), 256);
    QCOMPARE(announcer.history().last(), QStringLiteral("第299句"));
}

void TestAnnouncer::flushShowsEveryQueuedText() {
    QWidget host;
    host.show();
    Announcer announcer(&host, Announcer::Pacing::Manual);
    heardEvents().clear();
    announcer.say(QStringLiteral("電腦：自摸"));
    announcer.say(QStringLiteral("本局結束：電腦自摸。"));
    announcer.flush();
    QVERIFY(announcer.queued().isEmpty());
    QStringList shown;
    for (const HeardEvent& h : heardEvents()) {
        if (h.type == QAccessible::ObjectShow) {
            shown << h.name;
        }
    }
    QCOMPARE(shown, (QStringList{"電腦：自摸", "本局結束：電腦自摸。"}));
}

void TestAnnouncer::timedQueueStartsAtOnce() {
    QWidget host;
    host.show();
    Announcer announcer(&host);
    QCOMPARE(Announcer::kSpacing, std::chrono::milliseconds(60));
    announcer.say(QStringLiteral("請摸牌"));
    announcer.say(QStringLiteral("請丟出一張牌"));
    // The first is shown at once; the second waits for the spacing.
    QCOMPARE(announcer.queued(), QStringList{"請丟出一張牌"});
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer.current())->text(QAccessible::Name),
             QStringLiteral("請摸牌"));
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
