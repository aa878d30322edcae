// Fuzzes one game's referee of the server library, the game named at build time (KAVO_REFEREE_GAME), with a
// seated action stream: the first bytes set the seats, which of them are computers and the random seed;
// then each step is a computer seat's own choice, an action read from the input as JSON for a seat (an
// object, while the game plays: what the rooms hand on), time moving on, or a seat's or a spectator's view. Nothing may escape the referee (its refusal is an answer,
// never an exception); every position it answers is an object whose "status" is text; and what its own
// computer player chooses while the game is playing it accepts.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "server/game_referee.h"
#include "server/game_referees.h"

#include <map>
#include <memory>
#include <optional>

namespace {

using namespace kavo;
using namespace kavo::gameserver;

std::shared_ptr<const GameReferee> referee()
{
    for (auto& [id, one] : everyReferee())
        if (id == QStringLiteral(KAVO_REFEREE_GAME)) return one;
    fuzz::finding("the harness names no refereed game");
}

// The input read byte by byte; zeros once it ends.
class Stream {
public:
    Stream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool more() const { return at_ < size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    QByteArray take(std::size_t count)
    {
        count = std::min(count, size_ - at_);
        const QByteArray out = fuzz::bytesOf(data_ + at_, count);
        at_ += count;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool playing(const Json& position)
{
    const auto status = position.find("status");
    return status != position.end() && *status == "playing";
}

void checkPosition(const Json& position)
{
    fuzz::check(position.is_object(), "a position is an object");
    const auto status = position.find("status");
    fuzz::check(status != position.end() && status->is_string(), "a position's status is text");
}

// Bounds of one input: the computer players search, so their choices are the costly steps, and a view is
// a whole position written out anew (ludo's cost more than the rest of an input).
constexpr int kMaxSteps = 256;
constexpr int kMaxComputerChoices = 12;
constexpr int kMaxViews = 8;
// Time moving on plays the computers' and the timed-out seats' moves, each replaying the game's record
// (Chinese checkers spent most of an input there).
constexpr int kMaxAdvances = 16;

// A table as the referee starts it, and the random source after the start.
struct Start {
    std::optional<Json> position; // none: not a table the game seats
    GameRandom random;
};

// Starts are kept for the run, up to a bound, by what sets them (the seats, their computers, the seed): a
// start deals and checks its board (match-3 tries every swap for one that scores), which cost more than
// the whole rest of an input.
const Start& startOf(const GameReferee& rules, int seats, std::uint8_t computers, std::uint8_t seed)
{
    static std::map<std::uint32_t, Start> kept;
    static Start scratch{std::nullopt, GameRandom(0)};
    computers &= std::uint8_t((1u << seats) - 1);
    const std::uint32_t key = (std::uint32_t(seats) << 16) | (std::uint32_t(computers) << 8) | seed;
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    GameTable table;
    for (int seat = 0; seat < seats; ++seat) table.computers.push_back((computers >> seat) & 1);
    table.nowMillis = 1'000'000;
    Start start{std::nullopt, GameRandom(seed)};
    try {
        start.position = rules.startTable(table, Json::object(), start.random);
    } catch (const std::exception&) {
        start.position.reset();
    }
    if (kept.size() < 4096) return kept.emplace(key, std::move(start)).first->second;
    scratch = std::move(start);
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::shared_ptr<const GameReferee> rules = referee();
    Stream in(data, size);
    const int seats = 1 + in.next() % 6;
    const std::uint8_t computers = in.next();
    const std::uint8_t seed = in.next();
    const Start& start = startOf(*rules, seats, computers, seed);
    if (!start.position) return 0;
    Json position = *start.position;
    GameRandom random = start.random;
    checkPosition(position);
    std::int64_t now = 1'000'000;
    const auto take = [&](const GameReferee::Outcome& outcome) {
        if (!outcome.position) {
            fuzz::check(!outcome.refusal.isEmpty(), "a refusal says why");
            return;
        }
        checkPosition(*outcome.position);
        position = *outcome.position;
    };
    int choices = 0;
    int views = 0;
    int advances = 0;
    for (int step = 0; step < kMaxSteps && in.more(); ++step) {
        const GameMoment moment{now, random};
        switch (in.next() % 5) {
        case 0: {
            const int seat = in.next() % seats;
            if (++choices > kMaxComputerChoices) break;
            const std::optional<Json> action = rules->botAction(position, seat, random);
            if (!action) break;
            const bool wasPlaying = playing(position);
            const GameReferee::Outcome outcome = rules->applyAt(position, seat, *action, moment);
            if (wasPlaying) fuzz::check(outcome.position.has_value(), "the referee accepts its own computer's choice");
            take(outcome);
            break;
        }
        case 1: {
            // As the rooms hand them on: an object from a seated player, while the game plays (or a
            // rematch of a finished one, where the referee takes those).
            const int seat = in.next() % seats;
            Json action;
            try {
                action = parseJson(in.take(in.next()));
            } catch (const KavoError&) {
                break;
            }
            if (!action.is_object()) break;
            const auto type = action.find("type");
            const bool rematch = type != action.end() && *type == "rematch" && rules->refereesRematch();
            if (playing(position) != !rematch) break;
            take(rules->applyAt(position, seat, action, moment));
            break;
        }
        case 2: {
            now += std::int64_t(in.next()) * 1000;
            if (advances >= kMaxAdvances) break;
            const GameMoment later{now, random};
            if (const std::optional<Json> advanced = rules->advance(position, later)) {
                checkPosition(*advanced);
                position = *advanced;
                ++advances;
            }
            break;
        }
        case 3: {
            const int seat = int(in.next() % (seats + 1)) - 1;
            if (++views > kMaxViews) break;
            fuzz::check(rules->view(position, seat, now).is_object(), "a seat's view is an object");
            break;
        }
        default:
            if (const std::optional<std::int64_t> wake = rules->wakeAt(position)) now = std::max(now, *wake);
            break;
        }
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // Tables of two, three and four seats played by their computers' choices, a game of seats in turn, and
    // an action of the wrong shape for each seat.
    std::vector<QByteArray> seeds;
    for (const char seatsByte : {1, 2, 3}) {
        QByteArray seed = QByteArray(1, seatsByte) + QByteArray(1, '\0') + QByteArray(1, '\x07');
        for (int i = 0; i < 16; ++i) seed += QByteArray(1, '\0') + QByteArray(1, char(i)) + QByteArray("\x04\x00", 2);
        seeds.push_back(seed);
    }
    QByteArray shaped = QByteArray("\x01\x00\x01", 3);
    for (const QByteArray& action : {QByteArray("{\"type\":\"move\"}"), QByteArray("{\"type\":\"move\",\"to\":[1,2]}"), QByteArray("{\"type\":\"resign\"}")})
        for (char seat = 0; seat < 3; ++seat) shaped += QByteArray(1, '\x01') + QByteArray(1, seat) + QByteArray(1, char(action.size())) + action;
    seeds.push_back(shaped + QByteArray("\x02\xFF\x03\x00\x03\x01", 6));
    return seeds;
}
