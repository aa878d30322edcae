// The local go match against the computer.
#include "games/go/go_local_game.h"

#include "base/clock.h"
#include "games/go/go_ai_async.h"
#include "games/go/go_marking.h"
#include "games/core/ai_worker.h"
#include "games/shell/game_feedback.h"

#include <algorithm>
#include <exception>

namespace kavo::go {
namespace {

// The move as the turn wants it; the parameters are copies, so the task owns what it needs.
QCoro::Task<std::optional<int>> askGoMove(GoAiMoveFunction move, int size, std::vector<int> moves, int level, int handicap,
                                          double komi, bool hint)
{
    auto task = move(size, std::move(moves), level, handicap, komi, hint);
    const GoAiReply reply = co_await std::move(task);
    // Just the move is passed on; an empty one stays empty and is handled by the turn.
    co_return reply.move;
}

QCoro::Task<GoAiReply> productionGoMove(WorkerPools& workers, int size, std::vector<int> moves, int level, int handicap,
                                        double komi, bool hint)
{
    auto task = goAiMove(workers, size, std::move(moves), level, handicap, komi, std::nullopt, hint);
    GoAiReply reply = co_await std::move(task);
    co_return reply;
}

QCoro::Task<GoEstimate> productionGoEstimate(WorkerPools& workers, int size, std::vector<int> moves, int handicap,
                                             double komi, int playouts)
{
    auto task = goEstimate(workers, size, std::move(moves), handicap, komi, playouts);
    GoEstimate estimate = co_await std::move(task);
    co_return estimate;
}

// The answer of a worker request, or none when it failed.
template <typename Answer>
QCoro::Task<std::optional<Answer>> goAnswerOrNone(QCoro::Task<Answer> task)
{
    // Whatever the task throws, standard exception or not, ends as an empty answer, so the callers
    // carry on after the wait and can clear their busy flag.
    std::optional<Answer> answer;
    try {
        answer = co_await std::move(task);
    } catch (const std::exception&) {
        answer.reset();
    } catch (...) {
        answer.reset();
    }
    co_return answer;
}

} // namespace

// Any human colour other than White becomes Black, and the handicap is held to 0..9. The base is
// built before the members, so it reads the options before the two functions are moved out of
// them.
LocalGoGame::LocalGoGame(LocalGoOptions options, QObject* parent)
    : GameOwnMatchOf(options, options.human == kGoWhite ? kGoWhite : kGoBlack, 6, kMinReplyDelay,
                     GoPosition(options.size, std::clamp(options.handicap, 0, 9)), parent),
      aiMove_(games::gameAiOr(std::move(options.aiMove), options.workers, productionGoMove)),
      estimateOf_(games::gameAiOr(std::move(options.estimate), options.workers, productionGoEstimate))
{
}

void LocalGoGame::play(GameCue cue, double volume)
{
    if (feedback_ != nullptr) feedback_->play(cue, std::nullopt, volume);
}

bool LocalGoGame::canUndo() const
{
    if (disposed_ || phase_ != GoPhase::playing) return false;
    // There must be a move of the human's own to take back: a human playing White cannot undo when
    // Black's opening move is all there is.
    return std::any_of(position_.history().begin(), position_.history().end(),
                       [this](const GoMove& move) { return move.colour == human_; });
}

GoScore LocalGoGame::score() const
{
    // The accepted count is fixed; until then the score follows the current dead marks.
    if (finalScore_) return *finalScore_;
    return position_.score(deadMarks_);
}

// Starts the computer's turn if it is due and does nothing otherwise, so callers need not check
// whose turn it is. The task is not awaited here.
void LocalGoGame::next()
{
    if (disposed_ || phase_ != GoPhase::playing || position_.toMove() != aiStone()) return;
    (void)aiTurn();
}

QCoro::Task<void> LocalGoGame::aiTurn()
{
    LocalTurnRequest<int> request;
    // The request captures copies of the position's data, so an undo during the wait cannot change
    // what is being computed.
    request.ask = [move = aiMove_, size = position_.size(), moves = position_.moveList(), level = level_,
                   handicap = position_.handicap(), komi = position_.komi()] {
        return askGoMove(move, size, moves, level, handicap, komi, false);
    };
    const LocalTurnResult<int> result = co_await computerReply(std::move(request), turn_);
    // The match may have moved on during the wait; a stale reply must not touch the new position.
    if (result.stale() || phase_ != GoPhase::playing) co_return;
    const std::optional<int> answer = result.reply;
    // Resign and pass are special values, not points, so both are sorted out before the legality
    // test.
    if (answer == kGoResign) {
        finish(GoEnd::aiResigned, human_);
        co_return;
    }
    if (answer == kGoPass) {
        pass();
        co_return;
    }
    if (answer && position_.isLegal(*answer)) {
        apply(*answer);
        play(GameCue::turn, 0.4);
        co_return;
    }
    // With no answer or an illegal one the game still goes on: the first legal point is played, or
    // a pass if there is none.
    const std::vector<int> legal = position_.legalMoves();
    if (legal.empty()) pass();
    else apply(legal.front());
}

void LocalGoGame::apply(int point)
{
    const std::optional<std::vector<int>> captured = position_.play(point);
    // Hint and estimate describe the position before this move, and a stone played ends a run of
    // passes.
    hint_.reset();
    estimate_.reset();
    lastPasser_.reset();
    // One cue per move: a capture takes precedence over the atari check, and a plain placement is
    // the remaining case.
    if (captured && !captured->empty()) {
        play(GameCue::stoneCapture);
    } else if (goAtariNextTo(position_, point) >= 3) {
        play(GameCue::check);
    } else {
        play(GameCue::place);
    }
    emit changed();
}

void LocalGoGame::pass()
{
    // Read before the pass, which hands the turn to the other side.
    lastPasser_ = position_.toMove();
    position_.pass();
    play(GameCue::pass);
    // enterScoring emits changed itself, so the signal is sent here just when play continues.
    if (position_.bothPassed()) (void)enterScoring();
    else emit changed();
}

bool LocalGoGame::playHuman(int point)
{
    return playHumanMove([this, point] { return position_.isLegal(point); }, [this, point] { apply(point); });
}

void LocalGoGame::passHuman()
{
    if (!humanToMove()) return;
    // Cleared here because pass() leaves both in place, unlike apply().
    hint_.reset();
    estimate_.reset();
    pass();
    // After a second pass in a row, enterScoring has already switched the phase before its first
    // wait, so no computer turn is started.
    if (phase_ == GoPhase::playing) next();
}

// Opens the counting phase and asks for a proposal of dead stones. Until it arrives, estimating_
// keeps toggleDead and acceptScore locked.
QCoro::Task<void> LocalGoGame::enterScoring()
{
    phase_ = GoPhase::scoring;
    play(GameCue::scoring);
    deadMarks_.clear();
    proposedDead_.clear();
    scoringEstimate_.reset();
    estimating_ = true;
    // The new generation outdates earlier requests and also identifies this one: a resume during
    // the wait advances it again, and the late proposal is dropped.
    const std::uint64_t asked = generation_.advance();
    emit changed();
    const auto alive = life_.watch();
    auto asking = goAnswerOrNone(
        estimateOf_(position_.size(), position_.moveList(), position_.handicap(), position_.komi(), kProposalPlayouts));
    std::optional<GoEstimate> proposal = co_await std::move(asking);
    // The watch is tested first, since the game may have been destroyed during the wait and its
    // members must not be read then.
    if (!alive.alive() || disposed_ || !generation_.is(asked) || phase_ != GoPhase::scoring) co_return;
    estimating_ = false;
    scoringEstimate_ = std::move(proposal);
    // A failed estimate gives an empty proposal; marking is unlocked all the same and starts with
    // no dead stones.
    proposedDead_ = scoringEstimate_ ? scoringEstimate_->dead : std::vector<int>{};
    deadMarks_ = proposedDead_;
    emit changed();
}

void LocalGoGame::toggleDead(int point, bool region)
{
    if (disposed_ || phase_ != GoPhase::scoring || estimating_) return;
    const GoCells& board = position_.board();
    if (point < 0 || point >= int(board.size()) || board[std::size_t(point)] == kGoEmpty) return;
    // A region click marks the stones goRegionStones finds from the point; a plain click toggles
    // at the point.
    deadMarks_ = region ? goMarkDead(deadMarks_, goRegionStones(board, position_.size(), point))
                        : goToggleDead(board, position_.size(), deadMarks_, point);
    emit changed();
}

double LocalGoGame::aiMargin(const GoScore& score) const
{
    // With 40 for Black, 35 for White and a komi of 6.5 the margin is -1.5 for Black, so +1.5 for
    // a computer playing White.
    const double margin = score.black - score.white - score.komi;
    return aiStone() == kGoBlack ? margin : -margin;
}

bool LocalGoGame::acceptScore()
{
    if (disposed_ || phase_ != GoPhase::scoring || estimating_) return false;
    const GoScore users = position_.score(deadMarks_);
    const GoScore computers = position_.score(proposedDead_);
    // The marks are questioned just when they cost the computer points against its own proposal;
    // 0.01 absorbs rounding. If the proposal gives it +1.5 and the user's marks -4.5, they go on
    // to the next test.
    if (aiMargin(users) + 0.01 < aiMargin(computers)) {
        const GoEstimate* judge = scoringEstimate_ ? &*scoringEstimate_ : nullptr;
        if (judge != nullptr && judge->ownership.empty()) judge = nullptr;
        if (goClearlyWrongMarks(judge, position_.board(), deadMarks_, proposedDead_, aiStone())) {
            // Refused marks return to the proposal and the phase stays scoring, so the user can
            // mark again or accept.
            deadMarks_ = proposedDead_;
            play(GameCue::illegal);
            emit changed();
            return false;
        }
    }
    // Set before finish, whose changed signal lets listeners read the final score.
    finalScore_ = users;
    finish(GoEnd::counted, users.blackWins() ? kGoBlack : kGoWhite);
    return true;
}

void LocalGoGame::resume()
{
    if (disposed_ || phase_ != GoPhase::scoring) return;
    // Makes a proposal still being computed stale. The loop below then takes back the closing
    // passes: if the human passed first and the computer second, the human is to move again.
    generation_.advance();
    while (position_.lastWasPass()) position_.undo();
    phase_ = GoPhase::playing;
    estimating_ = false;
    deadMarks_.clear();
    lastPasser_.reset();
    play(GameCue::start, 0.6);
    emit changed();
    // Needs the phase set back to playing above, or the computer would not start when the turn is
    // its own.
    next();
}

void LocalGoGame::finish(GoEnd end, int winner)
{
    // Replies still under way become stale. Winner and phase are set before the result is recorded
    // and changed is emitted, so both see the finished state.
    generation_.advance();
    thinking_ = false;
    winner_ = winner;
    end_ = end;
    ended();
    recordResult();
    emit changed();
}

void LocalGoGame::ended()
{
    estimating_ = false;
    phase_ = GoPhase::finished;
    hint_.reset();
    estimate_.reset();
}

void LocalGoGame::recordResult()
{
    // A result is a win or a loss from the human's side; there is no third value.
    GoAiRecord::add(store_, position_.size(), level_, winner_ == human_ ? QStringLiteral("w") : QStringLiteral("l"));
}

void LocalGoGame::undo()
{
    if (!canUndo()) return;
    generation_.advance();
    // Takes back at least one move and stops when the human is to move. After the human's move and
    // the computer's reply that is two moves; while the computer is still thinking it is one.
    do {
        position_.undo();
    } while (!position_.history().empty() && position_.toMove() != human_);
    thinking_ = false;
    hint_.reset();
    estimate_.reset();
    lastPasser_.reset();
    play(GameCue::place, 0.6);
    emit changed();
    next();
}

QCoro::Task<void> LocalGoGame::requestHint()
{
    // A pass is a hint too.
    return askHint([move = aiMove_, size = position_.size(), moves = position_.moveList(), handicap = position_.handicap(), komi = position_.komi()] {
        // Asks at kHintLevel instead of the match's level, with the hint flag set.
        return askGoMove(move, size, moves, kHintLevel, handicap, komi, true);
    }, [this](int point) { return point == kGoPass || position_.isLegal(point); });
}

QCoro::Task<void> LocalGoGame::requestEstimate()
{
    if (disposed_ || phase_ != GoPhase::playing || estimating_) co_return;
    estimating_ = true;
    emit changed();
    const auto alive = life_.watch();
    // The move count is compared after the wait, so an estimate is not shown once a move or an
    // undo has changed the number of moves.
    const std::size_t moves = position_.history().size();
    auto asking = goAnswerOrNone(
        estimateOf_(position_.size(), position_.moveList(), position_.handicap(), position_.komi(), kEstimatePlayouts));
    std::optional<GoEstimate> answer = co_await std::move(asking);
    if (!alive.alive() || disposed_) co_return;
    // Only the estimate's own flag: the counting phase may have set it meanwhile.
    if (phase_ == GoPhase::playing) estimating_ = false;
    if (phase_ == GoPhase::playing && position_.history().size() == moves && answer) {
        estimate_ = std::move(answer);
        play(GameCue::select);
    }
    // Sent even when the answer failed or was dropped, because the busy flag may have changed.
    emit changed();
}

void LocalGoGame::clearEstimate()
{
    // Without an estimate nothing changes, so no signal is sent.
    if (!estimate_) return;
    estimate_.reset();
    emit changed();
}


} // namespace kavo::go
