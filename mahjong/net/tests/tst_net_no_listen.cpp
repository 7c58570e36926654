// The single-player game opens no socket to the network: 象棋 started without options, its
// first round dealt, holds no TCP or UDP socket in the kernel's tables of sockets, listening or
// not.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <csignal>

namespace {

// The inodes of the sockets among the open files of process `pid`.
QSet<QString> socketInodes(qint64 pid) {
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith(QLatin1String("socket:["))) {
            inodes.insert(name.mid(8).chopped(1));
        }
    }
    return inodes;
}

// Rows of /proc/net/<table> whose inode is among `inodes`.
QStringList rowsOf(const QString& table, const QSet<QString>& inodes) {
    QFile f(QStringLiteral("/proc/net/") + table);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList rows;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = QString::fromLatin1(lines[i]).simplified().split(' ');
        // sl local remote st tx:rx tr:when retrnsmt uid timeout inode ...
        if (cells.size() > 9 && inodes.contains(cells[9])) {
            rows << table + QLatin1Char(' ') + cells.mid(1, 3).join(' ');
        }
    }
    return rows;
}

} // namespace

class TestNetNoListen : public QObject {
    Q_OBJECT

private slots:
    void theSinglePlayerGameHoldsNoNetworkSocket();
};

void TestNetNoListen::theSinglePlayerGameHoldsNoNetworkSocket() {
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_STARTUP_TRACE"), QStringLiteral("1"));
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.start(QStringLiteral(VELMORA_XIANGQI), QStringList{});
    QVERIFY(game.waitForStarted(30000));
    QByteArray said;
    // The start-up trace says when the first round is dealt: the program is up and playing.
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += game.readAll();
            return said.contains("round dealt") || game.state() == QProcess::NotRunning;
        },
        60000));
    QVERIFY2(game.state() == QProcess::Running, said.constData());
    const QSet<QString> inodes = socketInodes(game.processId());
    QStringList rows;
    for (const char* table : {"tcp", "tcp6", "udp", "udp6", "raw", "raw6"}) {
        rows += rowsOf(QString::fromLatin1(table), inodes);
    }
    ::kill(static_cast<pid_t>(game.processId()), SIGKILL);
    game.waitForFinished(30000);
    QVERIFY2(rows.isEmpty(), qPrintable(rows.join('\n')));
}

QTEST_MAIN(TestNetNoListen)
#include "tst_net_no_listen.moc"
