#include "launcher/program_starter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

ProgramStarter::Result DetachedProgramStarter::Start(const QString& path) {
    QProcess process;
    process.setProgram(path);
    process.setArguments({});
    if (process.startDetached()) {
        return {};
    }
    // Looked at only after the start failed, so a file that vanishes in between is still
    // reported for what it is.
    const Outcome outcome = QFileInfo::exists(path) ? Outcome::Failed : Outcome::Missing;
    return {outcome, process.errorString()};
}
