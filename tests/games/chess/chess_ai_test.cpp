// The chess computer: level table, forced and missing moves, history errors, seeded determinism,
// mates found (the shortest) and time budgets kept.
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/chess/chess_ai.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_search.h"
#include "tests/games/core/fake_now.h"

namespace kavo::chess {
namespace {

constexpr const char* kAiStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8";
// Ra8 is the only mate.
constexpr const char* kBackRankMate = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30";

TEST(ChessAi, LevelTableAndClamping)
{
    const ChessAiLevel one = ChessAiLevel::of(1);
    EXPECT_EQ(one.depth, 1);
    EXPECT_EQ(one.timeMs, 0);
    EXPECT_EQ(one.noise, 200);
    EXPECT_DOUBLE_EQ(one.randomChance, 0.2);
    const ChessAiLevel eight = ChessAiLevel::of(8);
    EXPECT_EQ(eight.depth, 64);
    EXPECT_EQ(eight.timeMs, 2500);
    EXPECT_EQ(eight.noise, 0);
    EXPECT_EQ(ChessAiLevel::of(7).timeMs, 800);
    EXPECT_EQ(ChessAiLevel::of(6).depth, 4);
    EXPECT_EQ(ChessAiLevel::of(0).noise, one.noise);
    EXPECT_EQ(ChessAiLevel::of(-50).noise, one.noise);
    EXPECT_EQ(ChessAiLevel::of(9).depth, eight.depth);
}

TEST(ChessAi, ForcedAndMissingMoves)
{
    for (int level = 1; level <= 8; ++level) {
        // The king in check on a1 has a2 as its only square; the second case reaches it through the history.
        EXPECT_EQ(chessAiMoveSync("1r5k/8/8/8/8/8/8/K6r w - - 0 1", level, {}, 1), "a1a2") << level;
        EXPECT_EQ(chessAiMoveSync("1r5k/8/8/8/8/8/7r/K7 b - - 0 1", level, {"h2h1"}, 1), "a1a2") << level;
        EXPECT_EQ(chessAiMoveSync("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", level, {}, 1), std::nullopt) << level;
        EXPECT_EQ(chessAiMoveSync("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", level, {}, 1), std::nullopt) << level;
    }
}

TEST(ChessAi, HistoryAndFenErrors)
{
    try {
        (void)chessAiMoveSync(kAiStart, 3, {"e2e4", "e2e4"}, 1);
        ADD_FAILURE() << "an illegal history was accepted";
    } catch (const kavo::ArgumentError& e) {
        EXPECT_EQ(e.message(), "Illegal move in history: e2e4");
    }
    EXPECT_THROW((void)chessAiMoveSync("8/8/8/8/8/8/8/8 w - - 0 1", 3, {}, 1), kavo::FormatError);
}

TEST(ChessAi, EqualSeedsGiveEqualMovesAtFixedDepthLevels)
{
    for (int level = 1; level <= 6; ++level) {
        for (const std::int64_t seed : {1, 42, 987654321}) {
            const auto first = chessAiMoveSync(kAiStart, level, {"e2e4", "e7e5"}, seed);
            const auto second = chessAiMoveSync(kAiStart, level, {"e2e4", "e7e5"}, seed);
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(first, second) << "level " << level << " seed " << seed;
        }
    }
}

TEST(ChessAi, MateInOneFromLevelFiveUp)
{
    for (int level = 5; level <= 8; ++level) {
        for (const std::int64_t seed : {3, 17}) {
            EXPECT_EQ(chessAiMoveSync(kBackRankMate, level, {}, seed), "a1a8") << "level " << level;
        }
    }
}

TEST(ChessAi, SearchScoresMateByDistance)
{
    ChessPosition position(kBackRankMate);
    kavo::SeededRandom random(1);
    ChessSearch search(position, random);
    EXPECT_EQ(search.root(1), kMate - 1);
    EXPECT_EQ(fen(position), kBackRankMate);
    // At depth 0 only quiescence runs, which does not see the mate.
    EXPECT_LT(search.root(0), kMateBound);
}

TEST(ChessAi, TheTimedSearchGoesOnPastALongMateToTheShortest)
{
    // Checks find a mate in 4 at a shallow iteration; the quiet Re7 and the check Rc3 mate in 3, seen only
    // deeper.
    ChessPosition position("2k5/8/8/5K2/6Q1/4R3/8/8 w - - 0 1");
    kavo::SeededRandom random(1);
    games::testing::FakeNow now(1);
    ChessSearch search(position, random, now.clock());
    Value score = 0;
    search.setListener([&score](const ChessIterationReport& report) { score = report.score; });
    const std::string move = moveUci(search.iterate(1'000'000, 8, 0));
    EXPECT_TRUE(move == "e3e7" || move == "e3c3") << move;
    EXPECT_EQ(score, kMate - 5);
    // Once the mate lies within the plies searched, no deeper iteration can find a shorter one.
    EXPECT_LT(search.completedDepth(), 8);
}

TEST(ChessAi, CheckRichSearchRestoresThePosition)
{
    // Both sides have queens next to open kings, so the search extends through many checks.
    ChessPosition position("6k1/5q2/8/8/8/8/2Q5/1K6 w - - 0 1");
    kavo::SeededRandom random(5);
    ChessSearch search(position, random);
    const Value score = search.root(7);
    EXPECT_GT(score, -kMateBound);
    EXPECT_LT(score, kMateBound);
    EXPECT_EQ(position.ply(), 0);
    EXPECT_EQ(fen(position), "6k1/5q2/8/8/8/8/2Q5/1K6 w - - 0 1");
}

TEST(ChessAi, TimedLevelsSpendTheirBudgetUnlessTheirDepthCapComesFirst)
{
    for (int level : {7, 8}) {
        const ChessAiLevel row = ChessAiLevel::of(level);
        for (const char* fen : {kAiStart, kMiddlegame}) {
            games::testing::FakeNow now(10);
            ChessPosition position(fen);
            kavo::SeededRandom random(9);
            ChessSearch search(position, random, now.clock());
            EXPECT_NE(search.iterate(row.timeMs, row.depth, row.noise), 0);
            // The search stops at the first read past the budget, or once its last allowed iteration ends.
            if (search.completedDepth() < row.depth) {
                EXPECT_GE(now.spentMs(), row.timeMs) << "level " << level << " " << fen;
            }
            EXPECT_LE(now.spentMs(), row.timeMs + now.stepMs) << "level " << level << " " << fen;
        }
    }
}

TEST(ChessAi, ACutIterationYieldsOnlyAMoveItProved)
{
    // Budgets that cut the search at many points of its iterations: the answer is always the last move
    // reported, a completed iteration's best or a root move whose full search beat it, and some cuts
    // fall after such a move.
    int proved = 0;
    for (int budget = 20; budget <= 400; budget += 5) {
        ChessPosition position(kMiddlegame);
        kavo::SeededRandom random(1);
        games::testing::FakeNow now(1);
        ChessSearch search(position, random, now.clock());
        std::vector<ChessIterationReport> reports;
        search.setListener([&reports](const ChessIterationReport& report) { reports.push_back(report); });
        const Move move = search.iterate(budget, 64, 0);
        ASSERT_FALSE(reports.empty()) << budget;
        EXPECT_EQ(move, reports.back().move) << budget;
        EXPECT_EQ(reports.back().depth, search.completedDepth() + (reports.back().complete ? 0 : 1)) << budget;
        if (!reports.back().complete) ++proved;
    }
    EXPECT_GT(proved, 0);
}

TEST(ChessAi, TheTimedLevelMatesALoneKingWithARook)
{
    // Playing both sides, a few thousand nodes a move: the rook's side drives the king to the edge.
    const char* start = "8/8/8/3k4/8/8/8/R3K3 w - - 0 1";
    std::vector<std::string> moves;
    const ChessAiLevel row{64, 50, 0, 0};
    for (int ply = 0; ply < 80; ++ply) {
        games::testing::FakeNow now(10);
        const std::optional<std::string> move = chessAiMoveWith(start, moves, row, 5, now.clock());
        if (!move) break;
        moves.push_back(*move);
    }
    ChessPosition position(start);
    for (const std::string& text : moves) position.makeMove(*parseUci(position, text));
    EXPECT_TRUE(position.inCheck() && position.legalMoves().empty()) << moves.size() << " plies";
}

TEST(ChessAi, TimedLevelsWinMaterialByAFork)
{
    struct Case {
        const char* fen;
        const char* move;
    };
    const Case cases[] = {
        {"r3k3/pp6/8/3N4/8/8/PP6/4K3 w - - 0 1", "d5c7"}, // the knight checks and takes the rook next
        {"4k3/pp6/8/3n1n2/8/4P3/PP6/4K3 w - - 0 1", "e3e4"}, // the pawn hits both knights
    };
    for (int level : {7, 8}) {
        for (const Case& c : cases) {
            games::testing::FakeNow now(10);
            EXPECT_EQ(chessAiMoveSync(c.fen, level, {}, 3, now.clock()), c.move) << "level " << level << " " << c.fen;
        }
    }
}

TEST(ChessAi, TimedLevelsRepeatUnderTheSameClock)
{
    games::testing::FakeNow first(10);
    games::testing::FakeNow second(10);
    EXPECT_EQ(chessAiMoveSync(kMiddlegame, 8, {}, 4, first.clock()), chessAiMoveSync(kMiddlegame, 8, {}, 4, second.clock()));
    EXPECT_EQ(first.reads, second.reads);
}

TEST(ChessAi, SearchCutInItsFirstIterationStillAnswersALegalMove)
{
    ChessPosition position(kMiddlegame);
    kavo::SeededRandom random(1);
    games::testing::FakeNow now(10'000);
    ChessSearch search(position, random, now.clock());
    const Move move = search.iterate(800, 64, 0);
    EXPECT_NE(move, 0);
    EXPECT_LE(search.completedDepth(), 1);
    EXPECT_EQ(fen(position), kMiddlegame);
}

} // namespace
} // namespace kavo::chess
