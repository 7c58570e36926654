// The strength of the computer levels, measured by duplicate rounds: every deal's wall is played
// four times, the tested level in seat 1, 2, 3 and 4 in turn and the opponents' level in the
// other three, so the luck of the deal cancels out of the comparison. Prints, per level and
// opponent, the mean points a round with its 95 % interval, the rates of winning, self-drawn
// wins, dealing in and drawn rounds, moves that broke the rules, and the time of a decision.
//
//   strength [--rounds N] [--seed S] [--threads T] [--json]
//
// N counts the rounds the tested level plays (four per deal); the interval is taken over the
// deals, whose four rounds are not independent.
#include "mahjong/bench/round_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The round count is rounded up to whole deals and the thread count is capped at the number of
// deals, both in measure.
struct Options {
    long rounds = 40000;
    std::uint64_t seed = 1;
    int threads = 1;
    bool json = false;
};

struct Pairing {
    ComputerLevel level;
    ComputerLevel against;
};

// Normal against itself is the control: its four rotations have the same levels, wall and stream
// seed, and differ only in the seat that is credited. Each decided deal then gives one win in four
// rounds, so 20 % drawn rounds would go with a 20 % win rate.
constexpr std::array<Pairing, 4> kPairings = {{
    {ComputerLevel::Normal, ComputerLevel::Normal},
    {ComputerLevel::Advanced, ComputerLevel::Normal},
    {ComputerLevel::Expert, ComputerLevel::Normal},
    {ComputerLevel::Expert, ComputerLevel::Advanced},
}};

// What one pairing's rounds add up to.
struct Tally {
    long rounds = 0;
    long points = 0;
    long wins = 0;
    long selfDrawn = 0;
    long dealtIn = 0;
    long drawn = 0;
    long illegal = 0;
    // Points of the tested level by the seat it sat in, indexed by seat - 1.
    std::array<long, kSeats> seatPoints{};
    // Sized for all deals in each worker's tally, but filled only for the worker's own range.
    std::vector<double> dealMeans; // indexed by deal
    std::vector<std::chrono::nanoseconds> times;

    // Leaves dealMeans out, since measure copies each worker's range by deal index. The times are
    // simply appended: their order does not matter to the quantiles.
    void add(const Tally& o) {
        rounds += o.rounds;
        points += o.points;
        wins += o.wins;
        selfDrawn += o.selfDrawn;
        dealtIn += o.dealtIn;
        drawn += o.drawn;
        illegal += o.illegal;
        for (std::size_t s = 0; s < seatPoints.size(); ++s) {
            seatPoints[s] += o.seatPoints[s];
        }
        times.insert(times.end(), o.times.begin(), o.times.end());
    }
};

// Unsigned arithmetic wraps, and each step can be reversed, so two different values of b never
// give the same result for one a.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    // splitmix64 of the pair: neighbouring deals get unrelated streams.
    std::uint64_t z = a * 0x9E3779B97F4A7C15ULL + b + 0x632BE59BD9B4E019ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The wall's stream uses the even number 2 * deal and the decisions' stream the odd one after it:
// deal 3 uses 6 and 7, deal 4 uses 8 and 9. Wall positions count from 1, the returned array from
// 0.
std::array<PieceCode, Chess::kPositions> dealWall(std::uint64_t seed, long deal) {
    RandomStream random(mix(seed, static_cast<std::uint64_t>(deal) * 2));
    Chess wall;
    wall.RndChess(random);
    std::array<PieceCode, Chess::kPositions> order{};
    for (int p = 1; p <= Chess::kPositions; ++p) {
        order[static_cast<std::size_t>(p - 1)] = wall.at(p);
    }
    return order;
}

// Plays the deals from `from` up to but not including `to`. A worker writes only to its own tally,
// so no lock is needed.
void playDeals(const Pairing& pairing, std::uint64_t seed, long from, long to, Tally& tally) {
    for (long deal = from; deal < to; ++deal) {
        const auto order = dealWall(seed, deal);
        long dealPoints = 0;
        for (int tested = 1; tested <= kSeats; ++tested) {
            // Every rotation starts the decisions' stream alike.
            GameState state(RandomStream(mix(seed, static_cast<std::uint64_t>(deal) * 2 + 1)));
            // Must come before play, which deals the hands. A new state for each rotation also
            // keeps scores and stream position from carrying over.
            state.Wall.stackNextShuffle(order);
            std::array<ComputerLevel, kSeats> levels;
            levels.fill(pairing.against);
            levels[static_cast<std::size_t>(tested - 1)] = pairing.level;
            std::array<bool, kSeats> timed{};
            timed[static_cast<std::size_t>(tested - 1)] = true;
            RoundModel model(state);
            const RoundModel::Result r = model.play(levels, timed, &tally.times);
            const int points = r.points[static_cast<std::size_t>(tested - 1)];
            ++tally.rounds;
            tally.points += points;
            dealPoints += points;
            tally.seatPoints[static_cast<std::size_t>(tested - 1)] += points;
            // Each comparison adds 0 or 1. A drawn round has winner 0, which matches no tested
            // seat, and discarder 0 does the same below for rounds without a win on a discard.
            tally.wins += r.winner == tested;
            tally.selfDrawn += r.winner == tested && r.end == RoundModel::End::SelfDrawn;
            tally.dealtIn += r.discarder == tested;
            tally.drawn += r.end == RoundModel::End::Drawn;
            tally.illegal += r.illegalMoves;
        }
        // One value per deal is what the interval is built on: rotations worth 8, 0, -8 and 4
        // points give 1.0.
        tally.dealMeans[static_cast<std::size_t>(deal)] = static_cast<double>(dealPoints) / kSeats;
    }
}

// Rates are fractions from 0 to 1, and ci95 is the half-width of the interval.
struct Figures {
    Pairing pairing;
    long rounds;
    double pointsPerRound;
    double ci95;
    double winRate;
    double selfDrawnRate;
    double dealInRate;
    double drawnRate;
    long illegal;
    double msMedian;
    double msP99;
    std::array<double, kSeats> seatPoints;
};

// Reorders `times`, which does no harm to a later call for another quantile. Without samples the
// result is 0.
double quantileMs(std::vector<std::chrono::nanoseconds>& times, double q) {
    if (times.empty()) {
        return 0;
    }
    // Rounds down to an existing sample: with 200 times and q = 0.99, 197.01 becomes index 197,
    // the 198th smallest.
    const auto k = static_cast<std::size_t>(q * static_cast<double>(times.size() - 1));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(k), times.end());
    return static_cast<double>(times[k].count()) / 1e6;
}

Figures measure(const Pairing& pairing, const Options& o) {
    // Rounds up to whole deals, so 10 requested rounds become 3 deals and 12 rounds.
    const long deals = std::max(1L, (o.rounds + kSeats - 1) / kSeats);
    const int threads = static_cast<int>(std::clamp<long>(o.threads, 1, deals));
    std::vector<Tally> parts(static_cast<std::size_t>(threads));
    std::vector<double> dealMeans(static_cast<std::size_t>(deals));
    {
        // The jthreads join when this block ends, so the tallies are complete before they are read
        // below.
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            // Neighbouring ranges share their bound, so each deal is played exactly once: 10 deals
            // on 4 threads split into 0-1, 2-4, 5-6 and 7-9.
            const long from = deals * t / threads;
            const long to = deals * (t + 1) / threads;
            Tally& part = parts[static_cast<std::size_t>(t)];
            part.dealMeans.assign(static_cast<std::size_t>(deals), 0.0);
            // The bounds are captured by value because they end with the iteration; `part` refers
            // to an element of `parts`, which is never resized.
            workers.emplace_back([&, from, to] { playDeals(pairing, o.seed, from, to, part); });
        }
    }
    Tally all;
    all.dealMeans.assign(static_cast<std::size_t>(deals), 0.0);
    for (int t = 0; t < threads; ++t) {
        const Tally& part = parts[static_cast<std::size_t>(t)];
        all.add(part);
        // Repeats the workers' split, so both formulas must change together. Storing by deal index
        // keeps the summing order below the same for any thread count.
        for (long d = deals * t / threads; d < deals * (t + 1) / threads; ++d) {
            dealMeans[static_cast<std::size_t>(d)] = part.dealMeans[static_cast<std::size_t>(d)];
        }
    }
    double mean = 0;
    for (double m : dealMeans) {
        mean += m;
    }
    mean /= static_cast<double>(deals);
    double var = 0;
    for (double m : dealMeans) {
        var += (m - mean) * (m - mean);
    }
    // Sample variance of the deal means. A single deal has no spread to measure, so its interval
    // is printed as 0.
    var = deals > 1 ? var / static_cast<double>(deals - 1) : 0.0;
    const auto rounds = static_cast<double>(all.rounds);
    Figures f{};
    f.pairing = pairing;
    f.rounds = all.rounds;
    f.pointsPerRound = static_cast<double>(all.points) / rounds;
    // Normal approximation for the mean over deals: a variance of 4 over 10000 deals gives 1.96 *
    // 0.02 = 0.0392.
    f.ci95 = 1.96 * std::sqrt(var / static_cast<double>(deals));
    f.winRate = static_cast<double>(all.wins) / rounds;
    f.selfDrawnRate = static_cast<double>(all.selfDrawn) / rounds;
    f.dealInRate = static_cast<double>(all.dealtIn) / rounds;
    f.drawnRate = static_cast<double>(all.drawn) / rounds;
    f.illegal = all.illegal;
    f.msMedian = quantileMs(all.times, 0.5);
    f.msP99 = quantileMs(all.times, 0.99);
    for (std::size_t s = 0; s < f.seatPoints.size(); ++s) {
        // Divided by deals, not rounds, because the tested level sits in each seat once per deal.
        // The average of the four figures is pointsPerRound.
        f.seatPoints[s] = static_cast<double>(all.seatPoints[s]) / static_cast<double>(deals);
    }
    return f;
}

// Makes a std::string so that c_str() can feed printf's %s; the temporary lives until the printf
// call is done.
std::string name(ComputerLevel level) {
    return std::string(levelName(level));
}

void printTable(const std::vector<Figures>& all) {
    std::printf("| Level | against | rounds | points/round (95 %% CI) | seat 1 | seat 2 | seat 3 | "
                "seat 4 | win | self-drawn | deal-in | drawn | illegal | decision median / "
                "p99 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Figures& f : all) {
        std::printf("| %s | %s | %ld | %+.2f ± %.2f | %+.2f | %+.2f | %+.2f | %+.2f | %.1f %% | "
                    "%.1f %% | %.1f %% | %.1f %% | %ld | %.3f / %.3f ms |\n",
                    name(f.pairing.level).c_str(), name(f.pairing.against).c_str(), f.rounds,
                    f.pointsPerRound, f.ci95, f.seatPoints[0], f.seatPoints[1], f.seatPoints[2],
                    f.seatPoints[3], 100 * f.winRate, 100 * f.selfDrawnRate, 100 * f.dealInRate,
                    100 * f.drawnRate, f.illegal, f.msMedian, f.msP99);
    }
}

// Unlike the table, this keeps rates as fractions and leaves out the points by seat.
void printJson(const std::vector<Figures>& all) {
    std::printf("[\n");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Figures& f = all[i];
        std::printf("  {\"level\": \"%s\", \"against\": \"%s\", \"rounds\": %ld, "
                    "\"points_per_round\": %.4f, \"ci95\": %.4f, \"win_rate\": %.4f, "
                    "\"self_drawn_rate\": %.4f, \"deal_in_rate\": %.4f, \"drawn_rate\": %.4f, "
                    "\"illegal_moves\": %ld, \"decision_ms_median\": %.4f, "
                    "\"decision_ms_p99\": %.4f}%s\n",
                    name(f.pairing.level).c_str(), name(f.pairing.against).c_str(), f.rounds,
                    f.pointsPerRound, f.ci95, f.winRate, f.selfDrawnRate, f.dealInRate, f.drawnRate,
                    f.illegal, f.msMedian, f.msP99, i + 1 < all.size() ? "," : "");
    }
    std::printf("]\n");
}

// Accepts only text that is a number to its last character: "12x", an empty text and a value too
// large for T all fail.
template <typename T> bool parse(std::string_view text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

int usage() {
    std::fprintf(stderr, "usage: strength [--rounds N] [--seed S] [--threads T] [--json]\n");
    return 2;
}

} // namespace

// An option that lacks its value matches no branch and ends in the usage message, as an unknown
// one does.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--rounds" && hasValue) {
            if (!parse(argv[++i], o.rounds) || o.rounds < 1) {
                return usage();
            }
        } else if (arg == "--seed" && hasValue) {
            if (!parse(argv[++i], o.seed)) {
                return usage();
            }
        } else if (arg == "--threads" && hasValue) {
            if (!parse(argv[++i], o.threads) || o.threads < 1) {
                return usage();
            }
        } else {
            return usage();
        }
    }
    std::vector<Figures> all;
    for (const Pairing& p : kPairings) {
        // Pairings run one after another with the same seed, so all of them meet the same walls.
        all.push_back(measure(p, o));
    }
    if (o.json) {
        printJson(all);
    } else {
        printTable(all);
    }
    return 0;
}
