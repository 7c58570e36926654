#pragma once

#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/quitform_layout.h"

#include <QDialog>

class QLabel;
class QPushButton;

// 結束遊戲: asks whether to end the game. 確定 asks for the program to end (quitConfirmed); 取消,
// Esc and the window system's close all decline, and the window leaves through the host, which
// enables the main window again once no other dialog is open.
class QuitForm : public QDialog {
    Q_OBJECT

public:
    explicit QuitForm(DialogHost& host, QWidget* parent = nullptr);

    static constexpr QSize kSize = quitform_layout::kSize;

    QLabel* questionLabel() const { return questionLabel_; } // "Label1"
    // 確定: end the game ("Command1_0").
    QPushButton* okButton() const { return okButton_; }
    // 取消 ("Command1_1").
    QPushButton* cancelButton() const { return cancelButton_; }

signals:
    void quitConfirmed();

public slots:
    // Esc declines.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DialogHost& host_;
    QLabel* questionLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
