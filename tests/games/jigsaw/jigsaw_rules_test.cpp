// The jigsaw board: fresh boards, JSON, table geometry, drops with settling and joins, the tray, refusals.
#include "games/jigsaw/jigsaw_board.h"
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_rules.h"

#include "base/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace kavo::jigsaw {
namespace {

// Drives boards through drops and returns to the tray and compares the new board each move yields,
// so one starting board can serve several moves. A piece is an index from 0, its group begins as
// that index plus 1, and group 0 marks a piece settled at home. Poses are offsets from home, 1000
// units to a piece side, with a rotation of 0 to 3. The groups list holds loose groups from bottom
// to top, and the tray lists piece indices. Refused moves surface as JigsawRuleError and malformed
// JSON as FormatError.
JigsawBoard freshBoard(int rows, int cols, bool rotate = false)
{
    return JigsawBoard::fresh(JigsawCut(rows, cols, 1, rotate));
}

// A 4 x 4 board with the given groups lying loose, every other piece in the tray.
JigsawBoard looseOn4x4(std::initializer_list<std::pair<int, JigsawPose>> loose)
{
    JigsawBoard board = freshBoard(4, 4);
    // Each pose goes through a real drop, so the list order is the stacking order and every entry
    // adds 1 to rev. A pose near home settles instead of staying loose, as group 7 at {0, 0, 0}
    // does in RoundTripAndTruncation.
    for (const auto& [group, pose] : loose) board = jigsawDrop(board, group, pose, false).board;
    return board;
}

// Gives back the message of the JigsawRuleError, or "accepted" when nothing is thrown, so one
// table can hold both outcomes. Any other exception passes through and fails the test.
std::string refusal(const std::function<void()>& move)
{
    try {
        move();
    } catch (const JigsawRuleError& e) {
        return e.message();
    }
    return "accepted";
}

TEST(JigsawBoard, FreshBoardAndQueries)
{
    const JigsawCut cut(2, 2, 1);
    const JigsawBoard board = JigsawBoard::fresh(cut);
    EXPECT_EQ(board.pieces(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(board.groups().empty());
    // The tray holds piece indices, here 2, 1, 0, 3, while pieces() holds group ids, so the same
    // piece is 2 in one and 3 in the other.
    EXPECT_EQ(board.tray(), cut.order());
    EXPECT_EQ(board.rev(), 0);
    EXPECT_EQ(board.placed(), 0);
    EXPECT_FALSE(board.solved());
    EXPECT_FALSE(board.exists(0));
    EXPECT_TRUE(board.exists(4));
    EXPECT_FALSE(board.exists(5));
    EXPECT_EQ(board.members(3), (std::vector<int>{2}));
    EXPECT_FALSE(board.poseOf(1));
    EXPECT_EQ(board.toJson().dump(), R"({"rev":0,"pieces":[1,2,3,4],"groups":[],"tray":[2,1,0,3],"placed":0})");
    EXPECT_EQ((JigsawPose{3, -4, 1}).text(), "(3, -4, 1)");
}

TEST(JigsawBoard, TableCentresAndTurns)
{
    // The array is left, top, right, bottom. Three rows by four columns cover 4000 x 3000 at home,
    // and a margin of 2000 on every side gives -2000 to 6000 and -2000 to 5000. The 2 x 2 puzzle
    // has a margin of 1000.
    EXPECT_EQ(jigsawTable(3, 4), (std::array<int, 4>{-2000, -2000, 6000, 5000}));
    EXPECT_EQ(jigsawTable(2, 2), (std::array<int, 4>{-1000, -1000, 3000, 3000}));
    // With 4 columns piece 5 is at row 1, column 1, so its centre is (1500, 1500). Each rotation
    // step takes a point (x, y) to (-y, x) about the pose's origin, and the pose offset is added
    // after that.
    const JigsawTablePoint centres[] = {{1500, 1500}, {-1500, 1500}, {-1500, -1500}, {1500, -1500}};
    for (int rot = 0; rot < 4; ++rot) EXPECT_EQ(jigsawPieceCentre(4, 5, {0, 0, rot}), centres[rot]) << rot;
    EXPECT_EQ(jigsawPieceCentre(4, 5, {100, -50, 0}), (JigsawTablePoint{1600, 1450}));

    // A turn about piece 5 must leave its centre in place. Rotation 1 alone would carry it to
    // (-1500, 1500), so x moves by 3000 to bring it back.
    const JigsawPose turned = jigsawTurnAbout(4, 5, {0, 0, 0});
    EXPECT_EQ(turned, (JigsawPose{3000, 0, 1}));
    EXPECT_EQ(jigsawPieceCentre(4, 5, turned), (JigsawTablePoint{1500, 1500}));
    // Four turns bring the group back.
    JigsawPose pose{700, -300, 0};
    for (int i = 0; i < 4; ++i) pose = jigsawTurnAbout(4, 6, pose);
    EXPECT_EQ(pose, (JigsawPose{700, -300, 0}));

    const JigsawBoard board = freshBoard(2, 2);
    EXPECT_TRUE(board.fits(1, {1000 + 1500, 0, 0}));  // centre on the right border
    EXPECT_FALSE(board.fits(1, {1000 + 1501, 0, 0}));
}

TEST(JigsawRules, SettlingNearHome)
{
    struct Case {
        JigsawPose pose;
        bool rotate;
        bool settles;
    };
    // The reach is 200 on each axis by itself, ends included: (150, -200) settles although it is
    // 250 away in a straight line. The last pose lies exactly on home but is turned by one step,
    // so it stays loose.
    const Case cases[] = {
        {{150, -200, 0}, false, true}, {{-200, 200, 0}, false, true}, {{201, 0, 0}, false, false},
        {{0, -201, 0}, false, false},  {{0, 0, 1}, true, false},
    };
    for (const Case& c : cases) {
        const JigsawBoard board = freshBoard(2, 2, c.rotate);
        const JigsawDropResult result = jigsawDrop(board, 2, c.pose, c.rotate);
        EXPECT_EQ(result.board.rev(), 1);
        EXPECT_EQ(std::count(result.board.tray().begin(), result.board.tray().end(), 1), 0);
        EXPECT_EQ(board.tray().size(), 4u) << "the given board stays as it was";
        if (c.settles) {
            EXPECT_EQ(result.group, 0) << c.pose.text();
            EXPECT_EQ(result.placed, (std::vector<int>{1}));
            EXPECT_EQ(result.board.pieces()[1], 0);
            EXPECT_TRUE(result.board.groups().empty());
            EXPECT_EQ(result.board.placed(), 1);
        } else {
            EXPECT_EQ(result.group, 2) << c.pose.text();
            EXPECT_TRUE(result.placed.empty());
            EXPECT_EQ(result.board.poseOf(2), c.pose);
        }
    }
}

TEST(JigsawRules, Refusals)
{
    const JigsawBoard board = freshBoard(2, 2);
    const JigsawBoard turning = freshBoard(2, 2, true);
    const std::set<int> held{3};
    struct Case {
        const char* what;
        std::function<void()> move;
        std::string message;
    };
    // Pose {500, 500, 2} puts piece 0's centre at (0, 0), well on the table, so the turn alone is
    // refused. 10000001 is off the table too, yet it reports an invalid action: the pose limit is
    // tested before the table. The last row is accepted because the centre lands exactly on the
    // corner (3000, 3000).
    const Case cases[] = {
        {"turned piece in a puzzle without turns", [&] { (void)jigsawDrop(board, 1, {500, 500, 2}, false); }, kJigsawInvalidAction},
        {"rotation beyond 3", [&] { (void)jigsawDrop(turning, 1, {500, 500, 4}, true); }, kJigsawInvalidAction},
        {"negative rotation", [&] { (void)jigsawDrop(turning, 1, {500, 500, -1}, true); }, kJigsawInvalidAction},
        {"group 0", [&] { (void)jigsawDrop(board, 0, {500, 500, 0}, false); }, kJigsawInvalidAction},
        {"negative group", [&] { (void)jigsawDrop(board, -2, {500, 500, 0}, false); }, kJigsawInvalidAction},
        {"unknown group", [&] { (void)jigsawDrop(board, 9, {500, 500, 0}, false); }, kJigsawUnknownGroup},
        {"held group", [&] { (void)jigsawDrop(board, 3, {500, 500, 0}, false, held); }, kJigsawPieceHeld},
        {"off the table", [&] { (void)jigsawDrop(board, 1, {2501, 0, 0}, false); }, kJigsawOutOfTable},
        {"beyond the pose limit", [&] { (void)jigsawDrop(board, 1, {10000001, 0, 0}, false); }, kJigsawInvalidAction},
        {"tray: group 0", [&] { (void)jigsawDropToTray(board, 0); }, kJigsawInvalidAction},
        {"tray: unknown group", [&] { (void)jigsawDropToTray(board, 5); }, kJigsawUnknownGroup},
        {"tray: held group", [&] { (void)jigsawDropToTray(board, 3, held); }, kJigsawPieceHeld},
        {"fits in a corner", [&] { (void)jigsawDrop(board, 1, {2500, 2500, 0}, false); }, "accepted"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.move), c.message) << c.what;
    EXPECT_EQ(JigsawRuleError(kJigsawPieceHeld).text(), "JigsawRuleError(Piece held)");
    EXPECT_STREQ(JigsawRuleError(kJigsawPieceHeld).typeName(), "JigsawRuleError");
}

TEST(JigsawRules, JoiningNeighbours)
{
    const JigsawBoard base = looseOn4x4({{1, {3000, 3000, 0}}});

    // Group 2 lands 100 off on both axes, close enough to join its neighbour, and the pair keeps
    // the id and pose of group 1, not the dropped pose.
    const JigsawDropResult joined = jigsawDrop(base, 2, {3100, 2900, 0}, false);
    EXPECT_EQ(joined.group, 1);
    EXPECT_EQ(joined.joined, (std::vector<int>{1}));
    EXPECT_EQ(joined.board.pieces()[1], 1);
    EXPECT_EQ(joined.board.members(1), (std::vector<int>{0, 1}));
    ASSERT_EQ(joined.board.groups().size(), 1u);
    EXPECT_EQ(joined.board.groups().back(), (JigsawGroupEntry{1, {3000, 3000, 0}}));

    // An offset of 151 on one axis is too far to join, a tighter reach than the 200 for settling.
    const JigsawDropResult apart = jigsawDrop(base, 2, {3151, 3000, 0}, false);
    EXPECT_EQ(apart.group, 2);
    EXPECT_TRUE(apart.joined.empty());
    EXPECT_EQ(apart.board.groups().size(), 2u);

    // Piece 5 lies below piece 1, not beside piece 0: a near pose alone does not join.
    const JigsawDropResult diagonal = jigsawDrop(base, 6, {3000, 3000, 0}, false);
    EXPECT_TRUE(diagonal.joined.empty());

    // Held by another player: not a join candidate.
    const JigsawDropResult held = jigsawDrop(base, 2, {3100, 2900, 0}, false, {1});
    EXPECT_TRUE(held.joined.empty());
    EXPECT_EQ(held.group, 2);
}

TEST(JigsawRules, SmallerIdJoinsFirstThenTheGrownGroupIsMeasuredAgain)
{
    // Pieces 0 and 2 lie on either side of piece 1's home.
    const JigsawDropResult both = jigsawDrop(looseOn4x4({{3, {3100, 3000, 0}}, {1, {3000, 3000, 0}}}), 2, {3050, 3000, 0}, false);
    // Group 2 joins group 1 at 3000 first; group 3 at 3100 is then measured from there, 100 away,
    // and joins as well.
    EXPECT_EQ(both.joined, (std::vector<int>{1, 3}));
    EXPECT_EQ(both.group, 1);
    EXPECT_EQ(both.board.members(1), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(both.board.groups().size(), 1u);
    EXPECT_EQ(both.board.groups()[0], (JigsawGroupEntry{1, {3000, 3000, 0}}));

    // Group 3 was within reach of the drop but not of group 1's pose.
    const JigsawDropResult one = jigsawDrop(looseOn4x4({{1, {3000, 3000, 0}}, {3, {3190, 3000, 0}}}), 2, {3050, 3000, 0}, false);
    // Group 3 is 140 from the drop at 3050, but joining group 1 moves the group to 3000, and the
    // 190 left is too much.
    EXPECT_EQ(one.joined, (std::vector<int>{1}));
    EXPECT_EQ(one.board.groups().back(), (JigsawGroupEntry{1, {3000, 3000, 0}}));
    EXPECT_EQ(one.board.poseOf(3), (JigsawPose{3190, 3000, 0}));

    // A grown group is dropped as one: every member is tested for neighbours.
    const JigsawDropResult again = jigsawDrop(both.board, 1, {3000, 3000, 0}, false);
    EXPECT_EQ(again.board.members(1).size(), 3u);
}

TEST(JigsawRules, TrayAndRevisions)
{
    JigsawBoard board = looseOn4x4({{1, {3000, 3000, 0}}, {5, {-1000, 4000, 0}}});
    EXPECT_EQ(board.rev(), 2);
    EXPECT_EQ(board.groups().front().id, 1);

    // The same pose again: a move all the same, and the group comes to the top.
    const JigsawDropResult same = jigsawDrop(board, 1, {3000, 3000, 0}, false);
    EXPECT_EQ(same.board.rev(), 3);
    EXPECT_EQ(same.board.groups().back(), (JigsawGroupEntry{1, {3000, 3000, 0}}));

    const JigsawBoard back = jigsawDropToTray(board, 5);
    EXPECT_EQ(back.rev(), 3);
    // A returned piece goes to the end of the tray by its index, and keeps its group id 5.
    EXPECT_EQ(back.tray().back(), 4);
    EXPECT_FALSE(back.poseOf(5));
    EXPECT_EQ(back.pieces()[4], 5);
    // A piece already in the tray stays where it is listed.
    const JigsawBoard still = jigsawDropToTray(back, 5);
    EXPECT_EQ(still.tray(), back.tray());
    EXPECT_EQ(still.rev(), 4);

    // Groups 1 and 2 join here. The tray takes single pieces, so the pair is refused although its
    // id is valid.
    const JigsawBoard pair = jigsawDrop(board, 2, {3100, 2900, 0}, false).board;
    EXPECT_EQ(refusal([&] { (void)jigsawDropToTray(pair, 1); }), kJigsawInvalidAction);
}

TEST(JigsawRules, SolvingPlacesEveryPiece)
{
    JigsawBoard board = freshBoard(2, 2);
    // {0, 0, 0} is home for every piece, so each drop settles and its group is gone before the
    // next one comes.
    for (int group = 1; group <= 4; ++group) board = jigsawDrop(board, group, {0, 0, 0}, false).board;
    EXPECT_TRUE(board.solved());
    EXPECT_TRUE(board.tray().empty());
    EXPECT_EQ(refusal([&] { (void)jigsawDrop(board, 1, {0, 0, 0}, false); }), kJigsawUnknownGroup);
}

TEST(JigsawBoardJson, RoundTripAndTruncation)
{
    const JigsawBoard board = jigsawDrop(looseOn4x4({{1, {3000, 3000, 0}}, {7, {0, 0, 0}}}), 2, {-900, 800, 0}, false).board;
    EXPECT_EQ(JigsawBoard::fromView(board.toJson(), 4, 4), board);
    EXPECT_EQ(board.toJson()["placed"], 1);

    // Fractions are cut toward zero, so 1.9 reads as 1 and -500.5 as -500, not -501. A missing rev
    // reads as 0, and placed may be left out.
    const Json view = Json::parse(R"({"pieces":[1.9,2,0,4],"groups":[[1,-500.5,20,0]],"tray":[3,1]})");
    const JigsawBoard read = JigsawBoard::fromView(view, 2, 2);
    EXPECT_EQ(read.pieces(), (std::vector<int>{1, 2, 0, 4}));
    EXPECT_EQ(read.poseOf(1), (JigsawPose{-500, 20, 0}));
    EXPECT_EQ(read.rev(), 0);
}

TEST(JigsawBoardJson, MalformedBoardsAreRefused)
{
    // On a 2 x 2 board group ids run from 0 to 4 and tray indices from 0 to 3, so a 5 among the
    // pieces or a 4 in the tray is out of range. A group entry is id, x, y and rotation, and its
    // id must belong to some piece and not be 0.
    const char* cases[] = {
        R"([1,2,3,4])",
        R"({"groups":[],"tray":[]})",
        R"({"pieces":[1,2,3],"groups":[],"tray":[]})",
        R"({"pieces":[1,2,3,4,5],"groups":[],"tray":[]})",
        R"({"pieces":[1,2,3,5],"groups":[],"tray":[]})",
        R"({"pieces":[1,2,3,-1],"groups":[],"tray":[]})",
        R"({"pieces":[1,2,3,"4"],"groups":[],"tray":[]})",
        R"({"pieces":[1,2,3,4],"groups":{},"tray":[]})",
        R"({"pieces":[1,2,3,4],"groups":[],"tray":[0,0]})",
        R"({"pieces":[1,2,3,4],"groups":[],"tray":[4]})",
        R"({"pieces":[1,2,3,4],"groups":[],"tray":[-1]})",
        R"({"pieces":[1,2,3,4],"groups":[[7,0,0,0]],"tray":[]})",
        R"({"pieces":[0,2,3,4],"groups":[[0,0,0,0]],"tray":[]})",
        R"({"pieces":[1,2,3,4],"groups":[[1,10000001,0,0]],"tray":[]})",
        R"({"pieces":[1,2,3,4],"groups":[[1,0,-1e300,0]],"tray":[]})",
        R"({"pieces":[1,2,3,4],"groups":[[1,0,0,4]],"tray":[]})",
        R"({"pieces":[1,2,3,4],"groups":[[1,0,0]],"tray":[]})",
        R"({"pieces":[1,2,3,4],"groups":[],"tray":[],"rev":"3"})",
        R"({"pieces":[1,2,3,4],"groups":[],"tray":[],"rev":1e30})",
    };
    for (const char* text : cases) EXPECT_THROW((void)JigsawBoard::fromView(Json::parse(text), 2, 2), FormatError) << text;
    // The limits themselves are accepted: 10000000 either way and rotation 3.
    const Json ok = Json::parse(R"({"pieces":[1,2,3,4],"groups":[[1,10000000,-10000000,3]],"tray":[0,1,2,3],"rev":12})");
    EXPECT_EQ(JigsawBoard::fromView(ok, 2, 2).rev(), 12);
}

} // namespace
} // namespace kavo::jigsaw
