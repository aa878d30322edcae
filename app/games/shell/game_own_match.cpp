// The part of a board game's own match against the computer that every such game plays alike.
#include "games/shell/game_own_match.h"

#include "games/shell/game_feedback.h"

#include <exception>

namespace kavo {

// Keeps the turn-independent part of a match: start, resignation, disposal, outcome and hints.
// Replies on their way are dropped by advancing the generation they were asked under. A null clock
// becomes the system clock, and `clock_` must stay declared before `turn_`, which is built from
// it.
GameOwnMatch::GameOwnMatch(GameFeedback* feedback, int human, int level, Clock* clock, GameAiRecord::StoreOpener store,
                           std::chrono::milliseconds floor, QObject* parent)
    : GameAiMatch(parent), feedback_(feedback), human_(human), level_(level), clock_(clock != nullptr ? clock : &systemClock()),
      store_(std::move(store)), turn_(*clock_, floor)
{
}

// Ends the guard first, so a hint resumed later sees the match gone and touches no member.
GameOwnMatch::~GameOwnMatch() { life_.end(); }

void GameOwnMatch::start()
{
    if (disposed_) return;
    if (feedback_ != nullptr) feedback_->play(GameCue::start);
    next();
}

void GameOwnMatch::resign()
{
    if (disposed_ || over()) return;
    generation_.advance();
    stopCues();
    thinking_ = false;
    // Colours are 1 and 2, so 3 - 1 = 2 and 3 - 2 = 1 name the opponent. It is set before
    // resigned(), whose record reads it.
    winner_ = 3 - human_;
    resigned();
    emit changed();
}

void GameOwnMatch::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    generation_.advance();
    stopCues();
    disconnect(this, &GameAiMatch::changed, nullptr, nullptr);
}

QString GameOwnMatch::outcome() const
{
    // A winner of 0 also holds during play, so the result means a draw only once the match has
    // ended.
    return winner_ == 0 ? QStringLiteral("d") : winner_ == human_ ? QStringLiteral("w") : QStringLiteral("l");
}

QCoro::Task<void> GameOwnMatch::askHint(std::function<QCoro::Task<std::optional<int>>()> ask, std::function<bool(int)> keep)
{
    return askHintOf<int>(std::move(ask), [this, keep = std::move(keep)](const int& point) {
        if (!keep(point)) return false;
        hint_ = point;
        return true;
    });
}

void GameOwnMatch::hintTaken()
{
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
}

} // namespace kavo
