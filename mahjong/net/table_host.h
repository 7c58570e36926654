#pragma once

#include "mahjong/net/join_code.h"
#include "mahjong/net/protocol.h"
#include "mahjong/net/tls_identity.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/round_flow.h"

#include <QHostAddress>
#include <QObject>
#include <QSslServer>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSslSocket;

// A table others join over the network. The host alone holds the wall and every hand: it runs
// the round flow, lets a joiner's seat be played by that person, checks every message against
// what the round awaits of that seat, and sends each seat only what the seat may see. Seats
// nobody holds are the computer's.
class TableHost : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Nobody sits at the host itself: joiners take seats 1 to 4. Otherwise seat 1 is the
        // host's own person and joiners take seats 2 to 4.
        bool headless = true;
        // Empty: a fresh code from the system's random source.
        QString code;
        // Milliseconds of a steady clock; tests give their own and call checkTimes().
        std::function<std::int64_t()> clock;
        // A seat heard nothing from for this long is played by the computer until it is heard
        // again (a rejoin gives it back at the next turn boundary).
        std::chrono::milliseconds silentLimit{10000};
        // A person who has not made an awaited decision is reminded, then the computer plays
        // that turn for them.
        std::chrono::milliseconds idleReminder{60000};
        std::chrono::milliseconds idleLimit{120000};
        // Refused messages in a row after which a joiner is dropped.
        int refusalLimit = 8;
    };

    TableHost(GameState& state, RoundFlow& flow, Options options, QObject* parent = nullptr);
    ~TableHost() override;

    // Listens on `port` (0: any free one). False, with errorString(), when TLS is missing or the
    // port cannot be had.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString code() const { return code_; }
    QString errorString() const { return error_; }

    // Tells every joiner `sentence` and closes the table; the round flow stays with the host.
    void endTable(const QString& sentence);

    // The host's own person pressed 下一局: the next round is dealt once every connected person
    // has pressed it too. Dealing at once (開新棋局) is the round flow's DealRound().
    void pressNextAtHost();
    // The host's own person has pressed 下一局 and others have not yet.
    bool waitingForOthers() const;

    // The host changed seats' names: every joiner's table shows them.
    void namesChanged() { sendTables(); }

    // The deadlines of silent and idle seats; a timer calls it every second.
    void checkTimes();

    // Who plays seat 1 to 4 now.
    enum class Holder { Computer, Host, Person, Away };
    Holder holder(int seat) const;
    // Seats whose person is connected and heard lately.
    int connectedPeople() const;
    int connections() const;

    // Every payload sent to a seat, before encryption, with the state it was made from.
    std::function<void(int seat, const QByteArray& payload)> sentHook;

    // What `seat` may see of the table now.
    protocol::Table tableFor(int seat) const;

signals:
    // A seat was taken, left, went silent or came back.
    void seatsChanged();
    // Every joiner has left after endTable().
    void closed();

private:
    struct Peer;
    struct Seat {
        Peer* peer = nullptr;
        QByteArray token; // empty: nobody holds the seat
        bool pressedNext = false;
        bool silent = false;
        std::int64_t lastHeard = 0;
        std::int64_t awaitedSince = 0;
        bool reminded = false;
    };

    std::int64_t now() const;
    void accept();
    void received(Peer* peer);
    void handle(Peer* peer, const QByteArray& payload);
    void hello(Peer* peer, const protocol::Hello& hello);
    void act(Peer* peer, const protocol::Message& message);
    void refuse(Peer* peer, protocol::ErrorReason reason);
    void turnAway(Peer* peer, protocol::RefusedReason reason, const QString& text);
    void send(Peer* peer, const protocol::Message& message);
    void writeOut(std::uint64_t id);
    void drop(Peer* peer);
    void forget(Peer* peer);
    void reap();
    void free(int seat);
    void sendTables();
    void roundEnded();
    void maybeDealNext();
    void decisionAwaited(int seat);
    void applyKind(int seat);
    int freeSeat() const;

    GameState& state_;
    RoundFlow& flow_;
    Options options_;
    QString code_;
    QString error_;
    QSslServer server_;
    QTimer ticker_;
    AttemptLimiter limiter_;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::uint64_t peerSerial_ = 0;
    bool reapPosted_ = false;
    std::array<Seat, kSeats + 1> seats_{}; // index 1 to 4
    std::vector<protocol::Line> log_;
    bool dealt_ = false;
    bool roundOver_ = false;
    bool closing_ = false;
};
