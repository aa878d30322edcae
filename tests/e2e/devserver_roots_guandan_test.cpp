// The road of the first plays of a guandan hand between two production roots and two computer seats of the
// development server run as a program: ana makes a table for friends from her hall's card, seats a computer
// from the waiting room's seat fill and invites ben, who opens it from his hall's invitations and joins the
// seat across from her; a second computer fills the last seat and the match starts by itself. Each plays on
// their turn by taps on the table (Hint, then Play, or the pass when nothing beats) while the computers
// answer on the server, until they have had three turns between them, one at least a play, or the hand is
// out. At every step each root's table shows its own hand and nobody else's.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/guandan/gd_hand_view.h"
#include "games/guandan/guandan_online_state.h"
#include "games/guandan/guandan_online_view.h"

#include <algorithm>

namespace kavo::test {
namespace {

using DevServerRootsGuandan = DevServerRootsRoad;
using guandan::GdView;
using guandan::GuandanOnlineView;

GuandanOnlineView* tableOf(CommunityGameRoomPage* page) { return page ? page->findChild<GuandanOnlineView*>() : nullptr; }

TEST_F(DevServerRootsGuandan, TwoPartnersAndTwoComputersPlayTheFirstTricks)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-guandan")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mode-friends")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    // The seat fill's add button sits under the lowest open seat: the computer takes seat 2.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("gd-add-bot")));
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][1].is_string() && ana.shown(QStringLiteral("gd-remove-bot-1")) != nullptr; }, 20))
        << roomJson(host)["seats"].dump() << printed.toStdString();
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][2] == ben.id.toStdString(); }, 20))
        << roomJson(host)["seats"].dump() << printed.toStdString();
    // The second computer takes the last seat: the match starts by itself, on both pages.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("gd-add-bot")));
    ASSERT_TRUE(later([&] { return tableOf(host) != nullptr && tableOf(guest) != nullptr; }, 20)) << printed.toStdString();
    EXPECT_TRUE(roomJson(guest)["seats"][3].is_string()) << roomJson(guest)["seats"].dump();

    struct Seat {
        Person* person;
        CommunityGameRoomPage* page;
    };
    const Seat seats[] = {{&ana, host}, {&ben, guest}};
    const auto onlyOwnHands = [&] {
        std::vector<int> both;
        for (const Seat& seat : seats) {
            SCOPED_TRACE(seat.person->name.toStdString());
            const Json position = roomJson(seat.page)["position"];
            EXPECT_FALSE(position.contains("hands"));
            GuandanOnlineView* view = tableOf(seat.page);
            ASSERT_NE(view, nullptr);
            const GdView& reading = view->state().view();
            EXPECT_EQ(int(reading.hand.size()), reading.cardCounts[std::size_t(view->state().me())].value_or(-1));
            for (guandan::GdHandView* hand : seat.person->allShown<guandan::GdHandView>())
                for (int id : hand->inputs().cards) EXPECT_NE(std::ranges::find(reading.hand, id), reading.hand.end()) << id;
            both.insert(both.end(), reading.hand.begin(), reading.hand.end());
        }
        std::ranges::sort(both);
        EXPECT_EQ(std::ranges::adjacent_find(both), both.end()) << "two roots hold the same card";
    };
    ASSERT_TRUE(soon([&] { return tableOf(host)->state().view().hand.size() == 27 && tableOf(guest)->state().view().hand.size() == 27; }, 20));
    ASSERT_NO_FATAL_FAILURE(onlyOwnHands());
    EXPECT_EQ(tableOf(host)->state().view().bots, (std::array<bool, 4>{false, true, false, true}));

    const auto press = [&](const Person& person, const QString& key) {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(soon([&] { return (button = person.shown<QAbstractButton>(key)) != nullptr && button->isEnabled(); }, 5))
            << person.name.toStdString() << ": " << key.toStdString();
        button->click();
    };
    const auto mayPlay = [&](const Seat& seat) {
        GuandanOnlineView* view = tableOf(seat.page);
        return view && view->state().myPlayTurn() && !view->state().busy() && !view->state().passPending();
    };
    // A computer's turn is seen on ana's table while it lasts (about a second of the program's clock).
    bool computerTurn = false;
    const auto watchComputers = [&] {
        const std::optional<int> turn = tableOf(host)->state().view().turn;
        computerTurn = computerTurn || turn == 1 || turn == 3;
    };
    const auto over = [&] { return tableOf(host)->state().view().handOver() && tableOf(guest)->state().view().handOver(); };

    int plays = 0;
    int turns = 0;
    for (int step = 0; step < 40 && (turns < 3 || plays < 1 || !computerTurn); ++step) {
        const Seat* mover = nullptr;
        ASSERT_TRUE(soon([&] {
            watchComputers();
            for (const Seat& seat : seats)
                if (mayPlay(seat)) mover = &seat;
            return mover != nullptr || over();
        }, 15)) << step << "\n" << roomJson(host)["position"].dump() << printed.toStdString();
        if (!mover) break;
        const Person& person = *mover->person;
        GuandanOnlineView* view = tableOf(mover->page);
        const int own = view->state().me();
        const GdView& reading = view->state().view();
        EXPECT_FALSE(reading.trusted[std::size_t(own)]) << person.name.toStdString() << " is played for";
        const int before = reading.cardCounts[std::size_t(own)].value_or(0);
        ++turns;
        if (!view->state().leads() && view->state().hints().empty()) {
            ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("gd-pass")));
            ASSERT_TRUE(soon([&] { return !view->state().passPending() && !view->state().myPlayTurn(); }, 10)) << person.name.toStdString();
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("gd-hint")));
        ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("gd-play")));
        // The play lands on both tables.
        ASSERT_TRUE(soon([&] {
            for (const Seat& seat : seats)
                if (tableOf(seat.page)->state().view().cardCounts[std::size_t(own)].value_or(before) >= before) return false;
            return true;
        }, 10)) << person.name.toStdString() << "\n" << roomJson(mover->page)["position"].dump() << printed.toStdString();
        ++plays;
        if (!over()) {
            ASSERT_NO_FATAL_FAILURE(onlyOwnHands());
        }
    }
    EXPECT_TRUE((turns >= 3 && plays >= 1) || over()) << turns << " turns, " << plays << " plays";
    EXPECT_TRUE(computerTurn) << "the computers answer on the server";
    // Both tables read the same trick: the cards each seat holds and what each played.
    ASSERT_TRUE(soon([&] {
        const GdView& anas = tableOf(host)->state().view();
        const GdView& bens = tableOf(guest)->state().view();
        return anas.cardCounts == bens.cardCounts && anas.played == bens.played;
    }, 10));
}

} // namespace
} // namespace kavo::test
