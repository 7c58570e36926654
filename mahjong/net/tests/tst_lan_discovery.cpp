// Tables on the LAN: what a TXT record from anybody on the network may make us list, and the
// announcer and finder on a machine where no system bus can be reached (this test's
// environment points the system bus at a socket that does not exist).
#include "mahjong/net/lan_discovery.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <vector>

using lan_discovery::TableRecord;

namespace {

// Each entry is copied up to its first NUL and otherwise kept byte for byte, so a row can hold
// invalid UTF-8 such as "host=\xff\xfe". An entry with a NUL inside can't go through here; that
// row builds its list by hand with an explicit length.
QList<QByteArray> txt(std::initializer_list<const char*> entries) {
    QList<QByteArray> out;
    for (const char* e : entries) {
        out.append(QByteArray(e));
    }
    return out;
}

// Decodes before repeating, so `times` counts whole characters even where one takes two QChars: 🀄
// repeated 64 times is a string of 128 QChars.
QString repeated(const char* utf8, int times) {
    return QString::fromUtf8(utf8).repeated(times);
}

// One record as received and what must come of it. The name is the failure message, the only clue
// to which row of the table failed.
struct ParseCase {
    const char* name;
    QList<QByteArray> txt;
    // Empty means the whole record must be refused; there is no partly read result.
    std::optional<TableRecord> expected;
};

// Checks nothing, so a test can also build a record out of range, such as one with 9 free seats.
TableRecord record(int version, const QString& host, const QString& table, int freeSeats) {
    return {.version = version, .host = host, .table = table, .freeSeats = freeSeats};
}

} // namespace

// Qt Test runs each private slot as a test of its own, in the order declared here.
class TestLanDiscovery : public QObject {
    Q_OBJECT

private slots:
    void readsOnlyWellFormedRecords();
    void cutsLongTextToWhatIsShown();
    void writesRecordsItReadsBack();
    void findsNothingWithoutABus();
    void announcesNothingWithoutABus();
    void goesAtOnceWhenDeletedBeforeStarting();
};

// The refused rows each spoil or omit one key of an otherwise good record, so a refusal can only
// come from that key. A new rule is best added as a new row in the same way.
void TestLanDiscovery::readsOnlyWellFormedRecords() {
    const QString ok = QStringLiteral("Mirabo");
    // The limits are tried from both sides: version 65535 is read and 65536 refused, free 4 is
    // read and 5 refused. A table name may be empty but not missing. The first of a repeated key
    // decides even when it is malformed, so "free=x" followed by "free=2" is refused. Of an escape
    // sequence only the control character goes: ESC is dropped and "[31m" stays in the host. The
    // literal around "abc" is split because a, b and c would otherwise be taken as further hex
    // digits of \xae.
    const std::vector<ParseCase> cases = {
        {.name = "plain",
         .txt = txt({"version=1", "host=Mirabo", "table=晚上的桌", "free=3"}),
         .expected = record(1, ok, QStringLiteral("晚上的桌"), 3)},
        {.name = "keys in any case and order",
         .txt = txt({"FREE=0", "Table=t", "HOST=Mirabo", "Version=12"}),
         .expected = record(12, ok, QStringLiteral("t"), 0)},
        {.name = "the first of a repeated key counts",
         .txt = txt({"version=1", "host=Mirabo", "table=t", "free=2", "free=x", "host=b"}),
         .expected = record(1, ok, QStringLiteral("t"), 2)},
        {.name = "other keys and keyless entries are ignored",
         .txt = txt({"path=/", "=x", "", "flag", "version=1", "host=Mirabo", "table=", "free=4"}),
         .expected = record(1, ok, QString(), 4)},
        {.name = "largest version",
         .txt = txt({"version=65535", "host=Mirabo", "table=t", "free=1"}),
         .expected = record(65535, ok, QStringLiteral("t"), 1)},
        {.name = "free missing", .txt = txt({"version=1", "host=h", "table=t"}), .expected = {}},
        {.name = "host missing", .txt = txt({"version=1", "table=t", "free=1"}), .expected = {}},
        {.name = "table missing", .txt = txt({"version=1", "host=h", "free=1"}), .expected = {}},
        {.name = "version missing", .txt = txt({"host=h", "table=t", "free=1"}), .expected = {}},
        {.name = "free above 4",
         .txt = txt({"version=1", "host=h", "table=t", "free=5"}),
         .expected = {}},
        {.name = "free negative",
         .txt = txt({"version=1", "host=h", "table=t", "free=-1"}),
         .expected = {}},
        {.name = "free with a sign",
         .txt = txt({"version=1", "host=h", "table=t", "free=+3"}),
         .expected = {}},
        {.name = "free with a leading zero",
         .txt = txt({"version=1", "host=h", "table=t", "free=03"}),
         .expected = {}},
        {.name = "free with spaces",
         .txt = txt({"version=1", "host=h", "table=t", "free= 3"}),
         .expected = {}},
        {.name = "free not a number",
         .txt = txt({"version=1", "host=h", "table=t", "free=three"}),
         .expected = {}},
        {.name = "free empty",
         .txt = txt({"version=1", "host=h", "table=t", "free="}),
         .expected = {}},
        {.name = "free as a key alone",
         .txt = txt({"version=1", "host=h", "table=t", "free"}),
         .expected = {}},
        {.name = "free malformed first, well formed after",
         .txt = txt({"version=1", "host=h", "table=t", "free=x", "free=2"}),
         .expected = {}},
        {.name = "version too large",
         .txt = txt({"version=65536", "host=h", "table=t", "free=1"}),
         .expected = {}},
        {.name = "version far too long",
         .txt = txt({"version=99999999999999999999", "host=h", "table=t", "free=1"}),
         .expected = {}},
        {.name = "version in hexadecimal",
         .txt = txt({"version=0x1", "host=h", "table=t", "free=1"}),
         .expected = {}},
        {.name = "version with a fraction",
         .txt = txt({"version=1.0", "host=h", "table=t", "free=1"}),
         .expected = {}},
        {.name = "host not UTF-8",
         .txt = txt({"version=1", "host=\xff\xfe", "table=t", "free=1"}),
         .expected = {}},
        {.name = "table with a cut UTF-8 sequence",
         .txt = txt({"version=1", "host=h", "table=\xe6\x99", "free=1"}),
         .expected = {}},
        {.name = "control, format and line characters are removed",
         .txt = txt({"version=1", "host=Mi\x1b[31mra\nbo\t",
                     "table=\xe2\x80\xae"
                     "abc\xe2\x80\xa8",
                     "free=1"}),
         .expected = record(1, QStringLiteral("Mi[31mrabo"), QStringLiteral("abc"), 1)},
        {.name = "a NUL inside a name",
         .txt = {QByteArray("version=1"), QByteArray("host=Mi\0ra", 10), QByteArray("table=t"),
                 QByteArray("free=1")},
         .expected = record(1, QStringLiteral("Mira"), QStringLiteral("t"), 1)},
    };
    for (const ParseCase& c : cases) {
        const std::optional<TableRecord> got = lan_discovery::parseTableTxt(c.txt);
        // Must come before the field checks: once both sides agree, a value in `got` means
        // `expected` has one too and may be dereferenced. QVERIFY2 returns from the test on
        // failure, so the first bad row hides the later ones.
        QVERIFY2(got.has_value() == c.expected.has_value(), c.name);
        if (got) {
            QVERIFY2(got->version == c.expected->version, c.name);
            QVERIFY2(got->host == c.expected->host,
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + got->host));
            QVERIFY2(got->table == c.expected->table, c.name);
            QVERIFY2(got->freeSeats == c.expected->freeSeats, c.name);
        }
    }
}

// The limit is 64 characters, counted as code points and only after unwanted characters are
// removed.
void TestLanDiscovery::cutsLongTextToWhatIsShown() {
    struct CutCase {
        const char* name;
        // Bytes as they would arrive, while `shown` is the decoded text.
        QByteArray host;
        QString shown;
    };
    // Counting bytes or QChars would fail here: 70 tiles are 280 bytes and 140 QChars, yet 64
    // whole tiles remain. The BEL row puts 100 removed characters first, so cutting before
    // removing would leave an empty name.
    const std::vector<CutCase> cases = {
        {.name = "300 Latin letters",
         .host = QByteArray(300, 'A'),
         .shown = QString(64, QLatin1Char('A'))},
        {.name = "80 Chinese characters",
         .host = repeated("桌", 80).toUtf8(),
         .shown = repeated("桌", 64)},
        {.name = "70 characters outside the first plane count one each",
         .host = repeated("🀄", 70).toUtf8(),
         .shown = repeated("🀄", 64)},
        {.name = "removed characters do not count",
         .host = QByteArray(100, '\x07') + QByteArray(64, 'b'),
         .shown = QString(64, QLatin1Char('b'))},
    };
    for (const CutCase& c : cases) {
        QList<QByteArray> entries = txt({"version=1", "table=t", "free=2"});
        // The host comes last, which is fine as keys are read in any order.
        entries.append("host=" + c.host);
        const std::optional<TableRecord> got = lan_discovery::parseTableTxt(entries);
        QVERIFY2(got.has_value(), c.name);
        QVERIFY2(got->host == c.shown, c.name);
    }
    // Only the first 32 entries are read: a record padded in front loses its keys.
    QList<QByteArray> padded;
    // Well-formed entries with unknown keys, which are ignored but still use up the 32 places.
    for (int i = 0; i < 32; ++i) {
        padded.append("pad" + QByteArray::number(i) + "=x");
    }
    // Appends the four entries one by one, so "version=1" is the 33rd and none of the needed keys
    // is read.
    padded.append(txt({"version=1", "host=h", "table=t", "free=1"}));
    QVERIFY(!lan_discovery::parseTableTxt(padded).has_value());
}

// Sends each record through the writer and then the parser. `read` differs from `written` where
// the writer has to cut, clamp or remove something.
void TestLanDiscovery::writesRecordsItReadsBack() {
    struct WriteCase {
        const char* name;
        TableRecord written;
        TableRecord read;
    };
    // "host=" takes 5 of the 255 bytes and leaves 250, room for 62 tiles of 4 bytes (248) and not
    // for a 63rd. Chinese characters of 3 bytes meet the 64-character limit first: 5 + 192 = 197
    // bytes.
    const std::vector<WriteCase> cases = {
        {.name = "plain",
         .written = record(1, QStringLiteral("Mirabo"), QStringLiteral("晚上的桌"), 3),
         .read = record(1, QStringLiteral("Mirabo"), QStringLiteral("晚上的桌"), 3)},
        {.name = "long Chinese names are cut to 64 characters",
         .written = record(2, repeated("象", 100), repeated("棋", 70), 0),
         .read = record(2, repeated("象", 64), repeated("棋", 64), 0)},
        // 64 four-byte characters would not fit in 255 bytes with "host=".
        {.name = "four-byte characters are cut to fit an entry",
         .written = record(1, repeated("🀄", 100), QStringLiteral("t"), 4),
         .read = record(1, repeated("🀄", 62), QStringLiteral("t"), 4)},
        {.name = "free seats beyond the table are clamped",
         .written = record(1, QStringLiteral("h"), QStringLiteral("t"), 9),
         .read = record(1, QStringLiteral("h"), QStringLiteral("t"), 4)},
        {.name = "control characters are not written",
         .written = record(1, QStringLiteral("a\nb"), QStringLiteral("c\u202ed"), 1),
         .read = record(1, QStringLiteral("ab"), QStringLiteral("cd"), 1)},
    };
    for (const WriteCase& c : cases) {
        const QList<QByteArray> entries = lan_discovery::tableTxt(c.written);
        QCOMPARE(entries.size(), 4);
        for (const QByteArray& e : entries) {
            // A TXT record stores each entry behind a single length byte, so 255 is the most one
            // can hold.
            QVERIFY2(e.size() <= 255, c.name);
        }
        const std::optional<TableRecord> got = lan_discovery::parseTableTxt(entries);
        QVERIFY2(got.has_value(), c.name);
        QVERIFY2(got->version == c.read.version, c.name);
        QVERIFY2(got->host == c.read.host, c.name);
        QVERIFY2(got->table == c.read.table, c.name);
        QVERIFY2(got->freeSeats == c.read.freeSeats, c.name);
    }
    // Fixes the exact bytes and order of the entries, which the round trip can't show because the
    // parser takes keys in any order and case.
    QCOMPARE(lan_discovery::tableTxt(record(1, QStringLiteral("Mirabo"), QStringLiteral("t"), 3)),
             txt({"version=1", "host=Mirabo", "table=t", "free=3"}));
}

void TestLanDiscovery::findsNothingWithoutABus() {
    TableFinder finder;
    // Connecting after construction is early enough, since the finder starts from the event loop,
    // which first runs in the wait below.
    QSignalSpy unavailable(&finder, &TableFinder::unavailable);
    QSignalSpy found(&finder, &TableFinder::tableFound);
    // Returns as soon as the signal comes; the 5 seconds are only an upper bound.
    QVERIFY(unavailable.wait(5000));
    // The state can still be asked for after the signal, for a caller that connects late.
    QVERIFY(finder.isUnavailable());
    QVERIFY(finder.unavailableReason().contains(QLatin1String("system bus")));
    QVERIFY(finder.tables().isEmpty());
    QCOMPARE(found.size(), 0);
}

void TestLanDiscovery::announcesNothingWithoutABus() {
    TableAnnouncer announcer(1, QStringLiteral("Mirabo 的桌"), 4242, QStringLiteral("Mirabo"),
                             QStringLiteral("t"), 3);
    QSignalSpy unavailable(&announcer, &TableAnnouncer::unavailable);
    QSignalSpy published(&announcer, &TableAnnouncer::published);
    QVERIFY(unavailable.wait(5000));
    QVERIFY(announcer.isUnavailable());
    QVERIFY(!announcer.isPublished());
    // Changing the record of a table nobody can see is harmless.
    announcer.setFreeSeats(2);
    // Out of the 0 to 4 range on purpose: it must do no harm here either.
    announcer.setFreeSeats(-1);
    QCOMPARE(published.size(), 0);
    // The name asked for is still reported, though nothing was published under it.
    QCOMPARE(announcer.serviceName(), QStringLiteral("Mirabo 的桌"));
}

void TestLanDiscovery::goesAtOnceWhenDeletedBeforeStarting() {
    // Each starts from the event loop; deleted before, neither may touch what it was.
    delete new TableFinder;
    delete new TableAnnouncer(1, QStringLiteral("n"), 1, QStringLiteral("h"), QStringLiteral("t"),
                              1);
    // Its wait runs the event loop, so a start still queued for either deleted object would get
    // its turn here.
    TableFinder survivor;
    QSignalSpy unavailable(&survivor, &TableFinder::unavailable);
    QVERIFY(unavailable.wait(5000));
    // Exactly one report, so the survivor announced its own failure once and no more.
    QCOMPARE(unavailable.size(), 1);
}

// Provides a QCoreApplication, whose event loop the waits need, without requiring a display.
QTEST_GUILESS_MAIN(TestLanDiscovery)

#include "tst_lan_discovery.moc"
