#include "mahjong/dialogs/quitform.h"

#include "common/fonts.h"
#include "mahjong/dialogs/dialog_look.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QuitForm::QuitForm(DialogHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      host_(host) {
    setWindowTitle(QStringLiteral("結束遊戲"));
    setFixedSize(kSize);
    setFont(fonts::ming(dialog_look::kControlPointSize));
    dialog_look::paintBackground(this);

    auto* icon = new QLabel(this);
    icon->setGeometry(quitform_layout::kIcon);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(quitform_layout::kIconSize));

    questionLabel_ = new QLabel(QStringLiteral("確定要結束遊戲嗎？"), this);
    questionLabel_->setObjectName(QStringLiteral("Label1"));
    questionLabel_->setGeometry(quitform_layout::kQuestionLabel);
    questionLabel_->setFont(fonts::ming(quitform_layout::kQuestionPointSize));
    // A screen reader reads a dialog's description as it opens; it would skip the question as a
    // label of a single word (Chinese has no spaces between words).
    setAccessibleDescription(questionLabel_->text());

    const std::array<QString, 2> captions = {QStringLiteral("確定"), QStringLiteral("取消")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new dialog_look::DialogButton(captions[static_cast<std::size_t>(i)], this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setGeometry(quitform_layout::button(i));
        (i == 0 ? okButton_ : cancelButton_) = button;
    }
    // The user asked to quit: Enter confirms, Esc declines.
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QuitForm::quitConfirmed);
    connect(cancelButton_, &QPushButton::clicked, this, &QuitForm::reject);

    dialog_look::centreOnScreen(this);
}

void QuitForm::reject() {
    host_.close(this);
}

void QuitForm::closeEvent(QCloseEvent* event) {
    // Closing the window is declining; the window leaves through the host, not by itself.
    event->ignore();
    reject();
}
