// The road of a short hand of doudizhu between two production roots and a computer seat of the development
// server run as a program: ana makes a table for friends from her hall's card and invites ben, he opens it
// from his hall's invitations and joins, ana fills the third seat with a computer from the waiting room's
// seat panel, and the hand starts by itself. Both call and grab on their bid buttons and decline to double;
// then each plays on their turn by taps on the table (a lead: the card at the end of the hand, then Play; a
// follow: Hint, then Play, or the pass when nothing beats) while the computer answers on the server, until
// they have played six times between them or the hand is out. At every step each root's table shows its own
// hand and nobody else's.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/cards/cards_hand.h"
#include "games/doudizhu/ddz_online_view.h"

#include <QTest>

#include <algorithm>

namespace kavo::test {
namespace {

using DevServerRootsDoudizhu = DevServerRootsRoad;
using doudizhu::DdzOnlineView;
using doudizhu::DdzView;

// The table declares no meta-object of its own: it is told apart by its C++ type.
DdzOnlineView* ddzViewOf(CommunityGameRoomPage* page)
{
    if (page)
        for (QWidget* each : page->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<DdzOnlineView*>(each)) return view;
    return nullptr;
}
// The person's own hand on the table, once it is shown.
cards::DdzHandView* ownHand(const Person& person)
{
    const std::vector<cards::DdzHandView*> hands = person.allShown<cards::DdzHandView>();
    return hands.size() == 1 ? hands.front() : nullptr;
}

// Taps the card drawn last (on top of the others, so wholly visible) in the person's hand.
void tapLastCard(const Person& person)
{
    cards::DdzHandView* hand = ownHand(person);
    ASSERT_NE(hand, nullptr) << person.name.toStdString();
    ASSERT_FALSE(hand->inputs().cards.empty());
    auto* card = hand->findChild<QWidget*>(QStringLiteral("ddz-card-%1").arg(hand->inputs().cards.back()));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(hand, Qt::LeftButton, {}, card->geometry().center());
}

TEST_F(DevServerRootsDoudizhu, TwoRootsAndAComputerBidAndPlayAFewTricksOnTheirTables)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-doudizhu")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mode-friends")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));

    // Once ana's panel shows ben seated, its add button fills the open seat with a computer.
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][1] == ben.id.toStdString(); }, 20)) << printed.toStdString();
    // The computer takes the last seat: the hand starts by itself, on both pages, without a ready or a start.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("ddz-add-bot")));
    ASSERT_TRUE(later([&] { return ddzViewOf(host) != nullptr && ddzViewOf(guest) != nullptr; }, 20)) << printed.toStdString();
    EXPECT_TRUE(roomJson(guest)["seats"][2].is_string()) << roomJson(guest)["seats"].dump();
    constexpr int computer = 2;

    struct Seat {
        Person* person;
        CommunityGameRoomPage* page;
    };
    const Seat seats[] = {{&ana, host}, {&ben, guest}};
    // Each table holds its own dealt hand, never another seat's: the position carries no one else's cards
    // and the only hand drawn face up is the root's own.
    const auto onlyOwnHands = [&] {
        std::vector<int> both;
        for (const Seat& seat : seats) {
            SCOPED_TRACE(seat.person->name.toStdString());
            const Json position = roomJson(seat.page)["position"];
            EXPECT_FALSE(position.contains("hands"));
            EXPECT_TRUE(position["revealed"].is_null());
            DdzOnlineView* view = ddzViewOf(seat.page);
            ASSERT_NE(view, nullptr);
            const DdzView& reading = view->state().view();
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
    ASSERT_TRUE(later([&] { return ownHand(ana) != nullptr && ownHand(ben) != nullptr; }, 20));
    ASSERT_NO_FATAL_FAILURE(onlyOwnHands());
    EXPECT_TRUE(ddzViewOf(host)->state().view().bidding());
    EXPECT_EQ(ddzViewOf(host)->state().view().bots, (std::array<bool, 3>{false, false, true}));

    // Taps a button of the table once it is shown and enabled.
    const auto press = [&](const Person& person, const QString& key) {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(soon([&] { return (button = person.shown<QAbstractButton>(key)) != nullptr && button->isEnabled(); }, 5))
            << person.name.toStdString() << ": " << key.toStdString();
        button->click();
    };
    // What the table offers one of them now: a bid, a double, or the own play turn.
    enum class Offer { none, bid, doubling, play };
    const auto offerTo = [&](const Seat& seat) {
        DdzOnlineView* view = ddzViewOf(seat.page);
        if (!view || view->state().busy()) return Offer::none;
        const auto enabled = [&](const char* key) {
            auto* button = seat.person->shown<QAbstractButton>(QString::fromLatin1(key));
            return button && button->isEnabled();
        };
        if (enabled("ddz-bid-yes")) return Offer::bid;
        if (enabled("ddz-double-no")) return Offer::doubling;
        cards::DdzHandView* hand = ownHand(*seat.person);
        if (view->state().myPlayTurn() && !view->state().pendingPlay() && !view->state().passing() && hand && !hand->dealing())
            return Offer::play;
        return Offer::none;
    };
    const auto computerActed = [&] {
        const DdzView& reading = ddzViewOf(host)->state().view();
        return !reading.played[computer].empty() || reading.trickOf(computer) != nullptr;
    };
    const auto finished = [&] { return ddzViewOf(host)->state().view().finished() && ddzViewOf(guest)->state().view().finished(); };

    int plays = 0;
    bool doubled = false;
    for (int step = 0; step < 60 && (plays < 6 || !computerActed()); ++step) {
        const Seat* mover = nullptr;
        Offer offer = Offer::none;
        ASSERT_TRUE(soon([&] {
            for (const Seat& seat : seats)
                if ((offer = offerTo(seat)) != Offer::none) {
                    mover = &seat;
                    return true;
                }
            return finished();
        }, 15)) << step << "\n" << roomJson(host)["position"].dump() << printed.toStdString();
        // The computer may play its last card first: a short hand, read on both tables.
        if (!mover) break;
        const Person& person = *mover->person;
        DdzOnlineView* view = ddzViewOf(mover->page);
        const int own = view->state().me();
        EXPECT_FALSE(view->state().view().trusted[std::size_t(own)]) << person.name.toStdString() << " is played for";
        switch (offer) {
        case Offer::bid: ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("ddz-bid-yes"))); break;
        case Offer::doubling:
            doubled = true;
            ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("ddz-double-no")));
            break;
        case Offer::play: {
            const DdzView& reading = view->state().view();
            const bool leading = !reading.last || reading.last->seat == own;
            const std::size_t before = reading.played[std::size_t(own)].size();
            if (leading) {
                ASSERT_NO_FATAL_FAILURE(tapLastCard(person));
                ASSERT_TRUE(soon([&] { return view->state().selected().size() == 1; }, 5)) << person.name.toStdString();
                ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("ddz-play")));
            } else if (person.shown(QStringLiteral("ddz-hint"))) {
                ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("ddz-hint")));
                ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("ddz-play")));
            } else {
                ASSERT_NO_FATAL_FAILURE(press(person, QStringLiteral("ddz-pass")));
                ASSERT_TRUE(soon([&] { return !view->state().passing() && !view->state().myPlayTurn(); }, 10)) << person.name.toStdString();
                break;
            }
            // The play lands on both tables.
            ASSERT_TRUE(soon([&] {
                for (const Seat& seat : seats)
                    if (ddzViewOf(seat.page)->state().view().played[std::size_t(own)].size() <= before) return false;
                return true;
            }, 10)) << person.name.toStdString() << "\n" << roomJson(mover->page)["position"].dump() << printed.toStdString();
            ++plays;
            break;
        }
        case Offer::none: break;
        }
        if (!finished()) {
            ASSERT_NO_FATAL_FAILURE(onlyOwnHands());
        }
    }
    EXPECT_TRUE(doubled);
    EXPECT_GE(plays, 1);
    EXPECT_TRUE(plays >= 6 || finished()) << plays;
    EXPECT_TRUE(computerActed()) << "the computer answers on the server";
    // Both tables read the same hand: the landlord, the cards each seat has left and what each played.
    ASSERT_TRUE(soon([&] {
        const DdzView& anas = ddzViewOf(host)->state().view();
        const DdzView& bens = ddzViewOf(guest)->state().view();
        return anas.handCounts == bens.handCounts && anas.played == bens.played;
    }, 10));
    const DdzView& anas = ddzViewOf(host)->state().view();
    EXPECT_TRUE(anas.playing() || anas.finished());
    ASSERT_TRUE(anas.landlord.has_value());
    EXPECT_EQ(ddzViewOf(guest)->state().view().landlord, anas.landlord);
}

} // namespace
} // namespace kavo::test
