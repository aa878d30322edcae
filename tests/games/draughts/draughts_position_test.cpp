// The position: refused moves, hop-by-hop play and chains, undo, blocked wins and the three draw rules.
#include "games/draughts/draughts_position.h"

#include "base/errors.h"
#include "draughts_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace kavo::draughts;
using namespace kavo::draughts::testing;

namespace {


// Plays real positions through DraughtsPosition, by whole move or hop by hop, and checks the
// resulting board, turn, history and outcome. Moves are written as text and looked up among the
// legal ones by `legal`, which reports a miss and returns an empty move. A State copy taken before
// an action shows whether a refusal or an undo left everything as it was. The draw tests need long
// quiet play, which KingWalk searches for without repeating a position, so that the limit under
// test ends the game first.
DraughtsMove legal(const DraughtsPosition& p, const std::string& text)
{
    const auto moves = p.legalMoves();
    // The pointer refers into the local `moves`, so the move has to be copied out before
    // returning. EXPECT is used because gtest's ASSERT macros need a function returning void.
    const DraughtsMove* m = findMove(moves, text);
    EXPECT_NE(m, nullptr) << "not legal: " << text;
    return m ? *m : DraughtsMove{};
}

// Holds what the position reports from outside. The defaulted comparison covers every field, so
// one equality check is enough to show that nothing changed.
struct State {
    DraughtsBoard board;
    int turn;
    int chain;
    std::vector<int> taken;
    std::vector<DraughtsHop> hops;
    std::vector<std::string> moves;
    std::size_t snapshots;
    DraughtsStatus status;
    int winner;
    std::optional<std::string> reason;
    friend bool operator==(const State&, const State&) = default;
};

// The values are listed in the order of State's fields, and a new field must be added in both
// places. Played moves are compared by their text.
State stateOf(const DraughtsPosition& p)
{
    return {p.board(), p.turn(), p.chainSquare(), p.taken(), p.hops(), texts(p.moves()), p.snapshots(),
            p.status(), p.winner(), p.reason()};
}

// Plays quiet king moves only, never into a position seen before in this walk and never leaving the
// opponent a capture; backtracks when a line runs into a corner.
class KingWalk {
public:
    // The starting position is recorded too, so the walk cannot return to it. The set lives as
    // long as the object, so a second play() continues without repeating anything from the first.
    explicit KingWalk(DraughtsPosition& p) : p_(p) { seen_.insert({p.board(), p.turn()}); }

    // The line must end where `last` succeeds; `last` may play a move of its own.
    void play(int plies, const std::function<bool()>& last = [] { return true; })
    {
        // The search budget is per call. On success the position stays at the end of the line
        // found; a failed assertion leaves only this method, and the test goes on.
        tried_ = 0;
        ASSERT_TRUE(walk(plies, last)) << "no line of " << plies << " quiet king moves";
    }

private:
    bool walk(int plies, const std::function<bool()>& last)
    {
        // Checked before the status, because the last ply is allowed to end the game while an
        // earlier one is not.
        if (plies == 0) return last();
        // The budget of 20000 positions keeps a hopeless search from running on through every
        // combination of king moves.
        if (p_.status() != DraughtsStatus::playing || ++tried_ > 20000) return false;
        for (const DraughtsMove& m : p_.legalMoves()) {
            if (m.isCapture() || !draughtsIsKing(p_.board()[static_cast<std::size_t>(m.from)])) continue;
            if (!p_.play(m)) return false;
            const auto replies = p_.legalMoves();
            // Looking at the first reply is enough: captures are compulsory, so legal moves are
            // either all captures or all steps.
            const bool calm = replies.empty() || !replies.front().isCapture();
            const auto key = std::make_pair(p_.board(), p_.turn());
            // The order of the two conditions matters: a position that offers a capture is never
            // recorded. insert() reports false for one already seen, which rejects repetitions.
            if (calm && seen_.insert(key).second) {
                // The last ply may end the game; earlier ones must leave it running.
                if (walk(plies - 1, last)) return true;
                // The position is forgotten when its line fails, so that another line may still
                // pass through it.
                seen_.erase(key);
            }
            p_.undo();
        }
        return false;
    }

    DraughtsPosition& p_;
    std::set<std::pair<DraughtsBoard, int>> seen_;
    int tried_ = 0;
};

// Plays a step of the man on `from` after which the opponent has no capture; false when there is none.
bool playQuietManStep(DraughtsPosition& p, int from)
{
    // The first suitable step stays played; one that lets the opponent capture is taken back
    // before the next is tried. An opponent left without any reply is accepted as well.
    for (const DraughtsMove& m : p.legalMoves()) {
        if (m.from != from || m.isCapture() || !p.play(m)) continue;
        const auto replies = p.legalMoves();
        if (replies.empty() || !replies.front().isCapture()) return true;
        p.undo();
    }
    return false;
}

TEST(DraughtsPosition, NewGame)
{
    for (DraughtsVariant v : kDraughtsVariants) {
        const DraughtsPosition p(v);
        EXPECT_EQ(p.board(), draughtsStartBoard(v));
        EXPECT_EQ(p.turn(), DraughtsRules::of(v).firstToMove);
        EXPECT_EQ(p.status(), DraughtsStatus::playing);
        // -1 means that no capture is half played, and winner 0 that nobody has won.
        EXPECT_EQ(p.chainSquare(), -1);
        EXPECT_EQ(p.winner(), 0);
        EXPECT_FALSE(p.reason().has_value());
        EXPECT_EQ(p.size(), DraughtsRules::of(v).size);
    }
    EXPECT_EQ(DraughtsPosition(DraughtsVariant::international).legalMoves().size(), 9u);
    // Kings come first in DraughtsCount, so this is no kings and twelve men.
    EXPECT_EQ(DraughtsPosition(DraughtsVariant::english).countOf(kBlack), (DraughtsCount{0, 12}));
}

TEST(DraughtsPosition, FromAnArrangedBoard)
{
    const DraughtsPosition p = DraughtsPosition::from(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{5, 2, B}, {6, 3, W}}));
    // No side is passed to from(); White is the one to move.
    EXPECT_EQ(p.turn(), kWhite);
    EXPECT_EQ(p.status(), DraughtsStatus::playing);
    EXPECT_TRUE(p.moves().empty());
    // White without a move loses at once.
    const DraughtsPosition blocked = DraughtsPosition::from(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{0, 1, W}, {3, 4, B}}));
    // White men move towards row 0, so a man already standing there has no step left, and the game
    // is over before any move is played.
    EXPECT_EQ(blocked.status(), DraughtsStatus::won);
    EXPECT_EQ(blocked.winner(), kBlack);
    EXPECT_EQ(blocked.reason(), "blocked");
    EXPECT_TRUE(blocked.legalMoves().empty());
}

TEST(DraughtsPosition, FromRefusesImpossibleBoards)
{
    DraughtsBoard board = draughtsStartBoard(DraughtsVariant::russian);
    // kTaken is no piece that may stand on an arranged board. The second case fails on size: 64
    // cells for a variant that needs 100.
    board[1] = kTaken;
    EXPECT_THROW((void)DraughtsPosition::from(DraughtsVariant::russian, board), kavo::ArgumentError);
    EXPECT_THROW((void)DraughtsPosition::from(DraughtsVariant::international, draughtsStartBoard(DraughtsVariant::russian)),
                 kavo::ArgumentError);
}

TEST(DraughtsPosition, RefusedMovesChangeNothing)
{
    DraughtsPosition p = DraughtsPosition::from(
        DraughtsVariant::brazilian, boardOf(DraughtsVariant::brazilian, {{6, 1, W}, {5, 2, B}, {6, 7, W}, {5, 6, B}, {3, 6, B}}));
    // White's man on 55 takes 46 and 30, landing on 37 and 23. That is the only choice, since
    // 49x35 takes just one piece and the majority rule applies.
    ASSERT_TRUE(p.play(legal(p, "55x37x23")));
    // Black's one remaining man, on 42, must take 49 and lands on 56. White is then left with only
    // the man on 23.
    ASSERT_TRUE(p.play(p.legalMoves().front()));
    const State before = stateOf(p);
    // In the last entry 23 to 14 would be a legal step by itself, but a move without captures has
    // only one landing.
    const DraughtsMove refused[] = {
        {49, {35}, {42}, false}, // the shorter capture, when black still could be taken... or simply not legal now
        {49, {40}, {}, false},   // a step
        {42, {51}, {}, false},   // a piece of the other side
        {0, {}, {}, false},      // nothing at all
        {23, {14, 5}, {}, false},
    };
    for (const DraughtsMove& m : refused) {
        EXPECT_FALSE(p.play(m)) << m.toString();
        EXPECT_EQ(stateOf(p), before);
    }
    EXPECT_FALSE(p.playHop(49, 31));
    EXPECT_EQ(stateOf(p), before);

    // A shorter capture under the majority rule, with the history still empty.
    DraughtsPosition fresh = DraughtsPosition::from(
        DraughtsVariant::brazilian, boardOf(DraughtsVariant::brazilian, {{6, 1, W}, {5, 2, B}, {6, 7, W}, {5, 6, B}, {3, 6, B}}));
    const State start = stateOf(fresh);
    // 49x35 takes one piece where two can be taken. The next line offers only the first hop of
    // 55x37x23; play() wants a whole move and refuses a part of it.
    EXPECT_FALSE(fresh.play({49, {35}, {42}, false}));
    EXPECT_FALSE(fresh.play({55, {37}, {46}, false}));
    EXPECT_EQ(stateOf(fresh), start);
}

TEST(DraughtsPosition, MultiHopCaptureIsOneSnapshotOneMoveAndAHopPerCapture)
{
    DraughtsPosition p = DraughtsPosition::from(DraughtsVariant::russian, diamond());
    // The captured list is left empty on purpose: play() finds the legal move by start and
    // landings and records the full one, as the check on `captured` shows.
    ASSERT_TRUE(p.play(DraughtsMove{58, {44, 26, 40, 58}, {}, false}));
    EXPECT_EQ(p.snapshots(), 1u);
    ASSERT_EQ(p.moves().size(), 1u);
    EXPECT_EQ(p.moves()[0].captured, (std::vector<int>{51, 35, 33, 49}));
    ASSERT_EQ(p.hops().size(), 4u);
    const int taken[] = {51, 35, 33, 49};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.hops()[i].taken, taken[i]);
        // Only the first hop opens a chain; the other three continue it.
        EXPECT_EQ(p.hops()[i].continuesChain, i > 0);
        EXPECT_TRUE(p.hops()[i].wasKing);
    }
    EXPECT_EQ(p.board()[58], WK);
    EXPECT_EQ(p.countOf(kBlack), (DraughtsCount{0, 0}));
    // The last enemy piece is gone.
    EXPECT_EQ(p.status(), DraughtsStatus::won);
    EXPECT_EQ(p.winner(), kWhite);
    EXPECT_EQ(p.reason(), "blocked");
    // Once the game is won even a plain step to an empty neighbouring square is refused.
    EXPECT_FALSE(p.play(DraughtsMove{58, {51}, {}, false}));
}

TEST(DraughtsPosition, CrowningInMidCaptureByVariant)
{
    struct Row {
        DraughtsVariant variant;
        const char* move;
        int end;
        std::uint8_t piece;
        bool firstHopCrowns;
    };
    // The man on 21 takes 12 and lands on 3, in the far row. English stops there as a king.
    // Russian goes on as a flying king and can take 10 from 3 all the way to 24. Brazilian goes on
    // as a man, so it lands right behind 10 on 17 and stays a man.
    const Row rows[] = {
        {DraughtsVariant::english, "21x3", 3, WK, true},
        {DraughtsVariant::russian, "21x3x24", 24, WK, true},
        {DraughtsVariant::brazilian, "21x3x17", 17, W, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.move);
        // A black king far away keeps Black with a move after the capture.
        DraughtsPosition p = DraughtsPosition::from(row.variant, boardOf(row.variant, {{2, 5, W}, {1, 4, B}, {1, 2, B}, {7, 0, BK}}));
        ASSERT_TRUE(p.play(legal(p, row.move)));
        EXPECT_EQ(p.board()[static_cast<std::size_t>(row.end)], row.piece);
        EXPECT_EQ(p.hops()[0].crowned, row.firstHopCrowns);
        EXPECT_EQ(p.moves().back().crowns, row.piece == WK);
        EXPECT_EQ(p.turn(), kBlack);
    }
    // International: passing the far row leaves a man, ending on it makes a king.
    DraughtsPosition p = DraughtsPosition::from(
        DraughtsVariant::international,
        boardOf(DraughtsVariant::international, {{2, 7, W}, {1, 6, B}, {1, 4, B}, {1, 2, B}, {9, 0, BK}}));
    // The man lands on 5 in the far row, leaves it through 23 and ends on 1 in the far row again.
    // Only this last landing crowns it.
    ASSERT_TRUE(p.play(legal(p, "27x5x23x1")));
    EXPECT_FALSE(p.hops()[0].crowned);
    EXPECT_FALSE(p.hops()[1].crowned);
    EXPECT_TRUE(p.hops()[2].crowned);
    EXPECT_EQ(p.board()[1], WK);
    EXPECT_TRUE(p.moves().back().crowns);
}

TEST(DraughtsPosition, LeavingTheOpponentWithoutAMoveWins)
{
    DraughtsPosition p = DraughtsPosition::from(DraughtsVariant::english,
                                                boardOf(DraughtsVariant::english, {{6, 1, B}, {7, 0, W}, {5, 2, W}, {6, 3, WK}}));
    // The white man on 42 fills the square behind Black's 49, so 56 cannot capture and the quiet
    // move is legal. With 56 and 58 both occupied, the black man has no step.
    ASSERT_TRUE(p.play(legal(p, "51-58")));
    EXPECT_EQ(p.status(), DraughtsStatus::won);
    EXPECT_EQ(p.winner(), kWhite);
    EXPECT_EQ(p.reason(), "blocked");
    EXPECT_EQ(p.turn(), kWhite) << "the turn does not pass to a side without a move";
}

TEST(DraughtsPosition, HopByHopChainAndUndo)
{
    DraughtsPosition p = DraughtsPosition::from(DraughtsVariant::russian, diamond());
    const State start = stateOf(p);
    EXPECT_FALSE(p.playHop(58, 37)) << "the king must land where it can go on";
    // The first hop already stores the snapshot and removes the piece, but the turn and the move
    // list change only when the chain is complete.
    ASSERT_TRUE(p.playHop(58, 44));
    EXPECT_EQ(p.chainSquare(), 44);
    EXPECT_EQ(p.taken(), (std::vector<int>{51}));
    EXPECT_EQ(p.turn(), kWhite);
    EXPECT_TRUE(p.moves().empty());
    EXPECT_EQ(p.snapshots(), 1u);
    EXPECT_EQ(p.board()[51], 0) << "the taken piece leaves the board at once";
    const auto rest = p.legalMoves();
    // In mid-chain the legal moves start from the chain square and hold only what is left of the
    // route.
    EXPECT_EQ(texts(rest), (std::vector<std::string>{"44x26x40x58"}));
    EXPECT_EQ(p.narrowing(rest), DraughtsNarrowing::capture);

    // Undoing an unfinished chain goes back to before its first hop.
    p.undo();
    EXPECT_EQ(stateOf(p), start);

    ASSERT_TRUE(p.playHop(58, 44));
    ASSERT_TRUE(p.playHop(44, 26));
    // A chain begun with hops may be finished with play(). The recorded move still runs from the
    // original start, and a single undo takes all of it back.
    ASSERT_TRUE(p.play(legal(p, "26x40x58")));
    ASSERT_EQ(p.moves().size(), 1u);
    EXPECT_EQ(p.moves()[0].toString(), "58x44x26x40x58");
    EXPECT_EQ(p.snapshots(), 1u);
    EXPECT_EQ(p.status(), DraughtsStatus::won);
    p.undo();
    EXPECT_EQ(stateOf(p), start);
    // Undo with an empty history changes nothing and does not fail.
    p.undo();
    EXPECT_EQ(stateOf(p), start) << "nothing to take back";
}

TEST(DraughtsPosition, UndoRestoresEveryMoveOfAGame)
{
    DraughtsPosition p(DraughtsVariant::english);
    std::vector<State> states{stateOf(p)};
    for (int i = 0; i < 30 && p.status() == DraughtsStatus::playing; ++i) {
        const auto moves = p.legalMoves();
        // i * 7 modulo the number of moves varies the choice yet gives the same game each run. The
        // list cannot be empty, since a side without a move ends the game and with it the loop.
        ASSERT_TRUE(p.play(moves[static_cast<std::size_t>(i * 7) % moves.size()]));
        states.push_back(stateOf(p));
    }
    while (states.size() > 1) {
        // The newest state is dropped first, so that back() is the one the undo should restore.
        states.pop_back();
        p.undo();
        ASSERT_EQ(stateOf(p), states.back());
    }
}

// Three kings against two, apart from each other, with White to move.
DraughtsBoard kingsApart(DraughtsVariant v)
{
    if (v == DraughtsVariant::international) {
        return boardOf(v, {{9, 0, WK}, {9, 4, WK}, {9, 8, WK}, {0, 1, BK}, {0, 5, BK}});
    }
    return boardOf(v, {{7, 0, WK}, {7, 4, WK}, {7, 6, WK}, {0, 1, BK}, {0, 5, BK}});
}

TEST(DraughtsPosition, NoProgressAtEachVariantsLimit)
{
    for (DraughtsVariant v : kDraughtsVariants) {
        SCOPED_TRACE(std::string(draughtsVariantName(v)));
        const int limit = DraughtsRules::of(v).kingOnlyPlies;
        DraughtsPosition p = DraughtsPosition::from(v, kingsApart(v));
        KingWalk walk(p);
        // One ply short of the limit the game must still run, and the next ply must draw it. As
        // the walk never repeats a position, the draw cannot come from repetition.
        walk.play(limit - 1);
        EXPECT_FALSE(p.stalled());
        EXPECT_EQ(p.status(), DraughtsStatus::playing);
        walk.play(1);
        EXPECT_EQ(p.status(), DraughtsStatus::draw);
        EXPECT_EQ(p.reason(), "no_progress");
        EXPECT_EQ(p.winner(), 0);
    }
}

TEST(DraughtsPosition, AManMoveRestartsTheNoProgressCount)
{
    DraughtsBoard board = kingsApart(DraughtsVariant::international);
    board[squareAt(DraughtsVariant::international, 5, 4)] = W;
    DraughtsPosition p = DraughtsPosition::from(DraughtsVariant::international, board);
    KingWalk walk(p);
    // White begins, so after 20 plies White is to move again and its man on 54 can step. The
    // callback plays ply 21, and if no quiet step exists the walk tries another line.
    walk.play(20, [&] { return playQuietManStep(p, 54); });
    ASSERT_TRUE(p.hops().back().from == 54 && !p.hops().back().wasKing);
    // The count starts afresh after the man's step: 49 more king plies keep the game going and the
    // fiftieth draws. Had the 20 earlier plies counted, it would have ended during this walk.
    walk.play(49);
    EXPECT_EQ(p.status(), DraughtsStatus::playing);
    walk.play(1);
    EXPECT_EQ(p.reason(), "no_progress");
}

TEST(DraughtsPosition, ThirdRepetitionDraws)
{
    struct Row {
        DraughtsVariant variant;
        const char* moves[4];
        bool draws;
    };
    const Row rows[] = {
        {DraughtsVariant::international, {"90-81", "1-12", "81-90", "12-1"}, true},
        {DraughtsVariant::russian, {"56-49", "1-10", "49-56", "10-1"}, true},
        {DraughtsVariant::brazilian, {"56-49", "1-10", "49-56", "10-1"}, true},
        {DraughtsVariant::english, {"56-49", "1-10", "49-56", "10-1"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(draughtsVariantName(row.variant)));
        DraughtsPosition p = DraughtsPosition::from(row.variant, kingsApart(row.variant));
        for (int round = 0; round < 2; ++round) {
            for (const char* text : row.moves) {
                ASSERT_EQ(p.status(), DraughtsStatus::playing);
                ASSERT_TRUE(p.play(legal(p, text)));
            }
            // The arranged position counts as its first occurrence, so it has been seen twice
            // after the first round of four plies and three times after the second.
            EXPECT_EQ(p.timesRepeated(), round + 2);
        }
        // English play continues after the third occurrence, although timesRepeated() counts it
        // there as well.
        EXPECT_EQ(p.status(), row.draws ? DraughtsStatus::draw : DraughtsStatus::playing);
        if (row.draws) {
            EXPECT_EQ(p.reason(), "repetition");
        }
    }
}

TEST(DraughtsPosition, EndgameLimitsByVariant)
{
    struct Row {
        const char* name;
        DraughtsVariant variant;
        DraughtsBoard board;
        int plies; // the draw comes with this ply; 0 for never within 12
    };
    const Row rows[] = {
        {"international two kings against one", DraughtsVariant::international,
         boardOf(DraughtsVariant::international, {{9, 0, WK}, {9, 8, WK}, {0, 5, BK}}), 10},
        {"russian king against king and man", DraughtsVariant::russian,
         boardOf(DraughtsVariant::russian, {{7, 0, WK}, {0, 5, BK}, {1, 0, B}}), 10},
        {"brazilian two kings against one", DraughtsVariant::brazilian,
         boardOf(DraughtsVariant::brazilian, {{7, 0, WK}, {7, 6, WK}, {0, 5, BK}}), 10},
        {"english has no endgame limit", DraughtsVariant::english,
         boardOf(DraughtsVariant::english, {{7, 0, WK}, {7, 6, WK}, {0, 5, BK}}), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DraughtsPosition p = DraughtsPosition::from(row.variant, row.board);
        KingWalk walk(p);
        // The English case has no limiting ply, so it goes two plies beyond the ten of the others
        // and must leave the game running.
        if (row.plies == 0) {
            walk.play(12);
            EXPECT_EQ(p.status(), DraughtsStatus::playing);
            continue;
        }
        walk.play(row.plies - 1);
        EXPECT_EQ(p.status(), DraughtsStatus::playing);
        walk.play(1);
        EXPECT_EQ(p.status(), DraughtsStatus::draw);
        EXPECT_EQ(p.reason(), "endgame");
    }
}

TEST(DraughtsPosition, WhenSeveralRulesHoldNoProgressComesFirst)
{
    // Russian three kings against one: the endgame limit (15 moves each) falls on the same ply as the
    // king-only limit of 30 plies.
    DraughtsPosition p = DraughtsPosition::from(DraughtsVariant::russian,
                                                boardOf(DraughtsVariant::russian, {{7, 0, WK}, {7, 4, WK}, {7, 6, WK}, {0, 5, BK}}));
    KingWalk walk(p);
    walk.play(29);
    // The endgame count stands at 29, level with the plies walked, so the next ply brings both
    // limits at once and only their order decides the reason.
    EXPECT_EQ(p.turnsInEnding(DraughtsRules::of(DraughtsVariant::russian).endgames[0]), 29);
    EXPECT_EQ(p.status(), DraughtsStatus::playing);
    walk.play(1);
    EXPECT_TRUE(p.endingRanOut());
    EXPECT_EQ(p.reason(), "no_progress");
}

TEST(DraughtsPosition, ACaptureRestartsARussianEndgameCount)
{
    // Two white kings against a black king and man; the man falls at once, which changes the class.
    const DraughtsVariant variant = DraughtsVariant::russian;
    DraughtsPosition p = DraughtsPosition::from(variant, boardOf(variant, {{7, 0, WK}, {7, 6, WK}, {0, 5, BK}, {4, 3, B}}));
    KingWalk walk(p);
    const DraughtsEndgameCount& twoOrThree = DraughtsRules::of(variant).endgames[1];
    const DraughtsEndgameCount& fourOrFive = DraughtsRules::of(variant).endgames[2];
    // The count is 0 when the position has just entered the class and has no value while the
    // material does not fit it.
    EXPECT_EQ(p.turnsInEnding(fourOrFive), 0);
    EXPECT_EQ(p.turnsInEnding(twoOrThree), std::nullopt);
    // The king on 56 takes the man on 35 and lands on 28. This has to be played by hand, because
    // captures are compulsory here and the walk skips them.
    ASSERT_TRUE(p.play(legal(p, "56x28")));
    EXPECT_EQ(p.turnsInEnding(twoOrThree), 0);
    EXPECT_EQ(p.turnsInEnding(fourOrFive), std::nullopt);
    // Four pieces have become three, so the smaller class starts at 0 with the capture. Nine quiet
    // plies bring it to 9, and the tenth draws.
    walk.play(9);
    EXPECT_EQ(p.turnsInEnding(twoOrThree), 9);
    EXPECT_EQ(p.status(), DraughtsStatus::playing);
    walk.play(1);
    EXPECT_EQ(p.reason(), "endgame");
}

} // namespace
