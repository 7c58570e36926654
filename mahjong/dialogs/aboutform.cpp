/*
 * Builds the about dialog once, at fixed positions taken from the layout header, and leaves all
 * closing to the host. The button, Esc and the window's close box meet in reject(), which passes
 * the dialog to DialogHost::close() to be hidden and deleted later. The dialog must therefore have
 * been shown through DialogHost::open().
 */
#include "mahjong/dialogs/aboutform.h"

#include "common/fonts.h"
#include "mahjong/dialogs/dialog_look.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

AboutForm::AboutForm(DialogHost& host, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      host_(host) {
    setWindowTitle(QStringLiteral("關於Torvella"));
    setFixedSize(kSize);
    setFont(fonts::ming(dialog_look::kControlPointSize));
    dialog_look::paintBackground(this);

    // Without an icon the space stays empty; the labels have fixed places and do not move up.
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Image1"));
        picture->setGeometry(aboutform_layout::kIcon);
        picture->setPixmap(icon.pixmap(aboutform_layout::kIconSize));
    }

    titleLabel_ = new QLabel(QStringLiteral("Torvella v1.0"), this);
    titleLabel_->setObjectName(QStringLiteral("Label1"));
    titleLabel_->setGeometry(aboutform_layout::kTitleLabel);
    QFont titleFont = fonts::sans(aboutform_layout::kTitlePointSize, true);
    titleLabel_->setFont(titleFont);

    auto* subtitle = new QLabel(QStringLiteral("四人象棋麻將"), this);
    subtitle->setObjectName(QStringLiteral("Label2"));
    subtitle->setGeometry(aboutform_layout::kSubtitleLabel);
    subtitle->setFont(fonts::ming(aboutform_layout::kTextPointSize));

    creditsLabel_ = new QLabel(QStringLiteral("Velmora 遊戲工作室　出品\n"
                                              "程式設計：沈以恆、葉昀庭\n"
                                              "美術設計：柯韋廷"),
                               this);
    creditsLabel_->setObjectName(QStringLiteral("Label3"));
    creditsLabel_->setGeometry(aboutform_layout::kCreditsLabel);
    creditsLabel_->setFont(fonts::ming(aboutform_layout::kTextPointSize));
    creditsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    okButton_ = new dialog_look::DialogButton(QStringLiteral("確定"), this);
    okButton_->setObjectName(QStringLiteral("Command1"));
    okButton_->setGeometry(aboutform_layout::kOkButton);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &AboutForm::reject);
    // Every text in the description, which a screen reader reads as the dialog opens: it reads
    // labels of fewer than three words (the name, the subtitle) only there.
    setAccessibleDescription(titleLabel_->text() + QStringLiteral("，") + subtitle->text() +
                             QStringLiteral("。") +
                             creditsLabel_->text().replace(u'\n', QStringLiteral("，")));

    // Comes after setFixedSize(), since the corner is worked out from the size: in a free area of
    // 1920 by 1080 at the origin, 300 by 172 lands at (810, 454).
    dialog_look::centreOnScreen(this);
}

// QDialog::reject() is not called, so finished() and rejected() are not emitted. The host ignores
// a dialog it does not hold as open, which would then stay on the screen.
void AboutForm::reject() {
    host_.close(this);
}

void AboutForm::closeEvent(QCloseEvent* event) {
    // Ignored so that Qt does not close the window itself; the host hides it.
    event->ignore();
    reject();
}
