#include "mahjong/app/joiner_window.h"

#include "common/app_icon.h"
#include "mahjong/app/joiner_table_source.h"
#include "mahjong/app/mainform.h"
#include "mahjong/app/table_notice.h"
#include "mahjong/app/table_window.h"
#include "mahjong/dialogs/dialog_look.h"
#include "mahjong/dialogs/title_bar.h"
#include "mahjong/table/layout.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_access.h"
#include "mahjong/table/table_accessible.h"
#include "mahjong/table/table_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

// How long a host may take to close the connection after the person leaves.
constexpr int kLeaveMs = 3000;
constexpr int kLeavePollMs = 50;
// A hand with its fifth piece.
constexpr int kHandSlots = 5;
using Edge = TableSurface::Edge;

Hand handOf(const std::vector<PieceCode>& shown) {
    Hand hand{EmptySlot, EmptySlot, EmptySlot, EmptySlot, EmptySlot};
    for (std::size_t k = 0; k < shown.size() && k < hand.size(); ++k) {
        hand[k] = shown[k];
    }
    return hand;
}

} // namespace

JoinerWindow::JoinerWindow(MainCommands::Seams seams, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      seams_(seams), state_(RandomStream(0)), surface_(table_window::screenRatio()),
      commands_(
          *this, state_, surface_,
          [this] {
              moved();
              client_.send(protocol::NextRound{});
          },
          [this, seams]() mutable {
              std::function<void()> end = std::move(seams.endProgram);
              if (!end) {
                  end = [] { QCoreApplication::exit(0); };
              }
              MainCommands::Seams own = std::move(seams);
              own.endProgram = [this, end] { leave(end); };
              return own;
          }()) {
    surface_.loadArtworkAhead();
    setWindowTitle(QStringLiteral("Torvella v1.0"));
    setWindowIcon(loadAppIcon(QStringLiteral("mahjong")));
    // Before the table view exists: Qt keeps the first interface it finds for a widget.
    installTableAccessibility();

    const table_window::Controls controls =
        table_window::buildTable(*this, surface_, MainForm::kClientSize);
    tableView_ = controls.tableView;
    moveLog_ = controls.moveLog;
    drawButton_ = controls.drawButton;
    takeButton_ = controls.takeButton;
    connect(drawButton_, &QPushButton::clicked, this, [this] { choose(false); });
    connect(takeButton_, &QPushButton::clicked, this, [this] { choose(true); });
    // The keyboard's table, as the single-player window has it: the selection, Up and Down, and
    // what is said aloud.
    tableSource_ = new JoinerTableSource(*this);
    tableAccess_ = new TableAccess(*tableView_, state_, *tableSource_);
    // The table first, then the buttons on it, then the log.
    setTabOrder(tableView_, drawButton_);
    setTabOrder(drawButton_, takeButton_);
    setTabOrder(takeButton_, moveLog_);
    tableView_->setFocus();
    // Over the table and said aloud with the moves, in their order.
    notice_ = new TableNotice(*tableView_, tableAccess_->announcer());
    for (const bool take : {false, true}) {
        auto* key =
            new QShortcut(QKeySequence(take ? MainForm::kTakeKey : MainForm::kDrawKey), this);
        connect(key, &QShortcut::activated, this, [this, take] {
            QPushButton* button = take ? takeButton_ : drawButton_;
            if (button->isVisible()) {
                button->click();
                tableAccess_->takeFocusFromKeyboard();
            }
        });
    }

    const table_window::Menu menu = table_window::buildMenu(*this);
    newGame_ = menu.newGame;
    set_ = menu.set;
    gameTop_ = menu.gameTop;
    quit_ = menu.quit;
    // Only the host deals. 遊戲設定 names this person's own seat, once seated: the host names
    // the others.
    newGame_->setEnabled(false);
    set_->setEnabled(false);
    commands_.setNamedByOwnPerson([](int) { return true; });
    connect(set_, &QAction::triggered, &commands_, &MainCommands::openSettings);
    connect(&commands_, &MainCommands::namesChanged, this, [this] {
        const QString name = QString::fromStdString(state_.players[kHumanSeat].Name).trimmed();
        if (!name.isEmpty() && !ended_) {
            client_.send(protocol::Rename{.name = name});
        }
    });
    connect(menu.help1, &QAction::triggered, &commands_, &MainCommands::openHelp);
    connect(menu.about, &QAction::triggered, &commands_, &MainCommands::openAbout);
    connect(newGame_, &QAction::triggered, this, &JoinerWindow::playAlone);
    connect(gameTop_, &QAction::triggered, &commands_, &MainCommands::showLeaderboard);
    connect(quit_, &QAction::triggered, &commands_, &MainCommands::askQuit);

    connect(tableView_, &TableView::pressed, this, [this](Qt::MouseButton button) {
        pressMayDiscard_ = button == Qt::LeftButton && table_.due == protocol::Due::Discard;
    });
    connect(tableView_, &TableView::released, this, &JoinerWindow::tableReleased);
    connect(&client_, &TableClient::received, this, &JoinerWindow::received);
    connect(&client_, &TableClient::ended, this, &JoinerWindow::connectionEnded);
    connect(&client_, &TableClient::welcomed, this, &JoinerWindow::welcomed);
    connect(&rejoin_, &RejoinSchedule::attempt, this, &JoinerWindow::rejoin);

    TitleBar::install(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    dialog_look::centreOnScreen(this);
}

JoinerWindow::~JoinerWindow() = default;

void JoinerWindow::join(const QString& host, quint16 port, const QString& code,
                        const QString& name) {
    host_ = host;
    port_ = port;
    code_ = code;
    name_ = name;
    client_.join(host, port, code, name);
}

void JoinerWindow::showNotice(Notice kind, const QString& text) {
    noticeShown_ = kind;
    notice_->showNotice(text);
}

void JoinerWindow::clearNotice(Notice kind) {
    if (noticeShown_ == kind) {
        noticeShown_ = Notice::None;
        notice_->clearNotice();
    }
}

void JoinerWindow::moved() {
    // A reminder, or the word that the window is back, stands until the person's next move.
    clearNotice(Notice::Reminder);
    clearNotice(Notice::Back);
}

void JoinerWindow::connectionEnded(const QString& why, TableClient::End end) {
    // A host that turns a rejoin away for now (someone at this address gave a wrong code) is
    // asked again after the pause; any other refusal and the host's goodbye end the table.
    const bool tryAgain = end == TableClient::End::Lost ||
                          (end == TableClient::End::Refused &&
                           client_.refusedReason() == protocol::RefusedReason::TooSoon);
    if (ended_ || leaving_ || token_.isEmpty() || !tryAgain) {
        rejoin_.reset();
        endTable(why);
        return;
    }
    if (!away_) {
        away_ = true;
        table_.due = protocol::Due::Nothing;
        showButtons(false, false);
        showNotice(
            Notice::Away,
            QStringLiteral("與主機的連線中斷了，正在重新連線……The connection to the host was "
                           "lost; joining again…"));
    }
    rejoin_.lost();
}

void JoinerWindow::rejoin() {
    if (!ended_ && away_) {
        client_.join(host_, port_, code_, name_, token_);
    }
}

void JoinerWindow::welcomed() {
    token_ = client_.token();
    if (!away_) {
        return;
    }
    away_ = false;
    rejoin_.reset();
    // The host sends the round again from its start: the log anew, then the table as it is.
    table_ = protocol::Table{};
    showNotice(Notice::Back, QStringLiteral("又連上主機了。Back at the table."));
}

int JoinerWindow::shownSeat(int seat, int yourSeat) {
    return (seat - yourSeat + kSeats) % kSeats + 1;
}

void JoinerWindow::received(const protocol::Message& message) {
    if (const auto* table = std::get_if<protocol::Table>(&message)) {
        // A reminder stands until the table moves on.
        clearNotice(Notice::Reminder);
        showTable(*table);
    } else if (std::holds_alternative<protocol::LogCleared>(message)) {
        lines_.clear();
        moveLog_->clear();
        moveLog_->show();
    } else if (const auto* line = std::get_if<protocol::Line>(&message)) {
        lines_.append(line->name + QStringLiteral("：") + line->move);
        addLogLine(line->name, line->move);
    } else if (std::holds_alternative<protocol::Reminder>(message)) {
        showNotice(Notice::Reminder, QStringLiteral("輪到你了。It is your turn."));
    }
}

void JoinerWindow::showTable(const protocol::Table& table) {
    // The leaderboard opens once a round, when the host asks for 下一局 (a rejoin in a finished
    // round whose 下一局 was pressed already asks nothing).
    const bool roundEnds =
        table.roundOver && !table_.roundOver && table.due == protocol::Due::NextRound;
    table_ = table;
    const int me = table.yourSeat;
    if (me < 1 || me > kSeats) {
        return;
    }
    seated_ = true;
    set_->setEnabled(!ended_);
    // The seats in the order this window shows them.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const protocol::SeatInfo& info = table.seats[static_cast<std::size_t>(seat - 1)];
        PlayerRecord& p = state_.players[shownSeat(seat, me)];
        p.Name = info.name.toStdString();
        p.SelfDrawnCount = info.selfDrawn;
        p.WinCount = info.wins;
        p.DealInCount = info.dealIns;
        p.Score = info.score;
        p.Hand = handOf(info.shown);
    }
    surface_.paintOpeningTable(state_.players);
    if (!table.revealed) {
        for (int seat = 1; seat <= kSeats; ++seat) {
            const protocol::SeatInfo& info = table.seats[static_cast<std::size_t>(seat - 1)];
            if (info.held < kHandSlots) {
                continue;
            }
            const int shown = shownSeat(seat, me);
            const PlayerRecord& p = state_.players[shown];
            switch (shown) {
            case 1:
                surface_.Draw(p.DrawX, p.DrawY, p.Hand[kHandSlots - 1], Edge::Above);
                break;
            case 2:
                surface_.drawStrip(layout::kRightFifthStrip.x(), layout::kRightFifthStrip.y(), 2);
                break;
            case 3:
                surface_.DrawBack(p.DrawX, p.DrawY, Edge::Above);
                break;
            default:
                surface_.drawStrip(layout::kLeftFifthStrip.x(), layout::kLeftFifthStrip.y(), 4);
                break;
            }
        }
    }
    for (const protocol::DiscardView& d : table.discards) {
        surface_.Draw(d.x, d.y, d.piece, Edge::Below);
    }
    for (const protocol::ResultView& r : table.results) {
        const PlayerRecord& p = state_.players[r.seat == 0 ? 1 : shownSeat(r.seat, me)];
        surface_.drawBanner(p.BannerX, p.BannerY, static_cast<TableSurface::Banner>(r.banner));
    }
    if (table.revealed) {
        surface_.RevealHands(state_.players, table.winner == 0 ? 0 : shownSeat(table.winner, me));
    }
    showButtons(table.due == protocol::Due::DrawOrTake,
                table.due == protocol::Due::DrawOrTake && table.takeAllowed);
    state_.RoundOver = table.roundOver;
    tableSource_->tableShown(roundEnds);
    if (roundEnds) {
        // 下一局 on the leaderboard tells the host; it deals once every person has pressed it.
        state_.NextRoundPending = true;
        commands_.showLeaderboard();
    }
}

void JoinerWindow::addLogLine(const QString& name, const QString& move) {
    table_window::addLogLine(*moveLog_, name, move);
    moveLog_->show();
}

void JoinerWindow::tableReleased(Qt::MouseButton button, QPointF pos) {
    const bool mayDiscard = pressMayDiscard_;
    pressMayDiscard_ = false;
    if (button != Qt::LeftButton || !mayDiscard || table_.due != protocol::Due::Discard) {
        return;
    }
    const int slot = RoundFlow::handCellAt(pos);
    if (slot != 0) {
        tableSource_->discard(slot);
    }
}

bool JoinerWindow::discard(int slot) {
    if (table_.due != protocol::Due::Discard || slot < 1 || slot > kHandSlots) {
        return false;
    }
    // Sent once: the host's next table says what follows.
    table_.due = protocol::Due::Nothing;
    moved();
    client_.send(protocol::Discard{.slot = slot});
    return true;
}

void JoinerWindow::showButtons(bool draw, bool take) {
    // A button only has the focus when the keyboard took it there.
    const bool keyboardOnButton = drawButton_->hasFocus() || takeButton_->hasFocus();
    drawButton_->setVisible(draw);
    takeButton_->setVisible(take);
    if (keyboardOnButton && !drawButton_->hasFocus() && !takeButton_->hasFocus()) {
        tableAccess_->takeFocusFromKeyboard();
    }
}

void JoinerWindow::choose(bool take) {
    if (table_.due != protocol::Due::DrawOrTake || (take && !table_.takeAllowed)) {
        return;
    }
    table_.due = protocol::Due::Nothing;
    showButtons(false, false);
    moved();
    client_.send(protocol::Choose{.take = take});
}

void JoinerWindow::endTable(const QString& why) {
    if (ended_) {
        return;
    }
    ended_ = true;
    away_ = false;
    rejoin_.reset();
    table_.due = protocol::Due::Nothing;
    drawButton_->hide();
    takeButton_->hide();
    if (leaving_) {
        return;
    }
    // Beside the log, which stays the host's: the host's sentence, then how to go on.
    QStringList told;
    if (!why.isEmpty()) {
        told << why;
    }
    if (seated_) {
        told << QStringLiteral("按「開新棋局」一個人繼續打。Press 開新棋局 to play on alone.");
        newGame_->setEnabled(true);
        set_->setEnabled(false);
    }
    if (told.isEmpty()) {
        clearNotice(noticeShown_);
    } else {
        showNotice(Notice::Ended, told.join('\n'));
    }
}

void JoinerWindow::playAlone() {
    if (!ended_ || alone_) {
        return;
    }
    alone_ = std::make_unique<MainForm>(RandomStream::fromEntropy(), nullptr, seams_);
    // The table as this seat saw it: itself at the bottom, the names and tallies kept.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const PlayerRecord& was = state_.players[seat];
        PlayerRecord& p = alone_->state().players[seat];
        p.Name = was.Name;
        p.SelfDrawnCount = was.SelfDrawnCount;
        p.WinCount = was.WinCount;
        p.DealInCount = was.DealInCount;
        p.Score = was.Score;
    }
    alone_->move(pos());
    alone_->show();
    hide();
    alone_->DealRound();
}

void JoinerWindow::leave(std::function<void()> endProgram) {
    if (ended_ || !client_.connected()) {
        // Away: no further attempt, and one under way is dropped.
        leaving_ = true;
        rejoin_.reset();
        if (away_) {
            client_.abort();
        }
        endProgram();
        return;
    }
    leaving_ = true;
    client_.leave();
    // The program ends once the host has closed the connection, or after a while without.
    auto* wait = new QTimer(this);
    wait->setInterval(kLeavePollMs);
    connect(wait, &QTimer::timeout, this, [this, wait, endProgram, polls = 0]() mutable {
        if (!client_.connected() || ++polls * kLeavePollMs >= kLeaveMs) {
            wait->stop();
            endProgram();
        }
    });
    wait->start();
}

void JoinerWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    commands_.askQuit();
}
