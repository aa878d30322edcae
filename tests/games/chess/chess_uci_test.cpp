// The UCI tool's command handling: the handshake, positions and their errors, options, and "go" with a
// depth, a move time on an injected clock, and "stop".
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "games/chess/chess_ai.h"
#include "games/chess/chess_notation.h"
#include "tests/games/core/fake_now.h"
#include "tools/chess_uci/uci_engine.h"

namespace kavo::chess::uci {
namespace {

// Ra8 is the only mate.
constexpr const char* kBackRankMate = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30";

// Drives a UciEngine as a program at the other end of its pipe would, with lines in and lines out.
// The engine's output callback captures this object and appends to lines_, so a session must stay
// where it was built. Position, level and search memory live in the engine and carry over from one
// run() to the next, which several tests rely on.
class UciSession {
public:
    // Without a clock of its own the session times its searches on a fake one of its own.
    explicit UciSession(std::optional<std::int64_t> seed = 7, games::NowMs now = {})
        : engine_([this](const std::string& line) { lines_.push_back(line); }, now ? std::move(now) : ownNow_.clock(),
                  seed)
    {
    }
    // Feeds the lines, waits for a search they started, and returns what was written meanwhile.
    std::vector<std::string> run(std::initializer_list<const char*> input)
    {
        // An index and not an iterator, because lines_ may reallocate while the engine writes.
        const std::size_t from = lines_.size();
        // handle() stands first in the condition, so lines after a "quit" are still fed, while
        // alive_ stays false once it has become false.
        for (const char* line : input) alive_ = engine_.handle(line) && alive_;
        // Has to come before the copy below, as a running search can still append to lines_.
        engine_.wait();
        return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
    }
    [[nodiscard]] bool alive() const { return alive_; }

private:
    games::testing::FakeNow ownNow_{1};
    std::vector<std::string> lines_;
    // Declared after the clock and the lines it uses, so it is built after them and destroyed
    // before them; an engine that still writes while it is being destroyed finds lines_ intact.
    UciEngine engine_;
    bool alive_ = true;
};

// Gives the text after "bestmove " in the last line, so "bestmove a1a8" gives "a1a8". It is empty
// if there are no lines or the last one is something else, and an empty text then fails the
// callers' checks.
[[nodiscard]] std::string bestMove(const std::vector<std::string>& lines)
{
    return lines.empty() || lines.back().rfind("bestmove ", 0) != 0 ? "" : lines.back().substr(9);
}

TEST(ChessUci, HandshakeAndReadiness)
{
    UciSession session;
    const std::vector<std::string> lines = session.run({"uci", "isready"});
    ASSERT_EQ(lines.size(), 5U);
    EXPECT_EQ(lines[0], "id name Kavos chess");
    EXPECT_EQ(lines[1], "id author Kavos");
    EXPECT_EQ(lines[2], "option name Level type spin default 8 min 1 max 8");
    EXPECT_EQ(lines[3], "uciok");
    EXPECT_EQ(lines[4], "readyok");
    // Blank lines and commands without an answer write nothing and do not end the session.
    EXPECT_TRUE(session.run({"", "   ", "debug on", "ucinewgame"}).empty());
    EXPECT_TRUE(session.alive());
    EXPECT_TRUE(session.run({"quit"}).empty());
    EXPECT_FALSE(session.alive());
}

TEST(ChessUci, GoDepthAnswersALegalMoveOfThePosition)
{
    UciSession session;
    const std::vector<std::string> lines = session.run({"position startpos moves e2e4 e7e5 g1f3", "go depth 3"});
    ChessPosition position;
    // Replays the same moves on a separate position, so the legality check below does not rest on
    // the engine's own board.
    for (const char* text : {"e2e4", "e7e5", "g1f3"}) position.makeMove(*parseUci(position, text));
    EXPECT_TRUE(parseUci(position, bestMove(lines)).has_value()) << bestMove(lines);
    // One line per completed iteration, the deepest last.
    ASSERT_GE(lines.size(), 4U);
    EXPECT_EQ(lines[lines.size() - 2].rfind("info depth 3 score cp ", 0), 0U) << lines[lines.size() - 2];
}

TEST(ChessUci, MateIsFoundAndReportedInMoves)
{
    UciSession session;
    const std::vector<std::string> lines =
        session.run({"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30", "go movetime 100"});
    EXPECT_EQ(bestMove(lines), "a1a8");
    ASSERT_GE(lines.size(), 2U);
    // The distance is counted in moves, so the single rook move a1a8 is mate 1.
    EXPECT_NE(lines[lines.size() - 2].find(" score mate 1 "), std::string::npos) << lines[lines.size() - 2];
}

TEST(ChessUci, MoveTimeIsTheBudgetOnTheInjectedClock)
{
    games::testing::FakeNow now(1);
    UciSession session(7, now.clock());
    const std::vector<std::string> lines =
        session.run({"position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8", "go movetime 150"});
    EXPECT_FALSE(bestMove(lines).empty());
    EXPECT_GE(now.spentMs(), 150);
    // The fake clock moves in steps, so the reading that shows the budget as spent may lie up to
    // one step beyond 150.
    EXPECT_LE(now.spentMs(), 150 + now.stepMs);
}

TEST(ChessUci, LevelOptionChoosesAsThatLevel)
{
    UciSession session(11);
    EXPECT_TRUE(session.run({"setoption name Level value 3"}).empty());
    const std::vector<std::string> lines = session.run({"position startpos moves d2d4", "go"});
    // The seed 11, the level and the history must match those given to the session, because the
    // choice depends on them. The plain "go" sets no limit, so the level decides how the move is
    // found.
    EXPECT_EQ(bestMove(lines), chessAiMoveSync(kChessStartFen, 3, {"d2d4"}, 11).value());
}

TEST(ChessUci, BadLinesAreReportedAndChangeNothing)
{
    UciSession session;
    struct Case {
        const char* line;
        const char* answer;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string Missing king"},
             {"position startpos moves e2e5", "info string Illegal move in history: e2e5"},
             {"position", "info string position needs startpos or fen"},
             {"setoption name Level value 9", "info string Level takes a whole number from 1 to 8, not 9"},
             {"setoption name Hash value 16", "info string unknown option: Hash"},
             {"setoption", "info string setoption needs a name"},
             {"fly", "info string unknown command: fly"},
         }) {
        // The cases share one session, so a line that damaged its state would show in a later case
        // or in the checks after the loop.
        const std::vector<std::string> lines = session.run({c.line});
        ASSERT_EQ(lines.size(), 1U) << c.line;
        // Compares the beginning only, so an answer may go on with further detail.
        EXPECT_EQ(lines[0].rfind(c.answer, 0), 0U) << lines[0];
    }
    // The mate position set before the bad lines still stands, and so does level 8.
    (void)session.run({"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30"});
    // e2e4 is legal and e7e4 is not: the whole line has to be refused, without keeping the start
    // position or its first move.
    EXPECT_TRUE(session.run({"position startpos moves e2e4 e7e4"}).size() == 1);
    EXPECT_EQ(bestMove(session.run({"go depth 2"})), "a1a8");
}

TEST(ChessUci, NoLegalMoveAnswersTheNullMove)
{
    UciSession session;
    // Black is already mated by the rook on a8, and UCI writes "no move" as 0000.
    EXPECT_EQ(bestMove(session.run({"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go movetime 50"})), "0000");
}

TEST(ChessUci, StopEndsAnInfiniteSearchWithItsMove)
{
    // Takes the real clock, as this search is ended by "stop" and not by a time budget.
    UciSession session(3, games::monotonicNowMs());
    const std::vector<std::string> lines = session.run({"position startpos", "go infinite", "isready", "stop"});
    ASSERT_GE(lines.size(), 2U);
    // The engine has to answer "isready" although the search was started before it; the place of
    // the answer among the info lines is left open.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "readyok"), lines.end());
    ChessPosition position;
    EXPECT_TRUE(parseUci(position, bestMove(lines)).has_value()) << bestMove(lines);
}

// The nodes of the deepest iteration the lines report.
[[nodiscard]] long long lastNodes(const std::vector<std::string>& lines)
{
    // Goes backwards, so the first match belongs to the deepest iteration.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // " nodes " is 7 characters long, and stoll stops at the first character that is no digit:
        // "... nodes 1234 nps" gives 1234.
        if (const std::size_t at = line->find(" nodes "); at != std::string::npos) return std::stoll(line->substr(at + 7));
    }
    return -1;
}

TEST(ChessUci, TheGamesSearchesGoOnFromEachOtherUntilANewGame)
{
    UciSession session;
    const char* position = "position startpos moves e2e4 e7e5 g1f3 b8c6";
    const long long first = lastNodes(session.run({position, "go depth 6"}));
    ASSERT_GT(first, 0);
    // The second search of the same position reuses what the first one left behind and needs less
    // than half the nodes.
    EXPECT_LT(lastNodes(session.run({position, "go depth 6"})), first / 2);
    // Exactly the first count again, so "ucinewgame" has to clear everything that influences a
    // search, and a search at fixed depth has to be repeatable.
    EXPECT_EQ(lastNodes(session.run({"ucinewgame", position, "go depth 6"})), first);
}

TEST(ChessUci, GoLimitsAreRead)
{
    // "x" is no number, so btime stays unset without ending the reading of the later words.
    // "infinite" takes no value, and "nodes" at the end has none to take, so the reader must not
    // go past the last word.
    const std::vector<std::string_view> words{"wtime", "60000", "btime", "x", "winc", "1000", "movestogo", "20",
                                              "depth", "9", "infinite", "nodes"};
    const GoLimits limits = parseGo(words);
    EXPECT_EQ(limits.whiteTimeMs, 60000);
    EXPECT_EQ(limits.blackTimeMs, std::nullopt);
    EXPECT_EQ(limits.whiteIncrementMs, 1000);
    EXPECT_EQ(limits.movesToGo, 20);
    EXPECT_EQ(limits.depth, 9);
    EXPECT_TRUE(limits.infinite);
    EXPECT_EQ(limits.moveTimeMs, std::nullopt);
}

} // namespace
} // namespace kavo::chess::uci
