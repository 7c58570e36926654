#pragma once

#include "mahjong/dialogs/dialog_host.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

// 結束遊戲: asks whether to end the game. 確定 asks for the program to end (quitConfirmed); 取消,
// Esc and the window system's close all decline, and the window leaves through the host, which
// enables the main window again once no other dialog is open.
class QuitForm : public QDialog {
    Q_OBJECT

public:
    explicit QuitForm(DialogHost& host, QWidget* parent = nullptr);

    static constexpr QSize kSize{260, 101};

    QLabel* Label1() const { return label1_; }
    // 0: 確定 (end the game), 1: 取消.
    QPushButton* Command1(int index) const { return command1_.at(static_cast<std::size_t>(index)); }

signals:
    void quitConfirmed();

public slots:
    // Esc declines.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DialogHost& host_;
    QLabel* label1_ = nullptr;
    std::array<QPushButton*, 2> command1_{};
};
