#include "launcher/program_starter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = ProgramStarter::Outcome;

bool isFolder(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first bytes of the file, or nothing when it cannot be read.
QByteArray fileHead(const QByteArray& path, qsizetype size) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    QByteArray bytes(size, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(size));
    ::close(fd);
    bytes.truncate(got > 0 ? qsizetype(got) : 0);
    return bytes;
}

// Why the system would not run the file at `path`, worked out from the file system after the
// start failed: the start itself only reports an errno in English. For a script whose
// interpreter is missing, `interpreterPath` is the interpreter it names.
Outcome diagnose(const QString& path, QString& interpreterPath) {
    const QByteArray file = QFile::encodeName(path);
    struct stat info {};
    if (::stat(file.constData(), &info) != 0) {
        switch (errno) {
        case ELOOP:
            return Outcome::LinkLoop;
        case EACCES:
            return Outcome::FolderNotOpen;
        default:
            break;
        }
        struct stat link {};
        if (::lstat(file.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return Outcome::BrokenLink;
        }
        if (!isFolder(QFile::encodeName(QFileInfo(path).path()))) {
            return Outcome::FolderMissing;
        }
        return Outcome::NotFound;
    }
    if (S_ISDIR(info.st_mode)) {
        return Outcome::Folder;
    }
    if (!S_ISREG(info.st_mode)) {
        return Outcome::NotAFile;
    }
    if (::access(file.constData(), X_OK) != 0) {
        return Outcome::NotExecutable;
    }
    const QByteArray head = fileHead(file, 256);
    if (head.startsWith("#!")) {
        // "#!" then the interpreter's path up to the first blank or the end of the line.
        QByteArray interpreter = head.mid(2).trimmed();
        const auto end = std::find_if(interpreter.begin(), interpreter.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r';
        });
        interpreter.truncate(end - interpreter.begin());
        if (!interpreter.isEmpty() && ::access(interpreter.constData(), X_OK) != 0) {
            interpreterPath = QFile::decodeName(interpreter);
            return Outcome::MissingInterpreter;
        }
    } else if (!head.isEmpty() && !head.startsWith("\177ELF")) {
        return Outcome::NotAProgram;
    }
    return Outcome::Failed;
}

} // namespace

ProgramStarter::Result DetachedProgramStarter::start(const QString& path) {
    QProcess process;
    process.setProgram(path);
    process.setArguments({});
    if (process.startDetached()) {
        return {};
    }
    // Looked at only after the start failed, so a file that changes in between is still
    // reported for what it is now.
    Result result;
    result.outcome = diagnose(path, result.interpreter);
    result.reason = process.errorString();
    return result;
}
