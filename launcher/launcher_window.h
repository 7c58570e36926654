#pragma once

#include <QString>
#include <QWidget>

class EtchedFrame;
class ProgramStarter;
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
    const QString& ProgramFolder() const { return programFolder_; }

    static constexpr int kClientWidth = 524;
    static constexpr int kClientHeight = 330;

private:
    void StartProgram(const QString& fileName);
    void ReportStartFailure(const QString& path, bool missing, const QString& reason);

    ProgramStarter& starter_;
    QString programFolder_;

    QPushButton* Command1 = nullptr; // 猜拳
    QPushButton* Command2 = nullptr; // 象棋
    QPushButton* Command3 = nullptr; // Lorvex
    QPushButton* Command4 = nullptr; // 離開
    EtchedFrame* Frame1 = nullptr;
};
