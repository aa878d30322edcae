// The draughts match against the computer.
#include "games/draughts/draughts_local_game.h"

#include "games/core/ai_worker.h"
#include "games/shell/game_feedback.h"
#include "games/shell/local_match_turn.h"

#include <algorithm>

namespace kavo::draughts {
namespace {

// Runs a match between the user and a computer player on one shared position. A user's move goes
// through `playHuman` to `apply`, and `nextAfter` then starts `aiTurn` if the computer's colour is
// to move; its reply ends in `apply` too. `apply` is where the mover list, the legal-move cache,
// the last move and the animation change together, and `undo` must bring the same state back in
// step. Replies arrive later through a coroutine, so turn and end are tested again before one is
// played.
const std::vector<DraughtsMove>& noMoves()
{
    static const std::vector<DraughtsMove> none;
    return none;
}

} // namespace

// The base is built first, so it reads the options before `aiMove` is moved out of them, and
// `cue_` can use its clock.
LocalDraughtsGame::LocalDraughtsGame(LocalDraughtsOptions options, QObject* parent)
    : GameOwnMatchOf(options, options.human == kBlack ? kBlack : kWhite, 6, kMinReplyDelay,
                     options.board ? DraughtsPosition::from(options.variant, *options.board) : DraughtsPosition(options.variant), parent),
      aiMove_(games::gameAiOr(std::move(options.aiMove), options.workers, draughtsAiMove)), cue_(*clock_)
{
}

int LocalDraughtsGame::moveMs(const DraughtsMove& move) const { return draughtsMoveMs(move, position_.size()); }

void LocalDraughtsGame::next()
{
    if (position_.status() != DraughtsStatus::playing) {
        finish();
        emit changed();
        return;
    }
    nextAfter(kStartDelay);
}

bool LocalDraughtsGame::humanToMove() const
{
    return !disposed_ && end_ == DraughtsEnd::none && !thinking_ && position_.turn() == human_;
}

const std::vector<DraughtsMove>& LocalDraughtsGame::legal() const
{
    // Both returns are references: to a static empty list here, or to the cache, which lasts until
    // `apply` or `undo` resets it.
    if (!humanToMove()) return noMoves();
    if (!legalCache_) legalCache_ = position_.legalMoves();
    return *legalCache_;
}

DraughtsNarrowing LocalDraughtsGame::narrowing() const
{
    if (!humanToMove()) return DraughtsNarrowing::none;
    return position_.narrowing(legal());
}

bool LocalDraughtsGame::playHuman(const DraughtsMove& move)
{
    if (!humanToMove()) return false;
    const auto& moves = legal();
    const auto found = std::find(moves.begin(), moves.end(), move);
    if (found == moves.end()) return false;
    // Copied because `apply` resets the cache `found` points into. The generated move is played,
    // not the caller's, since equality compares only the route and the caller's captures may
    // differ.
    const DraughtsMove played = *found;
    hintMove_.reset();
    apply(played);
    nextAfter(std::chrono::milliseconds(moveMs(played)));
    return true;
}

void LocalDraughtsGame::nextAfter(std::chrono::milliseconds delay)
{
    if (!disposed_ && end_ == DraughtsEnd::none && position_.status() == DraughtsStatus::playing && position_.turn() == aiColor())
        (void)aiTurn(delay);
}

QCoro::Task<void> LocalDraughtsGame::aiTurn(std::chrono::milliseconds delay)
{
    const LocalMatchTurn turn(*clock_, delay + kMinReplyDelay);
    LocalTurnRequest<DraughtsMove> request;
    DraughtsAiRequest ask;
    ask.variant = position_.variant();
    ask.board = position_.board();
    ask.toMove = position_.turn();
    ask.level = level_;
    ask.history = draughtsGameHistoryOf(position_);
    request.ask = [move = aiMove_, ask] { return move(ask); };
    const LocalTurnResult<DraughtsMove> result = co_await computerReply(std::move(request), turn);
    if (result.stale()) co_return;
    if (end_ == DraughtsEnd::none && position_.status() == DraughtsStatus::playing && position_.turn() == aiColor()) {
        // The reply counts only if it is legal here; a missing or unmatched one is replaced by the
        // first legal move, and with no legal move nothing is played.
        const std::vector<DraughtsMove> moves = position_.legalMoves();
        const auto found = result.reply ? std::find(moves.begin(), moves.end(), *result.reply) : moves.end();
        const std::optional<DraughtsMove> chosen = found != moves.end() ? std::optional(*found)
                                                   : moves.empty()      ? std::nullopt
                                                                        : std::optional(moves.front());
        if (chosen) {
            apply(*chosen);
            if (humanToMove() && feedback_ != nullptr) {
                // The cue sounds after this coroutine may have ended, so the callback tests the
                // match's lifetime before it reads a member.
                const auto alive = life_.watch();
                GameFeedback* feedback = feedback_;
                cue_.start(std::chrono::milliseconds(moveMs(*chosen)) + kTurnCueAfter, [alive, feedback, this] {
                    if (alive.alive() && !disposed_) feedback->play(GameCue::turn, std::nullopt, 0.4);
                });
            }
        }
    }
    emit changed();
}

void LocalDraughtsGame::apply(const DraughtsMove& move)
{
    // Must come before `play`, which passes the turn on.
    movers_.push_back(position_.turn());
    const DraughtsBoard before = position_.board();
    position_.play(move);
    legalCache_.reset();
    lastMove_ = move;
    animation_ = std::make_shared<const DraughtsAnimation>(DraughtsAnimation{++serial_, before, move, 0});
    // The result is set before `changed` is emitted, so listeners see the finished state.
    if (position_.status() != DraughtsStatus::playing) finish();
    emit changed();
}

void LocalDraughtsGame::finish()
{
    end_ = DraughtsEnd::rules;
    winner_ = position_.winner();
    recordResult();
}

void LocalDraughtsGame::recordResult() { DraughtsAiRecord::add(store_, position_.variant(), level_, outcome()); }

bool LocalDraughtsGame::canUndo() const
{
    // A match ended by the rules can be taken back, a resigned one cannot. If the computer opened
    // and the user has not moved, there is nothing to undo.
    if (disposed_ || end_ == DraughtsEnd::resign || thinking_) return false;
    return std::find(movers_.begin(), movers_.end(), human_) != movers_.end();
}

void LocalDraughtsGame::undo()
{
    if (!canUndo()) return;
    takeBack([this] {
        // Undoes the computer's reply, if any, and then the user's own move, where it stops. With
        // the user as White and movers White, Black, both moves go.
        while (position_.snapshots() > 0 && !movers_.empty()) {
            position_.undo();
            const int mover = movers_.back();
            movers_.pop_back();
            if (mover == human_) break;
        }
        legalCache_.reset();
    });
    hintMove_.reset();
    animation_.reset();
    lastMove_ = position_.moves().empty() ? std::nullopt : std::optional(position_.moves().back());
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    emit changed();
    nextAfter(std::chrono::milliseconds(0));
}

QCoro::Task<void> LocalDraughtsGame::requestHint()
{
    DraughtsAiRequest request;
    request.variant = position_.variant();
    request.board = position_.board();
    request.toMove = human_;
    request.level = kHintLevel;
    request.history = draughtsGameHistoryOf(position_);
    return askHintOf<DraughtsMove>([move = aiMove_, request] { return move(request); }, [this](const DraughtsMove& answer) {
        // `legal` is empty when it is not the user's turn, so an answer that comes too late is
        // refused.
        const auto& moves = legal();
        const auto found = std::find(moves.begin(), moves.end(), answer);
        if (found == moves.end()) return false;
        hintMove_ = *found;
        return true;
    });
}

} // namespace kavo::draughts
