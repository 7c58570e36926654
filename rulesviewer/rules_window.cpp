#include "rulesviewer/rules_window.h"

#include "common/announcer.h"
#include "common/fonts.h"
#include "common/palettes.h"
#include "rulesviewer/prerendered_label.h"
#include "rulesviewer/rules_accessible.h"
#include "rulesviewer/rules_text.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

const QColor kTextBackground(192, 255, 255);

} // namespace

RulesWindow::RulesWindow(QWidget* parent) : QWidget(parent) {
    rules_accessible::install();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lorvex"));
    resize(kClientWidth, kClientHeight);

    auto* rulesLabel = new PrerenderedLabel(this);
    rulesLabel_ = rulesLabel;
    rulesLabel_->setObjectName(QStringLiteral("Label1"));
    rulesLabel_->setGeometry(0, 0, 673, 521);
    rulesLabel_->setTextFormat(Qt::PlainText);
    rulesLabel_->setText(rulesText());
    rulesLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rulesLabel_->setWordWrap(true);
    // The controls have fixed pixel geometry, so the text is sized in the same logical pixels:
    // a different font DPI then cannot push it out of the window.
    rulesLabel_->setFont(fonts::atPixels(fonts::kai(15.75)));
    palettes::paint(rulesLabel_, {{QPalette::Window, kTextBackground}});
    rulesLabel_->setAutoFillBackground(true);
    // Its first paint would lay out and render the whole text in the Kai face: the text is drawn
    // on a thread of its own while the window is built and mapped.
    const QScreen* screen = QGuiApplication::primaryScreen();
    rulesLabel->prerender(screen ? screen->devicePixelRatio() : 1.0);
    // Read paragraph by paragraph with a caret; the keyboard comes to it by the arrows.
    rules_accessible::makeSteppable(rulesLabel_);

    // Made after the label, so it lies over the text's lower right corner.
    quitButton_ = new QPushButton(QStringLiteral("結束離開"), this);
    quitButton_->setObjectName(QStringLiteral("Command1"));
    quitButton_->setGeometry(560, 464, 97, 41);
    // The desktop's ordinary control font of a Traditional Chinese system.
    quitButton_->setFont(fonts::atPixels(fonts::ming(9)));
    quitButton_->setAutoDefault(true);
    // Its face opens here, on this thread, while the other draws the text.
    quitButton_->fontMetrics().horizontalAdvance(quitButton_->text());
    quitButton_->setFocus();
    connect(quitButton_, &QPushButton::clicked, this, &QWidget::close);
    quitButton_->installEventFilter(this);
    announcer_ = new Announcer(this);
}

bool RulesWindow::event(QEvent* event) {
    // Once the window is active a screen reader has read its title and the focused button; the
    // rules follow, one paragraph an utterance (a key press stops the reading, as it always does).
    if (event->type() == QEvent::WindowActivate && !rulesSaid_) {
        rulesSaid_ = true;
        for (const QString& paragraph : rules_accessible::paragraphs(rulesLabel_->text())) {
            announcer_->say(paragraph);
        }
    }
    return QWidget::event(event);
}

bool RulesWindow::eventFilter(QObject* watched, QEvent* event) {
    // On the button the arrows take the keyboard into the rules, where the caret reads them
    // paragraph by paragraph; Tab still stays on the button.
    if (watched == quitButton_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            rules_accessible::focusRules(rulesLabel_);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
