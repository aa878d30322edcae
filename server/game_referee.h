// What the fake game server knows of one game's rules: the start position for the seats and options, and
// one seat's action applied to a position or refused with a detail. Each game adds its own.
#pragma once

#include "base/json.h"
#include "base/seeded_random.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::gameserver {

// A whole number an action or position holds under the key; none when it is missing or no integer.
[[nodiscard]] inline std::optional<int> refereeInt(const Json& map, const char* key)
{
    const auto found = map.find(key);
    if (found == map.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int>();
}

// A room's own random source: the same seed gives the same deals and dice on every platform. Usable with
// the standard distributions and shuffles.
class GameRandom final {
public:
    using result_type = std::uint64_t;
    explicit GameRandom(std::uint64_t seed) : source_(seed) {}
    [[nodiscard]] static constexpr result_type min() { return 0; }
    [[nodiscard]] static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() { return source_.nextU64(); }
    // A uniform integer in [0, bound).
    [[nodiscard]] std::int64_t below(std::int64_t bound) { return source_.nextInt(bound); }

private:
    SeededRandom source_;
};

// The seats of a game being started: which are computers, the time, the round and which are open.
struct GameTable {
    std::vector<bool> computers;
    std::int64_t nowMillis = 0;
    int round = 1;
    // The seats nobody took when the host started (empty: every seat taken).
    std::vector<bool> open;
    // The host's seat; -1 when the host sits out.
    int hostSeat = -1;
    [[nodiscard]] int seats() const { return int(computers.size()); }
};

// When an action or a time step happens and the room's random source.
struct GameMoment {
    std::int64_t nowMillis = 0;
    GameRandom& random;
};

class GameReferee {
public:
    virtual ~GameReferee() = default;

    // A position whose "status" is "playing".
    [[nodiscard]] virtual Json start(int seats, const Json& options, GameRandom& random) const = 0;
    // Starts with the computer seats known; the plain form by default.
    [[nodiscard]] virtual Json startTable(const GameTable& table, const Json& options, GameRandom& random) const
    {
        return start(table.seats(), options, random);
    }

    struct Outcome {
        std::optional<Json> position; // none: refused
        QString refusal;
        int status = 400; // the refusal's HTTP status
    };
    // A position whose "status" is no longer "playing" ends the game.
    [[nodiscard]] virtual Outcome apply(const Json& position, int seat, const Json& action) const = 0;
    // The action at a time, with the room's random source; the plain form by default.
    [[nodiscard]] virtual Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
    {
        static_cast<void>(moment);
        return apply(position, seat, action);
    }
    // The action a computer seat takes now, drawn with the random source; none when it has nothing to do
    // (not its turn, the game over) or the game has no computer player.
    [[nodiscard]] virtual std::optional<Json> botAction(const Json& position, int seat, GameRandom& random) const
    {
        static_cast<void>(position);
        static_cast<void>(seat);
        static_cast<void>(random);
        return std::nullopt;
    }

    // What a seat may see of the position (-1: a spectator); the whole position by default.
    [[nodiscard]] virtual Json view(const Json& position, int seat, std::int64_t nowMillis) const
    {
        static_cast<void>(seat);
        static_cast<void>(nowMillis);
        return position;
    }

    // When the position moves on by itself (a deadline, a computer's turn), in wall milliseconds; none: never.
    [[nodiscard]] virtual std::optional<std::int64_t> wakeAt(const Json& position) const
    {
        static_cast<void>(position);
        return std::nullopt;
    }
    // The position after one step due at the moment's time; none when nothing was due.
    [[nodiscard]] virtual std::optional<Json> advance(const Json& position, const GameMoment& moment) const
    {
        static_cast<void>(position);
        static_cast<void>(moment);
        return std::nullopt;
    }

    // The phase of the position in which several seats act at once (answers, doubling, "next"), as a value
    // that changes whenever a new such phase begins; none outside one. An action in it is taken on any
    // revision since the phase began, so the second of two answers given together is not refused as stale.
    [[nodiscard]] virtual std::optional<Json> sharedPhase(const Json& position) const
    {
        static_cast<void>(position);
        return std::nullopt;
    }
    // Whether the action is taken on any revision (taking a seat back from auto-play while it moves).
    [[nodiscard]] virtual bool takesAnyRevision(const Json& action) const
    {
        static_cast<void>(action);
        return false;
    }

    // Whether a finished game's "rematch" goes to applyAt (a new round in the position) instead of the
    // room's own wish list.
    [[nodiscard]] virtual bool refereesRematch() const { return false; }
    // Whether a seat's "leave" during play goes to applyAt (the game may go on without it) instead of
    // ending the game.
    [[nodiscard]] virtual bool refereesLeave() const { return false; }
    // Whether a "join" while the game runs goes to applyAt for the seat it takes (a free one, or the
    // user's own), instead of being refused.
    [[nodiscard]] virtual bool refereesJoin() const { return false; }
    // Whether the host may start with open seats, which computers then take (the game's table is
    // always full).
    [[nodiscard]] virtual bool computersTakeOpenSeats() const { return false; }
    // Whether the game starts by itself once every seat is taken, by a person or a computer, without
    // waiting for the host or for the people to say they are ready.
    [[nodiscard]] virtual bool startsWhenFull() const { return false; }
    // Why a room with these options cannot be made; none: it can.
    [[nodiscard]] virtual std::optional<QString> optionsRefusal(const Json& options) const
    {
        static_cast<void>(options);
        return std::nullopt;
    }
};

} // namespace kavo::gameserver
