#pragma once

#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/rules/player.h"

#include <QWidget>

#include <array>

class EtchedFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 選項設定: the four player names. It reads the names from the players when it is made (each
// opening makes a new one) and writes them back only on 確定, then says so through namesChanged,
// so that whoever owns the table repaints the names at once. A borderless window whose buttons are
// the only way out: the window system's close request is refused and no key closes it.
class SetForm : public QWidget {
    Q_OBJECT

public:
    // The dialog leaves through `host`, which also opens it.
    SetForm(Players& players, DialogHost& host, QWidget* parent = nullptr);

    static constexpr QSize kSize{378, 153};

    EtchedFrame* Frame1() const { return frame1_; }
    EtchedFrame* Frame2() const { return frame2_; }
    QLineEdit* Text1() const { return text1_; }
    QLabel* Image1() const { return image1_; }
    // Combo index i holds the name of seat i + 2.
    QComboBox* Combo1(int index) const { return combo1_.at(static_cast<std::size_t>(index)); }
    // 0: 確定, 1: 取消.
    QPushButton* Command1(int index) const { return command1_.at(static_cast<std::size_t>(index)); }
    // 預設.
    QPushButton* Command2() const { return command2_; }

signals:
    // 確定 wrote the names back into the players.
    void namesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void command1Clicked(int index);
    void command2Clicked();

    Players& players_;
    DialogHost& host_;
    EtchedFrame* frame1_ = nullptr;
    EtchedFrame* frame2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLabel* image1_ = nullptr;
    std::array<QComboBox*, 3> combo1_{};
    std::array<QPushButton*, 2> command1_{};
    QPushButton* command2_ = nullptr;
};
