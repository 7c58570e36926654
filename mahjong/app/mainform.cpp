/*
 * Builds the main window and connects its controls to the round flow, the dialogs and the network
 * table. Presses on the table, the buttons and the shortcut keys go to the flow, whose signals
 * come back to fill the log, show or hide the buttons and open the leaderboard. An open table
 * changes what the leaderboard's next round and quitting do, while joining someone else's table
 * hides this window behind a joiner's window.
 */
#include "mahjong/app/mainform.h"

#include "common/app_icon.h"
#include "common/fonts.h"
#include "mahjong/app/joiner_window.h"
#include "mahjong/app/network_form.h"
#include "mahjong/app/table_window.h"
#include "mahjong/dialogs/dialog_look.h"
#include "mahjong/dialogs/title_bar.h"
#include "mahjong/net/open_table.h"
#include "mahjong/net/serve.h"
#include "mahjong/net/table_host.h"
#include "mahjong/table/table_access.h"
#include "mahjong/table/table_accessible.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

// The members are initialized in the order the class declares them, so the flow finds the state
// and surface ready. `commands_` comes before `seams_`: it gets a copy of the seams, and only then
// is the parameter moved from. The other way round, the commands would receive emptied functions.
MainForm::MainForm(RandomStream random, std::unique_ptr<Pacer> pacer, MainCommands::Seams seams,
                   QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      state_(random), surface_(table_window::screenRatio()),
      flow_(state_, surface_, std::move(pacer)),
      commands_(
          *this, state_, surface_, [this] { nextRound(); }, seams),
      seams_(std::move(seams)) {
    commands_.setBeforeEnd([this](const std::function<void()>& end) { endTableThen(end); });
    // The first deal needs the artwork: it is decoded while the window is built and mapped.
    surface_.loadArtworkAhead();
    setWindowTitle(QStringLiteral("Torvella v1.0"));
    setWindowIcon(loadAppIcon(QStringLiteral("mahjong")));
    // Before the table view exists: Qt keeps the first interface it finds for a widget.
    installTableAccessibility();

    const table_window::Controls controls = table_window::buildTable(*this, surface_, kClientSize);
    tableView_ = controls.tableView;
    moveLog_ = controls.moveLog;
    drawButton_ = controls.drawButton;
    takeButton_ = controls.takeButton;
    for (const auto which : {RoundFlow::Button::Draw, RoundFlow::Button::Take}) {
        connect(button(which), &QPushButton::clicked, this,
                [this, which] { flow_.pressButton(which); });
    }

    tableAccess_ = new TableAccess(*tableView_, state_, flow_);
    // The table first, then the buttons on it, then the log.
    setTabOrder(tableView_, drawButton_);
    setTabOrder(drawButton_, takeButton_);
    setTabOrder(takeButton_, moveLog_);
    tableView_->setFocus();
    for (const auto which : {RoundFlow::Button::Draw, RoundFlow::Button::Take}) {
        // Each shortcut belongs to the window, so it works wherever the focus is inside it. It
        // goes through pressByKey() and not straight to the flow, because the key stays active
        // while its button is hidden.
        auto* key = new QShortcut(
            QKeySequence(which == RoundFlow::Button::Draw ? kDrawKey : kTakeKey), this);
        connect(key, &QShortcut::activated, this, [this, which] { pressByKey(which); });
    }

    buildMenu();
    // The builder runs each time the dialog is made, not now, so it passes on the table that is
    // open at that moment, or null.
    commands_.setNetworkForm([this] {
        NetworkForm::Actions actions;
        actions.openTable = [this](QString* error) {
            // The usual port, or any free one when something else has it.
            TableHost* host = openTable(serve::kDefaultPort, nullptr);
            // Only the second try reports an error, since the first one failing is expected when
            // the port is taken. Port 0 lets the system pick a free one.
            return host ? host : openTable(0, error);
        };
        actions.join = [this](const QString& host, quint16 port, const QString& code) {
            joinTable(host, port, code);
        };
        return new NetworkForm(commands_.host(), state_, std::move(actions), tableHost_.get());
    });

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
    // Ties the window to its layout's size hint, so the person cannot resize it and the table
    // keeps its pixel layout.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    dialog_look::centreOnScreen(this);
}

MainForm::~MainForm() = default;

void MainForm::buildMenu() {
    // The callback adds this window's own items while the shared menu is being built. It has to
    // have run before the connections below, which use `network_`.
    const table_window::Menu menu = table_window::buildMenu(*this, [this](QMenu* chessGame) {
        network_ = chessGame->addAction(QStringLiteral("網路對局(&L)…"));
        network_->setObjectName(QStringLiteral("NetworkTable"));
        buildLevelMenu(chessGame);
    });
    newGame_ = menu.newGame;
    set_ = menu.set;
    gameTop_ = menu.gameTop;
    quit_ = menu.quit;
    help1_ = menu.help1;
    about_ = menu.about;

    connect(newGame_, &QAction::triggered, this, &MainForm::DealRound);
    connect(set_, &QAction::triggered, &commands_, &MainCommands::openSettings);
    connect(gameTop_, &QAction::triggered, &commands_, &MainCommands::showLeaderboard);
    connect(quit_, &QAction::triggered, &commands_, &MainCommands::askQuit);
    connect(help1_, &QAction::triggered, &commands_, &MainCommands::openHelp);
    connect(about_, &QAction::triggered, &commands_, &MainCommands::openAbout);
    connect(network_, &QAction::triggered, &commands_, &MainCommands::openNetwork);
}

void MainForm::buildLevelMenu(QMenu* chessGame) {
    QMenu* levels = chessGame->addMenu(QStringLiteral("電腦強度(&C)"));
    levels->setFont(fonts::interfaceFont());
    levels->setObjectName(QStringLiteral("ComputerLevel"));
    auto* group = new QActionGroup(levels);
    group->setExclusive(true);
    // Entry i names the item for kComputerLevels[i]. levelAction() looks items up by the enum's
    // value, so the levels have to be listed in the order of those values; a new level needs a
    // name here and room in `levelActions_`.
    static constexpr std::array<const char*, 3> names = {"LevelNormal", "LevelAdvanced",
                                                         "LevelExpert"};
    for (std::size_t i = 0; i < kComputerLevels.size(); ++i) {
        const ComputerLevel level = kComputerLevels[i];
        const std::string_view text = levelName(level);
        // A string_view need not end in a null character, so its length is passed along.
        QAction* action =
            levels->addAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        action->setObjectName(QString::fromLatin1(names[i]));
        action->setCheckable(true);
        // setChecked() does not emit triggered, so marking the current level while building the
        // menu does not set it again.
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

void MainForm::nextRound() {
    if (tableHost_) {
        tableHost_->pressNextAtHost();
    } else {
        DealRound();
    }
}

// With a table already open, the port is ignored and *error is left as it was. A new host stays in
// a local pointer until it is listening: on failure it is destroyed on return, `tableHost_`
// remains null and another try can start afresh.
TableHost* MainForm::openTable(quint16 port, QString* error) {
    if (tableHost_) {
        return tableHost_.get();
    }
    TableHost::Options options;
    options.headless = false;
    auto host = std::make_unique<TableHost>(state_, flow_, std::move(options));
    if (!host->listen(QHostAddress::Any, port)) {
        if (error) {
            *error = host->errorString();
        }
        return nullptr;
    }
    open_table::announce(*host, QString::fromStdString(state_.players[kHumanSeat].Name));
    // A joiner's name is on this table from the moment they sit down or rename their seat.
    connect(host.get(), &TableHost::seatsChanged, this,
            [this] { surface_.repaintNames(state_.players); });
    // The names the host gives (its own, the computer seats') reach every joiner's table.
    connect(&commands_, &MainCommands::namesChanged, host.get(), &TableHost::namesChanged);
    // The raw pointer stays valid after the move below, which hands over ownership without moving
    // the host itself. A seat whose person is away still counts as theirs, so the settings dialog
    // does not rename it during a lost connection.
    commands_.setNamedByOwnPerson([host = host.get()](int seat) {
        return host->holder(seat) == TableHost::Holder::Person ||
               host->holder(seat) == TableHost::Holder::Away;
    });
    tableHost_ = std::move(host);
    return tableHost_.get();
}

// The joiner's window is made once: a later call returns it and ignores the new address.
JoinerWindow* MainForm::joinTable(const QString& host, quint16 port, const QString& code) {
    if (joined_) {
        return joined_.get();
    }
    if (tableHost_) {
        // A person sits at one table at a time.
        tableHost_->endTable(open_table::endedByHost());
    }
    // The seams are copied, not moved, so this window keeps its own. The new window appears at the
    // same place before this one hides, and only then starts to connect.
    joined_ = std::make_unique<JoinerWindow>(seams_);
    joined_->move(pos());
    joined_->show();
    hide();
    joined_->join(host, port, code, QString::fromStdString(state_.players[kHumanSeat].Name));
    return joined_.get();
}

// Runs `end` at once when nobody is connected. Otherwise it runs when the host reports that it has
// closed or after 3000 ms, whichever comes first.
void MainForm::endTableThen(const std::function<void()>& end) {
    if (!tableHost_ || tableHost_->connections() == 0) {
        end();
        return;
    }
    // Every joiner is told; whoever has not closed within a few seconds is left.
    constexpr int kGoodbyeMs = 3000;
    // The signal and the timer each hold their own copy of `once`, so the flag is shared between
    // them. If the table closes after 200 ms, exchange() returns false and `end` runs; at 3000 ms
    // it returns true and nothing happens.
    auto ended = std::make_shared<bool>(false);
    const auto once = [end, ended] {
        if (!std::exchange(*ended, true)) {
            end();
        }
    };
    // Connected before endTable(), so the signal is caught even if the host closes during that
    // call.
    connect(tableHost_.get(), &TableHost::closed, this, once);
    QTimer::singleShot(kGoodbyeMs, this, once);
    tableHost_->endTable(open_table::endedByHost());
}

void MainForm::addLogLine(const QString& name, const QString& move) {
    table_window::addLogLine(*moveLog_, name, move);
}

// The focus is read before anything is hidden, because Qt moves it away from a widget that
// disappears. If it was on 吃牌 and lands on a 摸牌 that is still visible, it stays there; if neither
// button has it afterwards, the table takes it.
void MainForm::showButtons(bool draw, bool take) {
    // A button only has the focus when the keyboard took it there.
    const bool keyboardOnButton = drawButton_->hasFocus() || takeButton_->hasFocus();
    drawButton_->setVisible(draw);
    takeButton_->setVisible(take);
    if (keyboardOnButton && !drawButton_->hasFocus() && !takeButton_->hasFocus()) {
        tableAccess_->takeFocusFromKeyboard();
    }
}

// A hidden button means its move is not on offer, so the key does nothing. Otherwise click() takes
// the same path as the mouse, and the focus goes to the table for the next key.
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
    // Closing again while the quit window is open only raises that window.
    commands_.askQuit();
}
