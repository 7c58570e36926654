/*
 * Gives a fixed-size window a title bar drawn here as a child widget, under Wayland only.
 * install() reads the window's flags before it rewrites them, makes room of kHeight pixels at the
 * top and places the bar there. From then on the bar filters its window's events: a new title goes
 * into the caption, and a resize or layout request puts the bar back across the full width. Its
 * buttons call the window's own slots, and a left press on the bar hands the move to the window
 * system.
 */
#include "mahjong/dialogs/title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

const QColor kBarColour{208, 210, 186};
const QColor kLineColour{150, 152, 128};
constexpr int kButtonSize = 22;

} // namespace

bool TitleBar::needed() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TitleBar* TitleBar::install(QWidget* window) {
    // A window that is already frameless is left alone, so a second install() on the same window
    // also returns null.
    if (!needed() || !window->isWindow() ||
        window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return nullptr;
    }
    // Without customised hints a window has a close button and, being fixed, nothing else.
    const Qt::WindowFlags flags = window->windowFlags();
    const bool custom = flags.testFlag(Qt::CustomizeWindowHint);
    // Customize with only a title hint gives neither button; customize with the minimise hint
    // alone gives only that one.
    auto* bar = new TitleBar(window, custom && flags.testFlag(Qt::WindowMinimizeButtonHint),
                             !custom || flags.testFlag(Qt::WindowCloseButtonHint));
    // Only the window's type stays: a minimise hint would take the frameless hint back.
    window->setWindowFlags((flags & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    if (window->layout()) {
        // The layout leaves the bar's strip free and grows the fixed window by it.
        QMargins margins = window->contentsMargins();
        // Added to the margin already set, so a window with a top margin of its own keeps it below
        // the bar.
        margins.setTop(margins.top() + kHeight);
        window->setContentsMargins(margins);
    } else {
        // Controls placed by hand move down under the bar.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The bar is itself a direct child by now and must stay at the top. Child windows are
            // placed on the screen, not inside this one.
            if (child != bar && !child->isWindow()) {
                child->move(child->pos() + QPoint(0, kHeight));
            }
        }
        window->setFixedSize(window->size() + QSize(0, kHeight));
    }
    bar->place();
    return bar;
}

TitleBar::TitleBar(QWidget* window, bool minimise, bool close) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("TitleBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(4);
    caption_ = new QLabel(window->windowTitle(), this);
    caption_->setObjectName(QStringLiteral("TitleBarCaption"));
    row->addWidget(caption_, 1);
    auto addButton = [&](const QString& name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setIcon(style()->standardIcon(icon, nullptr, window));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAutoRaise(true);
        // A click on a button leaves the keyboard focus where it was in the window.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(kButtonSize, kButtonSize);
        row->addWidget(button);
        return button;
    };
    if (minimise) {
        minimise_ = addButton(QStringLiteral("TitleBarMinimise"), QStyle::SP_TitleBarMinButton,
                              QStringLiteral("最小化"));
        connect(minimise_, &QToolButton::clicked, window, &QWidget::showMinimized);
    }
    if (close) {
        close_ = addButton(QStringLiteral("TitleBarClose"), QStyle::SP_TitleBarCloseButton,
                           QStringLiteral("關閉"));
        // The same request as the compositor's close: the window decides what it means.
        connect(close_, &QToolButton::clicked, window, &QWidget::close);
    }
    window->installEventFilter(this);
}

void TitleBar::place() {
    setGeometry(0, 0, window_->width(), kHeight);
    // Keeps the bar above siblings that would otherwise cover it.
    raise();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::WindowTitleChange) {
            caption_->setText(window_->windowTitle());
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            place();
        }
    }
    // The base filter returns false, so the window still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // windowHandle() is null until the window has a native window.
    if (event->button() == Qt::LeftButton && window_->windowHandle()) {
        window_->windowHandle()->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBarColour);
    painter.setPen(kLineColour);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}
