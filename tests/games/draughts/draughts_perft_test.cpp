// Perft of the move generator: the known counts from the start, and an independent brute-force reference.
#include "games/draughts/draughts_movegen.h"

#include "base/seeded_random.h"
#include "draughts_test_support.h"

#include <gtest/gtest.h>

#include <map>

using namespace kavo::draughts;

namespace {

// A deliberately plain generator written from the rules alone: row and column arithmetic, whole board copies,
// captured pieces kept on the board in a set until the move is complete.
class Reference {
public:
    // Only the values of the rules are shared with the engine; how they are applied is worked out
    // separately here. The reference member must outlive nothing shorter than this object, so `of`
    // has to return a lasting table entry.
    explicit Reference(DraughtsVariant variant) : rules_(DraughtsRules::of(variant)), n_(rules_.size) {}

    // `path` holds the landings without the start, and `captured` runs parallel to it for
    // captures. During a search `king` is the piece's current state, which decides how the next
    // hop may go.
    struct Move {
        int from;
        std::vector<int> path;
        std::vector<int> captured;
        bool king; // the piece is a king when the move is over
    };

    // Returns captures alone if there are any, since taking is compulsory, and otherwise single
    // steps. The result is empty when the side cannot move.
    std::vector<Move> moves(const DraughtsBoard& board, int colour) const
    {
        std::vector<Move> captures;
        for (int sq = 0; sq < n_ * n_; ++sq) {
            if (!own(board[sq], colour)) continue;
            DraughtsBoard lifted = board;
            // The moving piece is lifted so that its own start square counts as empty; a king
            // going round in a circle may cross it or end on it.
            lifted[sq] = 0;
            Move start{sq, {}, {}, (board[sq] & 4) != 0};
            extend(lifted, colour, sq, start, captures);
        }
        if (!captures.empty()) {
            if (rules_.mustTakeMost) {
                // The majority rule counts pieces, with kings worth no more than men: routes
                // taking 2, 3 and 3 leave the two that take 3.
                std::size_t most = 0;
                for (const Move& m : captures) most = std::max(most, m.captured.size());
                std::erase_if(captures, [most](const Move& m) { return m.captured.size() != most; });
            }
            return captures;
        }
        std::vector<Move> steps;
        for (int sq = 0; sq < n_ * n_; ++sq) {
            if (!own(board[sq], colour)) continue;
            const bool king = (board[sq] & 4) != 0;
            for (int d = 0; d < 4; ++d) {
                if (!king && !forward(colour, d)) continue;
                for (int r = sq / n_ + dr(d), c = sq % n_ + dc(d); inside(r, c); r += dr(d), c += dc(d)) {
                    if (board[r * n_ + c] != 0) break;
                    steps.push_back({sq, {r * n_ + c}, {}, king || farRow(r, colour)});
                    // Only a flying king slides on past the first empty square; a man or a
                    // short-stepping king stops after one.
                    if (!(king && rules_.flyingKings)) break;
                }
            }
        }
        return steps;
    }

    DraughtsBoard apply(DraughtsBoard board, int colour, const Move& m) const
    {
        for (int sq : m.captured) board[sq] = 0;
        // The start must be cleared before the landing is written. On a route that returns to its
        // start both are the same square, and the other order would erase the piece.
        board[m.from] = 0;
        board[m.path.back()] = static_cast<std::uint8_t>(colour | (m.king ? 4 : 0));
        return board;
    }

    // A finished line counts as 1, so depth 1 gives the number of moves. A side that cannot move
    // adds 0 when depth remains. `colour ^ 3` swaps 1 and 2.
    std::uint64_t perft(const DraughtsBoard& board, int colour, int depth) const
    {
        if (depth == 0) return 1;
        std::uint64_t sum = 0;
        for (const Move& m : moves(board, colour)) sum += perft(apply(board, colour, m), colour ^ 3, depth - 1);
        return sum;
    }

private:
    // `goesOn` is left false by options() and filled in by extend(), because it needs a look one
    // hop further.
    struct Option {
        int captured;
        int landing;
        bool king;
        bool stops;
        bool goesOn;
    };

    // Directions 0 and 1 go up the board and 2 and 3 down; even ones go left and odd ones right.
    // So 0 is up-left and 3 is down-right.
    static int dr(int d) { return d < 2 ? -1 : 1; }
    static int dc(int d) { return d % 2 == 0 ? -1 : 1; }
    static bool own(std::uint8_t cell, int colour) { return cell != 0 && (cell & 3) == colour; }
    bool inside(int r, int c) const { return r >= 0 && r < n_ && c >= 0 && c < n_; }
    // Colour 1 moves towards higher rows and is crowned on row n - 1; colour 2 moves towards row
    // 0.
    bool forward(int colour, int d) const { return colour == 1 ? d >= 2 : d < 2; }
    bool farRow(int r, int colour) const { return r == (colour == 1 ? n_ - 1 : 0); }

    // Every single capture from sq, as (captured, landing, king after landing, move stops there).
    std::vector<Option> options(const DraughtsBoard& board, int colour, int sq, bool king, const Move& so) const
    {
        std::vector<Option> out;
        const bool flying = king && rules_.flyingKings;
        for (int d = 0; d < 4; ++d) {
            if (!king && !rules_.menCaptureBackwards && !forward(colour, d)) continue;
            int r = sq / n_ + dr(d), c = sq % n_ + dc(d);
            while (flying && inside(r, c) && board[r * n_ + c] == 0) r += dr(d), c += dc(d);
            if (!inside(r, c)) continue;
            const int victim = r * n_ + c;
            // Captured pieces stay on the board until the move ends. They still block the way, and
            // this check keeps them from being jumped a second time.
            const bool already = std::find(so.captured.begin(), so.captured.end(), victim) != so.captured.end();
            if (board[victim] == 0 || own(board[victim], colour) || already) continue;
            // A flying king gets one option for each empty square behind the victim, up to the
            // next piece. Other pieces get just the first, and none if it is occupied.
            for (r += dr(d), c += dc(d); inside(r, c) && board[r * n_ + c] == 0; r += dr(d), c += dc(d)) {
                const bool reaches = !king && farRow(r, colour);
                const bool stops = reaches && rules_.crown == DraughtsCrown::stops;
                // Reaching the far row in mid-capture has three outcomes: the move stops with a
                // king, it goes on as a king, or under `passes` the piece goes on as a man.
                const bool kingNow = king || (reaches && rules_.crown != DraughtsCrown::passes);
                out.push_back({victim, r * n_ + c, kingNow, stops, false});
                if (!flying) break;
            }
        }
        return out;
    }

    // Searches depth first and records only complete routes; a piece with no capture adds nothing.
    void extend(const DraughtsBoard& board, int colour, int sq, const Move& so, std::vector<Move>& out) const
    {
        std::vector<Option> opts = options(board, colour, sq, so.king, so);
        // All landings are examined before any is followed, since rejecting one depends on what
        // its siblings can do. `next` already includes the new victim, so the look ahead cannot
        // count it twice.
        for (Option& o : opts) {
            Move next = so;
            next.captured.push_back(o.captured);
            o.goesOn = !o.stops && !options(board, colour, o.landing, o.king, next).empty();
        }
        for (const Option& o : opts) {
            // A king must land where it can go on when such a square lies behind the same piece.
            const bool beaten = !o.goesOn && std::any_of(opts.begin(), opts.end(), [&](const Option& other) {
                                    return other.captured == o.captured && other.goesOn;
                                });
            // If a king can land on A or B behind the same victim and only B allows another
            // capture, A is dropped. Landings behind a different victim do not affect each other.
            if (beaten) continue;
            Move next = so;
            next.path.push_back(o.landing);
            next.captured.push_back(o.captured);
            next.king = o.king;
            if (o.goesOn) {
                extend(board, colour, o.landing, next, out);
            } else {
                // Under `passes` a man that merely crossed the far row is still a man here; it is
                // crowned only if the whole move ends there.
                next.king = o.king || farRow(o.landing / n_, colour);
                out.push_back(next);
            }
        }
    }

    // Declared before n_ because members are initialised in declaration order and n_ is read from
    // it.
    const DraughtsRules& rules_;
    int n_;
};

// Start 63 with landings 45 and 23 gives "63,45,23". Captured squares are not in the key, so
// routes differing only in those would add up under one entry, on both sides alike.
std::string keyOf(int from, const std::vector<int>& path)
{
    std::string key = std::to_string(from);
    for (int sq : path) key += "," + std::to_string(sq);
    return key;
}

// Per root move (start and landings) the leaf count, by the engine and by the reference.
void expectSameTree(DraughtsVariant variant, const DraughtsBoard& start, int colour, int depth)
{
    const DraughtsMoveGen gen = DraughtsMoveGen::of(variant);
    const Reference reference(variant);
    std::map<std::string, std::uint64_t> mine;
    std::map<std::string, std::uint64_t> theirs;
    DraughtsBoard board = start;
    DraughtsUnmake record;
    // The engine plays on one board in place, so each move must be unmade with its own record
    // before the next is tried. `depth` must be at least 1, as the root move uses up one ply.
    for (const DraughtsMove& m : gen.generate(board, colour)) {
        draughtsMake(board, m, record);
        mine[keyOf(m.from, m.path)] += draughtsPerft(gen, board, colour ^ 3, depth - 1);
        draughtsUnmake(board, m, record);
    }
    ASSERT_EQ(board, start);
    for (const Reference::Move& m : reference.moves(start, colour)) {
        theirs[keyOf(m.from, m.path)] += reference.perft(reference.apply(start, colour, m), colour ^ 3, depth - 1);
    }
    // Comparing whole maps also reveals root moves that only one generator finds, and the keys
    // show which subtree differs.
    EXPECT_EQ(mine, theirs);
}

TEST(DraughtsPerft, InternationalAndEnglishFromTheStart)
{
    struct Row {
        DraughtsVariant variant;
        std::uint64_t leaves[5]; // depths 1 to 5
    };
    const Row rows[] = {
        {DraughtsVariant::international, {9, 81, 658, 4265, 27117}},
        {DraughtsVariant::english, {7, 49, 302, 1469, 7361}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(draughtsVariantName(row.variant)));
        const DraughtsMoveGen gen = DraughtsMoveGen::of(row.variant);
        DraughtsBoard board = draughtsStartBoard(row.variant);
        for (int depth = 1; depth <= 5; ++depth) {
            EXPECT_EQ(draughtsPerft(gen, board, DraughtsRules::of(row.variant).firstToMove, depth), row.leaves[depth - 1])
                << "depth " << depth;
        }
        // The same board served all five depths, so this also checks that perft undoes everything
        // it plays.
        EXPECT_EQ(board, draughtsStartBoard(row.variant));
    }
}

TEST(DraughtsPerft, RussianAndBrazilianMatchTheReferenceMoveByMove)
{
    for (DraughtsVariant variant : {DraughtsVariant::russian, DraughtsVariant::brazilian}) {
        SCOPED_TRACE(std::string(draughtsVariantName(variant)));
        // Six plies are one root move, counted by key, and five below it.
        expectSameTree(variant, draughtsStartBoard(variant), kWhite, 6);
    }
}

// Scattered men and kings, so that flying kings, crowning in mid-capture and long routes all occur.
DraughtsBoard scattered(DraughtsVariant variant, kavo::SeededRandom& random)
{
    const int n = DraughtsRules::of(variant).size;
    DraughtsBoard board(static_cast<std::size_t>(n * n), 0);
    for (int sq = 0; sq < n * n; ++sq) {
        // Dark squares have an odd row plus column. The test order matters for repeatability: no
        // random number is drawn for a light square.
        if ((sq / n + sq % n) % 2 == 0 || random.nextInt(100) >= 40) continue;
        const int colour = 1 + static_cast<int>(random.nextInt(2));
        const bool king = random.nextInt(100) < 25;
        const int row = sq / n;
        // Men never stand on their own crowning row.
        if (!king && row == (colour == kBlack ? n - 1 : 0)) continue;
        board[static_cast<std::size_t>(sq)] = static_cast<std::uint8_t>(colour | (king ? kKingBit : 0));
    }
    return board;
}

TEST(DraughtsPerft, ScatteredPositionsMatchTheReferenceInEveryVariant)
{
    // A fixed seed repeats the same boards on each run. One generator serves all variants in turn,
    // so changing the loop order or the draws changes every later board.
    kavo::SeededRandom random(2501);
    for (DraughtsVariant variant : kDraughtsVariants) {
        SCOPED_TRACE(std::string(draughtsVariantName(variant)));
        for (int i = 0; i < 25; ++i) {
            SCOPED_TRACE(i);
            const DraughtsBoard board = scattered(variant, random);
            expectSameTree(variant, board, kWhite, 3);
            expectSameTree(variant, board, kBlack, 3);
        }
    }
}

// The two ways round the diamond take the same four pieces from the same start to the same end: two routes,
// one merged move.
TEST(DraughtsPerft, MergingCountsRoutesWithTheSameStartEndAndCapturesOnce)
{
    const DraughtsMoveGen gen = DraughtsMoveGen::of(DraughtsVariant::russian);
    DraughtsBoard board = kavo::draughts::testing::diamond();
    const std::vector<DraughtsMove> routes = gen.generate(board, kWhite);
    ASSERT_EQ(routes.size(), 2u);
    const std::vector<DraughtsMove> merged = draughtsMergedRoutes(routes);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.front().path, routes.front().path);
    // The same position counts 2 with separate routes and 1 when the last argument asks for
    // merging.
    EXPECT_EQ(draughtsPerft(gen, board, kWhite, 1), 2u);
    EXPECT_EQ(draughtsPerft(gen, board, kWhite, 1, true), 1u);
    // Steps and captures of other pieces are all kept.
    DraughtsBoard start = draughtsStartBoard(DraughtsVariant::russian);
    EXPECT_EQ(draughtsPerft(gen, start, kWhite, 4, true), draughtsPerft(gen, start, kWhite, 4));
}

} // namespace
