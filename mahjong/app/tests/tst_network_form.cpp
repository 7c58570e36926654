// 網路對局: opening a table against a real host on loopback (its code, addresses and port, its
// seats as a joiner comes and goes), a table that cannot be opened, the address and code 加入
// waits for, the tables of the local network as the finder reports them, and the keyboard. This
// test's environment points the system bus at a socket that does not exist: the finder is
// unavailable, as on a machine without Avahi.
#include "mahjong/app/network_form.h"

#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/net/lan_discovery.h"
#include "mahjong/net/protocol.h"
#include "mahjong/net/table_host.h"
#include "mahjong/net/tests/scripted_joiner.h"
#include "mahjong/net/tests/wait_until.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/pacer.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Generous bounds on network and bus events of a loaded machine; a pass never waits for them.
constexpr int kEventMs = 30000;

// A table as the main window opens it: a real host on loopback, the host's person in seat 1,
// over a round flow stepped by hand and a clock the test moves.
struct HostedTable {
    GameState state{RandomStream(21)};
    TableSurface surface;
    RoundFlow flow{state, surface, std::make_unique<ManualPacer>()};
    std::int64_t clockMs = 0;
    std::unique_ptr<TableHost> host;
    // The port asked for: 0 for any free one.
    quint16 port = 0;
    int opened = 0;

    HostedTable() {
        state.players[1].Name = "Lin";
        state.players[2].Name = "Bao";
        state.players[3].Name = "Chen";
        state.players[4].Name = "Dai";
    }

    // What the window hands the form as its 開桌.
    TableHost* open(QString* error) {
        ++opened;
        TableHost::Options options;
        options.headless = false;
        options.clock = [this] { return clockMs; };
        auto made = std::make_unique<TableHost>(state, flow, std::move(options));
        if (!made->listen(QHostAddress::LocalHost, port)) {
            *error = made->errorString();
            return nullptr;
        }
        host = std::move(made);
        return host.get();
    }
};

struct Joined {
    QString host;
    quint16 port = 0;
    QString code;
};

// The form open over a main window, as MainCommands opens it.
struct OpenForm {
    QWidget mainWindow;
    DialogHost dialogs{&mainWindow};
    HostedTable table;
    std::vector<Joined> joins;
    QPointer<NetworkForm> form;

    explicit OpenForm(bool tableOpen = false, TableFinder* finder = nullptr) {
        NetworkForm::Actions actions;
        actions.openTable = [this](QString* error) { return table.open(error); };
        actions.join = [this](const QString& host, quint16 port, const QString& code) {
            joins.push_back({.host = host, .port = port, .code = code});
        };
        TableHost* open = nullptr;
        if (tableOpen) {
            QString error;
            open = table.open(&error);
        }
        form = new NetworkForm(dialogs, table.state, std::move(actions), open, finder);
        dialogs.open(form);
    }
    ~OpenForm() { delete form.data(); }

    // The seats as a screen reader reads them, seat 1 first.
    QStringList seatsRead() const {
        QStringList rows;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->seatsList());
        for (int i = 0; list && i < list->childCount(); ++i) {
            rows << list->child(i)->text(QAccessible::Name);
        }
        return rows;
    }
    // The tables listed, as a screen reader reads them.
    QStringList tablesRead() const {
        QStringList rows;
        for (int i = 0; i < form->tablesList()->count(); ++i) {
            rows << form->tablesList()->item(i)->data(Qt::AccessibleTextRole).toString();
        }
        return rows;
    }
};

bool shown(const QWidget* w) {
    return w->isVisibleTo(w->window());
}

bool isCode(const QString& text) {
    if (text.size() != 6) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZ").contains(c);
    });
}

TableFinder::Table lanTable(const char* name, const char* host, int freeSeats, const char* address,
                            quint16 port, int version = protocol::kVersion) {
    return {.name = QString::fromUtf8(name),
            .host = QString::fromUtf8(host),
            .table = QStringLiteral("象棋"),
            .freeSeats = freeSeats,
            .version = version,
            .addresses = {QHostAddress(QString::fromLatin1(address))},
            .port = port};
}

} // namespace

class TestNetworkForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QSslSocket::supportsSsl(), "Qt's OpenSSL backend is missing"); }
    void opensTheTableAndShowsItsCodeAndSeats();
    void showsATableOpenAlready();
    void seatRowsFollowAJoiner();
    void aTableThatCannotOpenSaysWhy();
    void joinWaitsForAnAddressAndACode();
    void listsTheTablesTheFinderReports();
    void withoutAvahiTheAddressStillJoins();
    void everythingIsReachedByKeys();
};

void TestNetworkForm::opensTheTableAndShowsItsCodeAndSeats() {
    OpenForm f;
    NetworkForm& form = *f.form;
    QCOMPARE(form.size(), QSize(400, 320));
    QCOMPARE(form.windowTitle(), QStringLiteral("網路對局"));
    QCOMPARE(form.pages()->count(), 2);
    QCOMPARE(form.pages()->tabText(0), QStringLiteral("開桌(&H)"));
    QCOMPARE(form.pages()->tabText(1), QStringLiteral("加入(&J)"));
    QVERIFY(shown(form.openButton()));
    QVERIFY(!shown(form.codeLabel()));
    QVERIFY(!shown(form.seatsList()));

    QTest::mouseClick(form.openButton(), Qt::LeftButton);
    QCOMPARE(f.table.opened, 1);
    QVERIFY(f.table.host);
    const QString code = f.table.host->code();
    const quint16 port = f.table.host->port();
    QVERIFY(isCode(code));
    QVERIFY(!shown(form.openButton()));
    QVERIFY(!shown(form.openError()));
    QVERIFY(shown(form.codeLabel()));
    QCOMPARE(form.codeLabel()->text(), code);
    QVERIFY(form.codeLabel()->hasFocus() || form.focusWidget() == form.codeLabel());
    // Read out one character at a time.
    QAccessibleInterface* codeRead = QAccessible::queryAccessibleInterface(form.codeLabel());
    QCOMPARE(codeRead->text(QAccessible::Name), QStringLiteral("加入碼"));
    QCOMPARE(codeRead->text(QAccessible::Description).remove(QLatin1Char(' ')), code);
    QCOMPARE(codeRead->text(QAccessible::Description).size(), 11);
    QVERIFY(form.accessibleDescription().contains(QString::number(port)));

    // Every address with the port, IPv6 ones in brackets.
    const QStringList addresses =
        form.addressesView()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!addresses.isEmpty());
    for (const QString& line : addresses) {
        QVERIFY2(line.endsWith(QStringLiteral(":%1").arg(port)), qPrintable(line));
        const QString address = line.left(line.lastIndexOf(QLatin1Char(':')));
        const bool bracketed = address.startsWith(QLatin1Char('['));
        QHostAddress parsed(bracketed ? address.mid(1, address.size() - 2) : address);
        QVERIFY2(!parsed.isNull(), qPrintable(line));
        QCOMPARE(bracketed, parsed.protocol() == QAbstractSocket::IPv6Protocol);
    }

    QCOMPARE(f.seatsRead(), (QStringList{
                                QStringLiteral("1 Lin（你）"),
                                QStringLiteral("2 Bao（電腦）"),
                                QStringLiteral("3 Chen（電腦）"),
                                QStringLiteral("4 Dai（電腦）"),
                            }));
    // Pressed again (the button is hidden, but its click may still come): one table only.
    form.openButton()->click();
    QCOMPARE(f.table.opened, 1);
}

void TestNetworkForm::showsATableOpenAlready() {
    OpenForm f(true);
    NetworkForm& form = *f.form;
    QVERIFY(f.table.host);
    QCOMPARE(f.table.opened, 1);
    QVERIFY(!shown(form.openButton()));
    QCOMPARE(form.codeLabel()->text(), f.table.host->code());
    QCOMPARE(f.seatsRead().first(), QStringLiteral("1 Lin（你）"));
    // The window's description, read as it opens, has the code and the port.
    QVERIFY(form.accessibleDescription().contains(
        QStringList(f.table.host->code().split(QString(), Qt::SkipEmptyParts)).join(u' ')));
    QVERIFY(form.accessibleDescription().contains(QString::number(f.table.host->port())));
    // A name changed in 遊戲設定 shows when the window opens again.
    f.table.state.players[1].Name = "Lin Yi";
    form.hide();
    form.show();
    QCOMPARE(f.seatsRead().first(), QStringLiteral("1 Lin Yi（你）"));
}

void TestNetworkForm::seatRowsFollowAJoiner() {
    OpenForm f(true);
    TableHost& host = *f.table.host;
    ScriptedJoiner joiner(5);
    joiner.play = false;
    joiner.join(host.port(), host.code(), QStringLiteral("amy"));
    QVERIFY(waitUntil([&] { return joiner.client.seat() != 0; }, kEventMs));
    QCOMPARE(joiner.client.seat(), 2);
    QCOMPARE(f.seatsRead(), (QStringList{
                                QStringLiteral("1 Lin（你）"),
                                QStringLiteral("2 amy（玩家）"),
                                QStringLiteral("3 Chen（電腦）"),
                                QStringLiteral("4 Dai（電腦）"),
                            }));
    // Cut off without a word: the seat is kept for the person until the silence lasts.
    joiner.client.abort();
    QVERIFY(waitUntil([&] { return host.connections() == 0; }, kEventMs));
    QCOMPARE(f.seatsRead().at(1), QStringLiteral("2 amy（玩家）"));
    f.table.clockMs += 10000;
    host.checkTimes();
    QCOMPARE(f.seatsRead().at(1), QStringLiteral("2 amy（斷線中）"));
}

void TestNetworkForm::aTableThatCannotOpenSaysWhy() {
    // The port the table asks for is taken.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    OpenForm f;
    f.table.port = taken.serverPort();
    NetworkForm& form = *f.form;
    form.openButton()->click();
    QCOMPARE(f.table.opened, 1);
    QVERIFY(!f.table.host);
    QVERIFY(shown(form.openError()));
    QVERIFY(form.openError()->text().startsWith(QStringLiteral("無法開桌：")));
    QVERIFY(!form.openError()->text().contains(QLatin1Char('\n')));
    QVERIFY(form.openError()->text().size() > 6);
    QCOMPARE(form.openButton()->accessibleDescription(), form.openError()->text());
    QVERIFY(shown(form.openButton()));
    QVERIFY(!shown(form.codeLabel()));

    // Once the port is free the button opens the table.
    taken.close();
    form.openButton()->click();
    QCOMPARE(f.table.opened, 2);
    QVERIFY(f.table.host);
    QVERIFY(!shown(form.openError()));
    QCOMPARE(form.codeLabel()->text(), f.table.host->code());
}

void TestNetworkForm::joinWaitsForAnAddressAndACode() {
    struct Case {
        const char* address;
        const char* code;
        // What 加入 hands on, or nothing when it stays disabled.
        std::optional<Joined> joined;
    };
    const auto joined = [](const char* host, quint16 port, const char* code) {
        return Joined{
            .host = QString::fromLatin1(host), .port = port, .code = QString::fromLatin1(code)};
    };
    const std::vector<Case> cases = {
        {.address = "", .code = "4F7K2Q", .joined = {}},
        {.address = "host", .code = "4F7K2Q", .joined = joined("host", 47321, "4F7K2Q")},
        {.address = "host:70000", .code = "4F7K2Q", .joined = {}},
        {.address = "host:0", .code = "4F7K2Q", .joined = {}},
        {.address = "host:", .code = "4F7K2Q", .joined = {}},
        {.address = "host:5000", .code = "4F7K2Q", .joined = joined("host", 5000, "4F7K2Q")},
        {.address = "[::1]:5000", .code = "4F7K2Q", .joined = joined("::1", 5000, "4F7K2Q")},
        {.address = "[::1]", .code = "4F7K2Q", .joined = joined("::1", 47321, "4F7K2Q")},
        {.address = "::1", .code = "4F7K2Q", .joined = joined("::1", 47321, "4F7K2Q")},
        {.address = "[::1", .code = "4F7K2Q", .joined = {}},
        {.address = " 127.0.0.7:47400 ",
         .code = "4F7K2Q",
         .joined = joined("127.0.0.7", 47400, "4F7K2Q")},
        {.address = "two words", .code = "4F7K2Q", .joined = {}},
        {.address = "-platform", .code = "4F7K2Q", .joined = {}},
        {.address = "host", .code = "", .joined = {}},
        {.address = "host", .code = "4F7K2", .joined = {}},
        {.address = "host", .code = "4F7K2QA", .joined = {}},
        {.address = "host", .code = "4f7k2q", .joined = joined("host", 47321, "4F7K2Q")},
        {.address = "host", .code = "4F7K1O", .joined = {}},
    };
    for (const Case& c : cases) {
        const QByteArray row = QByteArray("address \"") + c.address + "\", code \"" + c.code + '"';
        OpenForm f;
        NetworkForm& form = *f.form;
        form.pages()->setCurrentIndex(1);
        QTest::keyClicks(form.addressEdit(), QString::fromLatin1(c.address));
        QTest::keyClicks(form.codeEdit(), QString::fromLatin1(c.code));
        QVERIFY2(form.codeEdit()->text() == QString::fromLatin1(c.code).toUpper(), row);
        QVERIFY2(form.joinButton()->isEnabled() == c.joined.has_value(), row);
        QTest::mouseClick(form.joinButton(), Qt::LeftButton);
        if (!c.joined) {
            QVERIFY2(f.joins.empty(), row);
            QVERIFY2(f.dialogs.isOpen(&form), row);
            continue;
        }
        QVERIFY2(f.joins.size() == 1, row);
        QVERIFY2(f.joins[0].host == c.joined->host, row);
        QVERIFY2(f.joins[0].port == c.joined->port, row);
        QVERIFY2(f.joins[0].code == c.joined->code, row);
        QVERIFY2(!f.dialogs.isOpen(&form), row);
    }
}

void TestNetworkForm::listsTheTablesTheFinderReports() {
    TableFinder finder;
    QSignalSpy unavailable(&finder, &TableFinder::unavailable);
    QVERIFY(unavailable.wait(kEventMs));
    OpenForm f(false, &finder);
    NetworkForm& form = *f.form;
    QCOMPARE(form.finder(), &finder);
    form.pages()->setCurrentIndex(1);
    QVERIFY(shown(form.finderUnavailable()));

    // What the finder tells as Avahi reports tables (here from the test: no daemon runs).
    emit finder.tableFound(lanTable("amy @ pc1", "amy", 2, "127.0.0.20", 47321));
    QVERIFY(!shown(form.finderUnavailable()));
    emit finder.tableFound(lanTable("bo @ pc2", "bo", 3, "2001:db8::5", 47400));
    emit finder.tableFound(lanTable("old @ pc3", "old", 1, "127.0.0.30", 47321, 99));
    QCOMPARE(f.tablesRead(), (QStringList{
                                 QStringLiteral("amy 的桌子（象棋） — 空位 2"),
                                 QStringLiteral("bo 的桌子（象棋） — 空位 3"),
                                 QStringLiteral("old 的桌子（象棋） — 空位 1 — 版本不同"),
                             }));
    emit finder.tableChanged(lanTable("amy @ pc1", "amy", 1, "127.0.0.20", 47321));
    emit finder.tableLost(QStringLiteral("old @ pc3"));
    QCOMPARE(f.tablesRead(), (QStringList{
                                 QStringLiteral("amy 的桌子（象棋） — 空位 1"),
                                 QStringLiteral("bo 的桌子（象棋） — 空位 3"),
                             }));

    // Choosing a row fills the address; Enter on it goes on to the code.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QListWidget* list = form.tablesList();
    list->setFocus();
    list->setCurrentRow(0);
    QCOMPARE(form.addressEdit()->text(), QStringLiteral("127.0.0.20:47321"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(form.addressEdit()->text(), QStringLiteral("[2001:db8::5]:47400"));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.codeEdit());
    QVERIFY(f.dialogs.isOpen(&form));
    // A double-click chooses too.
    list->setFocus();
    const QRect first = list->visualItemRect(list->item(0));
    // As the window system delivers one: a press and release, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(form.addressEdit()->text(), QStringLiteral("127.0.0.20:47321"));
    QCOMPARE(QApplication::focusWidget(), form.codeEdit());

    QTest::keyClicks(form.codeEdit(), QStringLiteral("x9y8zw"));
    QTest::keyClick(form.codeEdit(), Qt::Key_Return);
    QCOMPARE(f.joins.size(), std::size_t(1));
    QCOMPARE(f.joins[0].host, QStringLiteral("127.0.0.20"));
    QCOMPARE(f.joins[0].port, quint16(47321));
    QCOMPARE(f.joins[0].code, QStringLiteral("X9Y8ZW"));
}

void TestNetworkForm::withoutAvahiTheAddressStillJoins() {
    OpenForm f;
    NetworkForm& form = *f.form;
    form.pages()->setCurrentIndex(1);
    TableFinder* finder = form.finder();
    QVERIFY(finder);
    QVERIFY(waitUntil([&] { return finder->isUnavailable(); }, kEventMs));
    QVERIFY(shown(form.finderUnavailable()));
    QCOMPARE(form.finderUnavailable()->text(),
             QStringLiteral("找不到區網服務（Avahi），請輸入位址。"));
    QCOMPARE(form.tablesList()->accessibleDescription(), form.finderUnavailable()->text());
    QCOMPARE(form.tablesList()->count(), 0);

    QTest::keyClicks(form.addressEdit(), QStringLiteral("127.0.0.1:47321"));
    QTest::keyClicks(form.codeEdit(), QStringLiteral("ABCDEF"));
    QVERIFY(form.joinButton()->isEnabled());
    form.joinButton()->click();
    QCOMPARE(f.joins.size(), std::size_t(1));
    QCOMPARE(f.joins[0].host, QStringLiteral("127.0.0.1"));
    QCOMPARE(f.joins[0].port, quint16(47321));
    QCOMPARE(f.joins[0].code, QStringLiteral("ABCDEF"));
}

void TestNetworkForm::everythingIsReachedByKeys() {
    OpenForm f;
    NetworkForm& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Access keys: a page by its tab, a field by its caption.
    QTest::keyClick(&form, Qt::Key_J, Qt::AltModifier);
    QCOMPARE(form.pages()->currentIndex(), 1);
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.addressEdit());
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.codeEdit());
    QTest::keyClick(&form, Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.tablesList());

    // Tab goes round every control of the page and 關閉.
    QTest::keyClicks(form.addressEdit(), QStringLiteral("host"));
    QTest::keyClicks(form.codeEdit(), QStringLiteral("ABCDEF"));
    std::vector<QWidget*> reached;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    for (QWidget* control :
         std::vector<QWidget*>{form.tablesList(), form.addressEdit(), form.codeEdit(),
                               form.joinButton(), form.closeButton(), form.pages()->tabBar()}) {
        QVERIFY2(std::find(reached.begin(), reached.end(), control) != reached.end(),
                 qPrintable(control->objectName()));
    }

    // 開桌 by its keys, then the code and the seats by Tab.
    QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(form.pages()->currentIndex(), 0);
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    // A button's access key presses it as a click would be seen, a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(f.table.opened, 1, kEventMs);
    QCOMPARE(QApplication::focusWidget(), form.codeLabel());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.addressesView());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.seatsList());

    // Esc closes the window through the host.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!f.dialogs.isOpen(&form));
}

QTEST_MAIN(TestNetworkForm)

#include "tst_network_form.moc"
