#include "rulesviewer/rules_window.h"

#include "common/fonts.h"
#include "rulesviewer/rules_text.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {

const QColor kTextBackground(192, 255, 255);

} // namespace

RulesWindow::RulesWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lorvex"));
    resize(kClientWidth, kClientHeight);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, 673, 521);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(RulesText());
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    // The controls have fixed pixel geometry, so the text is sized in the same logical pixels:
    // a different font DPI then cannot push it out of the window.
    Label1->setFont(fonts::atPixels(fonts::kai(15.75)));
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::Window, kTextBackground);
    Label1->setPalette(palette);
    Label1->setAutoFillBackground(true);

    // Made after the label, so it lies over the text's lower right corner.
    Command1 = new QPushButton(QStringLiteral("結束離開"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(560, 464, 97, 41);
    // The desktop's ordinary control font of a Traditional Chinese system.
    Command1->setFont(fonts::atPixels(fonts::ming(9)));
    Command1->setAutoDefault(true);
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}
