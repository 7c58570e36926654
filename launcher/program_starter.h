#pragma once

#include <QString>

// How the launcher starts another program of the collection. The window only decides what to
// start; the starter does it, so tests can watch the requests without starting anything.
class ProgramStarter {
public:
    // What became of a start. Every failure names what the user can see and fix at the path.
    enum class Outcome {
        Started,
        // Nothing at the path.
        NotFound,
        // The folder that should hold the program is gone (deleted while the launcher runs).
        FolderMissing,
        // A folder on the way to the file may not be entered.
        FolderNotOpen,
        // A symbolic link to nothing.
        BrokenLink,
        // Symbolic links that lead round in a circle.
        LinkLoop,
        // A folder where the program should be.
        Folder,
        // Something other than a plain file: a FIFO, a socket, a device.
        NotAFile,
        // A plain file without the permission to run it.
        NotExecutable,
        // A runnable file that is neither a program nor a script.
        NotAProgram,
        // A script whose interpreter (its #! line) does not exist.
        MissingInterpreter,
        // The file looks right, but the system refused to start it.
        Failed,
    };
    struct Result {
        Outcome outcome = Outcome::Started;
        // The system's own words when the start did not succeed, shown after ours.
        QString reason;
        // For MissingInterpreter: the interpreter the script names.
        QString interpreter;
    };

    virtual ~ProgramStarter() = default;

    // Starts the program file at the absolute `path` with no arguments and returns without
    // waiting for it. Every call starts a further, independent process.
    virtual Result start(const QString& path) = 0;
};

// Starts the program as a detached process: no shell, no command line to parse, and the
// program keeps running when the launcher ends.
class DetachedProgramStarter final : public ProgramStarter {
public:
    Result start(const QString& path) override;
};
