#include "mahjong/dialogs/topform.h"

#include "mahjong/dialogs/dialog_look.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

std::int16_t Tally(const PlayerRecord& p, int option) {
    switch (option) {
    case 0:
        return p.SelfDrawnCount;
    case 1:
        return p.WinCount;
    case 2:
        return p.DealInCount;
    default:
        return p.Score;
    }
}

} // namespace

TopForm::TopForm(GameState& state, DialogHost& host, std::function<void()> dealNextRound,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      host_(host), dealNextRound_(std::move(dealNextRound)) {
    setWindowTitle(QStringLiteral("排行榜"));
    setFixedSize(kClientSize);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    listView1_ = new QTreeWidget(this);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setGeometry(6, 8, 246, 81);
    listView1_->setRootIsDecorated(false);
    listView1_->setSortingEnabled(false);
    listView1_->setColumnCount(5);
    listView1_->setHeaderLabels({QStringLiteral("名字"), QStringLiteral("自摸"),
                                 QStringLiteral("胡"), QStringLiteral("放槍"),
                                 QStringLiteral("分數")});
    QHeaderView* header = listView1_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(1);
    for (int c = 0; c < 5; ++c) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        header->resizeSection(c, kColumnWidths[static_cast<std::size_t>(c)]);
    }

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(6, 88, 137, 81);
    const std::array<QString, 4> captions = {
        QStringLiteral("以自摸次數排序"), QStringLiteral("以胡牌次數排序"),
        QStringLiteral("以放槍次數排序"), QStringLiteral("以分數排序")};
    for (int k = 0; k < 4; ++k) {
        auto* option = new QRadioButton(captions[static_cast<std::size_t>(k)], frame1);
        option->setObjectName(QStringLiteral("Option1_%1").arg(k));
        option->setGeometry(8, 12 + 16 * k, 105, 17);
        connect(option, &QRadioButton::clicked, this, [this, k] { fillRows(k); });
        option1_[static_cast<std::size_t>(k)] = option;
    }

    command1_ = new QPushButton(this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(152, 136, 97, 33);
    command1_->setDefault(true);
    command1_->setFocus();
    connect(command1_, &QPushButton::clicked, this, &TopForm::command1Clicked);

    // Load: ordered by score.
    option1_[3]->setChecked(true);
    Refresh();
    dialog_look::CentreOnScreen(this);
}

std::array<int, 4> TopForm::Order(const std::array<std::int16_t, 4>& tally) {
    std::array<int, 4> order = {1, 2, 3, 4};
    const auto t = [&tally](int seat) { return tally[static_cast<std::size_t>(seat - 1)]; };
    for (int i = 3; i >= 0; --i) {
        for (int j = 0; j <= i; ++j) {
            auto& a = order[static_cast<std::size_t>(i)];
            auto& b = order[static_cast<std::size_t>(j)];
            if (t(a) > t(b)) {
                std::swap(a, b);
            }
        }
    }
    return order;
}

void TopForm::Refresh() {
    int option = 3;
    for (int k = 0; k < 4; ++k) {
        if (option1_[static_cast<std::size_t>(k)]->isChecked()) {
            option = k;
        }
    }
    fillRows(option);
    command1_->setText(state_.NextRoundPending ? QStringLiteral("下一局") : QStringLiteral("確定"));
}

void TopForm::fillRows(int option) {
    std::array<std::int16_t, 4> tally{};
    for (int seat = 1; seat <= kSeats; ++seat) {
        tally[static_cast<std::size_t>(seat - 1)] = Tally(state_.players[seat], option);
    }
    listView1_->clear();
    for (int seat : Order(tally)) {
        const PlayerRecord& p = state_.players[seat];
        auto* row = new QTreeWidgetItem(listView1_);
        row->setText(0, QString::fromStdString(p.Name));
        // The name column cuts a long name; the whole of it shows under the pointer.
        row->setToolTip(0, row->text(0));
        for (int j = 0; j < 4; ++j) {
            row->setText(j + 1, QString::number(Tally(p, j)));
        }
    }
}

void TopForm::command1Clicked() {
    if (state_.NextRoundPending) {
        // The next round is dealt while the leaderboard still shows.
        dealNextRound_();
    }
    host_.close(this);
    state_.NextRoundPending = false;
}

void TopForm::closeEvent(QCloseEvent* event) {
    event->ignore();
}
