/*
 * Runs the host's end of a table: accepts TLS connections, seats joiners who say Hello with the
 * join code, passes their moves to RoundFlow and sends each one its own view of the game. Bytes go
 * from received() through handle() to hello() or act(), and RoundFlow's signals come back as log
 * lines and tables. Answers gather in a peer's outbox, which writeOut() empties from the event
 * loop. A Peer is one connection; a Seat outlives it, held by its token. drop() and forget() mark
 * a peer and reap() deletes it later, so pointers to it and loops over the peers stay valid
 * meanwhile.
 */
#include "mahjong/net/table_host.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>
#include <utility>

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Bytes a joiner may leave unread before it counts as gone: a few hundred tables.
constexpr qint64 kMaxUnsent = 4 * 1024 * 1024;

} // namespace

// One connection, seated or not. The list owns it through a unique_ptr, so its address stays the
// same while the list grows and the socket's handlers can hold a plain pointer to it.
struct TableHost::Peer {
    std::uint64_t id = 0;
    std::int64_t since = 0; // when the connection was accepted
    QSslSocket* socket = nullptr;
    QHostAddress address;
    protocol::FrameReader reader;
    int seat = 0; // 0 until its Hello is accepted
    // Counts refusals since the last accepted Hello, decision or NextRound; refuse() drops the
    // peer when it reaches the limit.
    int refusals = 0;
    // The last table sent, encoded, so that sendTables() can skip one that has not changed.
    QByteArray lastTable;
    bool gone = false;      // nothing more is read from it or sent to it
    bool forgotten = false; // closed; it leaves the list of peers from the event loop
    QByteArray outbox;
    // True while a writeOut() call is queued, so that several sends in one handler post just one.
    bool writePosted = false;
};

TableHost::TableHost(GameState& state, RoundFlow& flow, Options options, QObject* parent)
    : QObject(parent), state_(state), flow_(flow), options_(std::move(options)) {
    // A given code is brought to upper case here, the form in which hello() hands it to the
    // comparison.
    code_ = options_.code.isEmpty() ? join_code::make() : options_.code.toUpper();
    if (!options_.clock) {
        // The clock is a copyable std::function, so the timer is shared by its copies and lives as
        // long as they do.
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        options_.clock = [started] { return static_cast<std::int64_t>(started->elapsed()); };
    }
    // No seat has a token yet, so this makes each a computer's, except the host's own when the
    // table is not headless.
    for (int seat = 1; seat <= kSeats; ++seat) {
        applyKind(seat);
    }
    connect(&flow_, &RoundFlow::tableChanged, this, &TableHost::sendTables);
    connect(&flow_, &RoundFlow::logCleared, this, [this] {
        // A round is dealt: by everyone's 下一局, or by the host's own 開新棋局 at any time.
        roundOver_ = false;
        for (Seat& s : seats_) {
            s.pressedNext = false;
        }
        log_.clear();
        for (const auto& peer : peers_) {
            if (peer->seat != 0) {
                send(peer.get(), protocol::LogCleared{});
            }
        }
    });
    connect(&flow_, &RoundFlow::lineLogged, this, [this](const QString& name, const QString& move) {
        log_.push_back({name, move});
        for (const auto& peer : peers_) {
            if (peer->seat != 0) {
                send(peer.get(), log_.back());
            }
        }
    });
    connect(&flow_, &RoundFlow::leaderboardRequested, this, &TableHost::roundEnded);
    connect(&flow_, &RoundFlow::decisionAwaited, this, &TableHost::decisionAwaited);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, &TableHost::accept);
    // The ticker drives the time limits once a second, so a limit can take effect up to about a
    // second late. It starts only when listen() succeeds.
    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, &TableHost::checkTimes);
}

TableHost::~TableHost() {
    for (const auto& peer : peers_) {
        // Disconnected first, because abort() can emit disconnected, and its handler would run
        // forget() on a host that is being destroyed.
        peer->socket->disconnect(this);
        peer->socket->abort();
        delete peer->socket;
    }
}

std::int64_t TableHost::now() const {
    return options_.clock();
}

// Returns false with the reason in error_ when TLS, the key or the port fails; the ticker then
// stays off.
bool TableHost::listen(const QHostAddress& address, quint16 port) {
    if (!QSslSocket::supportsSsl()) {
        error_ = QStringLiteral("TLS (OpenSSL) is not available");
        return false;
    }
    const std::optional<TlsIdentity> identity = TlsIdentity::make(QStringLiteral("象棋 table"));
    if (!identity) {
        error_ = QStringLiteral("could not make the table's TLS key");
        return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(identity->certificate);
    tls.setPrivateKey(identity->key);
    // Joiners are not asked for a certificate: the join code in the Hello is what admits them.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    server_.setSslConfiguration(tls);
    server_.setHandshakeTimeout(10000);
    if (!server_.listen(address, port)) {
        error_ = server_.errorString();
        return false;
    }
    ticker_.start();
    return true;
}

quint16 TableHost::port() const {
    return server_.serverPort();
}

// Tells who has a seat from its token and silence, not from its connection: a seat with a token is
// a Person's even while its peer is null, and turns Away once silent is set.
TableHost::Holder TableHost::holder(int seat) const {
    if (!options_.headless && seat == kHumanSeat) {
        return Holder::Host;
    }
    const Seat& s = seats_[static_cast<std::size_t>(seat)];
    if (s.token.isEmpty()) {
        return Holder::Computer;
    }
    // A person whose connection dropped keeps the seat until the silence lasts.
    return s.silent ? Holder::Away : Holder::Person;
}

// Counts live connections, so it can be lower than the number of seats that holder() calls Person:
// a person who just dropped still holds the seat but is not counted.
int TableHost::connectedPeople() const {
    int n = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const Seat& s = seats_[static_cast<std::size_t>(seat)];
        n += s.peer && !s.silent ? 1 : 0;
    }
    return n;
}

// Must be called after each change of a seat's token or silent flag, since RoundFlow learns from
// here who plays the seat. Away maps to Computer, and an unchanged kind is not set again.
void TableHost::applyKind(int seat) {
    RoundFlow::SeatKind kind = RoundFlow::SeatKind::Computer;
    switch (holder(seat)) {
    case Holder::Host:
        kind = RoundFlow::SeatKind::LocalPerson;
        break;
    case Holder::Person:
        kind = RoundFlow::SeatKind::RemotePerson;
        break;
    case Holder::Computer:
    case Holder::Away:
        break;
    }
    if (flow_.seatKind(seat) != kind) {
        flow_.setSeatKind(seat, kind);
    }
}

void TableHost::accept() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* tcp = server_.nextPendingConnection()) {
        auto* socket = qobject_cast<QSslSocket*>(tcp);
        if (!socket || closing_) {
            tcp->abort();
            tcp->deleteLater();
            continue;
        }
        // Small messages go out at once: a move waits for no delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto peer = std::make_unique<Peer>();
        peer->id = ++peerSerial_;
        peer->since = now();
        peer->socket = socket;
        peer->address = socket->peerAddress();
        // The handlers below keep this pointer. It stays good because forget() cuts the signals
        // before reap() frees the peer.
        Peer* p = peer.get();
        peers_.push_back(std::move(peer));
        connect(socket, &QIODevice::readyRead, this, [this, p] { received(p); });
        // A joiner's last words (Leave) can come with the close: read them before forgetting it.
        connect(socket, &QAbstractSocket::disconnected, this, [this, p] {
            received(p);
            forget(p);
        });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, p] {
            received(p);
            forget(p);
        });
        // Bytes that came before readyRead was connected raise no new signal, so they are read
        // here.
        received(p);
    }
}

// Adds what the socket holds to the reader and handles each complete frame in order. A frame split
// over two arrivals waits in the reader until the rest comes.
void TableHost::received(Peer* peer) {
    if (peer->gone) {
        return;
    }
    peer->reader.append(peer->socket->readAll());
    QByteArray payload;
    // Handling a frame can drop the peer or turn it away; frames still buffered after that are
    // ignored.
    while (!peer->gone) {
        switch (peer->reader.next(payload)) {
        case protocol::FrameReader::Status::NeedMore:
            // What arrived while the frames were handled is read too: no second readyRead comes
            // for it.
            if (peer->socket->bytesAvailable() > 0) {
                peer->reader.append(peer->socket->readAll());
                break;
            }
            return;
        case protocol::FrameReader::Status::Oversized:
        case protocol::FrameReader::Status::Empty:
            // The stream cannot be read on from here.
            drop(peer);
            return;
        case protocol::FrameReader::Status::Frame:
            handle(peer, payload);
            break;
        }
    }
}

// Until a peer has a seat, anything but a readable Hello turns it away; once seated, an unreadable
// message is merely refused and counted.
void TableHost::handle(Peer* peer, const QByteArray& payload) {
    const std::optional<protocol::Message> message = protocol::decode(payload);
    if (peer->seat == 0) {
        const auto* hello = message ? std::get_if<protocol::Hello>(&*message) : nullptr;
        if (!hello) {
            turnAway(peer, protocol::RefusedReason::NotHello,
                     QStringLiteral("請先以 Hello 入座。Send Hello first."));
            return;
        }
        this->hello(peer, *hello);
        return;
    }
    if (!message) {
        refuse(peer, protocol::ErrorReason::Malformed);
        return;
    }
    const int seat = peer->seat;
    // Every readable message counts as a sign of life, a Ping too. A malformed one returned above
    // and does not extend the seat's time.
    seats_[static_cast<std::size_t>(seat)].lastHeard = now();
    // A silent seat goes back to its person before the message is acted on, since act() checks the
    // seat's kind.
    if (seats_[static_cast<std::size_t>(seat)].silent) {
        seats_[static_cast<std::size_t>(seat)].silent = false;
        applyKind(seat);
        emit seatsChanged();
    }
    act(peer, *message);
}

// Checks run in order: version, waiting time, code, then seat. A wrong version therefore costs no
// attempt with the limiter, and an address told to wait does not get its code compared.
void TableHost::hello(Peer* peer, const protocol::Hello& hello) {
    if (hello.version != protocol::kVersion) {
        turnAway(
            peer, protocol::RefusedReason::Version,
            QStringLiteral("這張桌子使用網路協定第 %1 版，你的程式是第 %2 版。This table speaks "
                           "version %1 of the protocol, your program version %2.")
                .arg(protocol::kVersion)
                .arg(hello.version));
        return;
    }
    const std::int64_t t = now();
    if (!limiter_.mayTry(peer->address, t)) {
        // Milliseconds are rounded up to whole seconds: 1 ms left gives (1 + 999) / 1000 = 1, and
        // 1001 ms gives 2, so the joiner is never told 0 while time is left.
        turnAway(peer, protocol::RefusedReason::TooSoon,
                 QStringLiteral("請過 %1 秒再試。Try again in %1 s.")
                     .arg((limiter_.waitLeft(peer->address, t) + 999) / 1000));
        return;
    }
    if (!join_code::matches(hello.code, code_)) {
        limiter_.failed(peer->address, t);
        turnAway(peer, protocol::RefusedReason::WrongCode,
                 QStringLiteral("加入碼不對。The join code is wrong."));
        return;
    }
    limiter_.succeeded(peer->address);
    int seat = 0;
    // A free seat's token is empty, so an empty one must not be looked up: it would match a free
    // seat and pass for a rejoin. An unknown token is treated as a new joiner.
    if (!hello.token.isEmpty()) {
        for (int s = 1; s <= kSeats; ++s) {
            if (seats_[static_cast<std::size_t>(s)].token == hello.token) {
                seat = s;
            }
        }
    }
    const bool rejoin = seat != 0;
    if (!rejoin) {
        seat = freeSeat();
    }
    if (seat == 0) {
        turnAway(peer, protocol::RefusedReason::TableFull,
                 QStringLiteral("這張桌子已經坐滿了。The table is full."));
        return;
    }
    Seat& s = seats_[static_cast<std::size_t>(seat)];
    if (s.peer && s.peer != peer) {
        // The old connection of a rejoining person is dead or about to be.
        Peer* old = s.peer;
        // With its seat cleared, the old peer's forget() leaves this Seat alone and does not
        // report it as left.
        old->seat = 0;
        drop(old);
    }
    // Only a new joiner gets a token and may set the name. A rejoin keeps its token, its name and
    // whether it pressed for the next round.
    if (!rejoin) {
        s.token.resize(protocol::kTokenBytes);
        // Filled in 32-bit words, so kTokenBytes must be a multiple of 4 for the whole token to be
        // random.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(s.token.data()),
                                              protocol::kTokenBytes / 4);
        s.pressedNext = false;
        const QString name = hello.name.trimmed();
        if (!name.isEmpty()) {
            state_.players[seat].Name = name.toStdString();
        }
    }
    s.peer = peer;
    s.silent = false;
    s.lastHeard = t;
    peer->seat = seat;
    peer->refusals = 0;
    // The order matters to the joiner: its seat first, then an emptied log, then the lines so far,
    // and the table at the end.
    send(peer, protocol::Welcome{.seat = seat, .token = s.token});
    send(peer, protocol::LogCleared{});
    for (const protocol::Line& line : log_) {
        send(peer, line);
    }
    applyKind(seat);
    emit seatsChanged();
    // The first person to sit down starts the first round. The seat's kind is set before that, so
    // the deal already finds a remote person there.
    if (!dealt_) {
        dealt_ = true;
        flow_.DealRound();
    }
    sendTables();
}

// Returns the lowest seat without a token, or 0 when there is none. The search starts at 2 when
// the host plays, and a seat whose person merely dropped is not free.
int TableHost::freeSeat() const {
    for (int seat = options_.headless ? 1 : 2; seat <= kSeats; ++seat) {
        if (seats_[static_cast<std::size_t>(seat)].token.isEmpty()) {
            return seat;
        }
    }
    return 0;
}

void TableHost::act(Peer* peer, const protocol::Message& message) {
    const int seat = peer->seat;
    Seat& s = seats_[static_cast<std::size_t>(seat)];
    using Decision = RoundFlow::Decision;
    // Turns RoundFlow's verdict into the reply. A move that was made clears the refusals and
    // restarts the idle time; the other verdicts go through refuse() and count towards the limit.
    const auto answer = [&](Decision d) {
        switch (d) {
        case Decision::Done:
            peer->refusals = 0;
            s.awaitedSince = now();
            s.reminded = false;
            return;
        case Decision::NotDue:
            refuse(peer, protocol::ErrorReason::NotDue);
            return;
        case Decision::NotHeld:
            refuse(peer, protocol::ErrorReason::NotHeld);
            return;
        }
    };
    // A seat that the computer plays for the moment (silent) acts again only from its next turn.
    const bool playing = flow_.seatKind(seat) == RoundFlow::SeatKind::RemotePerson;
    if (const auto* choose = std::get_if<protocol::Choose>(&message)) {
        answer(playing ? flow_.chooseFor(seat, choose->take ? RoundFlow::Button::Take
                                                            : RoundFlow::Button::Draw)
                       : Decision::NotDue);
    } else if (const auto* discard = std::get_if<protocol::Discard>(&message)) {
        answer(playing ? flow_.discardFor(seat, discard->slot) : Decision::NotDue);
    } else if (std::holds_alternative<protocol::NextRound>(message)) {
        // A press counts once and only between a round's end and the next deal; a second one is
        // refused.
        if (!roundOver_ || s.pressedNext) {
            refuse(peer, protocol::ErrorReason::NotDue);
            return;
        }
        peer->refusals = 0;
        s.pressedNext = true;
        // The presser's table no longer asks for NextRound, so it goes out before a new round may
        // be dealt.
        sendTables();
        maybeDealNext();
    } else if (const auto* rename = std::get_if<protocol::Rename>(&message)) {
        const QString name = rename->name.trimmed();
        if (name.isEmpty()) {
            refuse(peer, protocol::ErrorReason::Malformed);
            return;
        }
        state_.players[seat].Name = name.toStdString();
        emit seatsChanged();
        sendTables();
    } else if (std::holds_alternative<protocol::Ping>(message)) {
        send(peer, protocol::Pong{});
    } else if (std::holds_alternative<protocol::Leave>(message)) {
        // Leaving gives the token up, so the seat is open to anyone at once, unlike a dropped
        // connection, whose seat waits.
        const int leaving = peer->seat;
        drop(peer);
        free(leaving);
    } else {
        // A host's message, or a second Hello.
        refuse(peer, protocol::ErrorReason::Malformed);
    }
}

// Refusals add up until something is accepted: with a limit of 3, two refusals, a good move and
// two more refusals keep the connection, while three in a row end it.
void TableHost::refuse(Peer* peer, protocol::ErrorReason reason) {
    send(peer, protocol::Error{.reason = reason});
    if (++peer->refusals >= options_.refusalLimit) {
        drop(peer);
    }
}

void TableHost::turnAway(Peer* peer, protocol::RefusedReason reason, const QString& text) {
    send(peer, protocol::Refused{.reason = reason, .text = text});
    // The connection closes once the refusal is written.
    peer->gone = true;
}

// Queues a message and writes nothing itself. It may drop the peer, so callers must be ready to
// find it gone afterwards.
void TableHost::send(Peer* peer, const protocol::Message& message) {
    if (peer->gone) {
        return;
    }
    const QByteArray payload = protocol::encode(message);
    if (sentHook && peer->seat != 0) {
        sentHook(peer->seat, payload);
    }
    // The backlog is the sum of three parts: not yet given to the socket, waiting for encryption,
    // and encrypted but unsent. It is measured before this message is added.
    if (peer->outbox.size() + peer->socket->bytesToWrite() + peer->socket->encryptedBytesToWrite() >
        kMaxUnsent) {
        // It reads nothing: let it go rather than hold its backlog.
        drop(peer);
        return;
    }
    // Qt 6.4's TLS socket can leave a write made inside its own readyRead unsent, with the
    // readyRead after it lost: what the host says is written from the event loop, after the
    // handler that said it has returned.
    peer->outbox.append(protocol::frame(message));
    if (!peer->writePosted) {
        peer->writePosted = true;
        QMetaObject::invokeMethod(
            this, [this, id = peer->id] { writeOut(id); }, Qt::QueuedConnection);
    }
}

void TableHost::writeOut(std::uint64_t id) {
    // Looked up by id, since the peer may have been deleted after this call was queued. Ids count
    // up and are not given out again, so a newer peer cannot be mistaken for it.
    const auto it =
        std::find_if(peers_.begin(), peers_.end(), [id](const auto& p) { return p->id == id; });
    if (it == peers_.end() || (*it)->forgotten) {
        return;
    }
    Peer* peer = it->get();
    // Cleared before the write, so that an answer produced during the flush posts a call of its
    // own.
    peer->writePosted = false;
    if (peer->socket->state() != QAbstractSocket::ConnectedState || peer->outbox.isEmpty()) {
        peer->outbox.clear();
        return;
    }
    // Taken first: the flush can hand out what was read, and what that answers goes into a
    // fresh outbox.
    peer->socket->write(std::exchange(peer->outbox, {}));
    // Out of any handler of the socket, push it through TLS at once: the socket's own deferred
    // flush was seen not to come.
    peer->socket->flush();
    if (peer->gone) {
        // Closes only after pending data is written, so a Refused or Goodbye still goes out.
        peer->socket->disconnectFromHost();
    }
}

// Cuts a connection at once and discards what is unsent. The signals are disconnected first, or
// abort() would come back through the disconnected handler.
void TableHost::drop(Peer* peer) {
    if (peer->forgotten) {
        return;
    }
    peer->gone = true;
    peer->socket->disconnect(this);
    peer->socket->abort();
    forget(peer);
}

// Does the bookkeeping for a closed connection, once per peer. The seat keeps its token, which is
// what a rejoin is matched against.
void TableHost::forget(Peer* peer) {
    if (peer->forgotten) {
        return;
    }
    peer->gone = true;
    peer->forgotten = true;
    peer->socket->disconnect(this);
    // The peer may be in the middle of its own readyRead, or of a loop over the peers: it leaves
    // the list from the event loop.
    if (!reapPosted_) {
        reapPosted_ = true;
        QMetaObject::invokeMethod(this, &TableHost::reap, Qt::QueuedConnection);
    }
    const int seat = peer->seat;
    if (seat != 0) {
        Seat& s = seats_[static_cast<std::size_t>(seat)];
        if (s.peer == peer) {
            // The seat waits for its person to come back; the computer takes it once the
            // silence lasts.
            s.peer = nullptr;
            emit seatsChanged();
        }
    }
    // The one who left may have been the last whose press was awaited.
    maybeDealNext();
}

// Frees forgotten peers, called from the event loop when no handler of theirs is running. After
// endTable() it also reports the table closed once the last peer is gone.
void TableHost::reap() {
    reapPosted_ = false;
    for (auto it = peers_.begin(); it != peers_.end();) {
        if ((*it)->forgotten) {
            (*it)->socket->deleteLater();
            it = peers_.erase(it);
        } else {
            ++it;
        }
    }
    if (closing_ && peers_.empty()) {
        emit closed();
    }
}

int TableHost::connections() const {
    return static_cast<int>(
        std::count_if(peers_.begin(), peers_.end(), [](const auto& p) { return !p->forgotten; }));
}

void TableHost::free(int seat) {
    Seat& s = seats_[static_cast<std::size_t>(seat)];
    // Emptying the token is what frees the seat. The player's name and scores live in state_ and
    // stay.
    s = Seat{};
    applyKind(seat);
    emit seatsChanged();
    maybeDealNext();
}

void TableHost::checkTimes() {
    const std::int64_t t = now();
    // A connection that has not said Hello within the silence limit is let go.
    for (const auto& peer : peers_) {
        // Counted from the accept, so sending bytes without a valid Hello gains no time.
        if (peer->seat == 0 && !peer->gone && t - peer->since >= options_.silentLimit.count()) {
            drop(peer.get());
        }
    }
    for (int seat = 1; seat <= kSeats; ++seat) {
        Seat& s = seats_[static_cast<std::size_t>(seat)];
        if (s.token.isEmpty()) {
            continue;
        }
        if (!s.silent && t - s.lastHeard >= options_.silentLimit.count()) {
            // Dropped or cut off: the computer plays the seat from its next decision on.
            s.silent = true;
            applyKind(seat);
            emit seatsChanged();
            continue;
        }
        // Idle time concerns only the seat whose decision is awaited, and only while a remote
        // person plays it.
        if (s.silent || flow_.awaitedSeat() != seat ||
            flow_.seatKind(seat) != RoundFlow::SeatKind::RemotePerson) {
            continue;
        }
        const std::int64_t idle = t - s.awaitedSince;
        // With a reminder at 30 s and a limit of 60 s, say, one Reminder goes out at 30 s and the
        // computer makes the decision at 60 s. The seat stays the person's, unlike after silence.
        if (idle >= options_.idleLimit.count()) {
            flow_.playAwaitedByComputer();
        } else if (idle >= options_.idleReminder.count() && !s.reminded && s.peer) {
            s.reminded = true;
            send(s.peer, protocol::Reminder{});
        }
    }
    // A round's end waits for no one gone silent before pressing 下一局.
    maybeDealNext();
    sendTables();
}

// Each new decision starts its own idle time and may be reminded of once.
void TableHost::decisionAwaited(int seat) {
    Seat& s = seats_[static_cast<std::size_t>(seat)];
    s.awaitedSince = now();
    s.reminded = false;
}

void TableHost::roundEnded() {
    // A repeated request within the same round must not wipe the presses already made.
    if (roundOver_) {
        return;
    }
    roundOver_ = true;
    for (Seat& s : seats_) {
        s.pressedNext = false;
    }
    sendTables();
}

// Deals once everyone present has pressed; it is called wherever a press or a departure may have
// settled that. With the host and two joiners, one of them dropped, two presses are enough.
void TableHost::maybeDealNext() {
    if (!roundOver_ || closing_) {
        return;
    }
    int people = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const Seat& s = seats_[static_cast<std::size_t>(seat)];
        if (holder(seat) == Holder::Host || (s.peer && !s.silent)) {
            ++people;
            if (!s.pressedNext) {
                return;
            }
        }
    }
    if (people == 0) {
        // An empty table waits for someone.
        return;
    }
    // The round-over flag and the presses are not reset here but in the logCleared handler, which
    // serves each way of dealing.
    state_.NextRoundPending = false;
    flow_.DealRound();
}

void TableHost::pressNextAtHost() {
    Seat& s = seats_[static_cast<std::size_t>(kHumanSeat)];
    if (options_.headless || !roundOver_ || s.pressedNext) {
        return;
    }
    s.pressedNext = true;
    sendTables();
    maybeDealNext();
}

bool TableHost::waitingForOthers() const {
    return !options_.headless && roundOver_ &&
           seats_[static_cast<std::size_t>(kHumanSeat)].pressedNext;
}

void TableHost::endTable(const QString& sentence) {
    // Set first, so that departures from here on deal no new round and late connections are
    // aborted.
    closing_ = true;
    server_.close();
    ticker_.stop();
    for (const auto& peer : peers_) {
        send(peer.get(), protocol::Goodbye{.text = sentence});
        peer->gone = true;
    }
    // With connections still open, closed() comes from reap() instead, after the goodbyes are
    // written and the peers are gone.
    if (connections() == 0) {
        emit closed();
    }
}

// Cheap to call after any change: each seat's view is encoded and compared, and only a different
// one is sent. A new peer has no last table, so it gets one.
void TableHost::sendTables() {
    for (const auto& peer : peers_) {
        if (peer->seat == 0 || peer->gone) {
            continue;
        }
        protocol::Table table = tableFor(peer->seat);
        QByteArray encoded = protocol::encode(table);
        if (encoded == peer->lastTable) {
            continue;
        }
        peer->lastTable = std::move(encoded);
        send(peer.get(), table);
    }
}

// Builds the table as one seat may see it: other hands are given by their count alone until the
// round reveals them.
protocol::Table TableHost::tableFor(int seat) const {
    const TableContents& contents = flow_.contents();
    protocol::Table t;
    t.yourSeat = seat;
    t.turnSeat = flow_.awaitedSeat() != 0 ? flow_.awaitedSeat() : flow_.turnSeat();
    // A finished round comes first: until this seat has pressed, that is what is due, whatever
    // RoundFlow awaits.
    if (roundOver_ && !seats_[static_cast<std::size_t>(seat)].pressedNext) {
        t.due = protocol::Due::NextRound;
    } else if (flow_.awaitedSeat() == seat &&
               flow_.seatKind(seat) == RoundFlow::SeatKind::RemotePerson) {
        t.due = flow_.awaited() == RoundFlow::Awaited::Discard ? protocol::Due::Discard
                                                               : protocol::Due::DrawOrTake;
        t.takeAllowed = flow_.awaited() == RoundFlow::Awaited::DrawOrTake && flow_.takeAllowed();
    }
    t.revealed = contents.revealed;
    t.roundOver = roundOver_;
    t.winner = contents.winner;
    for (int i = 1; i <= kSeats; ++i) {
        const PlayerRecord& p = state_.players[i];
        // Players are numbered from 1 but the message's seats from 0, so player 1 goes to index 0.
        protocol::SeatInfo& v = t.seats[static_cast<std::size_t>(i - 1)];
        v.name = fromUtf8(p.Name);
        v.selfDrawn = p.SelfDrawnCount;
        v.wins = p.WinCount;
        v.dealIns = p.DealInCount;
        v.score = p.Score;
        switch (holder(i)) {
        case Holder::Computer:
            v.kind = protocol::SeatKind::Computer;
            break;
        case Holder::Host:
        case Holder::Person:
            v.kind = protocol::SeatKind::Person;
            break;
        case Holder::Away:
            v.kind = protocol::SeatKind::Away;
            break;
        }
        // Once revealed, only the winner holds five; before that, it is whoever has the fifth
        // piece showing.
        const bool five = contents.revealed ? contents.winner == i
                                            : contents.fifthShown[static_cast<std::size_t>(i)];
        v.held = five ? 5 : 4;
        if (i == seat || contents.revealed) {
            for (int slot = 0; slot < v.held; ++slot) {
                const PieceCode piece = p.Hand[static_cast<std::size_t>(slot)];
                // Empty slots are skipped, so the list can be shorter than the held count.
                if (isPiece(piece)) {
                    v.shown.push_back(piece);
                }
            }
        }
    }
    for (const TableContents::Discard& d : contents.discards) {
        t.discards.push_back({.seat = d.seat,
                              .piece = d.piece,
                              .x = static_cast<std::int16_t>(d.cell.x()),
                              .y = static_cast<std::int16_t>(d.cell.y())});
    }
    for (const TableContents::Result& r : contents.results) {
        t.results.push_back({.banner = static_cast<int>(r.banner), .seat = r.seat});
    }
    return t;
}
