#include "rulesviewer/rules_window.h"

#include "common/fonts.h"
#include "common/palettes.h"
#include "rulesviewer/rules_text.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor kTextBackground(192, 255, 255);

} // namespace

RulesWindow::RulesWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lorvex"));
    resize(kClientWidth, kClientHeight);

    rulesLabel_ = new QLabel(this);
    rulesLabel_->setObjectName(QStringLiteral("Label1"));
    rulesLabel_->setGeometry(0, 0, 673, 521);
    rulesLabel_->setTextFormat(Qt::PlainText);
    rulesLabel_->setText(RulesText());
    rulesLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rulesLabel_->setWordWrap(true);
    // The controls have fixed pixel geometry, so the text is sized in the same logical pixels:
    // a different font DPI then cannot push it out of the window.
    rulesLabel_->setFont(fonts::atPixels(fonts::kai(15.75)));
    palettes::Paint(rulesLabel_, {{QPalette::Window, kTextBackground}});
    rulesLabel_->setAutoFillBackground(true);

    // Made after the label, so it lies over the text's lower right corner.
    quitButton_ = new QPushButton(QStringLiteral("結束離開"), this);
    quitButton_->setObjectName(QStringLiteral("Command1"));
    quitButton_->setGeometry(560, 464, 97, 41);
    // The desktop's ordinary control font of a Traditional Chinese system.
    quitButton_->setFont(fonts::atPixels(fonts::ming(9)));
    quitButton_->setAutoDefault(true);
    quitButton_->setFocus();
    connect(quitButton_, &QPushButton::clicked, this, &QWidget::close);
}
