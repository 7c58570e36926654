/*
 * Shows a wrapped text label over the table, sized to its text, and has the announcer say it.
 */
#include "mahjong/app/table_notice.h"

#include "common/announcer.h"
#include "common/fonts.h"
#include "common/palettes.h"
#include "mahjong/app/joiner_window_layout.h"
#include "mahjong/dialogs/dialog_look.h"

#include <algorithm>

TableNotice::TableNotice(QWidget& table, Announcer& announcer)
    : QLabel(&table), announcer_(announcer) {
    setObjectName(QStringLiteral("Notice"));
    using joiner_window_layout::kNotice;
    palettes::paint(this, {{QPalette::Window, dialog_look::kBackColour}});
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFont(fonts::ming(dialog_look::kControlPointSize));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMargin(joiner_window_layout::kNoticeMargin);
    // Above the table's drawing area, inside the view's border.
    move(kNotice.topLeft() + QPoint(layout::kViewBorder, layout::kViewBorder));
    setFixedWidth(kNotice.width());
    setMaximumHeight(kNotice.height());
    hide();
}

void TableNotice::showNotice(const QString& text) {
    // isHidden() stays false while only a parent is hidden, so an unchanged notice is not repeated
    // then.
    if (!isHidden() && this->text() == text) {
        return;
    }
    // Set before the resize, because heightForWidth() measures the current text.
    setText(text);
    setAccessibleName(text);
    // As high as its lines need, within its box.
    resize(width(), std::min(heightForWidth(width()), joiner_window_layout::kNotice.height()));
    show();
    // Widgets added to the table after this one would otherwise cover it.
    raise();
    announcer_.say(text);
}

void TableNotice::clearNotice() {
    hide();
    setText({});
}
