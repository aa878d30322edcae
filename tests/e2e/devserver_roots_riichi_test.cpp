// The road of the first go-arounds of a riichi hand between two production roots and two computer seats of
// the development server run as a program: ana makes an east-only table for friends from her hall's card,
// seats a computer from the waiting room's seat fill and invites ben, who opens it from his hall's
// invitations and joins the seat across from her; a second computer fills the last seat, ben gets ready and
// ana starts. Each discards the drawn tile by a tap on their own hand and lets every call go, while the
// computers answer on the server, until both have discarded twice or the hand is over. At every step each
// root's table shows its own hand and no other.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/riichi/riichi_online_state.h"
#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_table.h"

namespace kavo::test {
namespace {

using DevServerRootsRiichi = DevServerRootsRoad;
using riichi::RiichiHandView;
using riichi::RiichiOnlineView;
using riichi::RiichiView;

RiichiOnlineView* riichiTableOf(CommunityGameRoomPage* page) { return page ? page->findChild<RiichiOnlineView*>() : nullptr; }

TEST_F(DevServerRootsRiichi, TwoPeopleAndTwoComputersPlayTheFirstGoArounds)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mahjong_riichi")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mode-friends")));
    // The length sheet holds "east" chosen.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-create-invite")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    EXPECT_EQ(roomJson(host)["options"], (Json{{"length", "east"}, {"bots", 0}}));
    // The seat fill's add button sits under the lowest open seat: the computer takes seat 2.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("riichi-add-bot")));
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][1].is_string() && ana.shown(QStringLiteral("riichi-remove-bot-1")) != nullptr; }, 20))
        << roomJson(host)["seats"].dump() << printed.toStdString();
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][2] == ben.id.toStdString(); }, 20))
        << roomJson(host)["seats"].dump() << printed.toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("riichi-add-bot")));
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][3].is_string() && roomJson(guest)["seats"][3].is_string(); }, 20))
        << roomJson(host)["seats"].dump() << printed.toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-ready")));
    ASSERT_TRUE(later([&] { return roomJson(host).value("can_start", false); }, 20)) << dumpJsonText(roomJson(host)).toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-start")));
    ASSERT_TRUE(later([&] { return riichiTableOf(host) != nullptr && riichiTableOf(guest) != nullptr; }, 20)) << printed.toStdString();

    struct Seat {
        Person* person;
        CommunityGameRoomPage* page;
        int discards = 0;
    };
    Seat seats[] = {{&ana, host}, {&ben, guest}};
    const auto view = [](const Seat& seat) -> const RiichiView& { return riichiTableOf(seat.page)->state().view(); };
    const auto dealt = [&] {
        for (const Seat& seat : seats)
            if (!riichiTableOf(seat.page) || !view(seat).playing() || view(seat).hand.size() < 13) return false;
        return true;
    };
    ASSERT_TRUE(soon(dealt, 20)) << roomJson(host)["position"].dump();
    EXPECT_EQ(riichiTableOf(host)->state().me(), 0);
    EXPECT_EQ(riichiTableOf(guest)->state().me(), 2);
    EXPECT_EQ(view(seats[0]).bots, (riichi::RiichiFlags{false, true, false, true}));
    // Each root holds its own tiles only: the room state has no hands, the table reads as many tiles as its
    // own seat's count, and the one face-up hand on the window is those tiles.
    const auto onlyOwnHands = [&] {
        for (const Seat& seat : seats) {
            SCOPED_TRACE(seat.person->name.toStdString());
            const Json position = roomJson(seat.page)["position"];
            EXPECT_FALSE(position.contains("hands"));
            EXPECT_FALSE(position.contains("wall"));
            const RiichiView& reading = view(seat);
            const int own = riichiTableOf(seat.page)->state().me();
            EXPECT_EQ(std::int64_t(reading.hand.size()), reading.handCounts[std::size_t(own)]);
            // The table rebuilds on every change: once it stands, one face-up hand of the own tiles.
            EXPECT_TRUE(soon([&] {
                const std::vector<RiichiHandView*> hands = seat.person->allShown<RiichiHandView>();
                if (hands.size() != 1) return false;
                const riichi::RiichiHandConfig& shown = hands.front()->config();
                return std::size_t(shown.heldTiles.size()) + (shown.drawnTile ? 1 : 0) == view(seat).hand.size();
            }, 5)) << seat.person->allShown<RiichiHandView>().size() << " hands shown";
        }
    };
    ASSERT_NO_FATAL_FAILURE(onlyOwnHands());

    // The seat whose table asks for a discard or an answer to a call; the drawn tile is tapped, a call let go.
    const auto due = [&](const Seat& seat) {
        const riichi::RiichiOnlineViewState& state = riichiTableOf(seat.page)->state();
        const RiichiView& reading = state.view();
        if (state.busy() || state.pendingDiscard() || !reading.playing()) return false;
        return (reading.has("pass") && !state.answered()) || (reading.has("discard") && reading.drawn);
    };
    const auto over = [&] { return view(seats[0]).betweenHands() || view(seats[1]).betweenHands(); };
    bool computerTurn = false;
    for (int step = 0; step < 40 && (seats[0].discards < 2 || seats[1].discards < 2); ++step) {
        Seat* mover = nullptr;
        ASSERT_TRUE(soon([&] {
            // A computer's turn can pass between two looks: its discard in its river tells it came.
            const RiichiView& table = view(seats[0]);
            computerTurn = computerTurn || table.turn == 1 || table.turn == 3 || !table.rivers[1].empty() || !table.rivers[3].empty();
            for (Seat& seat : seats)
                if (due(seat)) mover = &seat;
            return mover != nullptr || over();
        }, 15)) << step << "\n" << roomJson(host)["position"].dump() << printed.toStdString();
        if (!mover) break;
        const Person& person = *mover->person;
        RiichiOnlineView* table = riichiTableOf(mover->page);
        const int own = table->state().me();
        if (view(*mover).has("pass")) {
            ASSERT_NO_FATAL_FAILURE(tap(person, QStringLiteral("riichi-pass")));
            ASSERT_TRUE(soon([&] { return !view(*mover).has("pass") || over(); }, 10)) << person.name.toStdString();
            continue;
        }
        // The drawn tile stands last in the own hand, once it has come in.
        RiichiHandView* hand = nullptr;
        QPoint drawnAt;
        ASSERT_TRUE(soon([&] {
            const std::vector<RiichiHandView*> hands = person.allShown<RiichiHandView>();
            if (hands.size() != 1 || !hands.front()->config().drawnTile) return false;
            hand = hands.front();
            const int index = int(hand->config().heldTiles.size());
            drawnAt = hand->tileRect(index).center().toPoint();
            return hand->indexAt(drawnAt) == index;
        }, 5)) << person.name.toStdString();
        QTest::mouseClick(hand, Qt::LeftButton, {}, drawnAt);
        // The discard lands on both tables: the own hand is back to thirteen.
        ASSERT_TRUE(soon([&] {
            for (const Seat& seat : seats)
                if (view(seat).handCounts[std::size_t(own)] != 13) return over();
            return view(*mover).hand.size() == 13;
        }, 10)) << person.name.toStdString() << "\n" << roomJson(mover->page)["position"].dump() << printed.toStdString();
        ++mover->discards;
        if (!over()) {
            ASSERT_NO_FATAL_FAILURE(onlyOwnHands());
        }
    }
    EXPECT_TRUE((seats[0].discards >= 2 && seats[1].discards >= 2) || over()) << seats[0].discards << ", " << seats[1].discards;
    EXPECT_TRUE(computerTurn) << "the computers answer on the server";
    // Both tables read the same rivers.
    ASSERT_TRUE(soon([&] { return view(seats[0]).rivers == view(seats[1]).rivers; }, 10));
}

} // namespace
} // namespace kavo::test
