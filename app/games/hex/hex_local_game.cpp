// The local hex match against the computer.
#include "games/hex/hex_local_game.h"

#include "base/clock.h"
#include "games/hex/hex_ai_async.h"
#include "games/core/ai_worker.h"
#include "games/shell/game_feedback.h"

#include <algorithm>

namespace kavo::hex {
namespace {

// Runs a hex match between a person and the computer, including the swap, undo, hints and the
// recorded result. A human swap or an undo ends in next, which starts aiTurn when the computer's
// colour is to move; aiTurn awaits a reply, applies it and calls next again. Stones go through
// apply and swaps through swapBy, and both add one entry to moveSeats_ for their step in
// position_, which undo relies on.
int sizeOrStandard(int size) { return size == 9 || size == 11 || size == 13 || size == 19 ? size : 11; }

} // namespace

LocalHexGame::LocalHexGame(LocalHexOptions options, QObject* parent)
    : GameOwnMatchOf(options, 1, 6, kMinReplyDelay, HexPosition(sizeOrStandard(options.size), true), parent),
      humanPlaysRed_(options.humanPlaysRed), aiMove_(games::gameAiOr(std::move(options.aiMove), options.workers, hexAiMove))
{
}

int LocalHexGame::colourOfSeat(int seat) const
{
    const int firstSeat = humanPlaysRed_ ? kHuman : kComputer;
    // A swap exchanges the seats' colours, not the stones: a human who opened as red is blue
    // afterwards. A colour looked up before a swap is therefore out of date.
    const bool first = (seat == firstSeat) != position_.swapped();
    return first ? kHexRed : kHexBlue;
}

bool LocalHexGame::canUndo() const
{
    // A match won by connection can be undone, a resigned one cannot. The human must have moved,
    // so the computer's opening alone is not undoable.
    return !disposed_ && end_ != HexEnd::resign && std::find(moveSeats_.begin(), moveSeats_.end(), kHuman) != moveSeats_.end();
}

std::optional<int> LocalHexGame::openingStone() const
{
    if (position_.moves().empty()) return std::nullopt;
    return position_.moves().front();
}

std::optional<int> LocalHexGame::lastStone() const
{
    const std::vector<int>& moves = position_.moves();
    // A swap is an entry in the move list but places no stone, so moves 60, swap still give 60.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
        if (*it != kHexSwap) return *it;
    return std::nullopt;
}

bool LocalHexGame::playHuman(int cell)
{
    return playHumanMove([this, cell] { return position_.isLegal(cell); }, [this, cell] { apply(cell, kHuman); });
}

bool LocalHexGame::swapHuman()
{
    if (!humanToMove() || !position_.canSwap()) return false;
    hint_.reset();
    swapBy(kHuman);
    next();
    return true;
}

void LocalHexGame::next()
{
    // The task can be dropped because a QCoro task starts at once and runs on without its returned
    // object.
    if (!disposed_ && end_ == HexEnd::none && position_.toMove() == aiColour()) (void)aiTurn();
}

QCoro::Task<void> LocalHexGame::aiTurn()
{
    LocalTurnRequest<int> request;
    // The captures are copies, so the request works on a snapshot of the match.
    request.ask = [move = aiMove_, size = position_.size(), moves = position_.moves(), level = level_] {
        return move(size, moves, level, true, std::nullopt);
    };
    const LocalTurnResult<int> result = co_await computerReply(std::move(request), turn_);
    if (result.stale()) co_return;
    // The match may have moved on during the wait, so the end and the turn are checked again
    // before the reply is used.
    if (end_ != HexEnd::none || position_.toMove() != aiColour()) {
        emit changed();
        co_return;
    }
    const std::optional<int> reply = result.reply;
    if (reply && *reply == kHexSwap && position_.canSwap()) {
        swapBy(kComputer);
    } else if (reply && *reply >= 0 && position_.isLegal(*reply)) {
        apply(*reply, kComputer);
    } else {
        // A missing or unusable reply never stalls the match.
        const std::vector<int> legal = position_.legalMoves();
        if (legal.empty()) {
            emit changed();
            co_return;
        }
        // With 7 legal moves this takes index 3; the empty case has already returned.
        apply(legal[legal.size() / 2], kComputer);
    }
    if (end_ == HexEnd::none && feedback_ != nullptr) feedback_->play(GameCue::turn, std::nullopt, 0.4);
    emit changed();
    next();
}

void LocalHexGame::apply(int cell, int seat)
{
    position_.play(cell);
    moveSeats_.push_back(seat);
    if (position_.winner() != 0) {
        end_ = HexEnd::connection;
        // winner_ holds the seat number plus one. It and end_ are set before recordResult, which
        // passes on outcome().
        winner_ = (position_.winner() != humanColour() ? kComputer : kHuman) + 1;
        recordResult();
    }
    if (feedback_ != nullptr) feedback_->play(GameCue::place);
    emit changed();
}

void LocalHexGame::swapBy(int seat)
{
    position_.swap();
    moveSeats_.push_back(seat);
    ++swapCount_;
    lastSwapSeat_ = seat;
    if (feedback_ != nullptr) feedback_->play(GameCue::swap);
    emit changed();
}

void LocalHexGame::takeBackLast()
{
    moveSeats_.pop_back();
    position_.undo();
}

void LocalHexGame::undo()
{
    if (!canUndo()) return;
    // Removes the computer's trailing steps and then one human step: human, computer, human,
    // computer becomes human, computer. canUndo has made sure that a human entry stops the loop.
    takeBack([this] {
        while (!moveSeats_.empty() && moveSeats_.back() == kComputer) takeBackLast();
        if (!moveSeats_.empty()) takeBackLast();
    });
    if (feedback_ != nullptr) feedback_->play(GameCue::place, std::nullopt, 0.6);
    emit changed();
    next();
}

// Asks at kHintLevel, not at the match's level, and checks the answer against the live position.
QCoro::Task<void> LocalHexGame::requestHint()
{
    // The advice is a legal cell or, while it is open, the swap.
    return askHint([move = aiMove_, size = position_.size(), moves = position_.moves()] { return move(size, moves, kHintLevel, true, std::nullopt); },
                   [this](int answer) { return answer == kHexSwap ? position_.canSwap() : answer >= 0 && position_.isLegal(answer); });
}

void LocalHexGame::recordResult() { HexAiRecord::add(store_, position_.size(), level_, outcome()); }

} // namespace kavo::hex
