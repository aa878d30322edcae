// The computer's turn of a local match, the same for every game: the turn raises the game's generation
// and keeps the new value, asks the computer (whose request runs on the games worker), retries an unusable
// answer as often as the game allows, waits out the game's floor on the injected clock so a reply never
// lands sooner than that after the turn began, and then tells the game what to do: nothing (the game
// moved on or went away meanwhile), play the answer, or play its fallback move.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace kavo {

enum class LocalTurnOutcome { stale, answered, fallback };

template <typename Reply>
struct LocalTurnResult {
    LocalTurnOutcome outcome = LocalTurnOutcome::stale;
    std::optional<Reply> reply; // set when answered
    [[nodiscard]] bool stale() const { return outcome == LocalTurnOutcome::stale; }
};

template <typename Reply>
struct LocalTurnRequest {
    // Starts one request; an error counts as no answer.
    std::function<QCoro::Task<std::optional<Reply>>()> ask;
    // Whether an answer can be played in the game as it stands; empty: every answer can.
    std::function<bool(const Reply&)> usable;
    // How often an unusable answer is asked again before the fallback.
    int retries = 0;
};

class LocalMatchTurn final {
public:
    LocalMatchTurn(Clock& clock, std::chrono::milliseconds floor) : clock_(&clock), floor_(floor) {}

    [[nodiscard]] std::chrono::milliseconds floor() const { return floor_; }

    // Raises the generation at once; the owner's guard and the generation must be members of the game,
    // which may go away during the turn (the result is then stale and nothing of the game is touched).
    template <typename Reply>
    [[nodiscard]] QCoro::Task<LocalTurnResult<Reply>> take(const LifeGuard& owner, Generation& generation,
                                                           LocalTurnRequest<Reply> request) const
    {
        generation.advance();
        const GenerationGuard<1> guard(owner, generation);
        Clock* clock = clock_;
        const std::int64_t began = clock->monotonicMicros();
        const std::int64_t floorMicros = std::chrono::duration_cast<std::chrono::microseconds>(floor_).count();
        std::optional<Reply> reply;
        for (int attempt = 0; attempt <= request.retries; ++attempt) {
            reply = std::nullopt;
            try {
                auto asked = request.ask();
                reply = co_await std::move(asked);
            } catch (const std::exception&) {
                reply = std::nullopt;
            } catch (...) {
                reply = std::nullopt;
            }
            if (!guard.current()) co_return LocalTurnResult<Reply>{};
            if (reply && (!request.usable || request.usable(*reply))) break;
            reply = std::nullopt;
        }
        const std::int64_t left = floorMicros - (clock->monotonicMicros() - began);
        if (left > 0) co_await clock->delay(std::chrono::microseconds(left));
        if (!guard.current()) co_return LocalTurnResult<Reply>{};
        // The game may have changed in the wait only through something that moves the generation.
        if (!reply) co_return LocalTurnResult<Reply>{LocalTurnOutcome::fallback, std::nullopt};
        co_return LocalTurnResult<Reply>{LocalTurnOutcome::answered, std::move(reply)};
    }

private:
    Clock* clock_;
    std::chrono::milliseconds floor_;
};

} // namespace kavo
