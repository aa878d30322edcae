// The road of a short hand of paodekuai between two production roots and a computer seat of the development
// server run as a program: ana makes a table for friends from her hall's card and invites ben, he opens it
// from his hall's invitations and joins, ana fills the third seat with a computer from the waiting room's
// seat panel, and the hand starts by itself. Each plays on their turn by taps on the table — the opening
// play with the three of spades from Hint, a lead the card at the end of the hand, a follow Hint, each then
// Play, or "can't beat" when nothing beats — while the computer answers on the server, until the hand is
// out. At every step each root's table shows its own hand and nobody else's; at the end each person's records
// count the hand as the seat that went out first won it.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/cards/cards_hand.h"
#include "games/paodekuai/pdk_online_view.h"

#include <QTest>

#include <algorithm>

namespace kavo::test {
namespace {

using DevServerRootsPaodekuai = DevServerRootsRoad;
using paodekuai::PdkActionButton;
using paodekuai::PdkOnlineView;
using paodekuai::PdkView;

PdkOnlineView* pdkViewOf(CommunityGameRoomPage* page) { return page ? page->findChild<PdkOnlineView*>() : nullptr; }

cards::DdzHandView* pdkHandOf(const Person& person)
{
    for (cards::DdzHandView* hand : person.allShown<cards::DdzHandView>())
        if (hand->objectName() == u"pdk-hand") return hand;
    return nullptr;
}

TEST_F(DevServerRootsPaodekuai, TwoRootsAndAComputerPlayAHandOutOnTheirTablesAndItCountsInTheirRecords)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-paodekuai")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mode-friends")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));

    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][1] == ben.id.toStdString(); }, 20)) << printed.toStdString();
    // The computer takes the last seat: the hand starts by itself, on both pages, without a ready or a start.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("pdk-add-bot")));
    ASSERT_TRUE(later([&] { return pdkViewOf(host) != nullptr && pdkViewOf(guest) != nullptr; }, 20)) << printed.toStdString();
    EXPECT_TRUE(roomJson(guest)["seats"][2].is_string()) << roomJson(guest)["seats"].dump();
    constexpr int computer = 2;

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
            EXPECT_TRUE(position["revealed"].is_null());
            PdkOnlineView* view = pdkViewOf(seat.page);
            ASSERT_NE(view, nullptr);
            const PdkView& reading = view->state().view();
            EXPECT_EQ(int(reading.hand.size()), reading.handCounts[std::size_t(view->state().me())]);
            const std::vector<cards::DdzHandView*> hands = seat.person->allShown<cards::DdzHandView>();
            EXPECT_LE(hands.size(), 1u);
            for (cards::DdzHandView* hand : hands)
                for (int id : hand->inputs().cards) EXPECT_NE(std::find(reading.hand.begin(), reading.hand.end(), id), reading.hand.end()) << id;
            both.insert(both.end(), reading.hand.begin(), reading.hand.end());
        }
        std::sort(both.begin(), both.end());
        EXPECT_EQ(std::adjacent_find(both.begin(), both.end()), both.end()) << "two roots hold the same card";
    };
    ASSERT_TRUE(later([&] { return pdkHandOf(ana) != nullptr && pdkHandOf(ben) != nullptr; }, 20));
    ASSERT_NO_FATAL_FAILURE(onlyOwnHands());
    EXPECT_EQ(pdkViewOf(host)->state().view().hand.size(), 16u);
    EXPECT_EQ(pdkViewOf(host)->state().view().bots, (std::array<bool, 3>{false, false, true}));

    // A button of the action row once it is drawn as one that acts.
    const auto press = [&](const Person& person, const QString& key) {
        PdkActionButton* button = nullptr;
        ASSERT_TRUE(soon([&] { return (button = person.shown<PdkActionButton>(key)) != nullptr && button->drawnEnabled(); }, 5))
            << person.name.toStdString() << ": " << key.toStdString();
        button->click();
    };
    const auto mayPlay = [&](const Seat& seat) {
        PdkOnlineView* view = pdkViewOf(seat.page);
        cards::DdzHandView* hand = pdkHandOf(*seat.person);
        return view && view->state().myPlayTurn() && !view->state().busy() && hand && !hand->dealing();
    };
    const auto computerActed = [&] {
        const PdkView& reading = pdkViewOf(host)->state().view();
        return !reading.played[computer].empty() || reading.trickOf(computer) != nullptr;
    };
    const auto finished = [&] { return pdkViewOf(host)->state().view().finished() && pdkViewOf(guest)->state().view().finished(); };

    int plays = 0;
    // They play the hand out by the table's own buttons.
    for (int step = 0; step < 200 && !finished(); ++step) {
        const Seat* mover = nullptr;
        ASSERT_TRUE(soon([&] {
            for (const Seat& seat : seats)
                if (mayPlay(seat)) mover = &seat;
            return mover != nullptr || finished();
        }, 15)) << step << "\n" << roomJson(host)["position"].dump() << printed.toStdString();
        // The computer may play its last card first: a short hand, read on both tables.
        if (!mover) break;
        const Person& person = *mover->person;
        PdkOnlineView* view = pdkViewOf(mover->page);
        const int own = view->state().me();
        const PdkView& reading = view->state().view();
        EXPECT_FALSE(reading.trusted[std::size_t(own)]) << person.name.toStdString() << " is played for";
        const bool leading = !reading.last || reading.last->seat == own;
        const std::size_t before = reading.played[std::size_t(own)].size();
        if (!leading && reading.hintsFor(own).empty()) {
            ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("pdk-pass")));
            ASSERT_TRUE(soon([&] { return !view->state().pendingPass() && !view->state().myPlayTurn(); }, 10)) << person.name.toStdString();
            continue;
        }
        if (leading && !reading.firstPlay) {
            // The card drawn last lies over the others: its middle is its own.
            cards::DdzHandView* hand = pdkHandOf(person);
            auto* card = hand->findChild<QWidget*>(QStringLiteral("ddz-card-%1").arg(hand->inputs().cards.back()));
            ASSERT_NE(card, nullptr);
            QTest::mouseClick(hand, Qt::LeftButton, {}, card->geometry().center());
            ASSERT_TRUE(soon([&] { return view->state().picked().size() == 1; }, 5)) << person.name.toStdString();
        }
        // The opening play (with the three of spades), a follow, or a single the next seat's last card
        // makes too small: Hint picks it.
        if (view->state().picked().empty() || view->state().check().status != paodekuai::PdkSelectionStatus::ok) {
            ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("pdk-hint")));
        }
        ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("pdk-play")));
        // The play lands on both tables.
        ASSERT_TRUE(soon([&] {
            for (const Seat& seat : seats)
                if (pdkViewOf(seat.page)->state().view().played[std::size_t(own)].size() <= before) return false;
            return true;
        }, 10)) << person.name.toStdString() << "\n" << roomJson(mover->page)["position"].dump() << printed.toStdString();
        ++plays;
        if (!finished()) {
            ASSERT_NO_FATAL_FAILURE(onlyOwnHands());
        }
    }
    EXPECT_GE(plays, 1);
    EXPECT_TRUE(computerActed()) << "the computer answers on the server";
    EXPECT_TRUE(plays >= 6 || finished()) << plays;
    // Both tables read the same hand: the cards each seat has left and what each played, the opening play
    // with the three of spades among them.
    ASSERT_TRUE(soon([&] {
        const PdkView& anas = pdkViewOf(host)->state().view();
        const PdkView& bens = pdkViewOf(guest)->state().view();
        return anas.handCounts == bens.handCounts && anas.played == bens.played;
    }, 10));
    const PdkView& anas = pdkViewOf(host)->state().view();
    ASSERT_TRUE(anas.spade3Seat.has_value());
    const paodekuai::PdkIds& opened = anas.played[std::size_t(*anas.spade3Seat)];
    EXPECT_NE(std::find(opened.begin(), opened.end(), paodekuai::kPdkSpade3), opened.end()) << "the three of spades opened";

    // Each record follows the seat that went out first.
    ASSERT_TRUE(later(finished, 20)) << roomJson(host)["position"].dump();
    const std::optional<int> winner = pdkViewOf(host)->state().view().winner;
    ASSERT_TRUE(winner.has_value());
    for (const Seat& seat : seats) {
        const bool won = pdkViewOf(seat.page)->state().me() == *winner;
        EXPECT_EQ(tallyOf(*seat.person, "paodekuai"), (std::array<std::int64_t, 3>{won ? 1 : 0, won ? 0 : 1, 0}))
            << seat.person->name.toStdString();
    }
}

} // namespace
} // namespace kavo::test
