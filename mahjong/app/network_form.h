#pragma once

#include "mahjong/app/network_form_layout.h"
#include "mahjong/dialogs/dialog_host.h"
#include "mahjong/net/lan_discovery.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct GameState;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TableHost;

// 網路對局: a table others join from their own computers, two ways in. 開桌 opens this window's
// table and then shows its join code, the addresses and port it is reached at, and its four
// seats as they fill. 加入 lists the tables found on the local network, or takes an address
// typed by hand, and the join code; 加入 hands them on and closes the window. Esc, 關閉 and the
// window system's close leave it through the host, which enables the main window again once no
// other dialog is open.
class NetworkForm : public QDialog {
    Q_OBJECT

public:
    struct Actions {
        // 開桌: opens the table; returns the open table, or null with *error set.
        std::function<TableHost*(QString* error)> openTable;
        // 加入: the host's name or address, its port and the join code.
        std::function<void(const QString& host, quint16 port, const QString& code)> join;
    };

    // `table` is the table already open, or null; without `finder` the window looks for tables
    // on the local network itself. The names shown are read from `state`.
    NetworkForm(DialogHost& host, const GameState& state, Actions actions,
                TableHost* table = nullptr, TableFinder* finder = nullptr,
                QWidget* parent = nullptr);

    static constexpr QSize kSize = network_form_layout::kSize;

    // A host and port as typed in the address field: a name or address with an optional
    // ":PORT", an IPv6 address in brackets when a port follows; the default port otherwise.
    struct Address {
        QString host;
        quint16 port = 0;
        bool operator==(const Address&) const = default;
    };
    static std::optional<Address> parseAddress(const QString& text);
    // Whether `text` is a join code as typed: its length and alphabet, surrounding spaces aside.
    static bool isJoinCode(const QString& text);

    // The controls, with their object names.
    QTabWidget* pages() const { return pages_; }              // "Pages": 開桌, then 加入
    QPushButton* closeButton() const { return closeButton_; } // "Close", 關閉
    // 開桌.
    QPushButton* openButton() const { return openButton_; }          // "OpenTable"
    QLabel* openError() const { return openError_; }                 // "OpenError"
    QLabel* codeLabel() const { return codeLabel_; }                 // "JoinCode"
    QPlainTextEdit* addressesView() const { return addressesView_; } // "Addresses"
    QListWidget* seatsList() const { return seatsList_; }            // "Seats", seat 1 to 4
    // 加入.
    QListWidget* tablesList() const { return tablesList_; }          // "Tables"
    QLabel* finderUnavailable() const { return finderUnavailable_; } // "FinderUnavailable"
    QLineEdit* addressEdit() const { return addressEdit_; }          // "Address"
    QLineEdit* codeEdit() const { return codeEdit_; }                // "Code"
    QPushButton* joinButton() const { return joinButton_; }          // "Join"

    TableFinder* finder() const { return finder_; }

public slots:
    // Esc closes the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildHostPage(QWidget* page);
    void buildJoinPage(QWidget* page);

    void openTable();
    // Shows `table` open, or the 開桌 button without one.
    void showTable(TableHost* table);
    void showSeats();

    void showFinderUnavailable(bool unavailable);
    void tableFound(const TableFinder::Table& table);
    void tableChanged(const TableFinder::Table& table);
    void tableLost(const QString& name);
    QListWidgetItem* rowOf(const QString& name) const;
    void showRow(QListWidgetItem* row, const TableFinder::Table& table);
    // The table in `row` fills the address field.
    void choose(QListWidgetItem* row);
    void updateJoinButton();
    void join();

    DialogHost& host_;
    const GameState& state_;
    Actions actions_;
    QPointer<TableHost> table_;
    TableFinder* finder_ = nullptr;
    // The tables listed, by service name.
    QHash<QString, TableFinder::Table> tables_;

    QTabWidget* pages_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QLabel* openError_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QPlainTextEdit* addressesView_ = nullptr;
    QListWidget* seatsList_ = nullptr;
    // What the 開桌 page shows once the table is open.
    std::vector<QWidget*> openTableWidgets_;
    QListWidget* tablesList_ = nullptr;
    QLabel* finderUnavailable_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* codeEdit_ = nullptr;
    QPushButton* joinButton_ = nullptr;
};
