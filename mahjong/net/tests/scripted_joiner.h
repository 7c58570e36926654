#pragma once

#include "common/random_stream.h"
#include "mahjong/net/protocol.h"
#include "mahjong/net/table_client.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// A joiner that speaks the protocol and plays legal moves: whenever the host awaits something of
// its seat it draws or takes, discards one of the pieces it holds or presses 下一局, at once or
// (with `randomMoments`) after a random few milliseconds. It keeps what it was sent.
class ScriptedJoiner {
public:
    explicit ScriptedJoiner(std::uint64_t seed, bool randomMoments = false)
        : random_(seed), randomMoments_(randomMoments) {
        QObject::connect(&client, &TableClient::received, &client,
                         [this](const protocol::Message& m) { receive(m); });
        QObject::connect(&client, &TableClient::ended, &client, [this](const QString& why) {
            ended = true;
            endedWhy = why;
        });
    }

    void join(quint16 port, const QString& code, const QString& name,
              const QByteArray& token = {}) {
        ended = false;
        endedWhy.clear();
        refused.reset();
        awaitingReply_ = false;
        client.join(QStringLiteral("127.0.0.1"), port, code, name, token);
    }

    // The moves of the current round, as the log shows them ("name：move").
    QStringList log;
    std::optional<protocol::Table> table;
    std::optional<protocol::Refused> refused;
    QList<protocol::ErrorReason> errors;
    int pongs = 0;
    int reminders = 0;
    int tablesReceived = 0;
    int roundsEnded = 0; // 下一局 pressed
    QString goodbye;
    bool ended = false;
    QString endedWhy;
    // Acts on what is due; off, the joiner only watches (a person who does not act).
    bool play = true;
    // Told of every move the joiner sends, just before it goes (measurements).
    std::function<void(const protocol::Message&)> onMove;

    TableClient client;

private:
    void receive(const protocol::Message& m) {
        if (const auto* t = std::get_if<protocol::Table>(&m)) {
            table = *t;
            ++tablesReceived;
            if (t->due == protocol::Due::Nothing) {
                awaitingReply_ = false;
            }
            maybeAct();
        } else if (std::holds_alternative<protocol::LogCleared>(m)) {
            log.clear();
        } else if (const auto* line = std::get_if<protocol::Line>(&m)) {
            log.append(line->name + QStringLiteral("：") + line->move);
        } else if (const auto* e = std::get_if<protocol::Error>(&m)) {
            errors.append(e->reason);
            awaitingReply_ = false;
        } else if (const auto* r = std::get_if<protocol::Refused>(&m)) {
            refused = *r;
        } else if (std::holds_alternative<protocol::Pong>(m)) {
            ++pongs;
        } else if (std::holds_alternative<protocol::Reminder>(m)) {
            ++reminders;
        } else if (const auto* g = std::get_if<protocol::Goodbye>(&m)) {
            goodbye = g->text;
        }
    }

    void maybeAct() {
        if (!play || awaitingReply_ || scheduled_ || !table ||
            table->due == protocol::Due::Nothing) {
            return;
        }
        if (randomMoments_ && random_.pick(2) == 1) {
            scheduled_ = true;
            QTimer::singleShot(random_.pick(5), &client, [this] {
                scheduled_ = false;
                act();
            });
        } else {
            act();
        }
    }

    // Answers the latest table, once: the host's next table says what came of it.
    void act() {
        if (!table || !play || ended) {
            return;
        }
        const protocol::Table& t = *table;
        awaitingReply_ = t.due != protocol::Due::Nothing;
        const auto move = [this](const protocol::Message& m) {
            if (onMove) {
                onMove(m);
            }
            client.send(m);
        };
        switch (t.due) {
        case protocol::Due::Nothing:
            return;
        case protocol::Due::DrawOrTake:
            move(protocol::Choose{.take = t.takeAllowed && random_.pick(3) == 1});
            return;
        case protocol::Due::Discard: {
            const int held = t.seats[static_cast<std::size_t>(t.yourSeat - 1)].held;
            move(protocol::Discard{.slot = random_.pick(held)});
            return;
        }
        case protocol::Due::NextRound:
            ++roundsEnded;
            move(protocol::NextRound{});
            return;
        }
    }

    RandomStream random_;
    bool randomMoments_;
    bool awaitingReply_ = false;
    bool scheduled_ = false;
};
