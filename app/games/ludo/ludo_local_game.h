// A ludo match on the device: the person at seat 0 against one to three computer seats, no network.
#pragma once

#include "base/json_fwd.h"
#include "games/ludo/ludo_state.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

namespace kavo {
class Clock;
}

namespace kavo::ludo {

class LudoLocalGame final : public QObject {
    Q_OBJECT
public:
    // A uniform integer in [0, bound): draws the first seat and every die.
    using Random = std::function<std::int64_t(std::int64_t bound)>;

    // Production: the system clock and a generator seeded from it.
    LudoLocalGame(int computers, std::string rule, QObject* parent = nullptr);
    // Throws LudoRuleError for a number of computers outside 1..3 or an unknown rule set.
    LudoLocalGame(int computers, std::string rule, Clock& clock, Random random, QObject* parent = nullptr);

    [[nodiscard]] const std::string& rule() const { return rule_; }
    [[nodiscard]] int computers() const { return computers_; }
    [[nodiscard]] const LudoState& state() const { return state_; }
    [[nodiscard]] std::int64_t revision() const { return revision_; }
    // A computer or auto-played seat is to act.
    [[nodiscard]] bool computerToMove() const;

    // One step of the seat on turn when computerToMove; true when something changed.
    bool step();
    // One action of the person ({"type": ...} of the table, or {"type": "rematch"}); false when refused.
    bool act(const Json& action);
    // The view of seat 0 now.
    [[nodiscard]] Json view() const;

signals:
    void changed();

private:
    [[nodiscard]] std::int64_t nowMs() const;
    int _die();
    void replace(LudoState next);

    const std::string rule_;
    const int computers_;
    Clock& clock_;
    Random random_;
    LudoState state_;
    std::int64_t revision_ = 1;
};

// A Random over kavo::SeededRandom, for equal dice from equal seeds.
[[nodiscard]] LudoLocalGame::Random ludoSeededRandom(std::uint64_t seed);

} // namespace kavo::ludo
