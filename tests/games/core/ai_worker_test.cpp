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
#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/chinese_checkers/chinese_checkers_ai_async.h"
#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_ai_async.h"
#include "games/core/ai_worker.h"
#include "games/draughts/draughts_ai.h"
#include "games/draughts/draughts_ai_async.h"
#include "games/draughts/draughts_movegen.h"
#include "games/go/go_ai.h"
#include "games/go/go_ai_async.h"
#include "games/go/go_position.h"
#include "games/gomoku/gomoku_ai.h"
#include "games/gomoku/gomoku_ai_async.h"
#include "games/hex/hex_ai.h"
#include "games/hex/hex_ai_async.h"
#include "games/hex/hex_position.h"
#include "games/reversi/reversi_ai.h"
#include "games/reversi/reversi_ai_async.h"
#include "games/reversi/reversi_position.h"
#include "games/xiangqi/xiangqi_ai.h"
#include "games/xiangqi/xiangqi_ai_async.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "tests/games/gomoku/gomoku_test_boards.h"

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
    WorkerPools pools;
    QThread* const caller = QThread::currentThread();
    QThread* ranOn = nullptr;
    auto job = [&ranOn] {
        ranOn = QThread::currentThread();
        return sample<TypeParam>();
    };
    const TypeParam result = kavo::runSync(runGameAi(pools, job));
    EXPECT_EQ(result, sample<TypeParam>());
    ASSERT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, caller);
}

TYPED_TEST(AiWorkerTest, EmptyResultComesBackAsSuch)
{
    WorkerPools pools;
    auto job = [] { return TypeParam{}; };
    EXPECT_EQ(kavo::runSync(runGameAi(pools, job)), TypeParam{});
}

TYPED_TEST(AiWorkerTest, ErrorOfTheJobFailsTheTaskWithItsKind)
{
    WorkerPools pools;
    auto job = []() -> TypeParam { throw kavo::ArgumentError("bad level"); };
    EXPECT_THROW(kavo::runSync(runGameAi(pools, job)), kavo::ArgumentError);
}

// Answers of every game as text, so one table holds them all.
using Answer = std::optional<std::string>;

Answer text(const std::optional<int>& point) { return point ? Answer(std::to_string(*point)) : std::nullopt; }
Answer text(const std::optional<std::string>& move) { return move; }
Answer text(const std::optional<draughts::DraughtsMove>& move)
{
    if (!move) return std::nullopt;
    std::string path = std::to_string(move->from);
    for (const int square : move->path) path += "-" + std::to_string(square);
    return path;
}
Answer text(const std::optional<chinese_checkers::CcMove>& move)
{
    if (!move) return std::nullopt;
    std::string path = std::to_string(move->from);
    for (const int hole : move->path) path += "-" + std::to_string(hole);
    return path;
}
// A go answer is its move with the playouts that chose it; an estimate its ownership map.
Answer text(const go::GoAiReply& reply) { return std::to_string(reply.move) + "/" + std::to_string(reply.playouts); }
Answer text(const go::GoEstimate& estimate)
{
    std::string owners;
    for (const auto owner : estimate.ownership) owners += std::to_string(owner) + ",";
    return owners;
}
Answer points(const go::GoEstimate& estimate) { return std::to_string(estimate.ownership.size()); }

// The error a refused request fails with, by its type name; the task carries it unchanged.
std::string errorOf(const std::function<Answer()>& request)
{
    try {
        (void)request();
    } catch (const kavo::KavoError& error) {
        return error.typeName();
    }
    return "no error";
}

struct GameEntry {
    const char* game;
    std::function<Answer()> onWorker;      // a seeded request through the worker entry
    std::function<Answer()> onCaller;      // the same request to the synchronous choice
    std::function<Answer()> withoutSeed;   // a request without a seed still answers
    std::function<Answer()> noMove;        // a finished game answers nothing (unset: the game always answers)
    std::function<Answer()> badRequest;    // fails with the error named next
    const char* badRequestError = "ArgumentError";
};

const std::vector<std::string> kChessMoves{"e2e4", "c7c5", "g1f3"};
const std::vector<std::string> kXiangqiPastTheBook{"h2e2", "h9g7", "h0g2", "i9h9", "i0h0",
                                                   "b9c7", "c3c4", "g6g5", "b0c2", "a9a8"};
const std::vector<int> kGomokuMoves{112, 113, 98, 126};
const std::vector<int> kGomokuWon{105, 0, 106, 2, 107, 4, 108, 6, 109};

std::vector<GameEntry> gameEntries(WorkerPools& pools)
{
    using chess::chessAiMove;
    using chinese_checkers::ccAiMove;
    using connect4::connect4AiMove;
    using draughts::draughtsAiMove;
    using go::goAiMove;
    using gomoku::gomokuAiMove;
    using gomoku::GomokuRule;
    using hex::hexAiMove;
    using reversi::reversiAiMove;
    using xiangqi::xiangqiAiMove;
    const reversi::ReversiBoard start = reversi::reversiStartBoard();
    reversi::ReversiBoard wiped{};
    wiped[0] = reversi::kReversiBlack;
    const draughts::DraughtsBoard brazilian = draughts::draughtsStartBoard(draughts::DraughtsVariant::brazilian);
    draughts::DraughtsBoard lone(64, 0);
    lone[10] = draughts::kWhite;
    const chinese_checkers::CcGame three(3, {false, true, true}, 1);
    chinese_checkers::CcGame retired(2, {false, true}, 0);
    retired.retire();
    return {
        {"chess", [&pools] { return text(kavo::runSync(chessAiMove(pools, std::string(chess::kChessStartFen), 4, kChessMoves, 77))); },
         [] { return text(chess::chessAiMoveSync(chess::kChessStartFen, 4, kChessMoves, 77)); },
         [&pools] { return text(kavo::runSync(chessAiMove(pools, std::string(chess::kChessStartFen), 2))); },
         [&pools] { return text(kavo::runSync(chessAiMove(pools, "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 8))); },
         [&pools] { return text(kavo::runSync(chessAiMove(pools, std::string(chess::kChessStartFen), 3, {"e2e5"}))); }},
        {"connect four", [&pools] { return text(kavo::runSync(connect4AiMove(pools, 4, {3, 3, 2, 4}, 6, 77))); },
         [] { return text(connect4::connect4AiMoveSync(4, {3, 3, 2, 4}, 6, 77)); },
         [&pools] { return text(kavo::runSync(connect4AiMove(pools, 2, {}))); },
         [&pools] { return text(kavo::runSync(connect4AiMove(pools, 3, {3, 3, 3, 3, 3, 3, 3}, 6, 1))); },
         [&pools] { return text(kavo::runSync(connect4AiMove(pools, 3, {}, 11, 1))); }},
        // The worker entry takes the side to move before the level; the synchronous choice takes it last.
        {"reversi", [&pools, start] { return text(kavo::runSync(reversiAiMove(pools, start, reversi::kReversiWhite, 3, 77))); },
         [start] { return text(reversi::reversiAiMoveSync(start, 3, 77, reversi::kReversiWhite)); },
         [&pools, start] { return text(kavo::runSync(reversiAiMove(pools, start, reversi::kReversiBlack, 2))); },
         [&pools, wiped] { return text(kavo::runSync(reversiAiMove(pools, wiped, reversi::kReversiWhite, 6, 1))); },
         [&pools, start] { return text(kavo::runSync(reversiAiMove(pools, start, 3, 1, 1))); }},
        {"xiangqi",
         [&pools] { return text(kavo::runSync(xiangqiAiMove(pools, std::string(xiangqi::kXiangqiStartFen), 4, kXiangqiPastTheBook, 77))); },
         [] { return text(xiangqi::xiangqiAiMoveSync(xiangqi::kXiangqiStartFen, 4, kXiangqiPastTheBook, 77)); },
         [&pools] { return text(kavo::runSync(xiangqiAiMove(pools, std::string(xiangqi::kXiangqiStartFen), 2, kXiangqiPastTheBook))); },
         [&pools] { return text(kavo::runSync(xiangqiAiMove(pools, "5k3/R8/4R4/9/9/9/9/9/9/3K5 b - - 0 1", 8))); },
         [&pools] { return text(kavo::runSync(xiangqiAiMove(pools, std::string(xiangqi::kXiangqiStartFen), 3, {"h2e3"}))); }},
        {"gomoku", [&pools] { return text(kavo::runSync(gomokuAiMove(pools, GomokuRule::renju, kGomokuMoves, 3, 77))); },
         [] { return text(gomoku::gomokuAiMoveSync(3, kGomokuMoves, GomokuRule::renju, 77)); },
         [&pools] { return text(kavo::runSync(gomokuAiMove(pools, GomokuRule::freestyle, {}, 8))); },
         [&pools] { return text(kavo::runSync(gomokuAiMove(pools, GomokuRule::freestyle, kGomokuWon, 2, 1))); },
         [&pools] { return text(kavo::runSync(gomokuAiMove(pools, GomokuRule::renju, {112, 112}, 1, 1))); }},
        // The worker answers with the caller's own legal move for the engine's answer.
        {"draughts",
         [&pools, brazilian] { return text(kavo::runSync(draughtsAiMove(pools, {draughts::DraughtsVariant::brazilian, brazilian, draughts::kWhite, 3, 77}))); },
         [brazilian] {
             return text(draughts::draughtsMoveForAnswer(
                 draughts::DraughtsVariant::brazilian, brazilian, draughts::kWhite,
                 draughts::draughtsAiMoveSync(brazilian, 3, 77, draughts::kWhite, draughts::DraughtsVariant::brazilian)));
         },
         [&pools] {
             return text(kavo::runSync(draughtsAiMove(pools, {draughts::DraughtsVariant::english,
                                                      draughts::draughtsStartBoard(draughts::DraughtsVariant::english),
                                                      draughts::kBlack, 2, std::nullopt})));
         },
         [&pools, lone] { return text(kavo::runSync(draughtsAiMove(pools, {draughts::DraughtsVariant::english, lone, draughts::kBlack, 6, 1}))); },
         [&pools, lone] { return text(kavo::runSync(draughtsAiMove(pools, {draughts::DraughtsVariant::english, lone, 0, 6, 1}))); }},
        // Go always answers (a pass or a resignation is a move); a stone on a taken point is a state error.
        // Its searches stop on the wall clock, so two equal requests are compared where the seeded book
        // answers; a searched answer is checked below for being legal.
        {"go", [&pools] { return text(kavo::runSync(goAiMove(pools, 9, {}, 1, 0, std::nullopt, 5))); },
         [] { return text(go::goAiMoveSync(9, {}, 0, std::nullopt, 1, 5, false)); },
         [&pools] { return Answer(text(kavo::runSync(goAiMove(pools, 9, {40, 30}, 1)))); },
         nullptr,
         [&pools] { return text(kavo::runSync(goAiMove(pools, 9, {40, 40}, 1))); }, "StateError"},
        // An estimate reads the clock only past its first 64 simulations.
        {"go estimate", [&pools] { return text(kavo::runSync(go::goEstimate(pools, 9, {40}, 0, std::nullopt, 64, 3))); },
         [] { return text(go::goEstimateSync(9, {40}, 0, std::nullopt, 64, 3)); },
         [&pools] { return text(kavo::runSync(go::goEstimate(pools, 9, {40}, 0, std::nullopt, 200))); },
         nullptr,
         [&pools] { return text(kavo::runSync(go::goEstimate(pools, 9, {40, 40}, 0, std::nullopt, 200, 3))); }, "StateError"},
        // The estimate of a bare board draws its own seed: only its size can be compared.
        {"go board estimate", [&pools] { return points(kavo::runSync(go::goEstimateBoard(pools, go::GoCells(25, 0), -1, 5, go::kGoBlack, 0.5))); },
         [] { return points(go::goEstimateBoardSync(go::GoCells(25, 0), -1, 5, go::kGoBlack, 0.5, 0)); },
         [&pools] { return points(kavo::runSync(go::goEstimateBoard(pools, go::GoCells(25, 0), -1, 5, go::kGoBlack, 0.5))); },
         nullptr,
         [&pools] { return text(kavo::runSync(go::goEstimateBoard(pools, go::GoCells(24, 0), -1, 5, go::kGoBlack, 0.5))); }},
        // Hex shortcuts do not depend on the clock, so these answers equal the synchronous ones.
        {"hex", [&pools] { return text(kavo::runSync(hexAiMove(pools, 11, {}, 1, true, 5))); },
         [] { return text(hex::hexAiChoose(hex::HexPosition(11), 1, 5)->cell); },
         [&pools] { return text(kavo::runSync(hexAiMove(pools, 9, {40}, 4))); },
         [&pools] { return text(kavo::runSync(hexAiMove(pools, 3, {1, 0, 4, 2, 7}, 3, true, 1))); },
         [&pools] { return text(kavo::runSync(hexAiMove(pools, 11, {5, 5}, 3, true, 1))); }},
        {"chinese checkers", [&pools, three] { return text(kavo::runSync(ccAiMove(pools, three.copy(), 1, 2, 42))); },
         [three] { return text(ccWithPath(three, 1, chinese_checkers::ccAiPick(2, {}, three.pieces(), 3, 1, 42))); },
         [&pools, three] { return text(kavo::runSync(ccAiMove(pools, three.copy(), 1, 2))); },
         [&pools, retired] { return text(kavo::runSync(ccAiMove(pools, retired.copy(), 0, 4))); },
         [&pools, three] { return text(kavo::runSync(ccAiMove(pools, three.copy(), 7, 2, 42))); }},
    };
}

// Owners keep the entries replaceable through these function types: an entry takes the program's pools, then
// the function type's arguments.
template <class Entry, class Function>
struct TakesPoolsThen;
template <class Entry, class R, class... Args>
struct TakesPoolsThen<Entry, std::function<R(Args...)>> : std::is_invocable_r<R, Entry, WorkerPools&, Args...> {};
static_assert(TakesPoolsThen<decltype(&connect4::connect4AiMove), connect4::Connect4AiMoveFunction>::value);
static_assert(TakesPoolsThen<decltype(&reversi::reversiAiMove), reversi::ReversiAiMoveFunction>::value);
static_assert(TakesPoolsThen<decltype(&xiangqi::xiangqiAiMove), xiangqi::XiangqiAiMoveFunction>::value);
static_assert(TakesPoolsThen<decltype(&gomoku::gomokuAiMove), gomoku::GomokuAiMoveFunction>::value);
static_assert(TakesPoolsThen<decltype(&draughts::draughtsAiMove), draughts::DraughtsAiMoveFunction>::value);

TEST(GameAiEntryTest, EachGameHandsItsRequestToItsSynchronousChoice)
{
    WorkerPools pools;
    for (const GameEntry& entry : gameEntries(pools)) {
        const Answer answer = entry.onWorker();
        ASSERT_TRUE(answer.has_value()) << entry.game;
        EXPECT_EQ(answer, entry.onCaller()) << entry.game;
        EXPECT_TRUE(entry.withoutSeed().has_value()) << entry.game;
        if (entry.noMove) {
            EXPECT_EQ(entry.noMove(), std::nullopt) << entry.game;
        }
        EXPECT_EQ(errorOf(entry.badRequest), entry.badRequestError) << entry.game;
    }
}

TEST(GameAiEntryTest, TheAnswersOfEachGameComeBackUnchanged)
{
    using gomoku::GomokuRule;
    WorkerPools pools;
    // Every gomoku level, the default seed's opening, and the pass of a side left with only forbidden points.
    for (int level = 1; level <= 4; ++level) {
        EXPECT_EQ(kavo::runSync(gomoku::gomokuAiMove(pools, GomokuRule::renju, kGomokuMoves, level, 77)),
                  gomoku::gomokuAiMoveSync(level, kGomokuMoves, GomokuRule::renju, 77)) << level;
    }
    EXPECT_EQ(kavo::runSync(gomoku::gomokuAiMove(pools, GomokuRule::freestyle, {}, 8)), 112);
    const std::vector<int> mustPass =
        gomoku::testing::movesFor(gomoku::testing::boardFromRows(gomoku::testing::onlyOverlineLeftRows()));
    EXPECT_EQ(kavo::runSync(gomoku::gomokuAiMove(pools, GomokuRule::renju, mustPass, 1, 1)), gomoku::kGomokuPass);

    // Hex: the winning cell, the centre opening without the swap rule, and the swap of a first stone.
    EXPECT_EQ(kavo::runSync(hex::hexAiMove(pools, 3, {1, 3, 7, 5}, 2, true, 11)), 4);
    EXPECT_EQ(kavo::runSync(hex::hexAiMove(pools, 11, {}, 1, false, 11)), 60);
    EXPECT_EQ(kavo::runSync(hex::hexAiMove(pools, 9, {40}, 4)), hex::kHexSwap);
    EXPECT_THROW(kavo::runSync(hex::hexAiMove(pools, 30, {}, 3, true, 1)), kavo::ArgumentError);

    // A go answer is a legal point or a pass.
    const go::GoAiReply reply = kavo::runSync(go::goAiMove(pools, 9, {40, 30}, 1, 0, std::nullopt, 5));
    EXPECT_TRUE(go::GoPosition::fromMoves(9, {40, 30}).isLegal(reply.move) || reply.move == go::kGoPass);

    // A seedless draughts answer is legal, and the seed drawn for it stays below 2^30.
    const draughts::DraughtsBoard english = draughts::draughtsStartBoard(draughts::DraughtsVariant::english);
    const auto move = kavo::runSync(draughts::draughtsAiMove(pools, {draughts::DraughtsVariant::english, english, draughts::kBlack, 2, std::nullopt}));
    ASSERT_TRUE(move.has_value());
    draughts::DraughtsBoard copy = english;
    const auto legal = draughts::DraughtsMoveGen::of(draughts::DraughtsVariant::english).generate(copy, draughts::kBlack);
    EXPECT_NE(std::find(legal.begin(), legal.end(), *move), legal.end());
    const std::int64_t seed = draughts::draughtsDefaultSeed();
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, std::int64_t{1} << 30);

    // The Chinese checkers answer carries its path, which ends on the target hole.
    const chinese_checkers::CcGame game(3, {false, true, true}, 1);
    const auto cc = kavo::runSync(chinese_checkers::ccAiMove(pools, game.copy(), 1, 2, 42));
    ASSERT_TRUE(cc.has_value());
    EXPECT_FALSE(cc->path.empty());
    EXPECT_EQ(cc->path.back(), cc->to);
}

TEST(GameAiEntryTest, AStaleChineseCheckersPickFallsBackToTheFirstLegalMove)
{
    using chinese_checkers::ccWithPath;
    chinese_checkers::CcGame game(2, {false, true}, 0);
    EXPECT_EQ(ccWithPath(game, 0, std::pair{12, 13}), game.movesOf(0).front());
    EXPECT_EQ(ccWithPath(game, 0, std::nullopt), game.movesOf(0).front());
    const auto hop = ccWithPath(game, 0, std::pair{44, 76});
    ASSERT_TRUE(hop.has_value());
    EXPECT_EQ(hop->path, std::vector<int>{76});
    game.retire();
    EXPECT_EQ(ccWithPath(game, 0, std::nullopt), std::nullopt);
}

} // namespace
} // namespace kavo::games
