// Two players on two room pages of the fake game server with the jigsaw referee: one puzzle solved together
// by pointer at the same time (a group one holds cannot be dragged by the other, who sees the holder's
// badge), and a race on one cut won by the first to finish, watched by a third page, then played again.
#include "tests/games/jigsaw/jigsaw_online_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

const Json roomArt{{"type", "art"}, {"art_id", "land_sea"}, {"art_seed", 3}, {"aspect", Json::array({4, 3})}};

Json roomOptions(const char* mode)
{
    return Json{{"mode", mode}, {"players", 3}, {"pieces", 12}, {"rotate", false}, {"source", roomArt}};
}

// The room's board as the server keeps it for the seat.
jigsaw::JigsawBoard serverBoard(const Json& room)
{
    return jigsaw::JigsawBoard::fromView(room["position"]["board"], 4, 3);
}

} // namespace

// A suite each, so that CTest runs the two whole puzzles side by side.
using JigsawOnlineCoop = JigsawOnline;
using JigsawOnlineRace = JigsawOnline;

TEST_F(JigsawOnlineCoop, CoopSolvesAPuzzle)
{
    auto host = player(QStringLiteral("me"));
    auto guest = player(QStringLiteral("ana"));
    const QString id = startedRoom(roomOptions("coop"), {QStringLiteral("ana")});
    enter(*host, id);
    enter(*guest, id);
    const std::vector<JigsawRoomPlayer*> both{host.get(), guest.get()};
    ASSERT_NE(host->field(), nullptr);
    ASSERT_NE(guest->field(), nullptr);

    // The host lays a piece loose on the table and takes it up again: the guest sees whose hand it is in.
    jigsaw::JigsawPlayfield* hf = host->field();
    const int loose = hf->trayPieces().front();
    const QPointF aside = home(*hf, loose) + QPointF(0, 1400);
    ASSERT_TRUE(carryFromTray(*hf, loose, aside));
    letGo(*hf, aside);
    settleAll(both);
    const int group = loose + 1;
    ASSERT_TRUE(guest->view()->model().board().poseOf(group).has_value());
    const QPointF at = hf->toScreen(hf->current(loose)->centre);
    hf->pointerDown(0, at);
    hf->pointerMove(0, at + QPointF(10, 0));
    ASSERT_TRUE(hf->drag().has_value());
    settleAll(both);
    jigsaw::JigsawPlayfield* gf = guest->field();
    ASSERT_TRUE(guest->view()->model().holderOf(group).has_value());
    ASSERT_FALSE(gf->badges().empty());
    EXPECT_TRUE(gf->badges().front()->isVisible());
    const QPointF there = gf->toScreen(gf->current(loose)->centre);
    gf->pointerDown(0, there);
    gf->pointerMove(0, there + QPointF(12, 0));
    EXPECT_FALSE(gf->drag().has_value()) << "the guest cannot drag what the host holds";
    ASSERT_TRUE(guest->view()->notices().current().has_value());
    EXPECT_TRUE(guest->view()->notices().current()->endsWith(QStringLiteral(" is holding this piece")));
    gf->pointerUp(0, there, 90'000);
    hf->pointerMove(0, hf->toScreen(home(*hf, loose)));
    hf->pointerUp(0, hf->toScreen(home(*hf, loose)), 91'000);
    settleAll(both);

    // Both at once, each from its end of the tray, until the picture is whole: both pieces are in hand
    // together, and each player's step waits for the room to reach the other page.
    for (int round = 0; round < 30 && !serverBoard(*model.room(id, QStringLiteral("me"))).solved(); ++round) {
        jigsaw::JigsawPlayfield* a = host->field();
        jigsaw::JigsawPlayfield* b = guest->field();
        const std::vector<int> trayA = a->trayPieces();
        const bool aMoves = !trayA.empty() && carryFromTray(*a, trayA.front(), home(*a, trayA.front()));
        settleAll(both);
        const std::vector<int> trayB = b->trayPieces();
        const int pieceB = trayB.empty() ? -1 : trayB.back();
        const bool bMoves = pieceB >= 0 && (!aMoves || pieceB != trayA.front()) && carryFromTray(*b, pieceB, home(*b, pieceB));
        settleAll(both);
        if (aMoves) letGo(*a, home(*a, trayA.front()));
        settleAll(both);
        if (bMoves) letGo(*b, home(*b, pieceB));
        settleAll(both);
    }
    const Json room = *model.room(id, QStringLiteral("me"));
    ASSERT_TRUE(serverBoard(room).solved());
    EXPECT_EQ(room["phase"], "finished");
    const Json players = room["position"]["players"];
    EXPECT_GT(players[0]["placed"].get<int>(), 0);
    EXPECT_GT(players[1]["placed"].get<int>(), 0) << "both placed pieces";

    // Both see the celebration, then the result with a row per player.
    run(2500);
    for (JigsawRoomPlayer* p : both) {
        ASSERT_TRUE(runUntil([p] { return !p->view()->results().empty(); }));
        const jigsaw::JigsawResultOpened& shown = p->view()->results().back();
        EXPECT_EQ(shown.outcome, jigsaw::JigsawOutcome::team);
        ASSERT_EQ(shown.rows.size(), 2u);
        EXPECT_EQ(shown.rows[0].placed + shown.rows[1].placed, 12);
        EXPECT_TRUE(p->view()->solvedShown());
    }
}

TEST_F(JigsawOnline, LeavingTellsTheRoomAndFreesTheSeat)
{
    auto host = player(QStringLiteral("me"));
    auto guest = player(QStringLiteral("ana"));
    const QString id = startedRoom(roomOptions("coop"), {QStringLiteral("ana")});
    enter(*host, id);
    enter(*guest, id);
    const std::vector<JigsawRoomPlayer*> both{host.get(), guest.get()};
    guest->view()->leave();
    settleAll(both);
    auto* confirm = guest->window->findChild<QPushButton*>(QStringLiteral("game-confirm-ok"));
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    // The page closes once the room heard the leave: the seat no longer plays.
    ASSERT_TRUE(runUntil([&] { return guest->page.isNull() || !guest->page->isVisible(); }));
    EXPECT_EQ(model.room(id)->at("position")["players"][1]["left"], true);
}

TEST_F(JigsawOnlineRace, RaceToTheEnd)
{
    auto host = player(QStringLiteral("me"));
    auto guest = player(QStringLiteral("ana"));
    auto watcher = player(QStringLiteral("cai"));
    const QString id = startedRoom(roomOptions("race"), {QStringLiteral("ana")});
    enter(*host, id);
    enter(*guest, id);
    enter(*watcher, id);
    ASSERT_NE(watcher->view()->watchPage(), nullptr) << "a spectator watches the race page";
    const std::vector<JigsawRoomPlayer*> all{host.get(), guest.get(), watcher.get()};
    const Json seed = model.room(id)->at("position")["seed"];

    // The guest places four pieces, the host all twelve, both dropping at the same time.
    for (int round = 0; round < 30 && model.room(id)->at("phase") == "playing"; ++round) {
        jigsaw::JigsawPlayfield* a = host->field();
        jigsaw::JigsawPlayfield* b = guest->field();
        const std::vector<int> trayA = a->trayPieces();
        const std::vector<int> trayB = b->trayPieces();
        const bool aMoves = !trayA.empty() && carryFromTray(*a, trayA.front(), home(*a, trayA.front()));
        const bool bMoves = trayB.size() > 8 && carryFromTray(*b, trayB.front(), home(*b, trayB.front()));
        if (round % 2 == 1 && bMoves) letGo(*b, home(*b, trayB.front()));
        if (aMoves) letGo(*a, home(*a, trayA.front()));
        if (round % 2 == 0 && bMoves) letGo(*b, home(*b, trayB.front()));
        settleAll(all);
    }
    const Json room = *model.room(id);
    ASSERT_EQ(room["phase"], "finished");
    EXPECT_EQ(room["position"]["winner"], 0);
    EXPECT_EQ(room["position"]["players"][1]["placed"], 4);
    EXPECT_EQ(watcher->view()->watchProgress()->countText(), QStringLiteral("12/12"));

    run(2500);
    ASSERT_TRUE(runUntil([&] { return !guest->view()->results().empty() && !watcher->view()->results().empty(); }));
    EXPECT_EQ(guest->view()->results().back().outcome, jigsaw::JigsawOutcome::lost);
    EXPECT_EQ(guest->view()->results().back().message, QStringLiteral("Player 1 finished first"));
    EXPECT_EQ(watcher->view()->results().back().outcome, jigsaw::JigsawOutcome::lost);
    ASSERT_TRUE(runUntil([&] { return !host->view()->results().empty(); }));
    EXPECT_EQ(host->view()->results().back().outcome, jigsaw::JigsawOutcome::won);

    // Both ask for another: a new cut for both.
    for (JigsawRoomPlayer* p : {host.get(), guest.get()}) {
        p->view()->rematch();
        settleAll(all);
    }
    const Json again = *model.room(id, QStringLiteral("ana"));
    EXPECT_EQ(again["phase"], "playing");
    EXPECT_NE(again["position"]["seed"], seed);
    EXPECT_FALSE(guest->view()->model().finished());
    EXPECT_EQ(guest->view()->model().position()["seed"], again["position"]["seed"]);
}

} // namespace kavo::test
