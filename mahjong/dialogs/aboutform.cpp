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
    dialog_look::PaintBackground(this);

    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Image1"));
        picture->setGeometry(16, 16, 32, 32);
        picture->setPixmap(icon.pixmap(32, 32));
    }

    titleLabel_ = new QLabel(QStringLiteral("Torvella v1.0"), this);
    titleLabel_->setObjectName(QStringLiteral("Label1"));
    titleLabel_->setGeometry(60, 12, 224, 26);
    QFont titleFont = fonts::sans(14, true);
    titleLabel_->setFont(titleFont);

    auto* subtitle = new QLabel(QStringLiteral("四人象棋麻將"), this);
    subtitle->setObjectName(QStringLiteral("Label2"));
    subtitle->setGeometry(60, 38, 224, 18);
    subtitle->setFont(fonts::ming(10));

    creditsLabel_ = new QLabel(QStringLiteral("Velmora 遊戲工作室　出品\n"
                                              "程式設計：沈以恆、葉昀庭\n"
                                              "美術設計：柯韋廷"),
                               this);
    creditsLabel_->setObjectName(QStringLiteral("Label3"));
    creditsLabel_->setGeometry(16, 66, 268, 60);
    creditsLabel_->setFont(fonts::ming(10));
    creditsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    okButton_ = new dialog_look::DialogButton(QStringLiteral("確定"), this);
    okButton_->setObjectName(QStringLiteral("Command1"));
    okButton_->setGeometry(211, 138, 73, 25);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &AboutForm::reject);

    dialog_look::CentreOnScreen(this);
}

void AboutForm::reject() {
    host_.close(this);
}

void AboutForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}
