#include "mahjong/dialogs/setform.h"

#include "common/dense_artwork.h"
#include "common/etched_frame.h"
#include "common/fonts.h"
#include "common/shown_text.h"
#include "mahjong/dialogs/dialog_look.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {

// A name box: a line edit of its own class, so that its interface below is found by its name
// before the toolkit's own.
class NameEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

// A name box for a screen reader: the line edit's own interface, but its text in one run of
// attributes. Qt 6.4 reports a run of no length at every character, and a screen reader that
// reads the line run by run leaves out its last character ("Mirab" for Mirabo).
class NameBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit NameBoxAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (t == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return edit()->text();
        }
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            edit()->setText(text);
        } else {
            QAccessibleWidget::setText(t, text);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + static_cast<int>(edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            edit()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            edit()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    QRect characterRect(int offset) const override {
        // As laid out from the box's left (a name longer than the box is scrolled: roughly).
        const QString text = edit()->text();
        const QFontMetrics metrics(edit()->font());
        const QRect box = edit()->contentsRect();
        const int x = box.left() + edit()->textMargins().left() +
                      metrics.horizontalAdvance(text.left(offset));
        const int width = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 1;
        return QRect(edit()->mapToGlobal(QPoint(x, box.top())), QSize(width, box.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { edit()->setCursorPosition(startIndex); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        edit()->setSelection(startOffset, endOffset - startOffset);
        edit()->insert(text);
    }
};

// A screen reader announces the window as a dialog, as it is one.
QAccessibleInterface* setFormFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("SetForm") && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    }
    if (className == QLatin1String("NameEdit") && object && object->isWidgetType()) {
        return new NameBoxAccessible(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}

} // namespace

namespace {} // namespace

SetForm::SetForm(Players& players, DialogHost& host, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool), players_(players), host_(host) {
    static const bool accessibleAsDialog = [] {
        QAccessible::installFactory(setFormFactory);
        return true;
    }();
    (void)accessibleAsDialog;
    setWindowTitle(QStringLiteral("選項設定"));
    setFixedSize(kSize);
    setFont(fonts::ming(dialog_look::kControlPointSize));
    dialog_look::paintBackground(this);

    humanFrame_ = new EtchedFrame(QStringLiteral("玩家名稱"), this);
    humanFrame_->setObjectName(QStringLiteral("Frame1"));
    humanFrame_->setGeometry(setform_layout::kHumanFrame);

    humanNameEdit_ = new NameEdit(humanFrame_);
    humanNameEdit_->setObjectName(QStringLiteral("Text1"));
    humanNameEdit_->setGeometry(setform_layout::kHumanNameEdit);
    humanNameEdit_->setFont(fonts::ming(setform_layout::kNamePointSize));
    // A name of any length is kept whole; only the table cuts it to its field.
    humanNameEdit_->setMaxLength(std::numeric_limits<int>::max());
    humanNameEdit_->installEventFilter(this);
    humanNameEdit_->setAccessibleName(humanFrame_->title());

    titleImage_ = new QLabel(this);
    titleImage_->setObjectName(QStringLiteral("Image1"));
    titleImage_->setGeometry(setform_layout::kTitleImage);
    titleImage_->setPixmap(
        dense_artwork::loadPixmap(QStringLiteral(":/mahjong/settings_title"), devicePixelRatioF()));

    computerFrame_ = new EtchedFrame(QStringLiteral("電腦名稱"), this);
    computerFrame_->setObjectName(QStringLiteral("Frame2"));
    computerFrame_->setGeometry(setform_layout::kComputerFrame);

    QStringList defaults;
    for (const char* name : Players::kComputerNames) {
        defaults << QString::fromUtf8(name);
    }
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(computerFrame_);
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        combo->setGeometry(setform_layout::computerCombo(i));
        combo->setFont(fonts::ming(setform_layout::kNamePointSize));
        // Editable, with a name box as its line edit (as setEditable makes one).
        auto* edit = new NameEdit(combo);
        edit->setPalette(combo->palette());
        combo->setLineEdit(edit);
        combo->addItems(defaults);
        // The typed text is the name: no completion rewrites it, and Enter adds nothing to the
        // list, which always offers the three defaults.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
        // A screen reader names a combo box by the label for it (its own name is its text): one
        // that takes no room and paints nothing, as the frame's title is painted already.
        const QString label = computerFrame_->title() + QString::number(i + 1);
        auto* buddy = new QLabel(label, computerFrame_);
        buddy->setObjectName(QStringLiteral("ComboLabel_%1").arg(i));
        buddy->setGeometry(QRect(setform_layout::computerCombo(i).topLeft(), QSize(0, 0)));
        buddy->setBuddy(combo);
        combo->lineEdit()->setAccessibleName(label);
        combo->lineEdit()->installEventFilter(this);
        combo->installEventFilter(this);
        computerNameCombos_[static_cast<std::size_t>(i)] = combo;
    }

    const std::array<QString, 2> captions = {QStringLiteral("確定"), QStringLiteral("取消")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new dialog_look::DialogButton(captions[static_cast<std::size_t>(i)], this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setGeometry(setform_layout::button(i));
        connect(button, &QPushButton::clicked, this, [this, i] { finish(i == 0); });
        (i == 0 ? okButton_ : cancelButton_) = button;
    }
    defaultsButton_ = new dialog_look::DialogButton(QStringLiteral("預設"), this);
    defaultsButton_->setObjectName(QStringLiteral("Command2"));
    defaultsButton_->setGeometry(setform_layout::kDefaultsButton);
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
    dialog_look::centreOnScreen(this);
}

void SetForm::showName(NameBox& box, std::string name) {
    box.whole = std::move(name);
    box.shown = shown_text::bounded(box.whole, shown_text::kEditChars);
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
            if (!kept_[static_cast<std::size_t>(seat)]) {
                players_[seat].Name = nameIn(nameBoxes_[static_cast<std::size_t>(seat - 1)]);
            }
        }
        emit namesChanged();
    }
    host_.close(this);
}

void SetForm::keepName(int seat) {
    if (seat < 2 || seat > kSeats) {
        return;
    }
    kept_[static_cast<std::size_t>(seat)] = true;
    computerNameCombos_[static_cast<std::size_t>(seat - 2)]->setEnabled(false);
}

void SetForm::restoreDefaults() {
    for (std::size_t i = 0; i < 3; ++i) {
        if (!kept_[i + 2]) {
            showName(nameBoxes_[i + 1], Players::kComputerNames[i]);
        }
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
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(watched)) {
        // The combo box has the focus for its line edit.
        edit = combo->lineEdit();
    }
    if (edit && event->type() == QEvent::FocusIn) {
        // Reached otherwise than by the mouse (Tab selects by itself; the dialog's opening does
        // not): what is typed replaces the name rather than being added to it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason) {
            // Selected from its end back to its start: a long name still shows from its start.
            edit->setSelection(static_cast<int>(edit->text().size()),
                               -static_cast<int>(edit->text().size()));
        }
    }
    if (edit && watched == edit && event->type() == QEvent::KeyPress) {
        // A combo box's own Enter would only confirm its text: here Enter confirms the dialog.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SetForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the focused button, and is 確定 everywhere else.
        event->accept();
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            finish(true);
        }
        return;
    case Qt::Key_Escape:
        event->accept();
        finish(false);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

#include "setform.moc"
