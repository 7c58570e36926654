#pragma once

#include "mahjong/dialogs/aboutform_layout.h"
#include "mahjong/dialogs/dialog_host.h"

#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;

// 關於Torvella: the program's name, version and makers. 確定, Enter, Esc and the window system's
// close all close it through the host, which enables the main window again once no other
// dialog is open.
class AboutForm : public QDialog {
    Q_OBJECT

public:
    // `icon` is the program's own; none is shown when it is null.
    explicit AboutForm(DialogHost& host, const QIcon& icon = {}, QWidget* parent = nullptr);

    static constexpr QSize kSize = aboutform_layout::kSize;

    QLabel* titleLabel() const { return titleLabel_; }     // "Label1"
    QLabel* creditsLabel() const { return creditsLabel_; } // "Label3"
    QPushButton* okButton() const { return okButton_; }    // "Command1"

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DialogHost& host_;
    QLabel* titleLabel_ = nullptr;
    QLabel* creditsLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
};
