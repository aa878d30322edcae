// The part of a local match against the computer that every game plays alike.
#include "games/shell/game_local_match.h"

#include "base/clock.h"
#include "base/errors.h"
#include "games/shell/game_feedback.h"

namespace kavo {

namespace {

// The game's real computer, which plays on the program's pools.
GameEngineCall realEngine(const GameLocalMatchGame& game, WorkerPools* workers)
{
    if (workers == nullptr) throw ArgumentError("The computer opponent needs the program's worker pools");
    return game.engine(*workers);
}

} // namespace

// Any side but 1 counts as 0, the first mover. The worker pools are needed only when the options
// bring no engine call; without either, construction throws.
GameLocalMatch::GameLocalMatch(GameLocalMatchOptions options, const GameLocalMatchGame& game, QObject* parent)
    : GameAiMatch(parent), humanSide_(options.humanSide == 1 ? 1 : 0), level_(options.level), feedback_(options.feedback),
      store_(std::move(options.store)), recordPrefix_(QString::fromLatin1(game.recordPrefix)),
      engine_(options.moves ? std::move(options.moves) : realEngine(game, options.workers)),
      start_(options.start.empty() ? std::string(game.standardStart) : std::move(options.start)),
      turn_(options.clock != nullptr ? *options.clock : systemClock(), game.floor)
{
}

// Ends the life a pending turn was taken with while the members its coroutine uses still exist.
GameLocalMatch::~GameLocalMatch() { life_.end(); }

void GameLocalMatch::start()
{
    if (disposed_) return;
    if (feedback_ != nullptr) feedback_->play(GameCue::start);
    if (!over() && sideToMove() != humanSide_) (void)computerTurn();
}

bool GameLocalMatch::humanToMove() const { return !disposed_ && !over() && !thinking_ && sideToMove() == humanSide_; }

void GameLocalMatch::humanMoved()
{
    if (!over()) (void)computerTurn();
}

QCoro::Task<void> GameLocalMatch::computerTurn()
{
    // Set before anything is notified, so humanToMove() is already false for every listener.
    thinking_ = true;
    LocalTurnRequest<std::string> request;
    // The call holds copies, so a later take-back cannot change the moves it sends.
    request.ask = [engine = engine_, start = start_, texts = moveTexts(), level = level_] {
        return engine(start, level, texts, std::nullopt);
    };
    request.usable = [this](const std::string& reply) { return playable(reply); };
    // A failed or unusable reply is asked once more before the first legal move is played.
    request.retries = 1;
    // Taken first but awaited only after the notification, so listeners see the thinking state
    // before the reply is played.
    auto taken = turn_.take(life_, generation_, std::move(request));
    emit changed();
    const LocalTurnResult<std::string> result = co_await std::move(taken);
    // A stale turn leaves thinking_ alone: undo() and resign() have cleared it, and a newer turn
    // may have set it again.
    if (result.outcome == LocalTurnOutcome::stale) co_return;
    thinking_ = false;
    if (!over() && playReply(result.reply)) co_return;
    emit changed();
}

void GameLocalMatch::moved(GameCue cue, bool capture)
{
    if (feedback_ != nullptr) {
        feedback_->play(cue);
        if (cue == GameCue::check && capture) feedback_->play(GameCue::capture, std::nullopt, 0.7);
    }
    // The game must have set its end and winner before calling moved(), since the result is read
    // from them here.
    if (over()) recordResult();
    emit changed();
}

void GameLocalMatch::recordResult()
{
    const QString letter = !winner_ ? QStringLiteral("d") : *winner_ == humanSide_ ? QStringLiteral("w") : QStringLiteral("l");
    addGameAiResult(store_, recordPrefix_ + QString::number(level_), letter);
}

bool GameLocalMatch::canUndo() const
{
    if (disposed_ || resigned()) return false;
    // The computer's opening move, when it moves first, is never taken back.
    return movesPlayed() > (startSide() != humanSide_ ? 1 : 0);
}

void GameLocalMatch::undo()
{
    if (!canUndo()) return;
    generation_.advance();
    // With the reply played, two moves come off; while the computer still thinks, only the user's
    // own does.
    do {
        takeBackOne();
    } while (movesPlayed() > 0 && sideToMove() != humanSide_);
    reopen();
    winner_.reset();
    thinking_ = false;
    if (feedback_ != nullptr) feedback_->play(GameCue::move, std::nullopt, 0.6);
    emit changed();
}

void GameLocalMatch::resign()
{
    if (disposed_ || over()) return;
    generation_.advance();
    thinking_ = false;
    endByResignation();
    // Set before recordResult(), which would otherwise record a draw.
    winner_ = humanSide_ ^ 1;
    recordResult();
    emit changed();
}

void GameLocalMatch::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    generation_.advance();
    disconnect(this, &GameLocalMatch::changed, nullptr, nullptr);
}

} // namespace kavo
