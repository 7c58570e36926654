#include "mahjong/app/table_window.h"

#include "common/flat_button.h"
#include "common/fonts.h"
#include "common/palettes.h"
#include "common/shown_text.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/move_log_list.h"
#include "mahjong/table/table_surface.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

const QColor kLogColour{232, 233, 211};
const QColor kButtonColour{224, 224, 224};
constexpr qreal kControlPointSize = 9;

// The window ignores input while a dialog is open, but the table must stay readable then (the
// round's result lines are in the log exactly when the leaderboard is up): the log and the
// buttons look as they do when enabled. Only the menu shows that it is disabled.
QPalette sameWhenDisabled(QPalette palette) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Disabled, r, palette.brush(QPalette::Active, r));
    }
    return palette;
}

} // namespace

namespace table_window {

qreal screenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

Controls buildTable(QMainWindow& window, TableSurface& surface, QSize clientSize) {
    auto* client = new QWidget(&window);
    client->setFixedSize(clientSize);
    palettes::paint(client, {{QPalette::Window, Qt::white}});
    client->setAutoFillBackground(true);
    window.setCentralWidget(client);

    Controls made;
    auto* view = new TableView(surface, client);
    made.tableView = view;
    view->setObjectName(QStringLiteral("Pic1"));
    view->setPalette(sameWhenDisabled(view->palette()));
    // The table view is one pixel larger than the client area each way, as the form lays it
    // out; its sunken border leaves the table's drawing area.
    view->setGeometry(QRect(QPoint(0, 0), layout::kViewSize));
    Q_ASSERT(view->contentsRect().size() == TableSurface::kSize);
    const QPoint inside(layout::kViewBorder, layout::kViewBorder);

    auto* log = new MoveLogList(view);
    made.moveLog = log;
    log->setObjectName(QStringLiteral("List1"));
    log->setAccessibleName(QStringLiteral("出牌記錄"));
    log->setGeometry(layout::kLog.translated(inside));
    log->setFont(fonts::ming(kControlPointSize));
    // Every line is one line of one font: the log need not measure each new line to lay out.
    log->setUniformItemSizes(true);
    log->setPalette(
        sameWhenDisabled(palettes::over(log->palette(), {{QPalette::Base, kLogColour}})));
    log->hide();

    const std::array<QString, 2> captions = {QStringLiteral("摸牌"), QStringLiteral("吃牌")};
    const std::array<QRect, 2> places = {layout::kDrawButton, layout::kTakeButton};
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto* button = new FlatButton(captions[k], view);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setGeometry(places[k].translated(inside));
        button->setFont(fonts::ming(kControlPointSize));
        button->setPalette(sameWhenDisabled(
            palettes::over(button->palette(), {{QPalette::Button, kButtonColour}})));
        button->setFocusPolicy(Qt::TabFocus);
        button->hide();
        (i == 0 ? made.drawButton : made.takeButton) = button;
    }
    return made;
}

Menu buildMenu(QMainWindow& window, const std::function<void(QMenu*)>& beforeQuit) {
    QMenuBar* bar = window.menuBar();
    bar->setNativeMenuBar(false);
    // The menus name the interface's face: a popup is a window of its own and does not take the
    // bar's font.
    bar->setFont(fonts::interfaceFont());
    Menu made;
    QMenu* chessGame = bar->addMenu(QStringLiteral("棋局(&G)"));
    chessGame->setFont(fonts::interfaceFont());
    chessGame->setObjectName(QStringLiteral("ChessGame"));
    made.newGame = chessGame->addAction(QStringLiteral("開新棋局(&N)"));
    made.set = chessGame->addAction(QStringLiteral("遊戲設定(&S)"));
    made.gameTop = chessGame->addAction(QStringLiteral("排行榜(&T)"));
    if (beforeQuit) {
        beforeQuit(chessGame);
    }
    chessGame->addSeparator()->setObjectName(QStringLiteral("Line1"));
    made.quit = chessGame->addAction(QStringLiteral("結束(&X)"));

    QMenu* help = bar->addMenu(QStringLiteral("說明(&H)"));
    help->setFont(fonts::interfaceFont());
    help->setObjectName(QStringLiteral("Help"));
    made.help1 = help->addAction(QStringLiteral("輔助說明(&H)"));
    help->addSeparator()->setObjectName(QStringLiteral("line"));
    made.about = help->addAction(QStringLiteral("關於Torvella(&A)"));

    made.newGame->setObjectName(QStringLiteral("NewGame"));
    made.set->setObjectName(QStringLiteral("Set"));
    made.gameTop->setObjectName(QStringLiteral("GameTop"));
    made.quit->setObjectName(QStringLiteral("Quit"));
    made.help1->setObjectName(QStringLiteral("Help1"));
    made.about->setObjectName(QStringLiteral("About"));
    return made;
}

void addLogLine(QListWidget& log, const QString& name, const QString& move) {
    // The room is that of a line beside the scroll bar, which comes once the log fills.
    const QString tail = QStringLiteral("：") + move;
    const QFontMetrics metrics(log.font());
    const int margin = log.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &log) + 1;
    const int room = log.width() - 2 * log.frameWidth() -
                     log.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &log) -
                     2 * margin - metrics.horizontalAdvance(tail);
    const QString shownName = metrics.elidedText(name, Qt::ElideRight, std::max(room, 0));
    const int previous = log.currentRow();
    log.addItem(shown_text::isolated(shownName) + tail);
    log.setCurrentRow(previous + 1);
}

} // namespace table_window
