/*
 * Runs the network play dialog, with one page to open a table and one to join somebody else's.
 * Opening goes through the supplied action, and showTable() then swaps the page from its button to
 * the code, addresses and seats and follows the table's signals until it is destroyed. On the
 * joining page the finder's signals keep tables_ and the list rows in step under the service name.
 * A chosen row is turned into address text, so chosen and typed addresses pass through the same
 * parser. The join button and join() itself apply the same two checks, and leaving goes through
 * the DialogHost.
 */
#include "mahjong/app/network_form.h"

#include "common/fonts.h"
#include "common/shown_text.h"
#include "mahjong/app/command_line.h"
#include "mahjong/dialogs/dialog_look.h"
#include "mahjong/net/join_code.h"
#include "mahjong/net/open_table.h"
#include "mahjong/net/protocol.h"
#include "mahjong/net/serve.h"
#include "mahjong/net/table_host.h"
#include "mahjong/state/game_state.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

// An address as others type it: IPv6 in brackets, so that the port stands apart.
QString withPort(const QHostAddress& address, quint16 port) {
    const QString text = address.toString();
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]:%2").arg(text).arg(port)
               : QStringLiteral("%1:%2").arg(text).arg(port);
}

// "4F7K2Q" read out one character at a time.
QString spelled(const QString& code) {
    // "4F7K2Q" becomes "4 F 7 K 2 Q", which a screen reader says as single characters instead of
    // trying it as a word. An empty code gives an empty string.
    QStringList characters;
    for (const QChar c : code) {
        characters << QString(c);
    }
    return characters.join(QLatin1Char(' '));
}

// A caption for `buddy`: its access key moves the focus there, and a screen reader names the
// control by it.
QLabel* caption(const QString& text, const QRect& geometry, QWidget* buddy, QWidget* page) {
    // The page owns the label as its parent, so callers that have no further use for it may drop
    // the returned pointer.
    auto* label = new QLabel(text, page);
    label->setGeometry(geometry);
    label->setBuddy(buddy);
    return label;
}

QString holderText(TableHost::Holder holder) {
    switch (holder) {
    case TableHost::Holder::Host:
        return QStringLiteral("你");
    case TableHost::Holder::Person:
        return QStringLiteral("玩家");
    case TableHost::Holder::Away:
        return QStringLiteral("斷線中");
    case TableHost::Holder::Computer:
        // Computer shares the return after the switch with any value outside the enumerators. With
        // no default label, a compiler can warn when a holder is added and not handled here.
        break;
    }
    return QStringLiteral("電腦");
}

// The first line of a message, as one line of the page shows it.
QString oneLine(const QString& text) {
    // A message that begins with a line break gives an empty line here, which openTable() treats
    // as having no reason to show.
    const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return shown_text::bounded(first, shown_text::kLineChars);
}

} // namespace

// Both pages are built before the finder and the table are attached, because the handlers for
// those write straight into the pages' controls. A null table and a null finder are both allowed.
NetworkForm::NetworkForm(DialogHost& host, const GameState& state, Actions actions,
                         TableHost* table, TableFinder* finder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      host_(host), state_(state), actions_(std::move(actions)), finder_(finder) {
    setWindowTitle(QStringLiteral("網路對局"));
    // The controls sit at fixed pixel rectangles, so the window keeps one size.
    setFixedSize(kSize);
    setFont(fonts::interfaceFont());
    dialog_look::paintBackground(this);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->setGeometry(network_form_layout::kPages);
    // Made without a parent: addTab() below hands each page to the tab widget, which then owns it.
    auto* hostPage = new QWidget;
    hostPage->setObjectName(QStringLiteral("HostPage"));
    auto* joinPage = new QWidget;
    joinPage->setObjectName(QStringLiteral("JoinPage"));
    // The dialogs' pale background inside the pages too, not the style's white pane.
    hostPage->setAutoFillBackground(true);
    joinPage->setAutoFillBackground(true);
    pages_->addTab(hostPage, QStringLiteral("開桌(&H)"));
    pages_->addTab(joinPage, QStringLiteral("加入(&J)"));
    buildHostPage(hostPage);
    buildJoinPage(joinPage);

    // A child of the form and not of a page, so it stays in view whichever page is chosen.
    closeButton_ = new dialog_look::DialogButton(QStringLiteral("關閉"), this);
    closeButton_->setObjectName(QStringLiteral("Close"));
    closeButton_->setGeometry(network_form_layout::kCloseButton);
    connect(closeButton_, &QPushButton::clicked, this, &NetworkForm::reject);

    // A finder made here is the form's child and is deleted with it; a supplied one keeps the
    // parent it has.
    if (!finder_) {
        finder_ = new TableFinder(this);
    }
    connect(finder_, &TableFinder::tableFound, this, &NetworkForm::tableFound);
    connect(finder_, &TableFinder::tableChanged, this, &NetworkForm::tableChanged);
    connect(finder_, &TableFinder::tableLost, this, &NetworkForm::tableLost);
    connect(finder_, &TableFinder::unavailable, this, [this] { showFinderUnavailable(true); });
    // A supplied finder may have found tables before the connections above were made. Their
    // signals are past, so they are entered here by hand.
    for (const TableFinder::Table& found : finder_->tables()) {
        tableFound(found);
    }
    // Comes after the loop, because tableFound() hides the notice for each table it enters.
    showFinderUnavailable(finder_->isUnavailable());

    // Needed for a null table too: this call is what hides the controls of an open table at the
    // start.
    showTable(table);
    // Tab order: the page's controls in their order on the page, then 關閉.
    setTabOrder(pages_, openButton_);
    // Each call places its second widget right after its first, so the chain must run from front
    // to back. Tab passes over the widgets that are hidden or on the other page.
    setTabOrder(openButton_, codeLabel_);
    setTabOrder(codeLabel_, addressesView_);
    setTabOrder(addressesView_, seatsList_);
    setTabOrder(seatsList_, tablesList_);
    setTabOrder(tablesList_, addressEdit_);
    setTabOrder(addressEdit_, codeEdit_);
    setTabOrder(codeEdit_, joinButton_);
    setTabOrder(joinButton_, closeButton_);

    dialog_look::centreOnScreen(this);
}

// Builds the controls for both states of the page. Their rectangles overlap (the button starts at
// 12,12 and the code's caption at 12,14), so showTable() must show only one set at a time.
void NetworkForm::buildHostPage(QWidget* page) {
    openButton_ = new dialog_look::DialogButton(QStringLiteral("開桌(&O)"), page);
    openButton_->setObjectName(QStringLiteral("OpenTable"));
    openButton_->setGeometry(network_form_layout::kOpenButton);
    openButton_->setAccessibleDescription(QStringLiteral("開一張桌子，讓別人從他們的電腦加入。"));
    connect(openButton_, &QPushButton::clicked, this, &NetworkForm::openTable);

    openError_ = new QLabel(page);
    openError_->setObjectName(QStringLiteral("OpenError"));
    openError_->setGeometry(network_form_layout::kOpenError);
    openError_->setWordWrap(true);
    openError_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text includes a reason handed back by the action; as plain text, characters that look
    // like markup appear as they are.
    openError_->setTextFormat(Qt::PlainText);
    openError_->hide();

    codeLabel_ = new QLabel(page);
    codeLabel_->setObjectName(QStringLiteral("JoinCode"));
    codeLabel_->setGeometry(network_form_layout::kCode);
    codeLabel_->setFont(fonts::ming(network_form_layout::kCodePointSize));
    codeLabel_->setTextFormat(Qt::PlainText);
    // Reached by Tab and copied from.
    codeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    codeLabel_->setAccessibleName(QStringLiteral("加入碼"));
    QLabel* codeCaption = caption(QStringLiteral("加入碼(&C)："), network_form_layout::kCodeCaption,
                                  codeLabel_, page);

    addressesView_ = new QPlainTextEdit(page);
    addressesView_->setObjectName(QStringLiteral("Addresses"));
    addressesView_->setGeometry(network_form_layout::kAddresses);
    addressesView_->setReadOnly(true);
    addressesView_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
    // Tab moves on to the seats instead of being kept by the text view.
    addressesView_->setTabChangesFocus(true);
    // One address stays on one line, however long it is.
    addressesView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    addressesView_->setAccessibleName(QStringLiteral("位址與埠"));
    QLabel* addressesCaption = caption(
        QStringLiteral("位址(&A)："), network_form_layout::kAddressesCaption, addressesView_, page);

    seatsList_ = new QListWidget(page);
    seatsList_->setObjectName(QStringLiteral("Seats"));
    seatsList_->setGeometry(network_form_layout::kSeats);
    seatsList_->setAccessibleName(QStringLiteral("座位"));
    // The rows are made once, blank, with seat 1 in row 0. showSeats() counts on them being there
    // and only rewrites them.
    for (int seat = 1; seat <= kSeats; ++seat) {
        seatsList_->addItem(QString());
    }
    QLabel* seatsCaption =
        caption(QStringLiteral("座位(&S)："), network_form_layout::kSeatsCaption, seatsList_, page);

    // Captions are listed with their controls, so that none is left standing alone when the table
    // closes. The button and its error line stay out, as showTable() handles them separately.
    openTableWidgets_ = {codeCaption,    codeLabel_,   addressesCaption,
                         addressesView_, seatsCaption, seatsList_};
}

// updateJoinButton() is connected to the fields before joinButton_ exists. That holds only while
// nothing in here changes a field's text before the button is made.
void NetworkForm::buildJoinPage(QWidget* page) {
    tablesList_ = new QListWidget(page);
    tablesList_->setObjectName(QStringLiteral("Tables"));
    tablesList_->setGeometry(network_form_layout::kTables);
    tablesList_->setAccessibleName(QStringLiteral("區網上的桌子"));
    // Lets eventFilter() see Enter before the list and the dialog's default button do.
    tablesList_->installEventFilter(this);
    caption(QStringLiteral("區網上的桌子(&T)："), network_form_layout::kTablesCaption, tablesList_,
            page);
    // Choosing a row by the keyboard or a click fills the address; Enter or a double-click also
    // goes on to the code.
    connect(tablesList_, &QListWidget::itemSelectionChanged, this, [this] {
        // The selection is empty when the selected row goes away, for instance; the address field
        // then keeps its text.
        const QList<QListWidgetItem*> selected = tablesList_->selectedItems();
        if (!selected.isEmpty()) {
            choose(selected.first());
        }
    });
    // Chooses again even though the first click did so: the row may have been selected already and
    // the address edited since, and then no selection signal comes.
    connect(tablesList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* row) {
        choose(row);
        codeEdit_->setFocus(Qt::OtherFocusReason);
    });

    finderUnavailable_ = new QLabel(QStringLiteral("找不到區網服務（Avahi），請輸入位址。"), page);
    finderUnavailable_->setObjectName(QStringLiteral("FinderUnavailable"));
    finderUnavailable_->setGeometry(network_form_layout::kFinderUnavailable);

    addressEdit_ = new QLineEdit(page);
    addressEdit_->setObjectName(QStringLiteral("Address"));
    addressEdit_->setGeometry(network_form_layout::kAddressEdit);
    addressEdit_->setPlaceholderText(
        QStringLiteral("主機或 IP，可加 :埠（預設 %1）").arg(serve::kDefaultPort));
    addressEdit_->setAccessibleName(QStringLiteral("位址"));
    addressEdit_->setAccessibleDescription(
        QStringLiteral("主機名稱或 IP 位址，可加冒號與埠；IPv6 位址加埠時寫在方括號裡。"));
    caption(QStringLiteral("位址(&A)："), network_form_layout::kAddressCaption, addressEdit_, page);
    connect(addressEdit_, &QLineEdit::textChanged, this, &NetworkForm::updateJoinButton);

    codeEdit_ = new QLineEdit(page);
    codeEdit_->setObjectName(QStringLiteral("Code"));
    codeEdit_->setGeometry(network_form_layout::kCodeEdit);
    codeEdit_->setFont(fonts::ming(network_form_layout::kCodeEditPointSize));
    codeEdit_->setAccessibleName(QStringLiteral("加入碼"));
    codeEdit_->setAccessibleDescription(
        QStringLiteral("主人告訴你的 %1 個字元").arg(join_code::kLength));
    caption(QStringLiteral("加入碼(&C)："), network_form_layout::kCodeEditCaption, codeEdit_, page);
    // Upper case as it is typed: the code is shown and read out that way.
    connect(codeEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText() does not emit textEdited, so this cannot call itself. It does emit
        // textChanged, which brings the join button up to date.
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText() sends the cursor to the end, which would disturb typing in the middle.
            // With "k" typed into "4F2Q" after the F, the cursor stands at 3 in "4Fk2Q" and is put
            // back to 3 in "4FK2Q".
            const int cursor = codeEdit_->cursorPosition();
            codeEdit_->setText(upper);
            codeEdit_->setCursorPosition(std::min(cursor, static_cast<int>(upper.size())));
        }
    });
    connect(codeEdit_, &QLineEdit::textChanged, this, &NetworkForm::updateJoinButton);

    joinButton_ = new dialog_look::DialogButton(QStringLiteral("加入(&G)"), page);
    joinButton_->setObjectName(QStringLiteral("Join"));
    joinButton_->setGeometry(network_form_layout::kJoinButton);
    // Enter in the fields joins, once the button may.
    joinButton_->setDefault(true);
    connect(joinButton_, &QPushButton::clicked, this, &NetworkForm::join);
    // The fields start empty and have sent no signal, so the button's first state is set here.
    updateJoinButton();
}

std::optional<NetworkForm::Address> NetworkForm::parseAddress(const QString& text) {
    // Outer white space is dropped first, so an address pasted with a trailing space is accepted;
    // a space left inside is refused below.
    const QString address = text.trimmed();
    // Read as --join reads its address; no host name has a space in it or starts with a dash.
    if (address.startsWith(QLatin1Char('-')) || address.contains(QLatin1Char(' '))) {
        return std::nullopt;
    }
    const std::optional<CommandLine::HostPort> read =
        CommandLine::parseAddress(address, serve::kDefaultPort);
    if (!read) {
        return std::nullopt;
    }
    return Address{.host = read->host, .port = read->port};
}

// Lower case passes, since join() turns the code to upper case before handing it on.
bool NetworkForm::isJoinCode(const QString& text) {
    const QString code = text.trimmed();
    // Checked before the characters, because all_of() is true for an empty range.
    if (code.size() != join_code::kLength) {
        return false;
    }
    const QLatin1String alphabet(join_code::kAlphabet);
    return std::all_of(code.begin(), code.end(),
                       [&alphabet](QChar c) { return alphabet.contains(c.toUpper()); });
}

// Esc, the close button and closeEvent() all arrive here. QDialog::reject() is not called, so
// hiding the window is left to the host.
void NetworkForm::reject() {
    host_.close(this);
}

void NetworkForm::closeEvent(QCloseEvent* event) {
    // The window leaves through the host, not by itself.
    event->ignore();
    reject();
}

// The form gets no signal when a name changes, so the names are read again at each showing.
// Without a table showSeats() returns at once.
void NetworkForm::showEvent(QShowEvent* event) {
    // Names may have changed in 遊戲設定 since the seats were shown.
    showSeats();
    QDialog::showEvent(event);
}

bool NetworkForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tablesList_ && event->type() == QEvent::KeyPress) {
        // Return is the main key and Enter the one on the keypad. With no current row the key
        // takes its usual course.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tablesList_->currentItem()) {
            // Chooses the row, rather than pressing the default button.
            tablesList_->currentItem()->setSelected(true);
            // Called outright, because selecting a row that is selected already sends no signal,
            // and the address may have been edited since.
            choose(tablesList_->currentItem());
            codeEdit_->setFocus(Qt::OtherFocusReason);
            // Ends the key press here; passed on, it could reach the dialog and press its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NetworkForm::openTable() {
    // An open table is never replaced from here, and without an action there is nothing to open.
    if (table_ || !actions_.openTable) {
        return;
    }
    QString error;
    TableHost* table = actions_.openTable(&error);
    if (!table) {
        const QString line = oneLine(error);
        // A failure without a reason still gets a message. The button stays in view, so the user
        // can try again.
        openError_->setText(line.isEmpty() ? QStringLiteral("無法開桌。")
                                           : QStringLiteral("無法開桌：%1").arg(line));
        openError_->show();
        // Heard with the button, which keeps the focus.
        openButton_->setAccessibleDescription(openError_->text());
        return;
    }
    showTable(table);
    // showTable() has just hidden the button that had the focus, so the focus is given to the
    // code.
    codeLabel_->setFocus(Qt::OtherFocusReason);
}

// The one place that switches the page between its two states, called at construction, after
// opening and when the table is destroyed.
void NetworkForm::showTable(TableHost* table) {
    if (table_) {
        // Without this, the end of an earlier table would still call showTable(nullptr) and clear
        // the page of a newer one. When the call comes from destroyed itself, the QPointer is
        // already null and the dying table is not touched.
        disconnect(table_, nullptr, this, nullptr);
    }
    table_ = table;
    const bool open = table_ != nullptr;
    openButton_->setVisible(!open);
    openError_->hide();
    for (QWidget* widget : openTableWidgets_) {
        widget->setVisible(open);
    }
    if (!open) {
        setAccessibleDescription(QStringLiteral("開一張桌子讓別人加入，或加入別人的桌子。"));
        return;
    }
    connect(table_, &TableHost::seatsChanged, this, &NetworkForm::showSeats);
    // A table that ends leaves the page as it was before it opened.
    connect(table_, &QObject::destroyed, this, [this] { showTable(nullptr); });

    const QString code = table_->code();
    codeLabel_->setText(code);
    codeLabel_->setAccessibleDescription(spelled(code));
    QStringList addresses;
    // The same port, the table's own, goes with each address. Without a reachable address the view
    // is left empty.
    for (const QHostAddress& address : open_table::reachableAddresses()) {
        addresses << withPort(address, table_->port());
    }
    addressesView_->setPlainText(addresses.join(QLatin1Char('\n')));
    // Read as the window opens, or as the table opens with the focus on the code.
    setAccessibleDescription(
        QStringLiteral("桌子已開。加入碼 %1，埠 %2。").arg(spelled(code)).arg(table_->port()));
    // seatsChanged tells of later changes only, so the seats as they stand now are filled in here.
    showSeats();
}

void NetworkForm::showSeats() {
    if (!table_) {
        return;
    }
    for (int seat = 1; seat <= kSeats; ++seat) {
        const TableHost::Holder holder = table_->holder(seat);
        // Players are indexed from 1 and rows from 0, so seat 1 is players[1] in row 0.
        const QString name = shown_text::bounded(state_.players[seat].Name, shown_text::kLineChars);
        QListWidgetItem* row = seatsList_->item(seat - 1);
        // The name and the holder go in with one arg() call. Filled in one after the other, a name
        // containing "%3" would have the holder's text put inside it.
        row->setText(QStringLiteral("%1 %2（%3）")
                         .arg(seat)
                         .arg(shown_text::isolated(name), holderText(holder)));
        // Derived from the finished row text, so it must follow setText().
        row->setData(Qt::AccessibleTextRole, shown_text::spoken(row->text()));
        row->setData(Qt::AccessibleDescriptionRole, QStringLiteral("第 %1 位").arg(seat) +
                                                        QStringLiteral("，") + holderText(holder));
    }
}

// Matches the service name kept in UserRole, not the visible text, which two tables may share and
// which changes with the free seats. Null tells tableFound() to add a row.
QListWidgetItem* NetworkForm::rowOf(const QString& name) const {
    for (int i = 0; i < tablesList_->count(); ++i) {
        QListWidgetItem* row = tablesList_->item(i);
        if (row->data(Qt::UserRole).toString() == name) {
            return row;
        }
    }
    return nullptr;
}

void NetworkForm::showRow(QListWidgetItem* row, const TableFinder::Table& table) {
    // Host A with table B and two free seats reads "A 的桌子（B） — 空位 2"; without a table name the
    // brackets are left out.
    QString text = QStringLiteral("%1 的桌子").arg(shown_text::isolated(table.host));
    if (!table.table.isEmpty()) {
        text += QStringLiteral("（%1）").arg(shown_text::isolated(table.table));
    }
    text += QStringLiteral(" — 空位 %1").arg(table.freeSeats);
    // The row is only marked: a table of another version stays listed and can still be chosen.
    if (table.version != protocol::kVersion) {
        text += QStringLiteral(" — 版本不同");
    }
    row->setText(text);
    // The key that rowOf() and choose() look up; a row without it could be neither updated nor
    // removed.
    row->setData(Qt::UserRole, table.name);
    row->setData(Qt::AccessibleTextRole, shown_text::spoken(text));
}

void NetworkForm::showFinderUnavailable(bool unavailable) {
    finderUnavailable_->setVisible(unavailable);
    // A screen reader hears it with the list.
    tablesList_->setAccessibleDescription(unavailable ? finderUnavailable_->text() : QString());
}

void NetworkForm::tableFound(const TableFinder::Table& table) {
    // Browsing works (again).
    showFinderUnavailable(false);
    // insert() replaces an entry of the same name, so a table reported twice keeps one entry and
    // one row.
    tables_.insert(table.name, table);
    QListWidgetItem* row = rowOf(table.name);
    if (!row) {
        // Constructing the item with the list as its parent also appends it.
        row = new QListWidgetItem(tablesList_);
    }
    showRow(row, table);
}

// The row is rewritten in place. An address already chosen from it stays in the field as it was.
void NetworkForm::tableChanged(const TableFinder::Table& table) {
    tableFound(table);
}

void NetworkForm::tableLost(const QString& name) {
    tables_.remove(name);
    // Deleting the item also takes it out of the list. For a name without a row this deletes null,
    // which does nothing.
    delete rowOf(name);
}

// Takes the first of the table's addresses. The field's textChanged signal then updates the join
// button.
void NetworkForm::choose(QListWidgetItem* row) {
    const auto it = tables_.constFind(row->data(Qt::UserRole).toString());
    // A table without an address leaves the field as it is.
    if (it == tables_.cend() || it->addresses.isEmpty()) {
        return;
    }
    addressEdit_->setText(withPort(it->addresses.first(), it->port));
}

void NetworkForm::updateJoinButton() {
    joinButton_->setEnabled(parseAddress(addressEdit_->text()).has_value() &&
                            isJoinCode(codeEdit_->text()));
}

void NetworkForm::join() {
    const std::optional<Address> address = parseAddress(addressEdit_->text());
    // The same checks as the button's, so a call by another route cannot hand on a half-filled
    // form.
    if (!address || !isJoinCode(codeEdit_->text())) {
        return;
    }
    const QString code = codeEdit_->text().trimmed().toUpper();
    // The window goes first: joining may replace the window it belongs to.
    const auto joinTable = actions_.join;
    // From here on only local copies of the address, the code and the action are used, so the call
    // below does not depend on the form outliving its close.
    host_.close(this);
    if (joinTable) {
        joinTable(address->host, address->port, code);
    }
}
