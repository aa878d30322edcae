// The xiangqi room state: replayed moves and their texts, the board fallback, lost pieces and reason texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "games/xiangqi/xiangqi_game_summary.h"
#include "games/xiangqi/xiangqi_server_view.h"
#include "xiangqi_test_support.h"

namespace kavo::xiangqi {
namespace {

// Checks how a room's JSON becomes a position, and how the end of a game becomes lost pieces and a
// reason text. A move list that replays fully decides the position and yields the notation texts;
// if an entry fails, the board array is read instead, and a board that is refused gives the start
// position. The last move comes from the replay when there is one, else from the "last" entry.
// Hashes are compared with the start position's, so a board that differs from the start is needed
// to show which source was used.
std::uint64_t startHash() { return positionFromFen().hash(); }

// The start position with red's left rook on a4 in place of its pawn: a board different from the start.
constexpr const char* kRookUpFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/R8/2P1P1P1P/1C5C1/9/1NBAKABNR w - - 0 1";
// Builds the array form of kRookUpFen. Row 0 is rank 9, Black's back rank, and the index is row *
// 9 + col; empty squares stay null.
Json rookUpBoard()
{
    Json board = Json::array_t(90, nullptr);
    const std::string rows[10] = {"rnbakabnr", ".........", ".c.....c.", "p.p.p.p.p", ".........",
                                  "R........", "..P.P.P.P", ".C.....C.", ".........", ".NBAKABNR"};
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 9; ++col) {
            const char c = rows[row][static_cast<std::size_t>(col)];
            if (c == '.') continue;
            const bool red = c >= 'A' && c <= 'Z';
            // Red is written "w" and the piece letter is lower case. The rook in row 5, column 0
            // becomes "wr" at index 45, which is a4.
            board[static_cast<std::size_t>(row * 9 + col)] = std::string(red ? "w" : "b") + static_cast<char>(std::tolower(c));
        }
    }
    return board;
}

TEST(XiangqiServerViewTest, AnEmptyMoveListIsTheStartEvenWithAnotherBoard)
{
    const Json state{{"moves", Json::array()}, {"board", rookUpBoard()}, {"last", {{"from", "a0"}, {"to", "a4"}}}};
    const XiangqiRoomReading reading = xiangqiReadRoom(state);
    EXPECT_EQ(reading.position.hash(), startHash());
    EXPECT_TRUE(reading.wxfTexts.empty());
    EXPECT_TRUE(reading.zhTexts.empty());
    // A move holds its from square in the low byte and its to square above it. "last" is read here
    // although no move was replayed.
    EXPECT_EQ(reading.lastMove, static_cast<Move>(parseSquare("a0") + parseSquare("a4") * 256));
}

TEST(XiangqiServerViewTest, MovesInAnyCaseAndWithDashesReplayWithTheirTexts)
{
    // Two plain strings in braces make a JSON array, not a key with its value.
    const Json state{{"moves", {"H2-E2", "h9g7"}}};
    const XiangqiRoomReading reading = xiangqiReadRoom(state);
    XiangqiPosition expected = positionFromFen();
    testing::play(expected, {"h2e2", "h9g7"});
    EXPECT_EQ(reading.position.hash(), expected.hash());
    EXPECT_EQ(reading.wxfTexts, (std::vector<std::string>{"C2.5", "n8+7"}));
    // Each side counts files from its own right: h is file 2 for Red and file 8 for Black. Red's
    // digits are Chinese numerals, Black's are full-width.
    EXPECT_EQ(reading.zhTexts, (std::vector<std::string>{"炮二平五", "马８进７"}));
    ASSERT_TRUE(reading.lastMove.has_value());
    EXPECT_EQ(moveCoord(*reading.lastMove), "h9g7");
}

TEST(XiangqiServerViewTest, AnIllegalEntryFallsBackToTheBoardAndItsLastMove)
{
    // h2e2 is legal, but a0a9 is blocked by the rook's own pawn on a3. One bad entry discards the
    // whole replay, including the text of the good move before it.
    const Json state{{"moves", {"h2e2", "a0a9"}}, {"board", rookUpBoard()}, {"turn", 1}, {"white_seat", 1},
                     {"last", {{"from", "a0"}, {"to", "a4"}}}};
    const XiangqiRoomReading reading = xiangqiReadRoom(state);
    const XiangqiPosition expected = positionFromFen(kRookUpFen);
    EXPECT_EQ(reading.position.board(), expected.board());
    EXPECT_EQ(reading.position.sideToMove(), kRed); // "turn" equals "white_seat": red to move
    EXPECT_TRUE(reading.wxfTexts.empty());
    EXPECT_EQ(reading.lastMove, static_cast<Move>(parseSquare("a0") + parseSquare("a4") * 256));

    Json blackToMove = state;
    // Seat 0 is not "white_seat" 1, so Black is to move.
    blackToMove["turn"] = 0;
    EXPECT_EQ(xiangqiPositionFromView(blackToMove).sideToMove(), kBlack);
    Json badLast = state;
    // One unreadable square drops the whole last move, while the position is still read.
    badLast["last"] = {{"from", "a0"}, {"to", "z9"}};
    EXPECT_EQ(xiangqiReadRoom(badLast).lastMove, std::nullopt);
}

TEST(XiangqiServerViewTest, BoardsTheRulesRefuseGiveTheStartPosition)
{
    // Each variant makes one change to a board that the previous test shows is accepted, so that
    // change alone causes the refusal.
    Json oneLetter = rookUpBoard();
    oneLetter[0] = "b";
    Json numberCell = rookUpBoard();
    numberCell[0] = 5;
    Json digitLetter = rookUpBoard();
    digitLetter[0] = "b5";
    Json unknownPiece = rookUpBoard();
    unknownPiece[0] = "bx";
    Json noKing = rookUpBoard();
    // Index 4 is e9, the black king's square.
    noKing[4] = nullptr;
    Json longer = rookUpBoard();
    longer.push_back(nullptr);
    Json shorter = rookUpBoard();
    shorter.erase(shorter.size() - 1);
    for (const Json& board : {oneLetter, numberCell, digitLetter, unknownPiece, noKing, longer, shorter, Json("x")}) {
        const Json state{{"board", board}};
        EXPECT_EQ(xiangqiPositionFromView(state).hash(), startHash()) << board.dump();
    }
    // Values of the wrong type must not throw; with no board to fall back on, the start position
    // remains.
    const Json malformed{{"moves", 3}, {"turn", "x"}, {"white_seat", {}}};
    EXPECT_EQ(xiangqiPositionFromView(malformed).hash(), startHash());
}

TEST(XiangqiGameSummaryTest, MissingPiecesInTheirOrder)
{
    EXPECT_TRUE(xiangqiMissingPieces(positionFromFen(), kRed).empty());
    // Both red rooks are gone and two of five pawns remain, so the result is two rooks, then three
    // pawns, one entry for each lost piece.
    const XiangqiPosition lost = positionFromFen("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/4P1P2/1C5C1/9/1NBAKABN1 w - - 0 1");
    EXPECT_EQ(xiangqiMissingPieces(lost, kRed), (std::vector<Piece>{makePiece(kRed, kRook), makePiece(kRed, kRook),
                                                                    makePiece(kRed, kPawn), makePiece(kRed, kPawn),
                                                                    makePiece(kRed, kPawn)}));
    EXPECT_TRUE(xiangqiMissingPieces(lost, kBlack).empty());
}

// One ending and the text key it must give. An empty reason means that none was reported; an empty
// key means that no text is shown.
struct ReasonCase {
    std::optional<std::string_view> reason;
    bool isDraw;
    bool inCheck;
    std::optional<XiangqiTextKey> key;
};

TEST(XiangqiGameSummaryTest, ReasonTexts)
{
    using enum XiangqiTextTable;
    // The check flag splits "checkmate" in two, because a side without a move loses here even when
    // not in check. Without a reason, the draw flag alone decides.
    const ReasonCase cases[] = {
        {"checkmate", false, true, XiangqiTextKey{xiangqi, "reason_mate"}},
        {"checkmate", false, false, XiangqiTextKey{xiangqi, "reason_stalemate"}},
        {"perpetual_check", false, false, XiangqiTextKey{xiangqi, "reason_perpetual"}},
        {"insufficient", true, false, XiangqiTextKey{xiangqi, "reason_insufficient"}},
        {"threefold", true, false, XiangqiTextKey{xiangqi, "reason_threefold"}},
        {"fifty", true, false, XiangqiTextKey{xiangqi, "reason_fifty"}},
        {"resign", false, false, XiangqiTextKey{game, "reason_resign"}},
        {"timeout", false, false, XiangqiTextKey{game, "reason_timeout"}},
        {"agreement", true, false, XiangqiTextKey{game, "reason_agreement"}},
        {std::nullopt, false, false, XiangqiTextKey{xiangqi, "reason_mate"}},
        {std::nullopt, true, false, XiangqiTextKey{game, "draw"}},
        // A word this version does not know is no mate, nor anything else.
        {"unheard_of", true, false, std::nullopt},
        {"unheard_of", false, true, std::nullopt},
    };
    for (const ReasonCase& c : cases) {
        EXPECT_EQ(xiangqiReasonKey(c.reason, c.isDraw, c.inCheck), c.key) << c.reason.value_or("(none)");
    }
}

} // namespace
} // namespace kavo::xiangqi
