#pragma once

#include "mahjong/net/quick_pacer.h"
#include "mahjong/net/table_host.h"
#include "mahjong/state/game_state.h"
#include "mahjong/table/round_flow.h"
#include "mahjong/table/table_surface.h"

#include <QHostAddress>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

// A real host listening on loopback, playing at full speed, with a clock the test moves. It runs
// on a thread of its own, as a host runs apart from its joiners: with the host's TLS sockets and
// the joiners' in one event loop, Qt 6.4 was seen to lose a joiner's message now and then. The
// test reaches the host's objects only through on(), which runs on the host's thread and waits.
class HostTable {
public:
    // Runs `f` on the host's thread and hands back its result.
    template <typename F> auto on(F&& f) {
        using Result = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(context_, std::forward<F>(f), Qt::BlockingQueuedConnection);
        } else {
            std::optional<Result> result;
            QMetaObject::invokeMethod(
                context_, [&] { result.emplace(f()); }, Qt::BlockingQueuedConnection);
            return std::move(*result);
        }
    }

    explicit HostTable(std::uint64_t seed, TableHost::Options options = {}) {
        context_ = new QObject;
        context_->moveToThread(&thread_);
        thread_.start();
        on([&] {
            state = std::make_unique<GameState>(RandomStream(seed));
            surface = std::make_unique<TableSurface>();
            flow = std::make_unique<RoundFlow>(*state, *surface, std::make_unique<QuickPacer>());
            options.clock = [this] { return clockMs.load(); };
            host = std::make_unique<TableHost>(*state, *flow, options);
            QObject::connect(flow.get(), &RoundFlow::logCleared, flow.get(),
                             [this] { log.clear(); });
            QObject::connect(flow.get(), &RoundFlow::lineLogged, flow.get(),
                             [this](const QString& name, const QString& move) {
                                 log.append(name + QStringLiteral("：") + move);
                             });
            listening = host->listen(QHostAddress::LocalHost, 0);
            port = host->port();
            code = host->code();
            error = host->errorString();
        });
    }

    ~HostTable() {
        on([this] {
            host.reset();
            flow.reset();
            surface.reset();
            state.reset();
        });
        thread_.quit();
        thread_.wait();
        delete context_;
    }

    int scoreSum() {
        return on([this] {
            int sum = 0;
            for (int seat = 1; seat <= kSeats; ++seat) {
                sum += state->players[seat].Score;
            }
            return sum;
        });
    }

    // Every piece is in a hand (the fifth while its seat shows five, or the winner's), face up in
    // the discard area, on offer between a discard and its painting, or still in the wall: 32 in
    // all, each kind as often as the set holds it.
    bool piecesConserved() {
        return on([this] { return piecesConservedHere(); });
    }
    // The same, on the host's thread (from a hook).
    bool piecesConservedHere() const {
        std::array<int, 15> count{};
        const TableContents& contents = flow->contents();
        for (int seat = 1; seat <= kSeats; ++seat) {
            const bool five = contents.revealed ? contents.winner == seat
                                                : contents.fifthShown[std::size_t(seat)];
            for (int slot = 0; slot < (five ? 5 : 4); ++slot) {
                const PieceCode p = state->players[seat].Hand[std::size_t(slot)];
                if (isPiece(p)) {
                    ++count[std::size_t(p)];
                }
            }
        }
        for (const TableContents::Discard& d : contents.discards) {
            ++count[std::size_t(d.piece)];
        }
        // Between a discard's choice and its painting the piece is only on offer.
        if (flow->phase() == RoundFlow::Phase::ComputerDiscarded) {
            ++count[std::size_t(state->Wall.Now)];
        }
        // The piece at position 32 is never handed out: an empty wall still holds it.
        const int next = std::min<int>(state->Wall.pChess, Chess::kPositions);
        for (int position = next; position <= Chess::kPositions; ++position) {
            ++count[std::size_t(state->Wall.at(position))];
        }
        return count == kPiecesInSet;
    }

    // The host waits for a person: a decision of a seat, or 下一局 at a round's end.
    bool waitsForPeople() {
        return on([this] {
            return flow->phase() == RoundFlow::Phase::Idle &&
                   (flow->awaitedSeat() != 0 || state->NextRoundPending);
        });
    }
    int awaitedSeat() {
        return on([this] { return flow->awaitedSeat(); });
    }
    TableHost::Holder holder(int seat) {
        return on([this, seat] { return host->holder(seat); });
    }
    int connections() {
        return on([this] { return host->connections(); });
    }
    QStringList hostLog() {
        return on([this] { return log; });
    }

    std::atomic<std::int64_t> clockMs{0};
    quint16 port = 0;
    QString code;
    QString error;
    bool listening = false;

    // Owned and used on the host's thread.
    std::unique_ptr<GameState> state;
    std::unique_ptr<TableSurface> surface;
    std::unique_ptr<RoundFlow> flow;
    std::unique_ptr<TableHost> host;
    QStringList log;

private:
    QThread thread_;
    QObject* context_ = nullptr;
};
