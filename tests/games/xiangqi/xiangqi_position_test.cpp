// Rules of the xiangqi position: move generation, make and unmake, hashing and the end of the game.
#include "games/xiangqi/xiangqi_position.h"

#include "base/seeded_random.h"
#include "xiangqi_test_support.h"

#include <gmock/gmock.h>

using namespace kavo::xiangqi;
using kavo::xiangqi::testing::coords;
using kavo::xiangqi::testing::play;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

std::vector<std::string> legalFrom(XiangqiPosition& position, const char* square)
{
    // The order of the generator is kept, which the tests with ElementsAre depend on.
    return coords(position.legalMovesFrom(parseSquare(square)));
}

// Counts the move sequences of a given length. Depth 1 tests the generator alone, while deeper
// counts also need every move to be made and taken back correctly. If black had 44 replies to each
// of red's 44 moves, depth 2 would give 1936; some first moves leave fewer, hence 1920.
TEST(XiangqiPosition, PerftFromTheStart)
{
    XiangqiPosition position = positionFromFen();
    EXPECT_EQ(xiangqiPerft(position, 1), 44u);
    EXPECT_EQ(xiangqiPerft(position, 2), 1920u);
    EXPECT_EQ(xiangqiPerft(position, 3), 79666u);
}

TEST(XiangqiPosition, StartMovesComeInBoardOrder)
{
    XiangqiPosition position = positionFromFen();
    const auto moves = coords(position.legalMoves());
    ASSERT_EQ(moves.size(), 44u);
    // These fifteen are exactly the moves of red's back rank, from a0 to i0. The rook stops at a2
    // below its own soldier, and b0d1 is absent because the elephant on c0 blocks the horse's leg.
    // The size is asserted first, since begin() + 15 needs that many entries.
    const std::vector<std::string> first(moves.begin(), moves.begin() + 15);
    EXPECT_THAT(first, ElementsAre("a0a1", "a0a2", "b0c2", "b0a2", "c0e2", "c0a2", "d0e1", "e0e1", "f0e1", "g0i2",
                                   "g0e2", "h0i2", "h0g2", "i0i1", "i0i2"));
}

TEST(XiangqiPosition, GeneralsMayNotFaceEachOther)
{
    // The red cannon on e4 is the only piece between the two kings.
    XiangqiPosition shielded = positionFromFen("4k4/9/9/9/9/4C4/9/9/9/4K4 w - - 0 1");
    // The third character of a coordinate is the file of the target, so every move of the cannon
    // has to stay on the e-file.
    for (const auto& m : legalFrom(shielded, "e4")) EXPECT_EQ(m[2], 'e') << m;
    EXPECT_FALSE(parseCoord(shielded, "e4d4").has_value());

    // A king step onto the other king's open file is refused too.
    XiangqiPosition open = positionFromFen("4k4/9/9/9/9/9/9/9/9/3K5 w - - 0 1");
    // e0 would face the king on e9 and c0 lies outside the palace, so d1 is the only square left.
    EXPECT_THAT(legalFrom(open, "d0"), ElementsAre("d0d1"));
}

TEST(XiangqiPosition, PawnsGoForwardAndSidewaysOnlyAcrossTheRiver)
{
    // The river runs between ranks 4 and 5. The soldier on g3 is still on red's side and has one
    // move; the one on c6 has crossed and gets forward, left and right, in that order.
    XiangqiPosition position = positionFromFen("3k5/9/9/2P6/9/9/6P2/9/9/4K4 w - - 0 1");
    EXPECT_THAT(legalFrom(position, "g3"), ElementsAre("g3g4"));
    EXPECT_THAT(legalFrom(position, "c6"), ElementsAre("c6c7", "c6b6", "c6d6"));

    // For black, forward means down the ranks, and c4 is already across the river.
    XiangqiPosition black = positionFromFen("3k5/9/9/9/9/2p6/9/9/9/4K4 b - - 0 1");
    EXPECT_THAT(legalFrom(black, "c4"), ElementsAre("c4c3", "c4b4", "c4d4"));
}

TEST(XiangqiPosition, ElephantsStayHomeAndNeedAFreeEye)
{
    // From c4 the two-step diagonals lead to a2, e2, a6 and e6; the last two are across the river.
    // In the second position a horse on d3 stands on the eye towards e2, so only a2 remains.
    XiangqiPosition riverbank = positionFromFen("3k5/9/9/9/9/2B6/9/9/9/4K4 w - - 0 1");
    EXPECT_THAT(legalFrom(riverbank, "c4"), UnorderedElementsAre("c4a2", "c4e2"));

    XiangqiPosition blockedEye = positionFromFen("3k5/9/9/9/9/2B6/3N5/9/9/4K4 w - - 0 1");
    EXPECT_THAT(legalFrom(blockedEye, "c4"), ElementsAre("c4a2"));
}

TEST(XiangqiPosition, HorsesNeedAFreeLeg)
{
    // The leg is the square next to the horse in its long direction: b1 for both c2 and a2, c0 for
    // d1. The cannon on b1 therefore takes away two moves at once and leaves b0d1.
    XiangqiPosition free = positionFromFen("3k5/9/9/9/9/9/9/9/9/1N2K4 w - - 0 1");
    EXPECT_THAT(legalFrom(free, "b0"), UnorderedElementsAre("b0c2", "b0a2", "b0d1"));
    XiangqiPosition hobbled = positionFromFen("3k5/9/9/9/9/9/9/9/1C7/1N2K4 w - - 0 1");
    EXPECT_THAT(legalFrom(hobbled, "b0"), ElementsAre("b0d1"));
}

TEST(XiangqiPosition, CannonsCaptureOverExactlyOneScreen)
{
    // Cannon a0: a black pawn adjacent on a1 (no capture), a screen on b0, then a black horse on c0.
    XiangqiPosition position = positionFromFen("3k5/9/9/9/9/9/9/9/p8/CNn1K4 w - - 0 1");
    // The pawn on a1 is itself a screen, but nothing stands behind it on the file. Along the rank,
    // the own horse on b0 is the one screen before c0.
    EXPECT_THAT(legalFrom(position, "a0"), ElementsAre("a0c0"));

    // Black pawns on a2, a3 and a4: a3 behind one screen is taken, a4 behind two is not.
    XiangqiPosition twoScreens = positionFromFen("3k5/9/9/9/9/p8/p8/p8/9/C3K4 w - - 0 1");
    // The pawn on a2 ends the quiet moves after a1 and serves as the screen for a3. Along the rank
    // the cannon stops at d0, before its own king.
    EXPECT_THAT(legalFrom(twoScreens, "a0"), ElementsAre("a0a1", "a0a3", "a0b0", "a0c0", "a0d0"));
}

// Holds copies of everything the position reports about itself, histories included, so one
// comparison finds any part that taking back a move forgot. State added to the position needs a
// field here to be covered.
struct Snapshot {
    Board board;
    Side side;
    std::int64_t halfmove;
    std::int64_t fullmove;
    std::uint64_t hash;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint8_t> checks;
    std::vector<Move> played;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const XiangqiPosition& p)
{
    return {p.board(), p.sideToMove(), p.halfmoveClock(), p.fullmoveNumber(), p.hash(), p.hashHistory(), p.checkHistory(),
            p.playedMoves()};
}

// Builds the hash from nothing but the board and the side to move. The position updates its own
// hash move by move, so the two agree only if every update was right; the clocks are set to 0 and
// 1 because they must not matter.
std::uint64_t freshHash(const XiangqiPosition& p)
{
    XiangqiPosition copy;
    copy.setUp(p.board(), p.sideToMove(), 0, 1);
    return copy.hash();
}

TEST(XiangqiPosition, MakeAndUnmakeRestoreEverything)
{
    XiangqiPosition position = positionFromFen();
    // The fixed seed makes the game the same in each run, so a failure at a given ply can be
    // repeated.
    kavo::SeededRandom random(7);
    for (int ply = 0; ply < 160; ++ply) {
        const MoveList moves = position.legalMoves();
        // Stops when the game is over, since no move could be drawn from an empty list.
        if (moves.empty()) break;
        const Snapshot before = snapshot(position);
        for (Move m : moves) {
            position.makeMove(m);
            EXPECT_EQ(position.hash(), freshHash(position));
            position.unmakeMove();
            // A position that was not restored would spoil everything after it, so this ends the
            // test, while a wrong hash above only records a failure.
            ASSERT_TRUE(snapshot(position) == before) << moveCoord(m) << " at ply " << ply;
            // The search has its own pair of make and unmake, which must restore the same state as
            // the full pair.
            position.makeSearch(m);
            position.unmakeSearch();
            ASSERT_TRUE(snapshot(position) == before) << moveCoord(m) << " at ply " << ply;
        }
        position.makeNullMove();
        // A null move enters 0 in the history instead of the position's hash.
        EXPECT_EQ(position.hashHistory().back(), 0u);
        position.unmakeNullMove();
        ASSERT_TRUE(snapshot(position) == before);
        // One randomly chosen move stays on the board, so the next round tests a new position with
        // a longer history.
        position.makeMove(moves[static_cast<int>(random.nextInt(moves.size))]);
    }
}

// The keys are written out because the other hash tests compare values built from the same keys,
// and would still pass if every key changed.
TEST(XiangqiPosition, ZobristKeysKeepTheirValues)
{
    EXPECT_EQ(zobristPiece(0, 0), 0x2c3f9acbc4d088eaull);
    EXPECT_EQ(zobristPiece(0, 1), 0xadc42820929f41e7ull);
    EXPECT_EQ(zobristPiece(15, 255), 0xb5aa228b5c735004ull);
    EXPECT_EQ(zobristSide(), 0x1e40eb57eb8fe8d3ull);
}

// Black king f9, red rook a8, red pawn c6, black pawn g3, red king d0.
constexpr const char* kRookAndPawns = "5k3/R8/9/2P6/9/9/6p2/9/9/3K5 w - - 0 1";

TEST(XiangqiPosition, PerpetualCheckLosesForTheChecker)
{
    XiangqiPosition position = positionFromFen(kRookAndPawns);
    // The rook checks along rank 9, then along rank 8, and the king steps between f9 and f8. Four
    // plies bring the first position back, so after eight it stands for the third time, the start
    // included. Each red move gave check, so red loses instead of drawing.
    play(position, {"a8a9", "f9f8", "a9a8", "f8f9", "a8a9", "f9f8", "a9a8", "f8f9"});
    EXPECT_EQ(position.repetitions(), 3);
    const XiangqiResult result = position.result();
    EXPECT_EQ(result.end, XiangqiEnd::perpetualCheck);
    EXPECT_EQ(result.winner, kBlack);
}

TEST(XiangqiPosition, RepetitionWithoutChecksIsADraw)
{
    XiangqiPosition position = positionFromFen(kRookAndPawns);
    // Both soldiers have crossed the river and can step sideways and back, which makes a
    // repetition without checks. As soldiers make all eight moves, a count that looked back only
    // to the last soldier move would miss it.
    play(position, {"c6d6", "g3h3", "d6c6", "h3g3", "c6d6", "g3h3", "d6c6", "h3g3"});
    const XiangqiResult result = position.result();
    EXPECT_EQ(result.end, XiangqiEnd::threefoldRepetition);
    EXPECT_FALSE(result.winner.has_value());
}

TEST(XiangqiPosition, ASideWithoutMovesLosesInCheckOrNot)
{
    // The rook on a8 covers f8 and the one on e7 covers e9, so the king on f9 has no move but is
    // not attacked. It is still a loss, reported as checkmate.
    XiangqiPosition stalemate = positionFromFen("5k3/R8/4R4/9/9/9/9/9/9/3K5 b - - 0 1");
    EXPECT_FALSE(stalemate.inCheck());
    XiangqiResult result = stalemate.result();
    EXPECT_EQ(result.end, XiangqiEnd::checkmate);
    EXPECT_EQ(result.winner, kRed);

    // Here the rook on f7 gives check. No rook covers e9; the king cannot go there because it
    // would face the red king on e0 along the open file.
    XiangqiPosition mate = positionFromFen("5k3/R8/5R3/9/9/9/9/9/9/4K4 b - - 0 1");
    EXPECT_TRUE(mate.inCheck());
    result = mate.result();
    EXPECT_EQ(result.end, XiangqiEnd::checkmate);
    EXPECT_EQ(result.winner, kRed);
}

TEST(XiangqiPosition, InsufficientMaterial)
{
    struct Case {
        const char* fen;
        bool insufficient;
    };
    // One advisor or elephant on each side still leaves too little to win with. A soldier, a rook,
    // or an elephant and an advisor together on one side is enough to play on.
    const Case cases[] = {
        {"4k4/9/9/9/9/9/9/9/9/3K5 w - - 0 1", true},
        {"3ak4/9/9/9/9/9/9/9/9/2BK5 w - - 0 1", true},
        {"3ak4/9/9/4p4/9/9/9/9/9/2BK5 w - - 0 1", false},
        {"2bak4/9/9/9/9/9/9/9/9/2BK5 w - - 0 1", false},
        {"4k4/9/9/9/9/9/9/9/9/3K4R w - - 0 1", false},
    };
    for (const Case& c : cases) {
        XiangqiPosition position = positionFromFen(c.fen);
        EXPECT_EQ(position.insufficientMaterial(), c.insufficient) << c.fen;
        // The result must agree with the direct question, so no other end may take its place in
        // these positions.
        EXPECT_EQ(position.result().end == XiangqiEnd::insufficientMaterial, c.insufficient) << c.fen;
    }
}

TEST(XiangqiPosition, HundredQuietPliesEndTheGame)
{
    // The clock starts at 99 plies. The quiet rook move makes it 100, which is fifty moves by each
    // side.
    XiangqiPosition position = positionFromFen("4k4/9/9/9/9/9/9/9/9/R2K5 w - - 99 1");
    EXPECT_EQ(position.result().end, XiangqiEnd::ongoing);
    play(position, {"a0a1"});
    EXPECT_EQ(position.halfmoveClock(), 100);
    EXPECT_EQ(position.result().end, XiangqiEnd::fiftyMoves);
}

TEST(XiangqiPosition, ClocksFollowTheMoves)
{
    XiangqiPosition position = positionFromFen();
    play(position, {"h0g2"});
    EXPECT_EQ(position.halfmoveClock(), 1);
    EXPECT_EQ(position.fullmoveNumber(), 1);
    // A soldier move sets the halfmove clock back to 0 even without a capture, and the move number
    // goes up only after black's move.
    play(position, {"g6g5"});
    EXPECT_EQ(position.halfmoveClock(), 0);
    EXPECT_EQ(position.fullmoveNumber(), 2);
    // The rook on a9 is black's and red is to move, so the list is empty although the rook could
    // otherwise move.
    EXPECT_THAT(coords(position.legalMovesFrom(parseSquare("a9"))), ::testing::IsEmpty());
}

} // namespace
