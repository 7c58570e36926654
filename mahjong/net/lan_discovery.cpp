/*
 * Announces a table as a DNS-SD service and finds the tables of others, by D-Bus messages to the
 * Avahi daemon. No call blocks: an answer or a signal starts the next step. The announcer goes
 * from an entry group through AddService to Commit, and the group's signals then tell whether the
 * name stands. The finder goes from a browser to a resolver for each sighting; merged() joins the
 * resolved sightings of one name, and update() compares the result with tables_ to choose the
 * signal to emit. Both forget the daemon's objects when it stops and start again when it returns.
 */
#include "mahjong/net/lan_discovery.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The daemon's D-Bus interface (avahi-daemon 0.8, whose Prepare methods make an object that
// reports once started, so that its path is known first; a resolver may still report early).
const QString kAvahi = QStringLiteral("org.freedesktop.Avahi");
const QString kServer = QStringLiteral("org.freedesktop.Avahi.Server");
// The interface that holds the Prepare methods.
const QString kServer2 = QStringLiteral("org.freedesktop.Avahi.Server2");
const QString kEntryGroup = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
const QString kServiceBrowser = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");
const QString kServiceResolver = QStringLiteral("org.freedesktop.Avahi.ServiceResolver");
const QString kCollisionError = QStringLiteral("org.freedesktop.Avahi.CollisionError");

constexpr int kAnyInterface = -1;
constexpr int kAnyProtocol = -1;
constexpr int kProtocolIpv4 = 0;

// The states the daemon reports for itself and for an entry group.
constexpr int kServerRegistering = 1;
constexpr int kServerRunning = 2;
constexpr int kServerCollision = 3;
constexpr int kGroupEstablished = 2;
constexpr int kGroupCollision = 3;
constexpr int kGroupFailure = 4;

// A name taken by others this many times in a row: give up rather than rename forever.
constexpr int kMaxCollisions = 32;
// Sightings (one service on one interface and protocol) followed at once, each with a resolver.
constexpr int kMaxSightings = 256;
// Signals of our own objects that came before the answer that told us their path: a resolver
// that finds its service in the daemon's cache reports it at once, even before it is started.
constexpr int kMaxEarlySignals = 256;
// TXT entries read of one record.
constexpr int kMaxTxtEntries = 32;
// DNS-SD's limit on one TXT entry.
constexpr int kMaxTxtEntryBytes = 255;
constexpr int kCallTimeoutMs = 10000;

QDBusConnection bus() {
    return QDBusConnection::systemBus();
}

// Tells `parent` when the daemon comes onto the bus and when it leaves it.
QDBusServiceWatcher* watchAvahi(QObject* parent) {
    return new QDBusServiceWatcher(kAvahi, bus(),
                                   QDBusServiceWatcher::WatchForRegistration |
                                       QDBusServiceWatcher::WatchForUnregistration,
                                   parent);
}

// Qt D-Bus can only send and read a list of byte arrays, the form of a TXT record, once the type
// is registered. The static makes this happen once, however many announcers and finders are made.
void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    (void)registered;
}

QDBusMessage avahiCall(const QString& path, const QString& interface, const QString& method,
                       const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kAvahi, path, interface, method);
    message.setArguments(arguments);
    return message;
}

// Sends `message` and runs `done` with the answer, unless `context` has gone by then.
template <typename Done> void callThen(QObject* context, const QDBusMessage& message, Done done) {
    // The watcher is a child of `context` and goes with it, so a callback that captured `this` is
    // not run on a deleted object. A call left unanswered for kCallTimeoutMs ends as an error
    // reply, so `done` still runs.
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(message, kCallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         // Deleted later and not at once, because the watcher is the sender of the
                         // signal being handled.
                         watcher->deleteLater();
                         done(QDBusMessage(watcher->reply()));
                     });
}

// Frees an object of the daemon without waiting for the answer.
void freeObject(const QString& path, const QString& interface) {
    // An empty path means that no object was made, so callers need not check before freeing.
    if (!path.isEmpty()) {
        QDBusMessage message = avahiCall(path, interface, QStringLiteral("Free"));
        // Freeing what a stopped daemon had must not start a new one.
        message.setAutoStartService(false);
        bus().send(message);
    }
}

// Empty for a reply that is no error but lacks the expected argument; failed() and stop() then put
// in a general reason.
QString errorText(const QDBusMessage& reply) {
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

// An empty path stands for failure: an error reply, a reply without arguments, or a first argument
// that is no object path.
QString objectPath(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

// Characters that show nothing themselves or break the line. The format category includes the
// marks that turn the direction of text, which could make a name read differently from what it
// holds.
bool hidden(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// `text` cut at a character boundary to at most `maxChars` characters and `maxBytes` bytes of
// UTF-8.
QByteArray cutUtf8(const QString& text, int maxChars, int maxBytes) {
    QByteArray out;
    int chars = 0;
    // Goes by whole code points, so a character stored as two UTF-16 units is not split.
    for (char32_t c : text.toUcs4()) {
        if (hidden(c)) {
            continue;
        }
        const QByteArray one = QString::fromUcs4(&c, 1).toUtf8();
        // Checked before the character is added, so neither limit is passed. With 63 and 63, a
        // name of three-byte Chinese characters keeps 21 of them, as a 22nd would make 66 bytes.
        if (chars == maxChars || out.size() + one.size() > maxBytes) {
            break;
        }
        out += one;
        ++chars;
    }
    return out;
}

// A number written the one plain way: decimal digits, no sign, space or leading zero.
std::optional<int> strictNumber(const QByteArray& text, int low, int high) {
    // Five digits are enough for 65535 and keep the sum below far from overflow. "0" passes, "007"
    // does not.
    if (text.isEmpty() || text.size() > 5 || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

namespace lan_discovery {

// The counterpart of parseTableTxt(). Numbers are clamped to the ranges which that function
// accepts, and texts are cut so that key, equals sign and value fit one entry: "host" leaves 250
// bytes for its value, "table" 249.
QList<QByteArray> tableTxt(const TableRecord& record) {
    const auto entry = [](const char* key, const QByteArray& value) {
        return QByteArray(key) + '=' + value;
    };
    const auto text = [](const char* key, const QString& value) {
        return QByteArray(key) + '=' +
               cutUtf8(value, kShownLength, kMaxTxtEntryBytes - static_cast<int>(qstrlen(key)) - 1);
    };
    return {entry("version", QByteArray::number(std::clamp(record.version, 0, 65535))),
            text("host", record.host), text("table", record.table),
            entry("free", QByteArray::number(std::clamp(record.freeSeats, 0, 4)))};
}

// Nothing is returned only for bytes that are not valid UTF-8. A text made of hidden characters or
// spaces gives an empty string, which callers get as a valid result.
std::optional<QString> shownText(const QByteArray& utf8) {
    // Stateless, so that a sequence cut off at the end counts as an error and is not kept for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(utf8);
    // Asked only after the QString above is built, since the decoding takes place during that
    // conversion.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    QList<char32_t> kept;
    for (char32_t c : decoded.toUcs4()) {
        if (hidden(c)) {
            continue;
        }
        if (kept.size() == kShownLength) {
            break;
        }
        kept.append(c);
    }
    // Trimmed after the cut, so the result may be shorter than kShownLength.
    return QString::fromUcs4(kept.constData(), kept.size()).trimmed();
}

// A record needs all four known keys with readable values; one bad value rejects it as a whole.
// Unknown keys are passed over, so a record may carry more. Keys match in any case: "Free=3" sets
// the free seats.
std::optional<TableRecord> parseTableTxt(const QList<QByteArray>& txt) {
    std::optional<int> version, freeSeats;
    std::optional<QString> host, table;
    QSet<QByteArray> seen;
    bool malformed = false;
    for (const QByteArray& item : txt.mid(0, kMaxTxtEntries)) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray key = (equals < 0 ? item : item.left(equals)).toLower();
        // An entry without a key means nothing; a repeated key counts the first time only.
        if (key.isEmpty() || seen.contains(key)) {
            continue;
        }
        // Entered before the value is looked at, so a later entry with the same key cannot mend a
        // bad first one.
        seen.insert(key);
        if (equals < 0) {
            // A key alone, where ours all carry a value.
            malformed =
                malformed || key == "version" || key == "host" || key == "table" || key == "free";
            continue;
        }
        // Only the first equals sign divides: "host=a=b" gives the value "a=b".
        const QByteArray value = item.mid(equals + 1);
        if (key == "version") {
            version = strictNumber(value, 0, 65535);
            malformed = malformed || !version;
        } else if (key == "free") {
            freeSeats = strictNumber(value, 0, 4);
            malformed = malformed || !freeSeats;
        } else if (key == "host") {
            host = shownText(value);
            malformed = malformed || !host;
        } else if (key == "table") {
            table = shownText(value);
            malformed = malformed || !table;
        }
    }
    if (malformed || !version || !freeSeats || !host || !table) {
        return std::nullopt;
    }
    return TableRecord{
        .version = *version, .host = *host, .table = *table, .freeSeats = *freeSeats};
}

} // namespace lan_discovery

// ---- TableAnnouncer ----

TableAnnouncer::TableAnnouncer(int protocolVersion, const QString& name, quint16 port,
                               const QString& host, const QString& table, int freeSeats,
                               QObject* parent)
    : QObject(parent), record_{.version = protocolVersion,
                               .host = host,
                               .table = table,
                               .freeSeats = freeSeats},
      name_(QString::fromUtf8(cutUtf8(name, 63, 63))), port_(port) {
    registerTypes();
    // A name of nothing but hidden characters is empty after the cut.
    if (name_.isEmpty()) {
        name_ = QStringLiteral("象棋");
    }
    if (bus().isConnected()) {
        watcher_ = watchAvahi(this);
        // The daemon may appear while the queued start() or its call is still under way; the two
        // tests keep that from making a second group.
        connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            if (group_.isEmpty() && !busy_) {
                start();
            }
        });
        connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                &TableAnnouncer::onAvahiGone);
        bus().connect(kAvahi, QStringLiteral("/"), kServer, QStringLiteral("StateChanged"), this,
                      SLOT(onServerSignal(QDBusMessage)));
    }
    // The first answer comes from the event loop, so that whoever made us sees every signal.
    QMetaObject::invokeMethod(this, &TableAnnouncer::start, Qt::QueuedConnection);
}

// Freeing the group also takes the service off the network.
TableAnnouncer::~TableAnnouncer() {
    freeObject(group_, kEntryGroup);
}

void TableAnnouncer::start() {
    if (!bus().isConnected()) {
        // Without a bus the constructor made no watcher either, so no later attempt follows this
        // failure.
        failed(QStringLiteral("no system bus: ") + bus().lastError().message());
        return;
    }
    if (!group_.isEmpty() || busy_) {
        return;
    }
    // Marks a call whose answer is outstanding, since group_ stays empty until then. The handlers
    // clear it first and the next step sets it again.
    busy_ = true;
    callThen(this, avahiCall(QStringLiteral("/"), kServer, QStringLiteral("EntryGroupNew")),
             [this](const QDBusMessage& reply) {
                 busy_ = false;
                 const QString path = objectPath(reply);
                 if (path.isEmpty()) {
                     failed(errorText(reply));
                     return;
                 }
                 group_ = path;
                 // Connected before the service is added, so the group's state changes from
                 // AddService and Commit on reach onGroupSignal().
                 bus().connect(kAvahi, group_, kEntryGroup, QStringLiteral("StateChanged"), this,
                               SLOT(onGroupSignal(QDBusMessage)));
                 addService();
             });
}

void TableAnnouncer::addService() {
    busy_ = true;
    // The call's D-Bus signature comes from the types of these variants, so they must match what
    // the daemon expects: fromValue() keeps the port a 16-bit number, and 0u is unsigned.
    const QList<QVariant> arguments = {kAnyInterface,
                                       kAnyProtocol,
                                       0u,
                                       name_,
                                       QString::fromLatin1(lan_discovery::kServiceType),
                                       QString(),
                                       QString(),
                                       QVariant::fromValue(port_),
                                       QVariant::fromValue(lan_discovery::tableTxt(record_))};
    // Remembered for updateTxt(). If the free seats go from 3 to 2 while the service is being
    // added, the record differs from this one once the group is established, and the new one is
    // sent then.
    sentTxt_ = lan_discovery::tableTxt(record_);
    callThen(this, avahiCall(group_, kEntryGroup, QStringLiteral("AddService"), arguments),
             [this](const QDBusMessage& reply) {
                 busy_ = false;
                 if (reply.type() == QDBusMessage::ReplyMessage) {
                     commit();
                 } else if (reply.errorName() == kCollisionError) {
                     // The daemon refuses a name it already knows at once; one taken by another
                     // machine shows later, as a group signal.
                     takeAlternativeName();
                 } else {
                     failed(errorText(reply));
                 }
             });
}

// A good answer only means that the daemon has begun to announce. published_ waits for the group's
// established signal.
void TableAnnouncer::commit() {
    busy_ = true;
    callThen(this, avahiCall(group_, kEntryGroup, QStringLiteral("Commit")),
             [this](const QDBusMessage& reply) {
                 busy_ = false;
                 if (reply.type() != QDBusMessage::ReplyMessage) {
                     failed(errorText(reply));
                 }
             });
}

void TableAnnouncer::takeAlternativeName() {
    // Counts collisions in a row, as an established group sets it back to 0. The 32nd still asks
    // for a new name, the 33rd gives up.
    if (++collisions_ > kMaxCollisions) {
        failed(QStringLiteral("every name taken"));
        return;
    }
    busy_ = true;
    // Empties the group so that the service can be added again under another name. It needs no
    // answer: messages of one connection arrive in order, so it comes before the next AddService.
    bus().send(avahiCall(group_, kEntryGroup, QStringLiteral("Reset")));
    callThen(this,
             avahiCall(QStringLiteral("/"), kServer, QStringLiteral("GetAlternativeServiceName"),
                       {name_}),
             [this](const QDBusMessage& reply) {
                 busy_ = false;
                 if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                     failed(errorText(reply));
                     return;
                 }
                 // Kept as the current name, so a further collision asks for an alternative to
                 // this one.
                 name_ = reply.arguments().constFirst().toString();
                 addService();
             });
}

// Numbers outside 0 to 4 are ignored, and so is the number already held.
void TableAnnouncer::setFreeSeats(int freeSeats) {
    if (freeSeats < 0 || freeSeats > 4 || freeSeats == record_.freeSeats) {
        return;
    }
    record_.freeSeats = freeSeats;
    // While the service is being added or renamed, the new record goes with it or follows once
    // it is established.
    if (published_) {
        updateTxt();
    }
}

void TableAnnouncer::updateTxt() {
    const QList<QByteArray> txt = lan_discovery::tableTxt(record_);
    // Nothing is sent without a group, or when the daemon already has this record.
    if (group_.isEmpty() || txt == sentTxt_) {
        return;
    }
    sentTxt_ = txt;
    const QList<QVariant> arguments = {kAnyInterface,
                                       kAnyProtocol,
                                       0u,
                                       name_,
                                       QString::fromLatin1(lan_discovery::kServiceType),
                                       QString(),
                                       QVariant::fromValue(txt)};
    bus().send(avahiCall(group_, kEntryGroup, QStringLiteral("UpdateServiceTxt"), arguments));
}

void TableAnnouncer::onGroupSignal(const QDBusMessage& message) {
    // Drops signals of a group that is no longer ours, such as one from before the daemon stopped.
    if (message.path() != group_ || message.arguments().isEmpty()) {
        return;
    }
    const int state = message.arguments().constFirst().toInt();
    if (state == kGroupEstablished) {
        // Set before updateTxt() and the signal, so a slot that calls setFreeSeats() has its
        // change sent right away.
        published_ = true;
        collisions_ = 0;
        unavailableReason_.clear();
        updateTxt();
        emit published(name_);
    } else if (state == kGroupCollision) {
        // Another machine announces the same name.
        published_ = false;
        takeAlternativeName();
    } else if (state == kGroupFailure) {
        published_ = false;
        // The second argument carries the error. If it is absent the text is empty and failed()
        // fills in a general reason.
        failed(message.arguments().value(1).toString());
    }
}

// While the daemon settles its host name the group is kept but emptied; when it runs again the
// service is added to the same group under the same name.
void TableAnnouncer::onServerSignal(const QDBusMessage& message) {
    if (message.arguments().isEmpty() || group_.isEmpty()) {
        return;
    }
    const int state = message.arguments().constFirst().toInt();
    if (state == kServerRegistering || state == kServerCollision) {
        // The machine's own host name is being (re)announced: ours follows once it runs again.
        published_ = false;
        waitingForServer_ = true;
        bus().send(avahiCall(group_, kEntryGroup, QStringLiteral("Reset")));
    } else if (state == kServerRunning && waitingForServer_ && !busy_) {
        waitingForServer_ = false;
        addService();
    }
}

void TableAnnouncer::onAvahiGone() {
    // The daemon's objects went with it.
    group_.clear();
    sentTxt_.clear();
    busy_ = false;
    waitingForServer_ = false;
    failed(QStringLiteral("the Avahi daemon stopped"));
}

// Not final: a later established signal clears the reason and emits published().
void TableAnnouncer::failed(const QString& reason) {
    published_ = false;
    unavailableReason_ = reason.isEmpty() ? QStringLiteral("Avahi is not available") : reason;
    emit unavailable(unavailableReason_);
}

// ---- TableFinder ----

TableFinder::TableFinder(QObject* parent) : QObject(parent) {
    registerTypes();
    if (bus().isConnected()) {
        watcher_ = watchAvahi(this);
        connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            // The same guard as in start(): a browser that exists or is being made is enough.
            if (browser_.isEmpty() && !starting_) {
                start();
            }
        });
        connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { stop(QStringLiteral("the Avahi daemon stopped")); });
        // Every path: a browser's and a resolver's first signals may come before we know their
        // path; those of objects not ours are dropped by path below.
        for (const char* member : {"ItemNew", "ItemRemove", "Failure"}) {
            bus().connect(kAvahi, QString(), kServiceBrowser, QString::fromLatin1(member), this,
                          SLOT(onBrowserSignal(QDBusMessage)));
        }
        for (const char* member : {"Found", "Failure"}) {
            bus().connect(kAvahi, QString(), kServiceResolver, QString::fromLatin1(member), this,
                          SLOT(onResolverSignal(QDBusMessage)));
        }
    }
    QMetaObject::invokeMethod(this, &TableFinder::start, Qt::QueuedConnection);
}

// Only frees the daemon's objects; unlike stop() it emits nothing.
TableFinder::~TableFinder() {
    for (auto it = resolvers_.cbegin(); it != resolvers_.cend(); ++it) {
        freeObject(it.key(), kServiceResolver);
    }
    freeObject(browser_, kServiceBrowser);
}

QList<TableFinder::Table> TableFinder::tables() const {
    return tables_;
}

// Prepare makes the browser and gives its path, and Start sets it going. Between the two browser_
// is set, so that its signals are recognised.
void TableFinder::start() {
    if (!bus().isConnected()) {
        stop(QStringLiteral("no system bus: ") + bus().lastError().message());
        return;
    }
    if (!browser_.isEmpty() || starting_) {
        return;
    }
    // browser_ stays empty until the answer comes, so this flag is what stops a second browser
    // meanwhile.
    starting_ = true;
    const QList<QVariant> arguments = {kAnyInterface, kAnyProtocol,
                                       QString::fromLatin1(lan_discovery::kServiceType), QString(),
                                       0u};
    callThen(this,
             avahiCall(QStringLiteral("/"), kServer2, QStringLiteral("ServiceBrowserPrepare"),
                       arguments),
             [this](const QDBusMessage& reply) {
                 starting_ = false;
                 const QString path = objectPath(reply);
                 if (path.isEmpty()) {
                     stop(errorText(reply));
                     return;
                 }
                 browser_ = path;
                 unavailableReason_.clear();
                 // Must follow the assignment to browser_; before it, onBrowserSignal() would put
                 // the same messages back among the early ones.
                 replayEarly(path);
                 callThen(this, avahiCall(browser_, kServiceBrowser, QStringLiteral("Start")),
                          [this](const QDBusMessage& started) {
                              if (started.type() != QDBusMessage::ReplyMessage) {
                                  stop(errorText(started));
                              }
                          });
             });
}

// Ends the search and empties the lists, but leaves the watcher, so the daemon's return starts it
// anew. Answers and timers still outstanding look up their sighting by key, find none and do
// nothing further with it.
void TableFinder::stop(const QString& reason) {
    for (auto it = resolvers_.cbegin(); it != resolvers_.cend(); ++it) {
        freeObject(it.key(), kServiceResolver);
    }
    freeObject(browser_, kServiceBrowser);
    browser_.clear();
    resolvers_.clear();
    sightings_.clear();
    early_.clear();
    // Emptied before the signals go out, so a slot that asks tables() no longer sees the lost
    // ones.
    const QList<Table> lost = std::exchange(tables_, {});
    unavailableReason_ = reason.isEmpty() ? QStringLiteral("Avahi is not available") : reason;
    for (const Table& table : lost) {
        emit tableLost(table.name);
    }
    emit unavailable(unavailableReason_);
}

// A full list gives up its oldest message for the new one.
void TableFinder::keepEarly(const QDBusMessage& message) {
    if (early_.size() >= kMaxEarlySignals) {
        early_.removeFirst();
    }
    early_.append(message);
}

// Delivers the kept signals of one object in the order they came. They are taken out of early_
// first, because the handlers may add to or clear that list, which must not happen while it is
// being walked.
void TableFinder::replayEarly(const QString& path) {
    QList<QDBusMessage> mine;
    for (auto it = early_.begin(); it != early_.end();) {
        if (it->path() == path) {
            mine.append(*it);
            it = early_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QDBusMessage& message : std::as_const(mine)) {
        if (message.interface() == kServiceBrowser) {
            onBrowserSignal(message);
        } else {
            onResolverSignal(message);
        }
    }
}

void TableFinder::onBrowserSignal(const QDBusMessage& message) {
    // A signal from any other path is kept, since it may be from a browser whose path has not been
    // told yet.
    if (browser_.isEmpty() || message.path() != browser_) {
        keepEarly(message);
        return;
    }
    if (message.member() == QLatin1String("ItemNew")) {
        itemNew(message);
    } else if (message.member() == QLatin1String("ItemRemove")) {
        itemRemove(message);
    } else if (message.member() == QLatin1String("Failure")) {
        stop(message.arguments().value(0).toString());
    }
}

namespace {

// ItemNew and ItemRemove carry interface, protocol, name, type, domain and flags.
QString sightingKey(const QList<QVariant>& a) {
    return a.value(0).toString() + QLatin1Char('/') + a.value(1).toString() + QLatin1Char('/') +
           a.value(2).toString() + QLatin1Char('.') + a.value(3).toString() + QLatin1Char('.') +
           a.value(4).toString();
}

} // namespace

// Starts following a service on one interface and protocol. A table reachable by cable and
// wireless, or by IPv4 and IPv6, comes in as several sightings with the same name.
void TableFinder::itemNew(const QDBusMessage& message) {
    const QList<QVariant> a = message.arguments();
    if (a.size() < 6) {
        return;
    }
    const QString key = sightingKey(a);
    const QString name = a.value(2).toString();
    // A name that would not show as sent (control characters, too long) is nobody's table.
    if (sightings_.contains(key) || sightings_.size() >= kMaxSightings ||
        lan_discovery::shownText(name.toUtf8()) != name) {
        return;
    }
    Sighting sighting;
    sighting.interface = a.value(0).toInt();
    sighting.protocol = a.value(1).toInt();
    sighting.name = name;
    sighting.type = a.value(3).toString();
    sighting.domain = a.value(4).toString();
    // Stored first, as resolve() finds the sighting by its key.
    sightings_.insert(key, sighting);
    resolve(key);
}

// Does nothing if the sighting is gone, is waiting for a resolver or has one, so a late retry
// timer cannot make a second resolver.
void TableFinder::resolve(const QString& key) {
    auto it = sightings_.find(key);
    if (it == sightings_.end() || it->preparing || !it->resolver.isEmpty()) {
        return;
    }
    it->preparing = true;
    // The protocol is given twice: the one to ask over and the one the address must have. An IPv4
    // sighting thus resolves to an IPv4 address.
    const QList<QVariant> arguments = {it->interface, it->protocol, it->name, it->type,
                                       it->domain,    it->protocol, 0u};
    callThen(this,
             avahiCall(QStringLiteral("/"), kServer2, QStringLiteral("ServiceResolverPrepare"),
                       arguments),
             [this, key](const QDBusMessage& reply) {
                 const QString path = objectPath(reply);
                 // Looked up again, as sightings may have been added or removed since the call and
                 // an iterator kept from then would no longer hold.
                 auto it = sightings_.find(key);
                 if (it == sightings_.end()) {
                     // Gone before its resolver came.
                     freeObject(path, kServiceResolver);
                     return;
                 }
                 it->preparing = false;
                 if (path.isEmpty()) {
                     retryLater(key);
                     return;
                 }
                 it->resolver = path;
                 // Entered before the replay, because onResolverSignal() knows a resolver only
                 // through this map.
                 resolvers_.insert(path, key);
                 bus().send(avahiCall(path, kServiceResolver, QStringLiteral("Start")));
                 replayEarly(path);
             });
}

// A resolver that failed (the records did not come in time, the daemon refused) is not asked
// again: a new one is made, after 1 s, then 2, 4 ... up to 30 s.
void TableFinder::retryLater(const QString& key) {
    auto it = sightings_.find(key);
    if (it == sightings_.end()) {
        return;
    }
    // The shift stops at 5 so that it cannot overflow however often the resolver fails; 1000 << 5
    // is 32000, cut to 30000.
    const int delay = std::min(1000 << std::min(it->failures, 5), 30000);
    ++it->failures;
    QTimer::singleShot(delay, this, [this, key] { resolve(key); });
}

// The table itself is lost only if no other resolved sighting has its name; otherwise update()
// reports what changed, such as one address fewer.
void TableFinder::itemRemove(const QDBusMessage& message) {
    const QList<QVariant> a = message.arguments();
    auto it = sightings_.find(sightingKey(a));
    if (it == sightings_.end()) {
        return;
    }
    // Copied, since the sighting is erased before update() needs the name.
    const QString name = it->name;
    if (!it->resolver.isEmpty()) {
        freeObject(it->resolver, kServiceResolver);
        resolvers_.remove(it->resolver);
    }
    sightings_.erase(it);
    update(name);
}

void TableFinder::onResolverSignal(const QDBusMessage& message) {
    const auto found = resolvers_.constFind(message.path());
    if (found == resolvers_.cend()) {
        keepEarly(message);
        return;
    }
    // A copy, because a failure removes the entry that `found` points to and the key is needed
    // after that.
    const QString key = found.value();
    auto it = sightings_.find(key);
    if (it == sightings_.end()) {
        return;
    }
    // Found: interface, protocol, name, type, domain, host, aprotocol, address, port, txt, flags.
    const QList<QVariant> a = message.arguments();
    // Taken back until this signal proves good. A Found with a malformed record, no address or
    // port 0 thus removes the sighting from its table, even if an earlier one was fine.
    it->resolved = false;
    if (message.member() == QLatin1String("Failure")) {
        freeObject(it->resolver, kServiceResolver);
        resolvers_.remove(it->resolver);
        // An empty resolver lets resolve() make a new one when the timer fires.
        it->resolver.clear();
        const QString name = it->name;
        retryLater(key);
        update(name);
        return;
    }
    if (message.member() == QLatin1String("Found") && a.size() >= 10) {
        it->failures = 0;
        // The list arrives as an undecoded D-Bus argument, which qdbus_cast turns into byte
        // arrays.
        const auto record = lan_discovery::parseTableTxt(qdbus_cast<QList<QByteArray>>(a.value(9)));
        const QHostAddress address(a.value(7).toString());
        const uint port = a.value(8).toUInt();
        if (record && !address.isNull() && port > 0 && port <= 65535) {
            it->resolved = true;
            it->record = *record;
            it->address = address;
            it->port = static_cast<quint16>(port);
        }
    }
    update(it->name);
}

// Joins the resolved sightings of a name into one table, or returns nothing if there are none.
std::optional<TableFinder::Table> TableFinder::merged(const QString& name) const {
    // Pointers into sightings_, good only because nothing here changes the hash.
    QList<const Sighting*> seen;
    for (const Sighting& s : sightings_) {
        if (s.name == name && s.resolved) {
            seen.append(&s);
        }
    }
    if (seen.isEmpty()) {
        return std::nullopt;
    }
    // IPv4 first, then by interface: the same order whatever order the daemon told us in.
    std::sort(seen.begin(), seen.end(), [](const Sighting* a, const Sighting* b) {
        return std::pair(a->protocol != kProtocolIpv4, a->interface) <
               std::pair(b->protocol != kProtocolIpv4, b->interface);
    });
    // The texts, seats, version and port come from this sighting alone; the others only add
    // addresses. With IPv6 on interface 2 and IPv4 on 3 and 2, the order is IPv4 on 2, IPv4 on 3,
    // then IPv6.
    const Sighting& first = *seen.constFirst();
    Table table;
    table.name = name;
    table.host = first.record.host;
    table.table = first.record.table;
    table.freeSeats = first.record.freeSeats;
    table.version = first.record.version;
    table.port = first.port;
    for (const Sighting* s : seen) {
        // An address seen on two interfaces is listed once. When the list is full the later ones
        // drop out, so IPv4 addresses have the first claim.
        if (!table.addresses.contains(s->address) &&
            table.addresses.size() < lan_discovery::kMaxAddresses) {
            table.addresses.append(s->address);
        }
    }
    return table;
}

// Brings tables_ in line with the sightings of one name and emits at most one signal for it:
// found, lost or changed. It must run after any change to a sighting's resolved state or record.
void TableFinder::update(const QString& name) {
    const std::optional<Table> now = merged(name);
    const auto known = std::find_if(tables_.begin(), tables_.end(),
                                    [&](const Table& t) { return t.name == name; });
    if (known == tables_.end()) {
        // With kMaxTables reached the table is left out silently; its sightings stay, so it can
        // come in once another is lost.
        if (now && tables_.size() < lan_discovery::kMaxTables) {
            tables_.append(*now);
            emit tableFound(*now);
        }
        return;
    }
    if (!now) {
        // Erased before the signal, so a slot that reads tables() sees the list without it.
        // `known` must not be used after this.
        tables_.erase(known);
        emit tableLost(name);
        // A place is free: a table left out for want of one may come in now.
        QSet<QString> waiting;
        for (const Sighting& s : std::as_const(sightings_)) {
            if (s.resolved) {
                waiting.insert(s.name);
            }
        }
        for (const QString& other : std::as_const(waiting)) {
            if (tables_.size() >= lan_discovery::kMaxTables) {
                break;
            }
            if (std::none_of(tables_.cbegin(), tables_.cend(),
                             [&](const Table& t) { return t.name == other; })) {
                // Goes one level deep: the name is resolved and not in the list, so the inner call
                // takes the branch that appends.
                update(other);
            }
        }
        return;
    }
    // The daemon may report the same data again; without a difference no signal goes out.
    if (*known != *now) {
        *known = *now;
        emit tableChanged(*now);
    }
}
