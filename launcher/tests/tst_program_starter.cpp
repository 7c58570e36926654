#include "launcher/program_starter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// A program that writes its argument count, its arguments and its parent's process id to
// `report`, then appends a line to `runs`.
QByteArray ReportingScript(const QString& report, const QString& runs) {
    return QStringLiteral("#!/bin/sh\n"
                          "printf '%s\\n' \"$#\" \"$*\" \"$PPID\" > '%1.tmp'\n"
                          "mv '%1.tmp' '%1'\n"
                          "echo run >> '%2'\n")
        .arg(report, runs)
        .toUtf8();
}

bool WriteFile(const QString& path, const QByteArray& content, QFile::Permissions permissions) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.setPermissions(permissions);
}

const QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner;

int LineCount(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

} // namespace

class TestProgramStarter : public QObject {
    Q_OBJECT

private slots:
    void startsTheFileWithoutArgumentsAndWithoutWaiting();
    void everyStartIsAnotherProcess();
    void failures_data();
    void failures();
};

void TestProgramStarter::startsTheFileWithoutArgumentsAndWithoutWaiting() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A name with spaces and shell characters is a file name, never a command line.
    const QString program = dir.filePath("猜拳 ;echo x");
    const QString report = dir.filePath("report");
    QVERIFY(WriteFile(program, ReportingScript(report, dir.filePath("runs")), kExecutable));

    DetachedProgramStarter starter;
    const ProgramStarter::Result result = starter.Start(program);
    QCOMPARE(result.outcome, ProgramStarter::Outcome::Started);

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.value(0), QByteArray("0")); // no arguments
    QCOMPARE(lines.value(1), QByteArray(""));
    // Detached: the program is not a child the launcher would have to wait for.
    QVERIFY(lines.value(2).toLongLong() != ::getpid());
}

void TestProgramStarter::everyStartIsAnotherProcess() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath("Lorvex");
    const QString runs = dir.filePath("runs");
    QVERIFY(WriteFile(program, ReportingScript(dir.filePath("report"), runs), kExecutable));

    DetachedProgramStarter starter;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(starter.Start(program).outcome, ProgramStarter::Outcome::Started);
    }
    QTRY_COMPARE_WITH_TIMEOUT(LineCount(runs), 3, 10000);
}

void TestProgramStarter::failures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<ProgramStarter::Outcome>("outcome");

    QTest::newRow("missing") << "象棋" << QByteArray() << 0 << ProgramStarter::Outcome::Missing;
    QTest::newRow("not executable")
        << "象棋" << QByteArray("#!/bin/sh\n") << int(kPlain) << ProgramStarter::Outcome::Failed;
    QTest::newRow("not a program") << "猜拳" << QByteArray("plain text\n") << int(kExecutable)
                                   << ProgramStarter::Outcome::Failed;
}

void TestProgramStarter::failures() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, permissions);
    QFETCH(ProgramStarter::Outcome, outcome);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    if (permissions != 0) {
        QVERIFY(WriteFile(path, content, QFile::Permissions(permissions)));
    }

    DetachedProgramStarter starter;
    const ProgramStarter::Result result = starter.Start(path);
    QCOMPARE(result.outcome, outcome);
    QVERIFY(!result.reason.isEmpty());
}

QTEST_GUILESS_MAIN(TestProgramStarter)
#include "tst_program_starter.moc"
