#pragma once

#include <QString>

// How the launcher starts another program of the collection. The window only decides what to
// start; the starter does it, so tests can watch the requests without starting anything.
class ProgramStarter {
public:
    enum class Outcome {
        Started,
        // No file at the path.
        Missing,
        // The file is there but could not be run (not executable, not a program, ...).
        Failed,
    };
    struct Result {
        Outcome outcome = Outcome::Started;
        // The system's reason when the start did not succeed, for the user.
        QString reason;
    };

    virtual ~ProgramStarter() = default;

    // Starts the program file at the absolute `path` with no arguments and returns without
    // waiting for it. Every call starts a further, independent process.
    virtual Result Start(const QString& path) = 0;
};

// Starts the program as a detached process: no shell, no command line to parse, and the
// program keeps running when the launcher ends.
class DetachedProgramStarter final : public ProgramStarter {
public:
    Result Start(const QString& path) override;
};
