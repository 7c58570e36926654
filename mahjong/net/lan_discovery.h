#pragma once

// Tables on the local network, found without typing: a host announces its table through the
// desktop's own DNS-SD service (the Avahi daemon, over its D-Bus interface on the system bus),
// and a joiner browses for them. Everything here is asynchronous: no call waits for the daemon,
// and a machine without it (or without a system bus) reports that it is unavailable and goes on.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace lan_discovery {

inline constexpr char kServiceType[] = "_velmora-xiangqi._tcp";
// Text that comes from the network is cut to this many characters before anyone shows it.
inline constexpr int kShownLength = 64;
// At most this many tables are kept; more are ignored until one goes.
inline constexpr int kMaxTables = 64;
// At most this many addresses are kept for one table.
inline constexpr int kMaxAddresses = 8;

// What a table's TXT record says.
struct TableRecord {
    int version = 0;
    QString host;
    QString table;
    int freeSeats = 0;
};

// The TXT record of a table: version=, host=, table=, free=. Names are cut so that every entry
// stays within DNS-SD's 255 bytes.
QList<QByteArray> tableTxt(const TableRecord& record);

// Reads a TXT record that anybody on the network may have sent: keys case-insensitive, the first
// of a repeated key counts, numbers strictly decimal and in range (free 0 to 4), text valid UTF-8
// with control and format characters removed and cut to kShownLength characters. Nothing when a
// key is missing or a value is malformed.
std::optional<TableRecord> parseTableTxt(const QList<QByteArray>& txt);

// A name or text from the network made fit to show: valid UTF-8 only (else nothing), without
// control and format characters, at most kShownLength characters.
std::optional<QString> shownText(const QByteArray& utf8);

} // namespace lan_discovery

// Announces one table on the local network while it lives; withdraws it when destroyed.
class TableAnnouncer : public QObject {
    Q_OBJECT

public:
    // `name` is the service's name as others list it; when another service has it, the daemon's
    // alternative ("name #2") is taken instead.
    TableAnnouncer(int protocolVersion, const QString& name, quint16 port, const QString& host,
                   const QString& table, int freeSeats, QObject* parent = nullptr);
    ~TableAnnouncer() override;

    // Updates the free seats in the announcement (0 to 4).
    void setFreeSeats(int freeSeats);

    // The name under which the table is announced (after any collision).
    QString serviceName() const { return name_; }
    bool isPublished() const { return published_; }
    bool isUnavailable() const { return !unavailableReason_.isEmpty(); }
    QString unavailableReason() const { return unavailableReason_; }

signals:
    // The daemon announces the table under `name`.
    void published(const QString& name);
    // The table cannot be announced (no daemon, no system bus, refused); it is tried again when
    // the daemon appears.
    void unavailable(const QString& reason);

private slots:
    // Signals of the daemon (connected by name, as the bus wants slots).
    void onGroupSignal(const QDBusMessage& message);
    void onServerSignal(const QDBusMessage& message);

private:
    void start();
    void addService();
    void commit();
    void takeAlternativeName();
    void onAvahiGone();
    void failed(const QString& reason);
    void updateTxt();

    lan_discovery::TableRecord record_;
    QString name_;
    quint16 port_;
    QString group_;
    bool published_ = false;
    // A request to the daemon is on its way; the next one waits for its answer.
    bool busy_ = false;
    // The daemon re-announces its own host name: ours is withdrawn until it runs again.
    bool waitingForServer_ = false;
    int collisions_ = 0;
    // The TXT record the daemon has of ours.
    QList<QByteArray> sentTxt_;
    QString unavailableReason_;
    QDBusServiceWatcher* watcher_ = nullptr;
};

// Browses the local network for tables and keeps what it found.
class TableFinder : public QObject {
    Q_OBJECT

public:
    struct Table {
        // The service's name: the key of the table in the list.
        QString name;
        QString host;
        QString table;
        int freeSeats = 0;
        int version = 0;
        QList<QHostAddress> addresses;
        quint16 port = 0;

        bool operator==(const Table&) const = default;
    };

    explicit TableFinder(QObject* parent = nullptr);
    ~TableFinder() override;

    // The tables found, in the order they were found.
    QList<Table> tables() const;
    bool isUnavailable() const { return !unavailableReason_.isEmpty(); }
    QString unavailableReason() const { return unavailableReason_; }

signals:
    void tableFound(const TableFinder::Table& table);
    void tableChanged(const TableFinder::Table& table);
    void tableLost(const QString& name);
    // Browsing is impossible (no daemon, no system bus); the list is empty. Browsing starts again
    // when the daemon appears.
    void unavailable(const QString& reason);

private slots:
    void onBrowserSignal(const QDBusMessage& message);
    void onResolverSignal(const QDBusMessage& message);

private:
    // One sighting of a service: the daemon reports it per interface and protocol.
    struct Sighting {
        int interface = 0;
        int protocol = 0;
        QString name;
        QString type;
        QString domain;
        QString resolver;
        // Asked for a resolver, no answer yet.
        bool preparing = false;
        // Resolvers that failed in a row; the next waits longer.
        int failures = 0;
        bool resolved = false;
        lan_discovery::TableRecord record;
        QHostAddress address;
        quint16 port = 0;
    };

    void start();
    void stop(const QString& reason);
    void itemNew(const QDBusMessage& message);
    void itemRemove(const QDBusMessage& message);
    void resolve(const QString& key);
    void retryLater(const QString& key);
    void keepEarly(const QDBusMessage& message);
    void replayEarly(const QString& path);
    void update(const QString& name);
    std::optional<Table> merged(const QString& name) const;

    QString browser_;
    bool starting_ = false;
    QString unavailableReason_;
    // Keyed by interface, protocol and name.
    QHash<QString, Sighting> sightings_;
    // The resolver's object path to its sighting's key.
    QHash<QString, QString> resolvers_;
    // Signals of paths not known yet, oldest first: they may be ours, told before the answer
    // that names the object.
    QList<QDBusMessage> early_;
    QList<Table> tables_;
    QDBusServiceWatcher* watcher_ = nullptr;
};
