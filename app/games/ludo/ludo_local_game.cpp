// The local ludo game: applies the person's actions, plays the computer seats one step at a time when
// asked, and hands the table the per-seat view of seat 0.
#include "games/ludo/ludo_local_game.h"

#include "base/clock.h"
#include "base/seeded_random.h"
#include "games/ludo/ludo_turns.h"
#include "games/ludo/ludo_view.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace kavo::ludo {
namespace {

std::vector<bool> seatFlags(int computers)
{
    std::vector<bool> bots{false};
    for (int i = 0; i < computers; ++i) bots.push_back(true);
    return bots;
}

} // namespace

LudoLocalGame::Random ludoSeededRandom(std::uint64_t seed)
{
    auto random = std::make_shared<SeededRandom>(seed);
    return [random](std::int64_t bound) { return random->nextInt(bound); };
}

LudoLocalGame::LudoLocalGame(int computers, std::string rule, QObject* parent)
    : LudoLocalGame(computers, std::move(rule), systemClock(),
                    ludoSeededRandom(static_cast<std::uint64_t>(systemClock().now().micros())), parent)
{
}

LudoLocalGame::LudoLocalGame(int computers, std::string rule, Clock& clock, Random random, QObject* parent)
    : QObject(parent), rule_(std::move(rule)), computers_(computers), clock_(clock), random_(std::move(random))
{
    if (computers < 1 || computers > 3) throw LudoRuleError();
    const int players = computers + 1;
    const int first = static_cast<int>(random_(players));
    state_ = ludoNew(rule_, players, seatFlags(computers), first, nowMs());
}

std::int64_t LudoLocalGame::nowMs() const
{
    return clock_.now().micros() / 1000;
}

int LudoLocalGame::_die()
{
    return static_cast<int>(random_(6)) + 1;
}

bool LudoLocalGame::computerToMove() const
{
    if (state_.status != "playing" || !state_.turn) return false;
    const auto seat = static_cast<std::size_t>(*state_.turn);
    return state_.bots[seat] || state_.trusted[seat];
}

bool LudoLocalGame::step()
{
    if (!computerToMove() || !state_.deadline) return false;
    // The state's own deadline as the present makes the engine act at once and exactly once.
    LudoAdvance next = ludoAdvance(state_, *state_.deadline, [this] { return _die(); });
    if (!next.stepped) return false;
    replace(std::move(next.state));
    return true;
}

bool LudoLocalGame::act(const Json& action)
{
    LudoState next;
    try {
        const LudoAction parsed = ludoActionOf(action);
        if (parsed.type == "rematch") next = ludoRematch(state_, nowMs());
        else next = ludoMove(state_, parsed, [this] { return _die(); }, nowMs());
    } catch (const LudoRuleError&) {
        // A refusal is an answer for the table, which shows it; nothing changed.
        return false;
    }
    replace(std::move(next));
    return true;
}

Json LudoLocalGame::view() const
{
    return ludoView(state_, nowMs());
}

void LudoLocalGame::replace(LudoState next)
{
    state_ = std::move(next);
    revision_ += 1;
    emit changed();
}

} // namespace kavo::ludo
