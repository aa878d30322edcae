// The computer's xiangqi move: strength levels, the opening book and the synchronous move choice.
#include "games/xiangqi/xiangqi_ai.h"

#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/core/game_seed.h"
#include "games/xiangqi/xiangqi_search.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>

namespace kavo::xiangqi {
namespace {

// One row per level from 1 to 8: depth, time in milliseconds, margin and blunder chance. The first
// five have no time and go through chooseAtFixedDepth; the last three run the timed search, with
// 64 as the depth they pass along.
constexpr std::array<XiangqiAiLevel, 8> kLevels{{
    {1, 0, 260, 0.3},
    {1, 0, 150, 0.14},
    {2, 0, 100, 0.06},
    {2, 0, 50, 0.0},
    {3, 0, 25, 0.0},
    {64, 300, 20, 0.0},
    {64, 1000, 0, 0.0},
    {64, 2000, 0, 0.0},
}};

// Each line is a game from the start position, both sides' moves in turn, separated by single
// spaces. addLine splits on that space and joined() builds its keys with it, so the format must
// stay the same in all three.
constexpr std::array<std::string_view, 13> kBookLines{
    "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5 b0c2 a9a8",
    "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 h0h4 g6g5",
    "h2e2 h7e7 h0g2 h9g7 i0h0 i9h9 b0c2",
    "h2e2 b7e7 h0g2 b9c7 i0h0 a9b9",
    "h2e2 b9c7 h0g2 h7f7 i0h0 h9g7 c3c4",
    "h2e2 h9g7 h0g2 g6g5 i0h0 i9h9 c3c4 g7f5",
    "g0e2 g6g5 c3c4 h9g7 b0c2 i9h9",
    "g0e2 c6c5 h0g2 b9c7 i0h0 a9b9",
    "g0e2 h7e7 h0g2 h9g7 i0h0 i9h9",
    "c3c4 g6g5 b0c2 h9g7 h0g2 b9c7 i0h0",
    "c3c4 b7c7 h2e2 c9e7 h0g2 b9a7",
    "h0g2 g6g5 c3c4 h9g7 b0c2 b9c7",
    "h0g2 c6c5 g3g4 b9c7 i0h0",
};
constexpr int kOpeningBonus = 14;
constexpr int kBlunderWindow = 300;

// The line seen from the other side of the central file.
std::string mirrored(std::string_view line)
{
    std::string out(line);
    // 202 is 'a' + 'i' (97 + 105), so a swaps with i, b with h, and e stays: "h2e2" becomes
    // "b2e2". Digits and spaces fall outside the range and are kept.
    for (char& c : out)
        if (c >= 'a' && c <= 'i') c = static_cast<char>(202 - c);
    return out;
}

// Files each move under the text of all moves before it, with the empty key for the first move.
// The key grows only after the move is stored, so an entry is always a reply to its key.
void addLine(std::map<std::string, std::vector<std::string>>& book, std::string_view line)
{
    std::string key;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        const std::string move(line.substr(start, end - start));
        // Repeats are kept on purpose of weight: after "h2e2" the list holds h9g7 three times
        // among six replies, so a draw by index favours it.
        book[key].push_back(move);
        key += key.empty() ? move : " " + move;
        start = end + 1;
    }
}

const std::map<std::string, std::vector<std::string>>& book()
{
    // Built on the first call and never changed afterwards, so the pointers handed out by
    // xiangqiBookEntries stay valid.
    static const auto table = [] {
        std::map<std::string, std::vector<std::string>> built;
        for (std::string_view line : kBookLines) {
            addLine(built, line);
            addLine(built, mirrored(line));
        }
        return built;
    }();
    return table;
}

std::string joined(const std::vector<std::string>& moves)
{
    std::string key;
    for (const auto& m : moves) {
        if (!key.empty()) key += ' ';
        key += m;
    }
    return key;
}

// Needs at least one legal move and scores ordered best first, since front() is taken as the best.
Move chooseAtFixedDepth(XiangqiSearch& search, const MoveList& legal, const XiangqiAiLevel& row, int margin,
                        SeededRandom& random)
{
    const auto scored = search.scoreRootMoves(legal, row.depth);
    // The first test short-circuits, so levels without blunders draw no random number here.
    if (row.blunderChance > 0 && random.nextDouble() < row.blunderChance) {
        // With a best score of 40 the floor is -260, and one of the leading moves at or above it
        // is drawn. The best move itself always qualifies, so the count is at least 1.
        const int floor = scored.front().score - kBlunderWindow;
        const auto count = std::count_if(scored.begin(), scored.end(), [floor](const ScoredMove& s) { return s.score >= floor; });
        return scored[static_cast<std::size_t>(random.nextInt(count))].move;
    }
    Move best = scored.front().move;
    double bestValue = 0;
    bool first = true;
    for (const auto& s : scored) {
        double value = s.score;
        // Each ordinary score shifts by up to the margin either way, so at margin 25 moves less
        // than 50 apart can swap. Mate scores stay exact.
        if (std::abs(s.score) < kMateBound) value += (2 * random.nextDouble() - 1) * margin;
        // The flag lets the first move in even when its value is negative, which the starting 0
        // would otherwise beat.
        if (first || value > bestValue) {
            best = s.move;
            bestValue = value;
            first = false;
        }
    }
    return best;
}

} // namespace

const XiangqiAiLevel& XiangqiAiLevel::of(int level)
{
    // Out-of-range levels are clamped: 0 gives level 1 and 12 gives level 8.
    return kLevels[static_cast<std::size_t>(std::clamp(level, 1, 8) - 1)];
}

const std::vector<std::string>* xiangqiBookEntries(const std::string& key)
{
    const auto& table = book();
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

std::size_t xiangqiBookSize() { return book().size(); }

std::optional<std::string> xiangqiBookMove(const std::vector<std::string>& history, SeededRandom& random)
{
    const auto* entries = xiangqiBookEntries(joined(history));
    if (entries == nullptr || entries->empty()) return std::nullopt;
    return (*entries)[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(entries->size())))];
}

// Replays the history from the given position, throwing on a move that does not parse there. No
// legal move gives nullopt and a single one is returned without a search; otherwise the book is
// tried before the search.
std::optional<std::string> xiangqiAiMoveSync(std::string_view fen, int level, const std::vector<std::string>& moves,
                                             std::optional<std::int64_t> seed, games::NowMs now)
{
    XiangqiPosition position = positionFromFen(fen);
    for (const auto& text : moves) {
        const auto move = parseCoord(position, text);
        if (!move) throw ArgumentError("Illegal move in history: " + text);
        position.makeMove(*move);
    }
    const MoveList legal = position.legalMoves();
    if (legal.empty()) return std::nullopt;
    if (legal.size == 1) return moveCoord(legal[0]);

    const XiangqiAiLevel& row = XiangqiAiLevel::of(level);
    SeededRandom random(static_cast<std::uint64_t>(seed.value_or(games::defaultGameSeed())));
    // Only the exact start text: a game set up any other way may not follow the book's lines.
    if (fen == kXiangqiStartFen) {
        if (const auto bookMove = xiangqiBookMove(moves, random)) {
            // A book move is played only if it parses in the current position; if not, the search
            // decides.
            if (const auto move = parseCoord(position, *bookMove)) return moveCoord(*move);
        }
    }

    XiangqiSearch search(position, std::move(now));
    // Both tests are needed: the history may be short while the given position is already at move
    // 30. Early on, even a level with margin 0 gets 14, which varies its openings.
    const bool opening = moves.size() < 8 && position.fullmoveNumber() <= 5;
    const int margin = row.margin + (opening ? kOpeningBonus : 0);
    // The timed search gets no blunder chance, so that column matters only for the fixed-depth
    // levels.
    if (row.timeMs > 0) return moveCoord(search.iterate(row.timeMs, row.depth, margin, random));
    return moveCoord(chooseAtFixedDepth(search, legal, row, margin, random));
}

} // namespace kavo::xiangqi
