// The local gomoku match against the computer.
#include "games/gomoku/gomoku_local_game.h"

#include "base/clock.h"
#include "games/core/ai_worker.h"
#include "games/shell/game_feedback.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

namespace kavo::gomoku {
namespace {

// The rules' direction order: horizontal, vertical, falling, rising.
constexpr std::array<std::array<int, 2>, 4> kFourDirections{{{0, 1}, {1, 0}, {1, 1}, {1, -1}}};

} // namespace

bool gomokuHasFour(const GomokuPosition& position, int colour, int p)
{
    // The copy takes the trial stones, so the caller's position is never touched.
    GomokuBoard board = position.board();
    const int row = gomokuRow(p);
    const int col = gomokuCol(p);
    for (const auto& d : kFourDirections) {
        // A five that includes p reaches at most four steps from it, so offsets -4 to 4 cover
        // every point that could complete one. Offset 0 is p itself.
        for (int offset = -4; offset <= 4; ++offset) {
            if (offset == 0) continue;
            const int r = row + d[0] * offset;
            const int c = col + d[1] * offset;
            // Without the column test a step off the edge would land in another row: c = -1 gives
            // r * kGomokuSize - 1, the last point of the row above.
            if (r < 0 || r >= kGomokuSize || c < 0 || c >= kGomokuSize) continue;
            const int candidate = r * kGomokuSize + c;
            auto& point = board[static_cast<std::size_t>(candidate)];
            if (point != kGomokuEmpty) continue;
            point = static_cast<std::uint8_t>(colour);
            const bool five = !gomokuWinningLine(board, position.rule(), candidate).empty();
            // The point is emptied before the result is used; a trial stone left behind would
            // count towards the next candidate's line.
            point = kGomokuEmpty;
            if (five) return true;
        }
    }
    return false;
}

// The order fixes the indexes that the header's accessors use: 0 confirm, 1 numbers, 2 tip.
// Reordering the entries would make confirmMoves() read another switch.
GomokuSettings::GomokuSettings(GameAiRecord::StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store),
                         {{QStringLiteral("games.gomoku.confirm"), true},
                          {QStringLiteral("games.gomoku.numbers"), false},
                          {QStringLiteral("games.gomoku.tip_seen"), false}},
                         parent)
{
}

// Any value of `human` other than White becomes Black, so aiStone(), which is 3 - human_, yields a
// real colour.
LocalGomokuGame::LocalGomokuGame(LocalGomokuOptions options, QObject* parent)
    : GameOwnMatchOf(options, options.human == kGomokuWhite ? kGomokuWhite : kGomokuBlack, 8, kMinReplyDelay,
                     GomokuPosition::fromMoves(options.rule, options.record), parent),
      aiMove_(games::gameAiOr(std::move(options.aiMove), options.workers, gomokuAiMove))
{
}

bool LocalGomokuGame::playHuman(int p)
{
    return playHumanMove([this, p] { return position_.isLegal(p); }, [this, p] { apply(p); });
}

void LocalGomokuGame::next()
{
    // A loop, because after one forced pass the other side may have to pass too. The conditions
    // are tested again each round since a pass can end the match as a draw.
    while (!disposed_ && end_ == GomokuEnd::none && position_.mustPass()) {
        passed_ = position_.toMove();
        position_.pass();
        if (position_.status() == GomokuStatus::draw) {
            end_ = GomokuEnd::passes;
            recordResult();
        }
        if (feedback_ != nullptr) feedback_->play(GameCue::turn);
        emit changed();
    }
    // The task is started and not awaited: next() returns while the computer thinks, and aiTurn()
    // calls next() again after its move.
    if (!disposed_ && end_ == GomokuEnd::none && position_.toMove() == aiStone()) (void)aiTurn();
}

QCoro::Task<void> LocalGomokuGame::aiTurn()
{
    LocalTurnRequest<int> request;
    // The captures are copies, so a take-back during the search cannot change the moves being
    // searched.
    request.ask = [move = aiMove_, rule = position_.rule(), moves = position_.moves(), level = level_] {
        return move(rule, moves, level, std::nullopt);
    };
    const LocalTurnResult<int> result = co_await computerReply(std::move(request), turn_);
    // Must come before anything touches position_, which may have moved on while the coroutine was
    // suspended.
    if (result.stale()) co_return;
    const bool computerToMove = end_ == GomokuEnd::none && position_.toMove() == aiStone();
    // A missing, negative or illegal reply falls through to the branch below, which plays the
    // first legal point so that the match does not stall.
    if (computerToMove && result.reply && *result.reply >= 0 && position_.isLegal(*result.reply)) {
        apply(*result.reply);
        if (end_ == GomokuEnd::none && feedback_ != nullptr) feedback_->play(GameCue::turn, std::nullopt, 0.4);
        // If the user now has to pass, next() passes for them and starts another computer turn.
        next();
    } else if (computerToMove) {
        const std::vector<int> legal = position_.legalMoves();
        if (!legal.empty()) {
            apply(legal.front());
            next();
        }
    }
    emit changed();
}

void LocalGomokuGame::apply(int p)
{
    // Read before play(), which hands the turn over; the four test below needs the colour of the
    // stone just placed.
    const int mover = position_.toMove();
    position_.play(p);
    passed_.reset();
    if (position_.status() == GomokuStatus::won) {
        end_ = GomokuEnd::five;
        winner_ = position_.winner();
    } else if (position_.status() == GomokuStatus::draw) {
        end_ = GomokuEnd::full;
    }
    const bool four = end_ == GomokuEnd::none && gomokuHasFour(position_, mover, p);
    if (feedback_ != nullptr) feedback_->play(four ? GameCue::check : GameCue::place);
    if (end_ != GomokuEnd::none) recordResult();
    emit changed();
}

int LocalGomokuGame::stonesBy(int colour) const
{
    int count = 0;
    const std::vector<int>& moves = position_.moves();
    // A pass takes up an index, so colours stay in step, but it is not counted: stones at indexes
    // 0 and 2 with a pass between them give Black two and White none.
    for (std::size_t index = 0; index < moves.size(); ++index) {
        if (moves[index] != kGomokuPass && GomokuPosition::colorOfMove(index) == colour) ++count;
    }
    return count;
}

bool LocalGomokuGame::canUndo() const
{
    // Resignation is final, but a match ended by five, a full board or passes can be taken back.
    // Before the user's first stone there is no own turn to return to.
    return !disposed_ && end_ != GomokuEnd::resign && position_.stones() > 0 && stonesBy(human_) > 0;
}

void LocalGomokuGame::undo()
{
    if (!canUndo()) return;
    takeBack([this] {
        // Takes back at least one move, then goes on until the user is to move after a stone, or
        // the record is empty. With the user as White, Black-White-Black loses its last two stones
        // and leaves White to move.
        do {
            position_.undo();
        } while (!position_.moves().empty() && !(position_.toMove() == human_ && position_.moves().back() != kGomokuPass));
    });
    passed_.reset();
    if (feedback_ != nullptr) feedback_->play(GameCue::place, std::nullopt, 0.6);
    emit changed();
    if (position_.toMove() == aiStone()) next();
}

QCoro::Task<void> LocalGomokuGame::requestHint()
{
    // The question holds copies of the rule and moves, while the check reads the current position
    // and refuses a negative answer, so a pass is never offered as a hint.
    return askHint([move = aiMove_, rule = position_.rule(), moves = position_.moves()] { return move(rule, moves, kHintLevel, std::nullopt); },
                   [this](int point) { return point >= 0 && position_.isLegal(point); });
}

std::set<int> LocalGomokuGame::forbidden() const
{
    if (end_ != GomokuEnd::none || position_.toMove() != kGomokuBlack) return {};
    const std::vector<int>& points = position_.forbiddenPoints();
    return {points.begin(), points.end()};
}

std::map<int, int> LocalGomokuGame::moveNumbers() const
{
    std::map<int, int> numbers;
    int n = 0;
    for (const int p : position_.moves()) {
        // Only stones advance the counter: stone, pass, stone are numbered 1 and 2, not 1 and 3.
        if (p != kGomokuPass) numbers[p] = ++n;
    }
    return numbers;
}

// next() and apply() call this only after setting end_, and before they emit changed().
void LocalGomokuGame::recordResult()
{
    GomokuAiRecord::add(store_, position_.rule(), level_, outcome());
}

} // namespace kavo::gomoku
