// The local reversi match against the computer.
#include "games/reversi/reversi_local_game.h"

#include "games/core/ai_worker.h"
#include "games/shell/game_feedback.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace kavo::reversi {

// Runs a match between the user and the computer on one position, with both sides' moves going
// through apply, which updates passes, end and winner before it emits changed. next then decides
// who continues: it starts a computer turn or, after a computer pass, schedules the turn cue.
// Computer turns suspend while waiting for a reply, so the match may change meanwhile and the
// state is checked again afterwards.
ReversiSettings::ReversiSettings(GameAiRecord::StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store), {{QStringLiteral("games.reversi.confirm"), false}, {QStringLiteral("games.reversi.hints"), true}},
                         parent)
{
}

LocalReversiGame::LocalReversiGame(LocalReversiOptions options, QObject* parent)
    : GameOwnMatchOf(options, options.human == kReversiWhite ? kReversiWhite : kReversiBlack, 6, kMinReplyDelay, ReversiPosition(), parent),
      aiMove_(games::gameAiOr(std::move(options.aiMove), options.workers, reversiAiMove)), turnAfterPass_(*clock_, kAfterHumanPass),
      cue_(*clock_)
{
    // Replays directly on the position instead of through apply, so restoring a match records no
    // result and emits nothing. The first move that cannot be played ends the replay; those before
    // it stay.
    for (const int point : options.record) {
        if (!position_.play(point)) break;
    }
}

std::set<int> LocalReversiGame::legal() const
{
    if (!humanToMove()) return {};
    const std::vector<int> moves = position_.legalMoves();
    return {moves.begin(), moves.end()};
}

bool LocalReversiGame::playHuman(int point)
{
    return playHumanMove([this, point] { return position_.isLegal(point); }, [this, point] { apply(point); });
}

void LocalReversiGame::cueTurnLater(double volume)
{
    cue_.start(kAnimation, [this, volume] {
        // Checked when the timer fires, not when it is set, because the match may have ended or
        // the turn changed during the delay.
        if (!disposed_ && end_ == ReversiEnd::none && position_.toMove() == human_ && feedback_ != nullptr)
            feedback_->play(GameCue::turn, std::nullopt, volume);
    });
}

void LocalReversiGame::next()
{
    if (disposed_ || end_ != ReversiEnd::none) return;
    // The task is dropped on purpose: a QCoro task starts at once and runs on without being
    // awaited.
    if (position_.toMove() == aiDisc()) {
        (void)aiTurn();
        return;
    }
    // The computer had to pass after the user's move: the user moves again once the flips have turned.
    if (passedSide_ == aiDisc()) cueTurnLater(1.0);
}

QCoro::Task<void> LocalReversiGame::aiTurn()
{
    LocalTurnRequest<int> request;
    // Captures copies of the board, disc and level, so the search does not read the match while it
    // changes.
    request.ask = [move = aiMove_, board = position_.board(), disc = aiDisc(), level = level_] {
        return move(board, disc, level, std::nullopt);
    };
    request.usable = [this](const int& point) { return position_.isLegal(point); };
    // Right after its own move the computer waits for those flips as well.
    const LocalMatchTurn& turn = passedSide_ == human_ ? turnAfterPass_ : turn_;
    auto replying = computerReply(std::move(request), turn);
    const std::uint64_t mine = generation_.current();
    const LocalTurnResult<int> result = co_await std::move(replying);
    if (result.stale()) co_return;
    if (end_ == ReversiEnd::none && position_.toMove() == aiDisc()) {
        std::optional<int> move = result.reply;
        // A missing or illegal reply falls back to the first legal move, so the computer's turn
        // does not stall.
        if (!move || !position_.isLegal(*move)) {
            const std::vector<int> legal = position_.legalMoves();
            move.reset();
            if (!legal.empty()) move = legal.front();
        }
        if (move) {
            apply(*move);
            // A listener that answered at once has moved the match on already.
            if (!generation_.is(mine) || disposed_) co_return;
            if (end_ == ReversiEnd::none && position_.toMove() == human_) cueTurnLater(0.4);
            // If the user had to pass, the computer is to move again and this starts its next
            // turn.
            next();
        }
    }
    emit changed();
}

void LocalReversiGame::apply(int point)
{
    const std::optional<ReversiMove> played = position_.play(point);
    if (!played) return;
    if (played->opponentPassed) {
        // Discs are 1 and 2, so 3 - disc is the other side. passedSide_ describes only the latest
        // move and is cleared by one without a pass.
        passedSide_ = 3 - played->disc;
        ++passes_;
    } else {
        passedSide_.reset();
    }
    if (position_.status() != ReversiStatus::playing) {
        end_ = ReversiEnd::count;
        winner_ = position_.winner();
        recordResult();
    }
    emit changed();
}

bool LocalReversiGame::canUndo() const
{
    // A match that ended by count can be reopened, a resigned one cannot. The computer's opening
    // move alone leaves nothing to undo.
    if (disposed_ || end_ == ReversiEnd::resign || thinking_) return false;
    const std::vector<ReversiMove>& history = position_.history();
    return std::any_of(history.begin(), history.end(), [this](const ReversiMove& move) { return move.disc == human_; });
}

void LocalReversiGame::undo()
{
    if (!canUndo()) return;
    takeBack([this] {
        // Goes back to the user's turn: after a user move and the reply it removes both, after a
        // user move that made the computer pass only that one.
        position_.undo();
        while (!position_.history().empty() && position_.toMove() != human_) position_.undo();
    });
    // Cleared before next, which would otherwise cue the turn for a pass that was taken back.
    passedSide_.reset();
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    emit changed();
    next();
}

QCoro::Task<void> LocalReversiGame::requestHint()
{
    // Uses the computer's move function for the user's disc, at the fixed hint level rather than
    // the match's level.
    return askHint([move = aiMove_, board = position_.board(), human = human_] { return move(board, human, kHintLevel, std::nullopt); },
                   [this](int point) { return position_.isLegal(point); });
}

void LocalReversiGame::recordResult()
{
    ReversiAiRecord::add(store_, level_, outcome());
}

} // namespace kavo::reversi
