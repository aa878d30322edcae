// The game opponents' worker entry: the job runs off the calling thread, its result or error comes back;
// each game's entry hands its request to its synchronous move choice unchanged.
#include <gtest/gtest.h>

#include <QThread>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "games/chess/chess_ai.h"
#include "games/chess/chess_ai_async.h"
#include "games/chess/chess_notation.h"
#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_ai_async.h"
#include "games/core/ai_worker.h"
#include "games/reversi/reversi_ai.h"
#include "games/reversi/reversi_ai_async.h"
#include "games/reversi/reversi_position.h"
#include "games/xiangqi/xiangqi_ai.h"
#include "games/xiangqi/xiangqi_ai_async.h"
#include "games/xiangqi/xiangqi_notation.h"

namespace kavo::games {
namespace {

// The result types the four opponents hand back.
template <class T>
class AiWorkerTest : public ::testing::Test {};

template <class T>
T sample();
template <>
std::optional<int> sample() { return 3; }
template <>
std::optional<std::string> sample() { return std::string("e2e4"); }
template <>
std::vector<int> sample() { return {1, 2, 3}; }

using ResultTypes = ::testing::Types<std::optional<int>, std::optional<std::string>, std::vector<int>>;
TYPED_TEST_SUITE(AiWorkerTest, ResultTypes);

TYPED_TEST(AiWorkerTest, JobRunsOffTheCallingThreadAndItsResultComesBack)
{
    QThread* const caller = QThread::currentThread();
    QThread* ranOn = nullptr;
    auto job = [&ranOn] {
        ranOn = QThread::currentThread();
        return sample<TypeParam>();
    };
    const TypeParam result = kavo::runSync(runGameAi(job));
    EXPECT_EQ(result, sample<TypeParam>());
    ASSERT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, caller);
}

TYPED_TEST(AiWorkerTest, EmptyResultComesBackAsSuch)
{
    auto job = [] { return TypeParam{}; };
    EXPECT_EQ(kavo::runSync(runGameAi(job)), TypeParam{});
}

TYPED_TEST(AiWorkerTest, ErrorOfTheJobFailsTheTaskWithItsKind)
{
    auto job = []() -> TypeParam { throw kavo::ArgumentError("bad level"); };
    EXPECT_THROW(kavo::runSync(runGameAi(job)), kavo::ArgumentError);
}

// Answers of every game as text, so one table holds them all.
using Answer = std::optional<std::string>;

Answer text(const std::optional<int>& point) { return point ? Answer(std::to_string(*point)) : std::nullopt; }
Answer text(const std::optional<std::string>& move) { return move; }

struct GameEntry {
    const char* game;
    std::function<Answer()> onWorker;      // a seeded request through the worker entry
    std::function<Answer()> onCaller;      // the same request to the synchronous choice
    std::function<Answer()> withoutSeed;   // a request without a seed still answers
    std::function<Answer()> noMove;        // a finished game answers nothing
    std::function<Answer()> badRequest;    // fails with an ArgumentError
};

const std::vector<std::string> kChessMoves{"e2e4", "c7c5", "g1f3"};
const std::vector<std::string> kXiangqiPastTheBook{"h2e2", "h9g7", "h0g2", "i9h9", "i0h0",
                                                   "b9c7", "c3c4", "g6g5", "b0c2", "a9a8"};

std::vector<GameEntry> gameEntries()
{
    using chess::chessAiMove;
    using connect4::connect4AiMove;
    using reversi::reversiAiMove;
    using xiangqi::xiangqiAiMove;
    const reversi::ReversiBoard start = reversi::reversiStartBoard();
    reversi::ReversiBoard wiped{};
    wiped[0] = reversi::kReversiBlack;
    return {
        {"chess", [] { return text(kavo::runSync(chessAiMove(std::string(chess::kChessStartFen), 4, kChessMoves, 77))); },
         [] { return text(chess::chessAiMoveSync(chess::kChessStartFen, 4, kChessMoves, 77)); },
         [] { return text(kavo::runSync(chessAiMove(std::string(chess::kChessStartFen), 2))); },
         [] { return text(kavo::runSync(chessAiMove("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 8))); },
         [] { return text(kavo::runSync(chessAiMove(std::string(chess::kChessStartFen), 3, {"e2e5"}))); }},
        {"connect four", [] { return text(kavo::runSync(connect4AiMove(4, {3, 3, 2, 4}, 6, 77))); },
         [] { return text(connect4::connect4AiMoveSync(4, {3, 3, 2, 4}, 6, 77)); },
         [] { return text(kavo::runSync(connect4AiMove(2, {}))); },
         [] { return text(kavo::runSync(connect4AiMove(3, {3, 3, 3, 3, 3, 3, 3}, 6, 1))); },
         [] { return text(kavo::runSync(connect4AiMove(3, {}, 9, 1))); }},
        // The worker entry takes the side to move before the level; the synchronous choice takes it last.
        {"reversi", [start] { return text(kavo::runSync(reversiAiMove(start, reversi::kReversiWhite, 3, 77))); },
         [start] { return text(reversi::reversiAiMoveSync(start, 3, 77, reversi::kReversiWhite)); },
         [start] { return text(kavo::runSync(reversiAiMove(start, reversi::kReversiBlack, 2))); },
         [wiped] { return text(kavo::runSync(reversiAiMove(wiped, reversi::kReversiWhite, 6, 1))); },
         [start] { return text(kavo::runSync(reversiAiMove(start, 3, 1, 1))); }},
        {"xiangqi",
         [] { return text(kavo::runSync(xiangqiAiMove(std::string(xiangqi::kXiangqiStartFen), 4, kXiangqiPastTheBook, 77))); },
         [] { return text(xiangqi::xiangqiAiMoveSync(xiangqi::kXiangqiStartFen, 4, kXiangqiPastTheBook, 77)); },
         [] { return text(kavo::runSync(xiangqiAiMove(std::string(xiangqi::kXiangqiStartFen), 2, kXiangqiPastTheBook))); },
         [] { return text(kavo::runSync(xiangqiAiMove("5k3/R8/4R4/9/9/9/9/9/9/3K5 b - - 0 1", 8))); },
         [] { return text(kavo::runSync(xiangqiAiMove(std::string(xiangqi::kXiangqiStartFen), 3, {"h2e3"}))); }},
    };
}

// Owners keep the entries replaceable through these function types.
static_assert(std::is_convertible_v<decltype(&connect4::connect4AiMove), connect4::Connect4AiMoveFunction>);
static_assert(std::is_convertible_v<decltype(&reversi::reversiAiMove), reversi::ReversiAiMoveFunction>);
static_assert(std::is_convertible_v<decltype(&xiangqi::xiangqiAiMove), xiangqi::XiangqiAiMoveFunction>);

TEST(GameAiEntryTest, EachGameHandsItsRequestToItsSynchronousChoice)
{
    for (const GameEntry& entry : gameEntries()) {
        const Answer answer = entry.onWorker();
        ASSERT_TRUE(answer.has_value()) << entry.game;
        EXPECT_EQ(answer, entry.onCaller()) << entry.game;
        EXPECT_TRUE(entry.withoutSeed().has_value()) << entry.game;
        EXPECT_EQ(entry.noMove(), std::nullopt) << entry.game;
        EXPECT_THROW(entry.badRequest(), kavo::ArgumentError) << entry.game;
    }
}

} // namespace
} // namespace kavo::games
