#pragma once

#include "launcher/program_starter.h"

#include <QString>
#include <QWidget>

class EtchedFrame;
class QLabel;
class QPushButton;

// Portavo's one window: the group's names, a button for each program of the collection and one
// that quits. The programs are looked up in the folder that holds the launcher's own file.
class LauncherWindow : public QWidget {
    Q_OBJECT

public:
    // `starter` must outlive the window.
    explicit LauncherWindow(ProgramStarter& starter, QWidget* parent = nullptr);

    // The folder the programs are started from (no trailing separator).
    const QString& programFolder() const { return programFolder_; }

    static constexpr int kClientWidth = 524;
    static constexpr int kClientHeight = 330;

private:
    void startProgram(const QString& fileName);
    void reportStartFailure(const QString& path, const ProgramStarter::Result& result);

    ProgramStarter& starter_;
    QString programFolder_;

    QPushButton* caiquanButton_ = nullptr; // Command1
    QPushButton* xiangqiButton_ = nullptr; // Command2
    QPushButton* lorvexButton_ = nullptr;  // Command3
    QPushButton* quitButton_ = nullptr;    // Command4
    EtchedFrame* groupFrame_ = nullptr;    // Frame1
};
