// The jigsaw referee in a room of the rooms model on the virtual clock: the options a room may be made with,
// the actions of a shared board with its holds, the race boards with their revisions, the ends of both
// modes and a rematch.
#include "games/jigsaw/jigsaw_board.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// The one accepted picture most rooms here are made from. The start test compares the position's
// source with this whole object, so the referee has to hand it back unchanged. Its 4:3 aspect also
// decides the grid: 12 pieces become 4 columns and 3 rows.
const Json artSource{{"type", "art"}, {"art_id", "sky_sunset"}, {"art_seed", 7}, {"aspect", Json::array({4, 3})}};

// players counts the seats, the creator's included, so a room for 3 started with ben alone keeps
// one seat open. Turning is off for every room, which is why a drop with rot 1 is refused further
// down.
Json jigsawOptions(const char* mode, int players, int pieces = 12)
{
    return Json{{"mode", mode}, {"players", players}, {"pieces", pieces}, {"rotate", false}, {"source", artSource}};
}

// gid is the piece index plus one while a piece is still single: piece 0 is group 1. x and y are
// measured from the solved place, not from the table's corner, so a drop near 0, 0 puts any piece
// home, and neighbours join when their poses nearly agree.
Json dropAt(int gid, int x, int y, int rot = 0) { return Json{{"type", "drop"}, {"gid", gid}, {"x", x}, {"y", y}, {"rot", rot}}; }

// ana makes the rooms and sits on seat 0; guests handed to start() take the following seats in
// order. The expectations on players, held and winner rely on that order.
class JigsawReferee : public ::testing::Test, protected RoomsModelDriver {
protected:
    QString ana = QStringLiteral("ana");
    QString ben = QStringLiteral("ben");
    QString cai = QStringLiteral("cai");

    // The position depends on who asks: in a race it carries the viewer's own board, and without a
    // seated viewer it has none.
    [[nodiscard]] Json positionFor(const QString& roomId, const std::optional<QString>& viewer) const { return room(roomId, viewer)["position"]; }
    [[nodiscard]] QString detail(const gameserver::GameRoomsReply& reply) const { return jsonString(reply.body["detail"]).value_or(QString()); }
    // The race drop of the user on the revision of the user's own board.
    gameserver::GameRoomsReply raceDrop(const QString& roomId, const QString& user, Json action)
    {
        // The revision is read right before the drop, so it is current unless another drop comes
        // between. The action is a copy, and the caller's Json stays without rev.
        action["rev"] = positionFor(roomId, user)["board"]["rev"];
        return act(roomId, user, action);
    }
};

TEST_F(JigsawReferee, RoomsAreMadeOnlyWithPicturesEveryViewerFindsAlike)
{
    struct Case {
        Json source;
        int status;
    };
    const Json chat{{"type", "chat"}, {"media_id", "m1"}, {"message_id", "msg1"}, {"aspect", Json::array({3, 2})}};
    const Json file{{"type", "file"}, {"path", "C:/Users/ana/secret.png"}, {"aspect", Json::array({3, 2})}};
    const Json share{{"type", "file"}, {"path", "//server/share/picture.png"}, {"aspect", Json::array({1, 1})}};
    // Json("art") is a bare string where an object is expected, and the null Json marks the case
    // where the options have no source at all.
    for (const Case& c : std::vector<Case>{{artSource, 200}, {chat, 200}, {file, 400}, {share, 400}, {Json("art"), 400}, {Json(), 400}}) {
        Json options = jigsawOptions("coop", 2);
        // The key is removed rather than set to null, so this case covers a missing source.
        if (c.source.is_null()) options.erase("source");
        else options["source"] = c.source;
        const gameserver::GameRoomsReply made =
            call("POST", QStringLiteral("/social/games"), ana, Json{{"game_id", "jigsaw"}, {"options", options}});
        EXPECT_EQ(made.status, c.status) << c.source.dump();
        if (c.status == 400) {
            EXPECT_EQ(detail(made), QStringLiteral("A puzzle room needs a built-in picture or a photo of the conversation"));
        }
    }
    // Only the two accepted sources left a room behind; a refused request must not leave a
    // half-made one.
    EXPECT_EQ(model.roomIds().size(), 2);
}

TEST_F(JigsawReferee, TheStartCutsTheGridOfThePictureShapeWithARoomSeed)
{
    const QString id = create("jigsaw", jigsawOptions("coop", 3));
    // Only ben joins, so seat 2 of the three stays open and shows as null below instead of
    // shortening the players array.
    start(id, {ben});
    const Json position = positionFor(id, ana);
    EXPECT_EQ(position["family"], "jigsaw");
    EXPECT_EQ(position["v"], 1);
    EXPECT_EQ(position["status"], "playing");
    EXPECT_EQ(position["mode"], "coop");
    EXPECT_EQ(position["cols"], 4); // 12 pieces on 4:3
    EXPECT_EQ(position["rows"], 3);
    EXPECT_EQ(position["total"], 12);
    EXPECT_EQ(position["source"], artSource);
    EXPECT_TRUE(position["seed"].is_number_integer());
    EXPECT_EQ(position["board"]["tray"].size(), 12u);
    EXPECT_EQ(position["players"].size(), 3u);
    EXPECT_TRUE(position["players"][2].is_null()) << "the open seat has no player";
    EXPECT_EQ(position["players"][1]["placed"], 0);
    // The server's time comes from the virtual clock, which moves only through advance(); that
    // makes the exact 1500 ms below possible.
    EXPECT_EQ(position["server_now"], clock.now().millis());
    clock.advance(1500ms);
    EXPECT_EQ(positionFor(id, ana)["elapsed_ms"], 1500);

    // Another room of the same options gets another seed from its own generator.
    const QString other = create("jigsaw", jigsawOptions("coop", 3));
    start(other);
    EXPECT_NE(positionFor(other, ana)["seed"], position["seed"]);
}

TEST_F(JigsawReferee, ActionsOnASharedBoard)
{
    const QString id = create("jigsaw", jigsawOptions("coop", 3));
    start(id, {ben});
    struct Case {
        const char* what;
        QString user;
        Json action;
        int status;
        const char* detail;
    };
    // The cases are one script on one room, and their order matters: each action meets the board
    // and the holds that the earlier ones left. Refused actions must change nothing, or the counts
    // after the loop would be off.
    const std::vector<Case> cases{
        {"ana grabs a group", ana, Json{{"type", "grab"}, {"gid", 1}}, 200, ""},
        {"ben cannot grab what ana holds", ben, Json{{"type", "grab"}, {"gid", 1}}, 400, "Piece held"},
        {"nor drop it", ben, dropAt(1, 3000, 3000), 400, "Piece held"},
        {"ana lets go", ana, Json{{"type", "release"}, {"gid", 1}}, 200, ""},
        {"then ben may grab it", ben, Json{{"type", "grab"}, {"gid", 1}}, 200, ""},
        {"a group nobody has", ana, Json{{"type", "grab"}, {"gid", 99}}, 400, "Unknown piece group"},
        {"group 0", ana, dropAt(0, 0, 0), 400, "Invalid piece action"},
        {"a turn where turning is off", ana, dropAt(2, 3000, 3000, 1), 400, "Invalid piece action"},
        {"off the table", ana, dropAt(2, 90000, 0), 400, "Out of table"},
        {"a drop without a pose", ana, Json{{"type", "drop"}, {"gid", 2}}, 400, "Invalid piece action"},
        {"a spectator", cai, Json{{"type", "grab"}, {"gid", 3}}, 403, ""},
        {"ben drops piece 0 loose", ben, dropAt(1, 3000, 3000), 200, ""},
        {"ana drops its right neighbour beside it", ana, dropAt(2, 3100, 2900), 200, ""},
        {"a joined pair does not go back to the tray", ana, Json{{"type", "drop"}, {"gid", 1}, {"tray", true}}, 400, "Invalid piece action"},
        {"ana drops piece 5 loose", ana, dropAt(6, -500, 2000), 200, ""},
        {"and back into the tray", ana, Json{{"type", "drop"}, {"gid", 6}, {"tray", true}}, 200, ""},
    };
    for (const Case& c : cases) {
        const gameserver::GameRoomsReply reply = act(id, c.user, c.action);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << dumpJson(reply.body).toStdString();
        // An empty detail means that only the status is checked.
        if (*c.detail) {
            EXPECT_EQ(detail(reply), QString::fromUtf8(c.detail)) << c.what;
        }
    }
    const Json position = positionFor(id, ana);
    const Json board = position["board"];
    // pieces maps a piece index to its group id, so index 1 is the piece that was group 2 before
    // the join.
    EXPECT_EQ(board["pieces"][1], 1) << "piece 1 joined group 1";
    // The joined group keeps the id and pose of the piece that already lay there: piece 1 was
    // dropped at 3100, 2900, yet the pair stands at 3000, 3000.
    EXPECT_EQ(board["groups"], Json::array({Json::array({1, 3000, 3000, 0})}));
    EXPECT_EQ(board["tray"].back(), 5);
    EXPECT_EQ(position["held"], Json::array()) << "the drop ended ben's hold";
    // Ana's three are the drops of groups 2 and 6 and the return of 6 to the tray, which counts as
    // well. Her refused drops do not count, nor do grabs and releases.
    EXPECT_EQ(position["players"][0]["drops"], 3);
    EXPECT_EQ(position["players"][1]["drops"], 1);

    // A spectator takes the free seat while the puzzle runs.
    const gameserver::GameRoomsReply joined = act(id, cai, Json{{"type", "join"}});
    ASSERT_EQ(joined.status, 200) << dumpJson(joined.body).toStdString();
    EXPECT_EQ(joined.body["room"]["my_seat"], 2);
    EXPECT_EQ(positionFor(id, cai)["players"][2]["placed"], 0);
    EXPECT_EQ(act(id, QStringLiteral("dan"), Json{{"type", "join"}}).status, 409) << "the room is full";
    // The newcomer may move pieces at once; the same user got 403 as a spectator in the script
    // above.
    EXPECT_EQ(act(id, cai, dropAt(3, 3000, 0)).status, 200);
}

TEST_F(JigsawReferee, AHoldLapsesOnTheClock)
{
    const QString id = create("jigsaw", jigsawOptions("coop", 2));
    start(id, {ben});
    ASSERT_EQ(act(id, ana, Json{{"type", "grab"}, {"gid", 4}}).status, 200);
    const std::int64_t grabbedAt = clock.now().millis();
    // A hold is listed as group, seat and the time it ends, here 30 seconds after the grab.
    EXPECT_EQ(positionFor(id, ben)["held"], Json::array({Json::array({4, 0, grabbedAt + 30'000})}));

    // A grab renews the hold.
    clock.advance(20s);
    // Renewed at 20 s, the hold now ends at 50 s. Ben's try at 49 s is refused, though the first
    // grab would have run out at 30 s, and at 51 s the hold is gone.
    ASSERT_EQ(act(id, ana, Json{{"type", "grab"}, {"gid", 4}}).status, 200);
    clock.advance(29s);
    EXPECT_EQ(act(id, ben, Json{{"type", "grab"}, {"gid", 4}}).status, 400);
    // Both counters are read before the clock passes the end of the hold, so the differences below
    // come from the lapse alone and not from ben's refused grab.
    const int before = changes[id];
    // The local variable hides the method of the same name, hence this-> here and below.
    const std::int64_t revision = this->revision(id);
    clock.advance(2s);
    EXPECT_EQ(positionFor(id, ben)["held"], Json::array()) << "the hold lapsed";
    EXPECT_EQ(changes[id], before + 1) << "the room's watchers are told once";
    EXPECT_EQ(this->revision(id), revision + 1);
    EXPECT_EQ(act(id, ben, Json{{"type", "grab"}, {"gid", 4}}).status, 200);
}

TEST_F(JigsawReferee, TheSharedBoardSolvedEndsTheRoomForEveryone)
{
    const QString id = create("jigsaw", jigsawOptions("coop", 2));
    start(id, {ben});
    clock.advance(65s);
    // An offset of 40, -30 is close enough to count as home, so every drop places its piece and
    // the twelfth solves the puzzle.
    for (int piece = 0; piece < 12; ++piece) {
        // Ben takes pieces 0, 3, 6 and 9 and ana the other eight, which gives the 4 and 8 placed
        // below.
        const QString& user = piece % 3 == 0 ? ben : ana;
        const gameserver::GameRoomsReply reply = act(id, user, dropAt(piece + 1, 40, -30));
        ASSERT_EQ(reply.status, 200) << dumpJson(reply.body).toStdString();
    }
    const Json position = positionFor(id, ana);
    EXPECT_EQ(room(id)["phase"], "finished");
    EXPECT_EQ(position["status"], "won");
    EXPECT_EQ(position["winner"], "team");
    EXPECT_EQ(position["board"]["placed"], 12);
    EXPECT_EQ(position["players"][0]["placed"], 8);
    EXPECT_EQ(position["players"][1]["placed"], 4);
    EXPECT_EQ(position["elapsed_ms"], 65'000);
    clock.advance(10s);
    EXPECT_EQ(positionFor(id, ana)["elapsed_ms"], 65'000) << "the time stands once solved";
    // Once the room is finished a drop conflicts with its phase and gets 409, not the 400 of a
    // malformed action.
    EXPECT_EQ(act(id, ana, dropAt(1, 0, 0)).status, 409);
}

TEST_F(JigsawReferee, ARaceGivesEverySeatItsOwnBoardAndTheFirstToFinishWins)
{
    const QString id = create("jigsaw", jigsawOptions("race", 2));
    start(id, {ben});
    const Json anaSees = positionFor(id, ana);
    EXPECT_EQ(anaSees["mode"], "race");
    EXPECT_FALSE(anaSees.contains("boards")) << "nobody sees the other boards";
    ASSERT_TRUE(anaSees["board"].is_object());
    EXPECT_FALSE(positionFor(id, cai).contains("board")) << "a spectator has no board";
    EXPECT_FALSE(room(id)["position"].contains("board"));

    EXPECT_EQ(act(id, ana, Json{{"type", "grab"}, {"gid", 1}}).status, 400) << "a race holds nothing";
    EXPECT_EQ(act(id, ana, dropAt(1, 3000, 3000)).status, 400) << "a race drop names its revision";
    // The first accepted drop takes ana's board from revision 0 to 1. The two refusals before it
    // must not have moved the revision, or the text expected below would name another number.
    ASSERT_EQ(raceDrop(id, ana, dropAt(1, 3000, 3000)).status, 200);
    // Revision 0 was right before the last drop and is now one behind; the refusal names both
    // numbers.
    Json stale = dropAt(2, 3000, 0);
    stale["rev"] = 0;
    const gameserver::GameRoomsReply refused = act(id, ana, stale);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(detail(refused), QStringLiteral("The board changed: revision 1 is current, not 0"));
    EXPECT_EQ(positionFor(id, ben)["board"]["rev"], 0) << "ben's board is his own";

    // ben places five, ana everything.
    for (int piece = 0; piece < 5; ++piece) ASSERT_EQ(raceDrop(id, ben, dropAt(piece + 1, 0, 0)).status, 200);
    // Piece 0 lies loose at 3000, 3000 from her first drop and is moved home here, so ana ends
    // with 1 + 12 = 13 drops for 12 placed pieces.
    for (int piece = 0; piece < 12; ++piece) ASSERT_EQ(raceDrop(id, ana, dropAt(piece + 1, 0, 0)).status, 200);
    const Json end = positionFor(id, ben);
    EXPECT_EQ(room(id)["phase"], "finished");
    EXPECT_EQ(end["status"], "won");
    // In a race the winner is a seat number, where a shared board names "team".
    EXPECT_EQ(end["winner"], 0);
    EXPECT_FALSE(end.contains("reason"));
    EXPECT_EQ(end["players"][0]["placed"], 12);
    EXPECT_EQ(end["players"][0]["drops"], 13);
    // The clock has not moved in this test, so the finishing time equals the present one.
    EXPECT_EQ(end["players"][0]["finished_at"], clock.now().millis());
    EXPECT_TRUE(end["players"][1]["finished_at"].is_null());
    EXPECT_EQ(end["players"][1]["placed"], 5);
    EXPECT_EQ(end["board"]["placed"], 5) << "ben still sees his own board";
}

TEST_F(JigsawReferee, ARaceEveryoneElseLeftIsWonByForfeit)
{
    const QString id = create("jigsaw", jigsawOptions("race", 3));
    start(id, {ben, cai});
    EXPECT_EQ(act(id, cai, Json{{"type", "join"}}).status, 409) << "a running race takes nobody";
    ASSERT_EQ(act(id, ben, Json{{"type", "leave"}}).status, 200);
    // Two seats still play after ben has left, so the race goes on; his seat stays in the list,
    // marked as left.
    EXPECT_EQ(room(id)["phase"], "playing");
    EXPECT_TRUE(positionFor(id, ana)["players"][1]["left"].get<bool>());
    EXPECT_EQ(raceDrop(id, ben, dropAt(1, 0, 0)).status, 403) << "a seat that left plays no more";
    // With cai gone only ana remains, and she wins without having dropped a single piece.
    ASSERT_EQ(act(id, cai, Json{{"type", "leave"}}).status, 200);
    const Json end = positionFor(id, ana);
    EXPECT_EQ(room(id)["phase"], "finished");
    EXPECT_EQ(end["status"], "won");
    EXPECT_EQ(end["winner"], 0);
    EXPECT_EQ(end["reason"], "forfeit");
}

TEST_F(JigsawReferee, ARematchAskedByEveryPresentSeatCutsANewPuzzle)
{
    const QString id = create("jigsaw", jigsawOptions("coop", 3, 12));
    start(id, {ben, cai});
    // Cai leaves while the puzzle is still running, so seat 2 counts as left by the time the
    // rematch is asked for.
    ASSERT_EQ(act(id, cai, Json{{"type", "leave"}}).status, 200);
    for (int piece = 0; piece < 12; ++piece) ASSERT_EQ(act(id, ana, dropAt(piece + 1, 0, 0)).status, 200);
    const Json solved = positionFor(id, ana);
    ASSERT_EQ(solved["status"], "won");

    EXPECT_EQ(act(id, cai, Json{{"type", "rematch"}}).status, 403) << "a seat that left does not ask";
    ASSERT_EQ(act(id, ana, Json{{"type", "rematch"}}).status, 200);
    // One of two present seats is not enough. The votes are listed by seat, and ben, a player
    // himself, sees ana's.
    EXPECT_EQ(room(id)["phase"], "finished");
    EXPECT_EQ(positionFor(id, ben)["rematch"], Json::array({true, false, false}));
    // Ben's vote completes the present seats and starts the new puzzle in the same call; the seat
    // that left is not waited for.
    ASSERT_EQ(act(id, ben, Json{{"type", "rematch"}}).status, 200);

    const Json again = positionFor(id, ana);
    EXPECT_EQ(room(id)["phase"], "playing");
    EXPECT_EQ(again["status"], "playing");
    EXPECT_NE(again["seed"], solved["seed"]);
    EXPECT_EQ(again["board"]["placed"], 0);
    // The votes are cleared with the new start, so the next rematch has to be asked for afresh.
    EXPECT_EQ(again["rematch"], Json::array({false, false, false}));
    EXPECT_EQ(again["players"][0]["placed"], 0);
    EXPECT_TRUE(again["players"][2].is_null()) << "the seat that left is free";
    EXPECT_EQ(again["elapsed_ms"], 0);
}

} // namespace
} // namespace kavo::test
