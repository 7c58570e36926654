#include "mahjong/app/mainform.h"

#include "common/app_icon.h"
#include "common/flat_button.h"
#include "common/fonts.h"
#include "common/palettes.h"
#include "common/shown_text.h"
#include "mahjong/dialogs/dialog_look.h"
#include "mahjong/dialogs/title_bar.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/move_log_list.h"
#include "mahjong/table/table_access.h"
#include "mahjong/table/table_accessible.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace {

const QColor kLogColour{232, 233, 211};
const QColor kButtonColour{224, 224, 224};
constexpr qreal kControlPointSize = 9;

qreal screenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// The main window ignores input while a dialog is open, but the table must stay readable then
// (the round's result lines are in the log exactly when the leaderboard is up): the log and
// the buttons look as they do when enabled. Only the menu shows that it is disabled.
QPalette sameWhenDisabled(QPalette palette) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Disabled, r, palette.brush(QPalette::Active, r));
    }
    return palette;
}

} // namespace

MainForm::MainForm(RandomStream random, std::unique_ptr<Pacer> pacer, MainCommands::Seams seams,
                   QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      state_(random), surface_(screenRatio()), flow_(state_, surface_, std::move(pacer)),
      commands_(
          *this, state_, surface_, [this] { DealRound(); }, std::move(seams)) {
    // The first deal needs the artwork: it is decoded while the window is built and mapped.
    surface_.loadArtworkAhead();
    setWindowTitle(QStringLiteral("Torvella v1.0"));
    setWindowIcon(loadAppIcon(QStringLiteral("mahjong")));
    // Before the table view exists: Qt keeps the first interface it finds for a widget.
    installTableAccessibility();

    auto* client = new QWidget(this);
    client->setFixedSize(kClientSize);
    palettes::paint(client, {{QPalette::Window, Qt::white}});
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    tableView_ = new TableView(surface_, client);
    tableView_->setObjectName(QStringLiteral("Pic1"));
    tableView_->setPalette(sameWhenDisabled(tableView_->palette()));
    // The table view is one pixel larger than the client area each way, as the form lays it
    // out; its sunken border leaves the table's drawing area.
    tableView_->setGeometry(QRect(QPoint(0, 0), layout::kViewSize));
    Q_ASSERT(tableView_->contentsRect().size() == TableSurface::kSize);
    const QPoint inside(layout::kViewBorder, layout::kViewBorder);

    moveLog_ = new MoveLogList(tableView_);
    moveLog_->setObjectName(QStringLiteral("List1"));
    moveLog_->setAccessibleName(QStringLiteral("出牌記錄"));
    moveLog_->setGeometry(layout::kLog.translated(inside));
    moveLog_->setFont(fonts::ming(kControlPointSize));
    // Every line is one line of one font: the log need not measure each new line to lay out.
    moveLog_->setUniformItemSizes(true);
    moveLog_->setPalette(
        sameWhenDisabled(palettes::over(moveLog_->palette(), {{QPalette::Base, kLogColour}})));
    moveLog_->hide();

    const std::array<QString, 2> captions = {QStringLiteral("摸牌"), QStringLiteral("吃牌")};
    const std::array<QRect, 2> places = {layout::kDrawButton, layout::kTakeButton};
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto* button = new FlatButton(captions[k], tableView_);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setGeometry(places[k].translated(inside));
        button->setFont(fonts::ming(kControlPointSize));
        button->setPalette(sameWhenDisabled(
            palettes::over(button->palette(), {{QPalette::Button, kButtonColour}})));
        button->setFocusPolicy(Qt::TabFocus);
        button->hide();
        const auto which = i == 0 ? RoundFlow::Button::Draw : RoundFlow::Button::Take;
        connect(button, &QPushButton::clicked, this, [this, which] { flow_.pressButton(which); });
        (i == 0 ? drawButton_ : takeButton_) = button;
    }

    tableAccess_ = new TableAccess(*tableView_, state_, flow_);
    // The table first, then the buttons on it, then the log.
    setTabOrder(tableView_, drawButton_);
    setTabOrder(drawButton_, takeButton_);
    setTabOrder(takeButton_, moveLog_);
    tableView_->setFocus();
    for (const auto which : {RoundFlow::Button::Draw, RoundFlow::Button::Take}) {
        auto* key = new QShortcut(
            QKeySequence(which == RoundFlow::Button::Draw ? kDrawKey : kTakeKey), this);
        connect(key, &QShortcut::activated, this, [this, which] { pressByKey(which); });
    }

    buildMenu();

    connect(tableView_, &TableView::pressed, &flow_, &RoundFlow::tablePressed);
    connect(tableView_, &TableView::released, &flow_, &RoundFlow::tableReleased);
    connect(&flow_, &RoundFlow::logCleared, this, [this] {
        moveLog_->clear();
        moveLog_->show();
    });
    connect(&flow_, &RoundFlow::lineLogged, this, &MainForm::addLogLine);
    connect(&flow_, &RoundFlow::buttonsChanged, this, &MainForm::showButtons);
    connect(&flow_, &RoundFlow::leaderboardRequested, &commands_, &MainCommands::showLeaderboard);

    TitleBar::install(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    dialog_look::centreOnScreen(this);
}

MainForm::~MainForm() = default;

void MainForm::buildMenu() {
    menuBar()->setNativeMenuBar(false);
    // The menus name the interface's face: a popup is a window of its own and does not take the
    // bar's font.
    menuBar()->setFont(fonts::interfaceFont());
    QMenu* chessGame = menuBar()->addMenu(QStringLiteral("棋局(&G)"));
    chessGame->setFont(fonts::interfaceFont());
    chessGame->setObjectName(QStringLiteral("ChessGame"));
    newGame_ = chessGame->addAction(QStringLiteral("開新棋局(&N)"));
    set_ = chessGame->addAction(QStringLiteral("遊戲設定(&S)"));
    gameTop_ = chessGame->addAction(QStringLiteral("排行榜(&T)"));
    buildLevelMenu(chessGame);
    chessGame->addSeparator()->setObjectName(QStringLiteral("Line1"));
    quit_ = chessGame->addAction(QStringLiteral("結束(&X)"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("說明(&H)"));
    help->setFont(fonts::interfaceFont());
    help->setObjectName(QStringLiteral("Help"));
    help1_ = help->addAction(QStringLiteral("輔助說明(&H)"));
    help->addSeparator()->setObjectName(QStringLiteral("line"));
    about_ = help->addAction(QStringLiteral("關於Torvella(&A)"));

    newGame_->setObjectName(QStringLiteral("NewGame"));
    set_->setObjectName(QStringLiteral("Set"));
    gameTop_->setObjectName(QStringLiteral("GameTop"));
    quit_->setObjectName(QStringLiteral("Quit"));
    help1_->setObjectName(QStringLiteral("Help1"));
    about_->setObjectName(QStringLiteral("About"));

    connect(newGame_, &QAction::triggered, this, &MainForm::DealRound);
    connect(set_, &QAction::triggered, &commands_, &MainCommands::openSettings);
    connect(gameTop_, &QAction::triggered, &commands_, &MainCommands::showLeaderboard);
    connect(quit_, &QAction::triggered, &commands_, &MainCommands::askQuit);
    connect(help1_, &QAction::triggered, &commands_, &MainCommands::openHelp);
    connect(about_, &QAction::triggered, &commands_, &MainCommands::openAbout);
}

void MainForm::buildLevelMenu(QMenu* chessGame) {
    QMenu* levels = chessGame->addMenu(QStringLiteral("電腦強度(&C)"));
    levels->setFont(fonts::interfaceFont());
    levels->setObjectName(QStringLiteral("ComputerLevel"));
    auto* group = new QActionGroup(levels);
    group->setExclusive(true);
    static constexpr std::array<const char*, 3> names = {"LevelNormal", "LevelAdvanced",
                                                         "LevelExpert"};
    for (std::size_t i = 0; i < kComputerLevels.size(); ++i) {
        const ComputerLevel level = kComputerLevels[i];
        const std::string_view text = levelName(level);
        QAction* action =
            levels->addAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        action->setObjectName(QString::fromLatin1(names[i]));
        action->setCheckable(true);
        action->setChecked(level == flow_.computerLevel());
        group->addAction(action);
        // The seats play at the new level from their next decision on, also in a round.
        connect(action, &QAction::triggered, this,
                [this, level] { flow_.setComputerLevel(level); });
        levelActions_[i] = action;
    }
}

void MainForm::DealRound() {
    flow_.DealRound();
}

void MainForm::addLogLine(const QString& name, const QString& move) {
    // The move is what the line is for: a name too long for the log is cut, never the move.
    // The room is that of a line beside the scroll bar, which comes once the log fills.
    const QString tail = QStringLiteral("：") + move;
    const QFontMetrics metrics(moveLog_->font());
    const int margin =
        moveLog_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, moveLog_) + 1;
    const int room = moveLog_->width() - 2 * moveLog_->frameWidth() -
                     moveLog_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, moveLog_) -
                     2 * margin - metrics.horizontalAdvance(tail);
    const QString shownName = metrics.elidedText(name, Qt::ElideRight, std::max(room, 0));
    const int previous = moveLog_->currentRow();
    moveLog_->addItem(shown_text::isolated(shownName) + tail);
    moveLog_->setCurrentRow(previous + 1);
}

void MainForm::showButtons(bool draw, bool take) {
    // A button only has the focus when the keyboard took it there.
    const bool keyboardOnButton = drawButton_->hasFocus() || takeButton_->hasFocus();
    drawButton_->setVisible(draw);
    takeButton_->setVisible(take);
    if (keyboardOnButton && !drawButton_->hasFocus() && !takeButton_->hasFocus()) {
        tableAccess_->takeFocusFromKeyboard();
    }
}

void MainForm::pressByKey(RoundFlow::Button which) {
    QPushButton* pressed = button(which);
    if (!pressed->isVisible()) {
        return;
    }
    pressed->click();
    tableAccess_->takeFocusFromKeyboard();
}

void MainForm::closeEvent(QCloseEvent* event) {
    // The main window is never closed directly: the quit window decides.
    event->ignore();
    commands_.askQuit();
}
