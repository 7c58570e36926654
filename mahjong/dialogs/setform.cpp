#include "mahjong/dialogs/setform.h"

#include "common/dense_artwork.h"
#include "common/etched_frame.h"
#include "common/fonts.h"
#include "common/shown_text.h"
#include "mahjong/dialogs/dialog_look.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {

constexpr qreal kNamePointSize = 12;

} // namespace

SetForm::SetForm(Players& players, DialogHost& host, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool), players_(players), host_(host) {
    setWindowTitle(QStringLiteral("選項設定"));
    setFixedSize(kSize);
    setFont(fonts::ming(dialog_look::kControlPointSize));
    dialog_look::PaintBackground(this);

    humanFrame_ = new EtchedFrame(QStringLiteral("玩家名稱"), this);
    humanFrame_->setObjectName(QStringLiteral("Frame1"));
    humanFrame_->setGeometry(8, 8, 137, 49);

    humanNameEdit_ = new QLineEdit(humanFrame_);
    humanNameEdit_->setObjectName(QStringLiteral("Text1"));
    humanNameEdit_->setGeometry(16, 16, 105, 25);
    humanNameEdit_->setFont(fonts::ming(kNamePointSize));
    // A name of any length is kept whole; only the table cuts it to its field.
    humanNameEdit_->setMaxLength(std::numeric_limits<int>::max());
    humanNameEdit_->installEventFilter(this);

    titleImage_ = new QLabel(this);
    titleImage_->setObjectName(QStringLiteral("Image1"));
    titleImage_->setGeometry(160, 8, 201, 50);
    titleImage_->setPixmap(
        dense_artwork::LoadPixmap(QStringLiteral(":/mahjong/settings_title"), devicePixelRatioF()));

    computerFrame_ = new EtchedFrame(QStringLiteral("電腦名稱"), this);
    computerFrame_->setObjectName(QStringLiteral("Frame2"));
    computerFrame_->setGeometry(8, 64, 361, 49);

    QStringList defaults;
    for (const char* name : Players::kComputerNames) {
        defaults << QString::fromUtf8(name);
    }
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(computerFrame_);
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        combo->setGeometry(16 + 112 * i, 16, 105, 24);
        combo->setFont(fonts::ming(kNamePointSize));
        combo->setEditable(true);
        combo->addItems(defaults);
        // The typed text is the name: no completion rewrites it, and Enter adds nothing to the
        // list, which always offers the three defaults.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
        computerNameCombos_[static_cast<std::size_t>(i)] = combo;
    }

    const std::array<QString, 2> captions = {QStringLiteral("確定"), QStringLiteral("取消")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new dialog_look::DialogButton(captions[static_cast<std::size_t>(i)], this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setGeometry(136 + 80 * i, 120, 73, 25);
        connect(button, &QPushButton::clicked, this, [this, i] { finish(i == 0); });
        (i == 0 ? okButton_ : cancelButton_) = button;
    }
    defaultsButton_ = new dialog_look::DialogButton(QStringLiteral("預設"), this);
    defaultsButton_->setObjectName(QStringLiteral("Command2"));
    defaultsButton_->setGeometry(296, 120, 73, 25);
    connect(defaultsButton_, &QPushButton::clicked, this, &SetForm::restoreDefaults);

    // Load.
    for (int seat = 1; seat <= kSeats; ++seat) {
        NameBox& box = nameBoxes_[static_cast<std::size_t>(seat - 1)];
        box.edit = seat == kHumanSeat
                       ? humanNameEdit_
                       : computerNameCombos_[static_cast<std::size_t>(seat - 2)]->lineEdit();
        showName(box, players_[seat].Name);
        connect(box.edit, &QLineEdit::textEdited, this,
                [this, &box](const QString& text) { nameEdited(box, text); });
    }
    dialog_look::CentreOnScreen(this);
}

void SetForm::showName(NameBox& box, std::string name) {
    box.whole = std::move(name);
    box.shown = shown_text::Bounded(box.whole, shown_text::kEditChars);
    box.edit->setText(box.shown);
    // A long name shows from its start.
    box.edit->setCursorPosition(0);
}

void SetForm::nameEdited(NameBox& box, const QString& text) {
    if (text.size() <= shown_text::kEditChars) {
        return;
    }
    // Typed or pasted past the bound: kept whole, shown cut, the cursor where it was.
    const int cursor = box.edit->cursorPosition();
    showName(box, text.toStdString());
    box.edit->setCursorPosition(std::min(cursor, static_cast<int>(box.shown.size())));
}

std::string SetForm::nameIn(const NameBox& box) {
    const QString text = box.edit->text();
    return text == box.shown ? box.whole : text.toStdString();
}

void SetForm::finish(bool keepNames) {
    if (keepNames) {
        for (int seat = 1; seat <= kSeats; ++seat) {
            players_[seat].Name = nameIn(nameBoxes_[static_cast<std::size_t>(seat - 1)]);
        }
        emit namesChanged();
    }
    host_.close(this);
}

void SetForm::restoreDefaults() {
    for (std::size_t i = 0; i < 3; ++i) {
        showName(nameBoxes_[i + 1], Players::kComputerNames[i]);
    }
}

void SetForm::closeEvent(QCloseEvent* event) {
    // The buttons are the only way out.
    event->ignore();
}

bool SetForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == humanNameEdit_ && event->type() == QEvent::MouseButtonDblClick) {
        // The whole name, not the word under the pointer.
        humanNameEdit_->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
