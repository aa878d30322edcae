// The local connect four match against the computer.
#include "games/connect4/connect4_local_game.h"

#include "base/clock.h"
#include "games/connect4/connect4_board_painter.h"
#include "games/core/ai_worker.h"
#include "games/shell/game_feedback.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace kavo::connect4 {

// Runs a match between the user and the computer on one position that both sides change through
// apply, which also settles the end. A user's drop enters through playHuman, while next starts
// aiTurn when the computer is to move. That coroutine awaits the reply, drops it if it has gone
// stale and otherwise plays it, then times the turn cue by the fall of the disc.
Connect4Settings::Connect4Settings(GameAiRecord::StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store), {{QStringLiteral("games.connect4.confirm"), false}}, parent)
{
}

// Index 38 on seven columns is row 5, so the fall takes round(120 + 70 * sqrt(7)) = 305 ms and the
// bounce brings the total to 425 ms.
std::chrono::milliseconds connect4LandedAfter(const Connect4Position& position)
{
    const std::optional<int> last = position.lastMove();
    if (!last) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(connect4FallMs(*last / position.cols() + 1) + kConnect4BounceMs);
}

// The base reads options before aiMove is moved out of it, and it must exist before turnCue_ can
// use its clock_. Any human value other than yellow counts as red.
LocalConnect4Game::LocalConnect4Game(LocalConnect4Options options, QObject* parent)
    : GameOwnMatchOf(options, options.human == kConnect4Yellow ? kConnect4Yellow : kConnect4Red, 6, kMinReplyDelay, Connect4Position(), parent),
      aiMove_(games::gameAiOr(std::move(options.aiMove), options.workers, connect4AiMove)),
      turnCue_(std::make_unique<ClockTimer>(*clock_))
{
}

bool LocalConnect4Game::playHuman(int column)
{
    return playHumanMove([this, column] { return position_.canDrop(column); }, [this, column] { apply(column); });
}

void LocalConnect4Game::next()
{
    if (!disposed_ && end_ == Connect4End::none && position_.turn() == aiDisc()) (void)aiTurn();
}

QCoro::Task<void> LocalConnect4Game::aiTurn()
{
    // Never before the user's disc has landed, and never sooner than the floor after that.
    turn_ = LocalMatchTurn(*clock_, connect4LandedAfter(position_) + kMinReplyDelay);
    LocalTurnRequest<int> request;
    // The request captures copies of the moves, level and rows, so later changes to the match do
    // not alter what the search was asked.
    request.ask = [move = aiMove_, moves = position_.moves(), level = level_, rows = position_.rows()] {
        return move(level, moves, rows, std::nullopt);
    };
    const LocalTurnResult<int> result = co_await computerReply(std::move(request), turn_);
    if (result.stale()) co_return;
    if (end_ == Connect4End::none && position_.turn() == aiDisc()) {
        std::optional<int> column = result.reply;
        if (!column || !position_.canDrop(*column)) {
            const std::vector<int> legal = position_.legalColumns();
            // With columns 0, 2, 5 and 6 open, index 4 / 2 = 2 picks column 5; with no legal
            // column nothing is played.
            column = legal.empty() ? std::nullopt : std::optional<int>(legal[legal.size() / 2]);
        }
        if (column) {
            apply(*column);
            if (end_ == Connect4End::none) {
                const QPointer<LocalConnect4Game> self(this);
                // The turn is checked again when the timer fires, since the user may have moved or
                // left during the fall.
                turnCue_->start(connect4LandedAfter(position_), [self] {
                    if (self && !self->disposed_ && self->humanToMove() && self->feedback_ != nullptr)
                        self->feedback_->play(GameCue::turn, std::nullopt, 0.4);
                });
            }
        }
    }
    emit changed();
}

// Does not test the column itself: both callers check canDrop first.
void LocalConnect4Game::apply(int column)
{
    position_.play(column);
    if (position_.status() == Connect4Status::won) {
        end_ = Connect4End::four;
        winner_ = position_.winner();
    } else if (position_.status() == Connect4Status::draw) {
        end_ = Connect4End::full;
    }
    if (end_ != Connect4End::none) recordResult();
    emit changed();
}

int LocalConnect4Game::humanMoves() const
{
    // Red opens, so three discs are two red and one yellow.
    const int count = int(position_.moves().size());
    return human_ == kConnect4Red ? (count + 1) / 2 : count / 2;
}

bool LocalConnect4Game::canUndo() const
{
    return !disposed_ && end_ != Connect4End::resign && !thinking_ && humanMoves() >= 1;
}

void LocalConnect4Game::undo()
{
    if (!canUndo()) return;
    takeBack([this] {
        // After red, yellow with the user red, the first undo removes yellow and the loop removes
        // red. If the user's own disc ended the match, the first undo is enough.
        position_.undo();
        while (!position_.moves().empty() && position_.turn() != human_) position_.undo();
    });
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    emit changed();
    next();
}

QCoro::Task<void> LocalConnect4Game::requestHint()
{
    const std::size_t movesAsked = position_.moves().size();
    // A hint for a position the user has already moved on from is dropped.
    return askHint([move = aiMove_, moves = position_.moves(), rows = position_.rows()] { return move(kHintLevel, moves, rows, std::nullopt); },
                   [this, movesAsked](int column) { return movesAsked == position_.moves().size() && position_.canDrop(column); });
}

void LocalConnect4Game::recordResult()
{
    Connect4AiRecord::add(store_, level_, outcome());
}

} // namespace kavo::connect4
