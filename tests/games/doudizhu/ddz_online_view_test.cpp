// The online doudizhu screen over scripted rooms (offscreen, on the virtual clock): the own pending play,
// the bid buttons of both protocols, the multiplier text, the end of a hand, the spectator, the trusted
// player, the lost connection and the score lines; and whole hands against the rooms model's referee.
#include "games/doudizhu/ddz_online_view.h"
#include "games/doudizhu/ddz_strings.h"
#include "games/doudizhu/ddz_table.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using doudizhu::DdzOnlineView;
using Ids = std::vector<int>;

// A room with the own seat 0 on turn and 20 s left. The extra keys replace whole values and are
// not merged, so a test that changes one entry of an array gives the full array.
Json playingRoom(Json extra = Json::object())
{
    Json made{{"v", 2},          {"phase", "playing"},   {"turn", 0},         {"server_now", 1000},
              {"deadline_at", 21000}, {"hand", Ids{8, 9, 12, 16}}, {"hand_counts", Json::array({4, 10, 10})},
              {"landlord", 0},   {"round", 1},           {"trick", Json::array()}, {"bottom", Ids{20, 24, 28}}};
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

// The English text, for comparison with what the screen shows.
QString ddz(const char* key, const GameTextArgs& args = {}) { return doudizhu::ddzTextFor(u"en", QString::fromLatin1(key), args); }

// Opens the real screen over a scripted room and reads it back through the object names of its
// widgets.
class DdzTableScreen : public ::testing::Test {
protected:
    DdzTableScreen()
    {
        // The view gets the driver's feedback, clock and store, so its timers and animations
        // follow the virtual clock that settle() moves.
        doudizhu::registerDdzOnlineView(f.views, {&f.driver.feedback, &f.driver.clock, f.driver.store()});
    }
    // Adds a third seat named Cy to the fixture's contract and lets the screen settle, so its
    // widgets can be looked up on return. Seat -1 opens it as a spectator. A second call replaces
    // the view that the helpers below search.
    DdzOnlineView* open(Json position, int seat = 0)
    {
        GameOnlineContract made = f.contract(std::move(position), 1, seat);
        made.gameId = QStringLiteral("doudizhu");
        made.seats.push_back(GameSeatInfo{QStringLiteral("Cy"), {}});
        view = f.open<DdzOnlineView>(QStringLiteral("doudizhu"), std::move(made));
        f.driver.settle(50ms);
        return view;
    }
    // Searches the current table each time and gives null when there is no table or no such
    // widget. Look a piece up again after a change, because a redraw may have put another widget
    // in its place.
    template <typename T = QWidget>
    T* piece(const QString& name) const
    {
        return view->table() ? view->table()->findChild<T*>(name) : nullptr;
    }
    doudizhu::DdzActionButton* rowButton(const char* key) const { return piece<doudizhu::DdzActionButton>(QString::fromLatin1(key)); }
    // Null means either that the seat has no slot or that nothing lies in it.
    QWidget* slotChild(int seat) const
    {
        auto* slot = piece<cards::DdzEnter>(QStringLiteral("ddz-slot-%1").arg(seat));
        return slot ? slot->child() : nullptr;
    }

    OnlineContractFixture f;
    DdzOnlineView* view = nullptr;
};

TEST_F(DdzTableScreen, TheOwnPendingPlayLeavesTheHandAtOnceAndARefusalPutsItBack)
{
    open(playingRoom());
    view->state().tapCard(8);
    view->state().tapCard(9);
    f.driver.settle(50ms);
    ASSERT_NE(rowButton("ddz-play"), nullptr);
    EXPECT_TRUE(rowButton("ddz-play")->isEnabled());
    // The answer is held back, so the screen can be looked at while the play is still pending. The
    // refusal set next arrives with release().
    f.hold();
    f.answers = {OnlineContractFixture::Answer::refuse};
    QTest::keyClick(view, Qt::Key_P);
    f.driver.settle(50ms);
    auto* hand = piece<cards::DdzHandView>(QStringLiteral("ddz-hand"));
    ASSERT_NE(hand, nullptr);
    // Two of the four cards have left the hand before the server has said anything, and they lie
    // in the own slot.
    EXPECT_EQ(hand->inputs().cards.size(), 2u);
    EXPECT_NE(dynamic_cast<cards::DdzPlayedCards*>(slotChild(0)), nullptr);
    EXPECT_EQ(f.actions.back(), (Json{{"type", "play"}, {"cards", Ids{8, 9}}}));
    f.release();
    f.driver.settle(50ms);
    // Fetched anew after the refusal. All four cards are back, with the two that were played still
    // lifted, ready for another try.
    hand = piece<cards::DdzHandView>(QStringLiteral("ddz-hand"));
    EXPECT_EQ(hand->inputs().cards.size(), 4u);
    EXPECT_EQ(hand->inputs().selected, (std::set<int>{8, 9}));
    EXPECT_EQ(slotChild(0), nullptr);
}

TEST_F(DdzTableScreen, TheHandDealsOncePerDealNotOnEveryRedraw)
{
    open(Json{{"v", 2}, {"phase", "bidding"}, {"bid_stage", "call"}, {"turn", 1}, {"hand", Ids{8, 9, 12, 16, 20}}});
    EXPECT_EQ(view->state().dealSerial(), 1);
    // Long enough for the dealing animation to end.
    f.driver.settle(2000ms);
    view->state().tapCard(8);
    // About one frame: if the redraw after the tap had started the deal again, it would still be
    // running at the check below.
    f.driver.settle(16ms);
    auto* hand = piece<cards::DdzHandView>(QStringLiteral("ddz-hand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->dealing());
    EXPECT_EQ(hand->inputs().selected, (std::set<int>{8}));
}

TEST_F(DdzTableScreen, AnUnchangedTrickSlotKeepsItsEntranceAndANewPlayReplaysIt)
{
    const Json played = Json::array({Json{{"seat", 1}, {"cards", Ids{40}}}});
    open(playingRoom({{"turn", 2}, {"trick", played}, {"last", Json{{"seat", 1}, {"cards", Ids{40}}}}}));
    // Kept to compare addresses: the same widget means that the entrance was not started again,
    // another one means that it was.
    auto* first = piece<cards::DdzEnter>(QStringLiteral("ddz-slot-1"));
    ASSERT_NE(first, nullptr);
    // Just the server time differs, which is enough for the snapshot to be read again while the
    // trick stays the same.
    f.next(playingRoom({{"turn", 2}, {"trick", played}, {"last", Json{{"seat", 1}, {"cards", Ids{40}}}}, {"server_now", 1200}}));
    f.driver.settle(50ms);
    EXPECT_EQ(piece<cards::DdzEnter>(QStringLiteral("ddz-slot-1")), first);
    // The same seat plays another card, so the slot has to be replaced for the entrance to run
    // again.
    const Json again = Json::array({Json{{"seat", 1}, {"cards", Ids{44}}}});
    f.next(playingRoom({{"turn", 2}, {"trick", again}, {"last", Json{{"seat", 1}, {"cards", Ids{44}}}}}));
    f.driver.settle(50ms);
    EXPECT_NE(piece<cards::DdzEnter>(QStringLiteral("ddz-slot-1")), first);
}

TEST_F(DdzTableScreen, ScoreBidsAfterABidOfTwoLeaveOnlyThreeAndNoCall)
{
    // Seat 1 has bid 2, so 1 and 2 are no longer open. Passing with 0 and the higher bid of 3
    // remain.
    open(Json{{"v", 1}, {"phase", "bidding"}, {"turn", 0}, {"bids", Json::array({nullptr, 2, nullptr})}, {"hand", Ids{8, 9}}});
    struct Case {
        const char* key;
        bool enabled;
    };
    for (const Case& c : std::vector<Case>{{"ddz-bid-0", true}, {"ddz-bid-1", false}, {"ddz-bid-2", false}, {"ddz-bid-3", true}}) {
        ASSERT_NE(rowButton(c.key), nullptr) << c.key;
        EXPECT_EQ(rowButton(c.key)->isEnabled(), c.enabled) << c.key;
    }
    // The yes button belongs to the call and rob bidding of protocol 2 and must not appear beside
    // the scores.
    EXPECT_EQ(rowButton("ddz-bid-yes"), nullptr);
}

TEST_F(DdzTableScreen, TheMultiplierReadsTheGrabsWhileBiddingAndTheTotalAfter)
{
    // One call and two robs: each rob doubles, so 1 becomes 4. The total of 9 in the same position
    // is ignored while the bidding lasts.
    Json bidding{{"v", 2}, {"phase", "bidding"}, {"turn", 1}, {"bid_stage", "rob"}, {"multiplier", Json{{"total", 9}}},
                 {"bid_history", Json::array({Json{{"seat", 0}, {"action", "call"}}, Json{{"seat", 1}, {"action", "rob"}},
                                              Json{{"seat", 2}, {"action", "rob"}}})}};
    EXPECT_EQ(DdzOnlineView::multiplierText(doudizhu::DdzView::parse(bidding)), QStringLiteral("×4"));
    bidding["phase"] = "doubling";
    EXPECT_EQ(DdzOnlineView::multiplierText(doudizhu::DdzView::parse(bidding)), QStringLiteral("×9"));
    // Once the bidding is over the text comes from the total, so without one there is no text.
    bidding.erase("multiplier");
    EXPECT_FALSE(DdzOnlineView::multiplierText(doudizhu::DdzView::parse(bidding)).has_value());
}

TEST_F(DdzTableScreen, AFinishedHandShowsTheOthersRemainingCardsAndTheResultRow)
{
    // The hand is won by seat 0. Seats 1 and 2 still hold two and three cards, which the position
    // now reveals, and these take the place of plays in their slots.
    open(playingRoom({{"phase", "finished"}, {"turn", nullptr}, {"winners", Json::array({0})}, {"hand", Ids{}},
                      {"hand_counts", Json::array({0, 2, 3})}, {"revealed", Json::array({Ids{}, Ids{40, 41}, Ids{44, 45, 46}})},
                      {"trick", Json::array({Json{{"seat", 0}, {"cards", Ids{8}}}})}, {"totals", Json::array({4, -2, -2})}}));
    EXPECT_NE(dynamic_cast<cards::DdzPlayedCards*>(slotChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<cards::DdzPlayedCards*>(slotChild(2)), nullptr);
    EXPECT_NE(rowButton("ddz-result"), nullptr);
    ASSERT_NE(rowButton("ddz-rematch"), nullptr);
    EXPECT_EQ(rowButton("ddz-rematch")->text(), gameText(view, QStringLiteral("rematch")));
    // Round 1 shows the opponents' score lines once the hand is over.
    auto* seat = piece<doudizhu::DdzSeatView>(QStringLiteral("ddz-seat-1"));
    ASSERT_NE(seat, nullptr);
    // The total of seat 1 is the second entry of totals, written with its sign.
    EXPECT_EQ(seat->inputs().score, QStringLiteral("-2"));
}

// Once a hand is over, an opponent's remaining cards lie face up beside its seat: they count themselves, and
// no count pill stands over them; a seat that shows nothing face up keeps its pill.
TEST_F(DdzTableScreen, RevealedCardsStandWithoutACountPillOverThem)
{
    // Seat 1 reveals two cards. Seat 2 has an empty list and a count of 0, so the two rules can be
    // compared on one screen.
    open(playingRoom({{"phase", "finished"}, {"turn", nullptr}, {"winners", Json::array({0, 2})}, {"hand", Ids{}},
                      {"hand_counts", Json::array({0, 2, 0})}, {"revealed", Json::array({Ids{}, Ids{40, 41}, Ids{}})},
                      {"trick", Json::array({Json{{"seat", 0}, {"cards", Ids{8}}}})}, {"totals", Json::array({2, -4, 2})}}));
    ASSERT_NE(dynamic_cast<cards::DdzPlayedCards*>(slotChild(1)), nullptr);
    auto* revealedSeat = piece<doudizhu::DdzSeatView>(QStringLiteral("ddz-seat-1"));
    auto* emptySeat = piece<doudizhu::DdzSeatView>(QStringLiteral("ddz-seat-2"));
    ASSERT_NE(revealedSeat, nullptr);
    ASSERT_NE(emptySeat, nullptr);
    EXPECT_EQ(revealedSeat->findChild<cards::DdzCountPill*>(), nullptr);
    EXPECT_NE(emptySeat->findChild<cards::DdzCountPill*>(), nullptr);
}

// The own seat reads as one chip at any table size: "You" just right of the picture and the total ("+4")
// straight under it, however much room the chip's box gives.
TEST_F(DdzTableScreen, TheOwnSeatsNameStandsBesideItsPictureWithItsTotalUnderIt)
{
    // One wide and one tall window, since the chip's box changes with the shape of the table.
    for (const QSize size : {QSize(1280, 800), QSize(800, 900)}) {
        SCOPED_TRACE(size.width());
        open(playingRoom({{"phase", "finished"}, {"turn", nullptr}, {"winners", Json::array({0})}, {"hand", Ids{}},
                          {"hand_counts", Json::array({0, 2, 3})}, {"revealed", Json::array({Ids{}, Ids{40, 41}, Ids{44, 45, 46}})},
                          {"totals", Json::array({4, -2, -2})}}));
        view->resize(size);
        f.driver.settle(50ms);
        QWidget* chip = piece(QStringLiteral("ddz-my-seat"));
        ASSERT_NE(chip, nullptr);
        auto* avatar = chip->findChild<cards::DdzAvatar*>();
        ASSERT_NE(avatar, nullptr);
        // The two lines have no object names here and are found by their text. A positive total is
        // written with a plus sign, so 4 reads as +4.
        const GameLineText* name = nullptr;
        const GameLineText* total = nullptr;
        for (const GameLineText* line : chip->findChildren<GameLineText*>()) {
            if (line->text() == gameText(view, QStringLiteral("you"))) name = line;
            if (line->text() == QStringLiteral("+4")) total = line;
        }
        ASSERT_NE(name, nullptr);
        ASSERT_NE(total, nullptr);
        // The picture may be smaller than the avatar widget, so its right edge is taken from
        // square() and moved into the chip's coordinates, where the text lines are measured as
        // well.
        const double pictureRight = avatar->mapTo(chip, QPoint()).x() + avatar->square().right();
        const QPoint nameAt = name->mapTo(chip, QPoint());
        const QPoint totalAt = total->mapTo(chip, QPoint());
        // An upper limit on the gap: at most 12 pixels from picture to name and 4 from name to
        // total, however wide the chip is. The equal left edges make both lines read as one block.
        EXPECT_LE(nameAt.x() - pictureRight, 12) << nameAt.x() << " after " << pictureRight;
        EXPECT_LE(totalAt.y() - (nameAt.y() + name->height()), 4) << totalAt.y() << " under " << nameAt.y() + name->height();
        EXPECT_EQ(totalAt.x(), nameAt.x());
    }
}

// The doubled tag stands out at the picture's top right: the own name starts clear past it.
TEST_F(DdzTableScreen, TheOwnSeatsNameStandsClearOfItsDoubledTag)
{
    for (const QSize size : {QSize(1280, 800), QSize(800, 900)}) {
        SCOPED_TRACE(size.width());
        // The first entry is the own seat, so its avatar carries the tag.
        open(playingRoom({{"doubles", Json::array({true, false, false})}}));
        view->resize(size);
        f.driver.settle(50ms);
        QWidget* chip = piece(QStringLiteral("ddz-my-seat"));
        ASSERT_NE(chip, nullptr);
        auto* avatar = chip->findChild<cards::DdzAvatar*>();
        ASSERT_NE(avatar, nullptr);
        // The tag's rectangle exists just while a tag is shown, so this has to hold before its
        // edge is read.
        ASSERT_TRUE(avatar->doubledTag().has_value());
        const GameLineText* name = nullptr;
        for (const GameLineText* line : chip->findChildren<GameLineText*>())
            if (line->text() == gameText(view, QStringLiteral("you"))) name = line;
        ASSERT_NE(name, nullptr);
        const double tagRight = avatar->mapTo(chip, QPoint()).x() + avatar->doubledTag()->right();
        // Measured from the tag and not from the picture, because the tag reaches further right.
        // Here the gap has a lower limit of 4 pixels, where the test above sets an upper one.
        EXPECT_GE(name->mapTo(chip, QPoint()).x() - tagRight, 4);
    }
}

TEST_F(DdzTableScreen, RoundOneHidesTheOpponentsScoreLinesWhileTheOwnTotalShows)
{
    // The default room is in round 1, where an opponent's line would have no earlier result to
    // show. The same totals in round 2 bring the line out as -3.
    open(playingRoom({{"totals", Json::array({3, 0, -3})}}));
    auto* seat = piece<doudizhu::DdzSeatView>(QStringLiteral("ddz-seat-2"));
    ASSERT_NE(seat, nullptr);
    EXPECT_FALSE(seat->inputs().score.has_value());
    f.next(playingRoom({{"totals", Json::array({3, 0, -3})}, {"round", 2}}));
    f.driver.settle(50ms);
    // Looked up again, because the new position may have rebuilt the seat.
    seat = piece<doudizhu::DdzSeatView>(QStringLiteral("ddz-seat-2"));
    EXPECT_EQ(seat->inputs().score, QStringLiteral("-3"));
}

TEST_F(DdzTableScreen, ASpectatorSeesSeatZerosHandFaceDownItsChipAndNoButtons)
{
    // The hand itself is empty for a spectator, so the seven face-down cards must come from the
    // count of seat 0.
    open(playingRoom({{"hand", Ids{}}, {"hand_counts", Json::array({7, 10, 10})}, {"turn", 1}}), -1);
    auto* hand = piece(QStringLiteral("ddz-spectator-hand"));
    ASSERT_NE(hand, nullptr);
    // The label is built with the same arguments as on the screen: n is the number of cards and s
    // the seat.
    EXPECT_EQ(hand->accessibleName(), ddz("hand_label", {{QStringLiteral("n"), 7}, {QStringLiteral("s"), 0}}));
    ASSERT_NE(piece(QStringLiteral("ddz-my-seat")), nullptr);
    EXPECT_NE(piece(QStringLiteral("ddz-my-seat"))->findChild<cards::DdzCountPill*>(), nullptr);
    EXPECT_EQ(rowButton("ddz-play"), nullptr);
    // Searched in the whole view and not just the table. The button exists for a spectator too,
    // but stays hidden.
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("ddz-trust"))->isVisible(), false);
    EXPECT_NE(view->table()->findChild<GameSpectatorChip*>(), nullptr);
}

TEST_F(DdzTableScreen, ATrustedPlayerSeesOnlyTheBannerAndReconnectingReplacesTheRow)
{
    open(playingRoom({{"trusted", Json::array({true, false, false})}}));
    EXPECT_NE(piece(QStringLiteral("ddz-banner")), nullptr);
    // The banner offers a way out of the trusted state, and it takes the place of the play and
    // hint buttons although it is the own turn.
    EXPECT_TRUE(rowButton("ddz-untrust")->isEnabled());
    EXPECT_EQ(rowButton("ddz-play"), nullptr);
    EXPECT_EQ(rowButton("ddz-hint"), nullptr);
    // The same position under protocol 1: the button is still there but cannot be pressed.
    f.next(playingRoom({{"trusted", Json::array({true, false, false})}, {"v", 1}}));
    f.driver.settle(50ms);
    EXPECT_FALSE(rowButton("ddz-untrust")->isEnabled());

    // The lost connection shows the same pill to a player on turn and to a spectator, and neither
    // is left with a play button.
    for (const int seat : {0, -1}) {
        open(playingRoom(), seat);
        f.setLive(false);
        f.driver.settle(50ms);
        auto* pill = piece<doudizhu::DdzStatusPill>(QStringLiteral("ddz-status"));
        ASSERT_NE(pill, nullptr) << seat;
        EXPECT_EQ(pill->text(), gameText(view, QStringLiteral("reconnecting")));
        EXPECT_EQ(rowButton("ddz-play"), nullptr);
    }
}

} // namespace
} // namespace kavo::test
