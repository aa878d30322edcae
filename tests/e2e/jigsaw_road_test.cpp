// The road of online jigsaw rooms against the development server, over real HTTP: a room naming a file on
// somebody's computer is refused; ana and ben solve a shared 12-piece puzzle, a group ana holds refused to
// ben; then they race on one cut, ana finishes first, and both asking again cuts a new puzzle.
#include "games/jigsaw/jigsaw_board.h"
#include "tests/devserver/primary_dev_server.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

const Json roadArt{{"type", "art"}, {"art_id", "land_sea"}, {"art_seed", 11}, {"aspect", Json::array({4, 3})}};

Json roadOptions(const char* mode, Json source = roadArt)
{
    return Json{{"mode", mode}, {"players", 2}, {"pieces", 12}, {"rotate", false}, {"source", std::move(source)}};
}

// The first tray piece of the board the viewer plays, as its group id; 0 when the tray is empty.
int nextGroup(const Json& position)
{
    const Json& tray = position["board"]["tray"];
    return tray.empty() ? 0 : tray[0].get<int>() + 1;
}

Json homeDrop(int gid) { return Json{{"type", "drop"}, {"gid", gid}, {"x", 0}, {"y", 0}, {"rot", 0}}; }

class JigsawRoad : public PrimaryDevServer {
protected:
    // A started room of ana's with ben seated.
    QString startedRoom(const SignedIn& ana, const SignedIn& ben, const char* mode)
    {
        const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                                 Json{{"operation_id", std::string("jigsaw-") + mode}, {"game_id", "jigsaw"}, {"options", roadOptions(mode)}});
        EXPECT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
        const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
        EXPECT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
        EXPECT_EQ(act(ben.token, id, Json{{"type", "ready"}}).status, 200);
        EXPECT_EQ(act(ana.token, id, Json{{"type", "start"}}).status, 200);
        return id;
    }
};

TEST_F(JigsawRoad, TwoSolveAPuzzleTogetherThenRaceOnOneCut)
{
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));

    const Answer file = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "jigsaw-file"}, {"game_id", "jigsaw"},
                                  {"options", roadOptions("coop", Json{{"type", "file"}, {"path", "C:/Users/ana/p.png"}, {"aspect", Json::array({4, 3})}})}});
    EXPECT_EQ(file.status, 400);

    // Together: ana holds a group, ben may not drop it; then they take turns until the picture is whole.
    const QString coop = startedRoom(ana, ben, "coop");
    const int first = nextGroup(room(ana.token, coop)["position"]);
    ASSERT_EQ(act(ana.token, coop, Json{{"type", "grab"}, {"gid", first}}).status, 200);
    const Answer held = act(ben.token, coop, homeDrop(first));
    EXPECT_EQ(held.status, 400);
    EXPECT_EQ(held.body["detail"], "Piece held");
    EXPECT_EQ(room(ben.token, coop)["position"]["held"][0][0], first);
    for (int turn = 0; turn < 12; ++turn) {
        const QString& token = turn % 2 == 0 ? ana.token : ben.token;
        const int gid = nextGroup(room(token, coop)["position"]);
        ASSERT_GT(gid, 0);
        ASSERT_EQ(act(token, coop, homeDrop(gid)).status, 200) << turn;
    }
    Json done = room(ben.token, coop);
    EXPECT_EQ(done["phase"], "finished");
    EXPECT_EQ(done["position"]["status"], "won");
    EXPECT_EQ(jigsaw::JigsawBoard::fromView(done["position"]["board"], 4, 3).placed(), 12);
    EXPECT_EQ(done["position"]["players"][0]["placed"], 6);
    EXPECT_EQ(done["position"]["players"][1]["placed"], 6);

    // The race: each on an own board of the same cut; ana finishes first.
    const QString race = startedRoom(ana, ben, "race");
    const Json seed = room(ana.token, race)["position"]["seed"];
    EXPECT_EQ(room(ben.token, race)["position"]["seed"], seed);
    for (int step = 0; step < 12; ++step) {
        if (step < 5) {
            const Json benSees = room(ben.token, race)["position"];
            Json drop = homeDrop(nextGroup(benSees));
            drop["rev"] = benSees["board"]["rev"];
            ASSERT_EQ(act(ben.token, race, drop).status, 200);
        }
        const Json anaSees = room(ana.token, race)["position"];
        Json drop = homeDrop(nextGroup(anaSees));
        drop["rev"] = anaSees["board"]["rev"];
        ASSERT_EQ(act(ana.token, race, drop).status, 200) << step;
    }
    done = room(ben.token, race);
    EXPECT_EQ(done["phase"], "finished");
    EXPECT_EQ(done["position"]["winner"], done["seats"][0] == ana.id.toStdString() ? 0 : 1);
    EXPECT_EQ(done["position"]["board"]["placed"], 5) << "ben sees his own board";
    ASSERT_EQ(act(ana.token, race, Json{{"type", "rematch"}}).status, 200);
    EXPECT_EQ(room(ana.token, race)["phase"], "finished");
    ASSERT_EQ(act(ben.token, race, Json{{"type", "rematch"}}).status, 200);
    const Json again = room(ana.token, race);
    EXPECT_EQ(again["phase"], "playing");
    EXPECT_NE(again["position"]["seed"], seed);
}

} // namespace
} // namespace kavo::test
