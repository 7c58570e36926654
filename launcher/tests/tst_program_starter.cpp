/*
 * Runs the real DetachedProgramStarter on files made in temporary folders. The success tests start
 * a shell script and read back what it wrote, since a detached process is observed here only
 * through what it leaves on disk. The failure tests walk through kFailures: an entry builds an
 * unusable path, start() is called on it, and the outcome, interpreter and reason are checked.
 */
#include "launcher/program_starter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program that writes its argument count, its arguments and its parent's process id to
// `report`, then appends a line to `runs`.
QByteArray reportingScript(const QString& report, const QString& runs) {
    // Written under a .tmp name and then moved, so a test that finds the report finds it whole.
    // Without arguments its lines are 0, an empty line and the parent's id. The paths stand in
    // single quotes and so must not contain one.
    return QStringLiteral("#!/bin/sh\n"
                          "printf '%s\\n' \"$#\" \"$*\" \"$PPID\" > '%1.tmp'\n"
                          "mv '%1.tmp' '%1'\n"
                          "echo run >> '%2'\n")
        .arg(report, runs)
        .toUtf8();
}

// The file is closed when this returns, which matters for the executables: Linux refuses to run a
// file that is still open for writing.
bool writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.setPermissions(permissions);
}

const QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner;

// A file that does not exist yet counts as 0 lines, so this can be polled before the first process
// has written.
int lineCount(const QString& path) {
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
    QVERIFY(writeFile(program, reportingScript(report, dir.filePath("runs")), kExecutable));

    DetachedProgramStarter starter;
    const ProgramStarter::Result result = starter.start(program);
    QCOMPARE(result.outcome, ProgramStarter::Outcome::Started);

    // Started says only that the process was launched; the script may not have run yet, hence the
    // wait of up to 10 seconds.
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
    QVERIFY(writeFile(program, reportingScript(dir.filePath("report"), runs), kExecutable));

    DetachedProgramStarter starter;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(starter.start(program).outcome, ProgramStarter::Outcome::Started);
    }
    // The three scripts share one report, so a mv may find its file already moved. The shell
    // carries on after a failed command, and each run still adds its line to `runs`.
    QTRY_COMPARE_WITH_TIMEOUT(lineCount(runs), 3, 10000);
}

namespace {

using Outcome = ProgramStarter::Outcome;

// One way a program file can fail to start: `make` builds it in `dir` and returns the path the
// launcher would start.
struct FailureCase {
    const char* name;
    std::function<QString(const QDir& dir)> make;
    Outcome outcome;
    // What Result::interpreter must hold; empty for every outcome but MissingInterpreter.
    QString interpreter = {};
    // The superuser enters any folder, so the case cannot be built for it.
    bool needsPermissions = false;
};

// The target need not exist, which the dangling link and the link loop depend on. QFile::link()
// takes the target first and the link's name second.
QString link(const QDir& dir, const QString& name, const QString& target) {
    QFile::link(target, dir.filePath(name));
    return dir.filePath(name);
}

QString file(const QDir& dir, const QString& name, const QByteArray& content,
             QFile::Permissions permissions) {
    writeFile(dir.filePath(name), content, permissions);
    return dir.filePath(name);
}

// An entry must get past the checks that diagnose() makes before the one it is meant for: the text
// file, for instance, is a regular file and executable, so only its content is left to object to.
const FailureCase kFailures[] = {
    {.name = "missing",
     .make = [](const QDir& dir) { return dir.filePath("象棋"); },
     .outcome = Outcome::NotFound},
    {.name = "folder gone",
     .make = [](const QDir& dir) { return dir.filePath("gone/象棋"); },
     .outcome = Outcome::FolderMissing},
    {.name = "folder not open",
     .make =
         [](const QDir& dir) {
             dir.mkdir("locked");
             const QString path =
                 file(QDir(dir.filePath("locked")), "象棋", "#!/bin/sh\n", kExecutable);
             // Locked only after the file is inside, as nothing can be created there afterwards.
             // stat() on the file then fails with EACCES.
             QFile::setPermissions(dir.filePath("locked"), {});
             return path;
         },
     .outcome = Outcome::FolderNotOpen,
     .needsPermissions = true},
    {.name = "dangling link",
     .make = [](const QDir& dir) { return link(dir, "猜拳", dir.filePath("nowhere")); },
     .outcome = Outcome::BrokenLink},
    {.name = "link loop",
     .make =
         [](const QDir& dir) {
             // This link is made while its target is still missing; the next one closes the
             // circle.
             link(dir, "Lorvex", dir.filePath("象棋"));
             return link(dir, "象棋", dir.filePath("Lorvex"));
         },
     .outcome = Outcome::LinkLoop},
    {.name = "folder",
     .make =
         [](const QDir& dir) {
             dir.mkdir("象棋");
             return dir.filePath("象棋");
         },
     .outcome = Outcome::Folder},
    {.name = "fifo",
     .make =
         [](const QDir& dir) {
             ::mkfifo(QFile::encodeName(dir.filePath("猜拳")).constData(), 0700);
             // Mode 0700 includes the right to execute, so the type alone decides. diagnose()
             // returns before fileHead(), whose open would block on a FIFO without a writer.
             return dir.filePath("猜拳");
         },
     .outcome = Outcome::NotAFile},
    {.name = "not executable",
     .make = [](const QDir& dir) { return file(dir, "象棋", "#!/bin/sh\n", kPlain); },
     .outcome = Outcome::NotExecutable},
    {.name = "not a program",
     .make = [](const QDir& dir) { return file(dir, "猜拳", "plain text\n", kExecutable); },
     .outcome = Outcome::NotAProgram},
    {.name = "missing interpreter",
     .make =
         [](const QDir& dir) {
             // The option and the second line test where the name is cut: only
             // /nonexistent/velmora-sh may remain.
             return file(dir, "Lorvex", "#!/nonexistent/velmora-sh -e\necho\n", kExecutable);
         },
     .outcome = Outcome::MissingInterpreter,
     .interpreter = "/nonexistent/velmora-sh"},
    {.name = "broken program",
     .make =
         [](const QDir& dir) {
             // The four magic bytes make diagnose() take it for a program, but the 60 bytes after
             // them are no header the system can load, so Failed is what remains.
             return file(dir, "象棋", QByteArray("\177ELF", 4) + QByteArray(60, '\x01'),
                         kExecutable);
         },
     .outcome = Outcome::Failed},
};

} // namespace

void TestProgramStarter::failures_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(kFailures)); ++row) {
        // Only the index travels as test data; failures() uses it to fetch the entry from the
        // table.
        QTest::newRow(kFailures[row].name) << row;
    }
}

void TestProgramStarter::failures() {
    QFETCH(int, row);
    const FailureCase& failure = kFailures[row];
    if (failure.needsPermissions && ::geteuid() == 0) {
        QSKIP("the superuser enters every folder");
    }

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir dir(temporary.path());
    const QString path = failure.make(dir);

    DetachedProgramStarter starter;
    const ProgramStarter::Result result = starter.start(path);
    // Undo the locked folder, or the temporary folder cannot be removed.
    QFile::setPermissions(dir.filePath("locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Checked only after the permissions are restored, because a failing comparison returns at
    // once. In the other cases there is no `locked` folder and setPermissions() simply fails.
    QCOMPARE(result.outcome, failure.outcome);
    QCOMPARE(result.interpreter, failure.interpreter);
    // The system's own words come along, for the message.
    QVERIFY(!result.reason.isEmpty());
}

// No window is needed, so this macro's QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestProgramStarter)
#include "tst_program_starter.moc"
