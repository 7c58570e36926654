#pragma once

#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/dialogs/setform_layout.h"
#include "mahjong/rules/player.h"

#include <QWidget>

#include <array>
#include <string>

class EtchedFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 選項設定: the four player names. It reads the names from the players when it is made (each
// opening makes a new one) and writes them back only on 確定, then says so through namesChanged,
// so that whoever owns the table repaints the names at once. A borderless window: the window
// system's close request is refused; 確定 and 取消 close it, and so do their keys, Enter (確定)
// and Esc (取消). A screen reader finds it as a dialog whose boxes are named by their frames, and
// a box reached by the keyboard (also as the dialog opens) has its name selected, so that typing
// replaces it.
//
// A name is stored whole, whatever its length, but a box is given at most
// shown_text::kEditChars characters of it, shown from its start (with "…" when cut). A box left
// as it was given stands for the whole name, so 確定 keeps a long name unchanged; once edited, a
// box holds the name it shows. text typed or pasted past that bound is kept whole the same way.
class SetForm : public QWidget {
    Q_OBJECT

public:
    // The dialog leaves through `host`, which also opens it.
    SetForm(Players& players, DialogHost& host, QWidget* parent = nullptr);

    static constexpr QSize kSize = setform_layout::kSize;

    // The controls, with their object names.
    EtchedFrame* humanFrame() const { return humanFrame_; }       // "Frame1", 玩家名稱
    EtchedFrame* computerFrame() const { return computerFrame_; } // "Frame2", 電腦名稱
    QLineEdit* humanNameEdit() const { return humanNameEdit_; }   // "Text1"
    QLabel* titleImage() const { return titleImage_; }            // "Image1"
    // Combo i ("Combo1_i", 0 to 2) holds the name of seat i + 2.
    QComboBox* computerNameCombo(int index) const {
        return computerNameCombos_.at(static_cast<std::size_t>(index));
    }
    QPushButton* okButton() const { return okButton_; }             // "Command1_0", 確定
    QPushButton* cancelButton() const { return cancelButton_; }     // "Command1_1", 取消
    QPushButton* defaultsButton() const { return defaultsButton_; } // "Command2", 預設

    // At a network table a person's name is their own: seat's (2 to 4) box is shown but cannot be
    // changed, and neither 確定 nor 預設 touches it.
    void keepName(int seat);

signals:
    // 確定 wrote the names back into the players.
    void namesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // 確定 writes the names back; both 確定 and 取消 close the dialog.
    void finish(bool keepNames);
    void restoreDefaults();

    // One name box and the name it stands for while its text is `shown`.
    struct NameBox {
        QLineEdit* edit = nullptr;
        std::string whole;
        QString shown;
    };
    void showName(NameBox& box, std::string name);
    void nameEdited(NameBox& box, const QString& text);
    static std::string nameIn(const NameBox& box);

    Players& players_;
    DialogHost& host_;
    std::array<bool, kSeats + 1> kept_{}; // index 1 to 4
    EtchedFrame* humanFrame_ = nullptr;
    EtchedFrame* computerFrame_ = nullptr;
    QLineEdit* humanNameEdit_ = nullptr;
    QLabel* titleImage_ = nullptr;
    std::array<QComboBox*, 3> computerNameCombos_{};
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* defaultsButton_ = nullptr;
    // Seat s's box at s - 1: the human's, then the combo boxes'.
    std::array<NameBox, kSeats> nameBoxes_{};
};
