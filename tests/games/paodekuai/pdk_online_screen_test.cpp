// The online paodekuai screen over scripted positions of the contract fixture: the hand's highlights, the
// seats and subtitles, the trick slots and their entrances, the action row in each state, the keyboard, and
// the seat panel of the waiting room.
#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/pdk_online_view.h"
#include "games/paodekuai/pdk_rules_sheet.h"
#include "games/shell/game_services.h"
#include "games/paodekuai/pdk_seat_fill.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/game_texts.h"
#include "tests/games/paodekuai/paodekuai_test_cards.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_color.h"
#include "verad/verad_theme_scope.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QLayout>

#include <algorithm>
#include <chrono>
#include <set>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using paodekuai::PdkActionButton;
using paodekuai::PdkOnlineView;
using paodekuai::testing::cards;

// A lead by seat 0 in round 1 with no bomb in hand, which the tests alter field by field. The six
// cards agree with the first of the hand counts, and the deadline lies 20000 ms after the server's
// time, so the countdown starts at 20 seconds. There are no totals, computers or trusted seats
// until a test adds them.
Json pdkScreenPosition()
{
    return Json{{"phase", "playing"},
                {"turn", 0},
                {"deadline_at", 120000},
                {"server_now", 100000},
                {"hand", cards("3 4 5 5 9 J")},
                {"hand_counts", {6, 10, 10}},
                {"spade3", 0},
                {"first_play", false},
                {"trick", Json::array()},
                {"bombs", {0, 0, 0}},
                {"round", 1}};
}

class PdkScreen : public ::testing::Test {
protected:
    // The view is registered before a test opens it, with the driver's feedback, clock and store,
    // so time moves only as the test directs.
    PdkScreen() { paodekuai::registerPdkOnlineView(f.views, {&f.driver.feedback, f.driver.clock, f.driver.store()}); }

    // Seat 0 is the player's own seat by default, and -1 opens the game as a spectator. The
    // contract is made for any game, so its id is set here to reach the paodekuai view. The flush
    // lets the first build finish before a test looks at the widgets.
    PdkOnlineView* open(const Json& position, int seat = 0)
    {
        GameOnlineContract made = f.contract(position, 1, seat);
        made.gameId = QStringLiteral("paodekuai");
        view = f.open<PdkOnlineView>(QStringLiteral("paodekuai"), std::move(made));
        f.driver.flush();
        return view;
    }
    // Sends a new position to the view that is already open, so what the view keeps between
    // positions can be checked.
    void next(const Json& position)
    {
        f.next(position);
        f.driver.flush();
    }
    template <typename T = QWidget>
    T* find(const QString& name)
    {
        // A rebuild leaves its old widgets waiting for deletion. Deleting them now keeps the
        // search from returning a widget that was already replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Visibility is asked relative to the view, so it does not matter whether the view itself
        // is on screen. The first visible child with this name and type is returned.
        for (QWidget* found : view->findChildren<QWidget*>(name))
            if (auto* typed = dynamic_cast<T*>(found); typed && found->isVisibleTo(view)) return typed;
        return nullptr;
    }
    template <typename T>
    int count()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The kit's pieces carry no meta-object of their own: their type is told by the language.
        int shown = 0;
        // findChildren with the piece's own type would need a meta-object, so the list is taken as
        // plain widgets and filtered by the cast.
        for (QWidget* found : view->findChildren<QWidget*>())
            if (dynamic_cast<T*>(found) && found->isVisibleTo(view)) ++shown;
        return shown;
    }
    // The expected words come from the same lookup the view uses, so the tests hold whatever the
    // wording is.
    QString text(const QString& key, const GameTextArgs& args = {}) { return paodekuai::pdkText(view, key, args); }

    OnlineContractFixture f;
    PdkOnlineView* view = nullptr;
};

TEST_F(PdkScreen, TheFirstPlayGlowsTheSpadeThreeAndNamesTheOpener)
{
    Json first = pdkScreenPosition();
    first["first_play"] = true;
    open(first);
    // The whole set is compared, so a second glowing card would fail too.
    EXPECT_EQ(view->glow(view->state().shownHand()), std::set<int>{paodekuai::kPdkSpade3});
    EXPECT_TRUE(view->opens(0));
    EXPECT_EQ(view->prompt()->first, text(QStringLiteral("your_first")));
    // A null name matches every child, and the type alone selects the piece.
    ASSERT_NE(find<paodekuai::PdkCenterInfo>(QString()), nullptr);
    EXPECT_TRUE(find<paodekuai::PdkCenterInfo>(QString())->showsOpener());
    Json watched = first;
    watched["turn"] = 1;
    next(watched);
    // Another seat is on turn now, so the own three of spades no longer glows, even though
    // first_play is still set.
    EXPECT_TRUE(view->glow(view->state().shownHand()).empty());
}

TEST_F(PdkScreen, ASeatOnTurnIsReadWithItsMarksAndSeconds)
{
    Json position = pdkScreenPosition();
    position["turn"] = 1;
    position["first_play"] = true;
    position["spade3"] = 1;
    position["hand_counts"] = {6, 1, 10};
    open(position);
    QWidget* seat = find(QStringLiteral("pdk-seat-view-1"));
    ASSERT_NE(seat, nullptr);
    // Each part comes from a field: one card left gives "reported", the spade3 seat together with
    // first_play gives the opener's mark, and the deadline gives the 20 seconds.
    EXPECT_EQ(seat->accessibleName(), QStringLiteral("Bob, cards left 1, reported, opens with the three of spades, 20 seconds left"));
    f.driver.settle(std::chrono::milliseconds(1200));
    // After 1.2 seconds 18.8 remain and are read as 19, so the seconds are rounded up.
    EXPECT_TRUE(find(QStringLiteral("pdk-seat-view-1"))->accessibleName().endsWith(QStringLiteral(", 19 seconds left")));
}

TEST_F(PdkScreen, TheTopRankGlowsWhenTheNextSeatHoldsOneCard)
{
    Json position = pdkScreenPosition();
    position["hand_counts"] = {6, 1, 10};
    open(position);
    // The helper gives the same ids for the same text, so index 5 is the very J that the position
    // holds.
    const std::vector<int> jack = cards("3 4 5 5 9 J");
    // The J is the highest card in this hand. It glows because the next seat could go out on a low
    // single.
    EXPECT_EQ(view->glow(view->state().shownHand()), std::set<int>{jack[5]});
    EXPECT_NE(find(QStringLiteral("pdk-must-top")), nullptr);
}

TEST_F(PdkScreen, SubtitlesFollowTheRoundAndTheTotals)
{
    open(pdkScreenPosition());
    // A first round has no totals yet, so the seats show no line and the title holds the round
    // alone.
    EXPECT_FALSE(view->subtitleOf(1).has_value());
    EXPECT_EQ(view->subtitle(), text(QStringLiteral("round_n"), {{QStringLiteral("n"), 1}}));
    Json second = pdkScreenPosition();
    second["round"] = 2;
    second["totals"] = {0, 12, -12};
    next(second);
    // Zero carries no sign, while a gain gets a plus. The title adds the own total, that of seat
    // 0, after the round.
    EXPECT_EQ(view->subtitleOf(0), QStringLiteral("0"));
    EXPECT_EQ(view->subtitleOf(1), QStringLiteral("+12"));
    EXPECT_EQ(view->subtitle(), text(QStringLiteral("round_n"), {{QStringLiteral("n"), 2}}) + QStringLiteral(" · ") +
                                    text(QStringLiteral("total_n"), {{QStringLiteral("n"), QStringLiteral("0")}}));
}

// The own seat reads as one chip: "You" just right of the picture and its line ("0") under it, at either
// table size.
TEST_F(PdkScreen, TheOwnSeatsNameStandsBesideItsPicture)
{
    for (const QSize size : {QSize(1100, 720), QSize(420, 800)}) {
        SCOPED_TRACE(size.width());
        Json position = pdkScreenPosition();
        // Totals are given so that the chip has its second line, here "0".
        position["round"] = 2;
        position["totals"] = {0, 12, -12};
        open(position);
        view->resize(size);
        f.driver.flush();
        QWidget* chip = find(QStringLiteral("pdk-my-seat"));
        ASSERT_NE(chip, nullptr);
        const paodekuai::PdkAvatar* avatar = nullptr;
        std::vector<const QWidget*> lines;
        for (const QWidget* child : chip->findChildren<QWidget*>()) {
            // The picture and the texts are found by their type in the chip's tree, as in count().
            if (auto* found = dynamic_cast<const paodekuai::PdkAvatar*>(child)) avatar = found;
            if (dynamic_cast<const paodekuai::PdkSuitText*>(child)) lines.push_back(child);
        }
        ASSERT_NE(avatar, nullptr);
        // The name and the total line, no more: a missing line would let the loop below check too
        // little.
        ASSERT_EQ(lines.size(), 2u);
        // The picture's box lies within the avatar's widget, so its right edge is added to the
        // widget's position in the chip. Both sides of the comparison are then in chip
        // coordinates.
        const double pictureRight = avatar->mapTo(chip, QPoint()).x() + avatar->box().right();
        for (const QWidget* line : lines) EXPECT_LE(line->mapTo(chip, QPoint()).x() - pictureRight, 12) << line->mapTo(chip, QPoint()).x() << " after " << pictureRight;
    }
}

// The spade-3 badge at the picture's top right keeps its room: "You" starts past it, not against it.
TEST_F(PdkScreen, TheOwnSeatsNameStandsClearOfItsSpadeThreeBadge)
{
    for (const QSize size : {QSize(1100, 720), QSize(420, 800)}) {
        SCOPED_TRACE(size.width());
        Json position = pdkScreenPosition();
        // With first_play set and spade3 at seat 0, the own picture gets the badge.
        position["first_play"] = true;
        open(position);
        view->resize(size);
        f.driver.flush();
        QWidget* chip = find(QStringLiteral("pdk-my-seat"));
        ASSERT_NE(chip, nullptr);
        const paodekuai::PdkAvatar* avatar = nullptr;
        const QWidget* name = nullptr;
        for (const QWidget* child : chip->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<const paodekuai::PdkAvatar*>(child)) avatar = found;
            // The first text found is kept as the name; later ones are skipped.
            if (dynamic_cast<const paodekuai::PdkSuitText*>(child) && name == nullptr) name = child;
        }
        ASSERT_NE(avatar, nullptr);
        ASSERT_NE(avatar->badge(), nullptr);
        ASSERT_NE(name, nullptr);
        const paodekuai::PdkSpade3Badge& badge = *avatar->badge();
        // As with the picture above, the edge measured is that of the drawn box and not of the
        // widget around it.
        const double badgeRight = badge.mapTo(chip, QPoint()).x() + badge.box().right();
        EXPECT_GE(name->mapTo(chip, QPoint()).x() - badgeRight, 4);
    }
}

TEST_F(PdkScreen, ASpectatorSeesAFaceDownFanAndNoTip)
{
    // Seat -1 belongs to no player: there is no own hand to show, no Play button and no tip to
    // give.
    open(pdkScreenPosition(), -1);
    EXPECT_NE(find(QStringLiteral("pdk-spectator-hand")), nullptr);
    EXPECT_EQ(count<GameCoachTip>(), 0);
    EXPECT_EQ(find(QStringLiteral("pdk-play")), nullptr);
    Json over = pdkScreenPosition();
    over["phase"] = "finished";
    over["winner"] = 1;
    next(over);
    // Once the hand has ended the fan gives way, and a spectator gets the result and the way back.
    EXPECT_EQ(find(QStringLiteral("pdk-spectator-hand")), nullptr);
    EXPECT_NE(find(QStringLiteral("pdk-result")), nullptr);
    EXPECT_NE(find(QStringLiteral("pdk-back")), nullptr);
}

TEST_F(PdkScreen, AComputerOnTurnIsThinkingAndItsEarlierPlayIsHidden)
{
    Json position = pdkScreenPosition();
    position["turn"] = 1;
    position["bots"] = {false, true, false};
    position["trick"] = Json::array({Json{{"seat", 1}, {"cards", cards("K")}}, Json{{"seat", 2}, {"cards", cards("A")}}});
    open(position);
    // The single bubble belongs to seat 1, the computer on turn. The K it played before is hidden
    // under it, so only the A of seat 2 is drawn as played cards.
    EXPECT_EQ(count<cards::DdzBubble>(), 1);
    EXPECT_EQ(count<cards::DdzPlayedCards>(), 1);
}

TEST_F(PdkScreen, AnEntranceIsNotReplayedButANewPassIs)
{
    Json position = pdkScreenPosition();
    position["turn"] = 2;
    position["trick"] = Json::array({Json{{"seat", 1}, {"cards", cards("K")}}});
    open(position);
    // Widgets are compared by address: an entrance that was rebuilt would be a new widget and
    // would play again.
    const auto entrances = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::set<QWidget*> shown;
        for (QWidget* found : view->findChildren<QWidget*>())
            if (dynamic_cast<cards::DdzEnter*>(found) && found->isVisibleTo(view)) shown.insert(found);
        return shown;
    };
    const std::set<QWidget*> first = entrances();
    ASSERT_EQ(first.size(), 1u);
    // Tapping a card changes the selection and makes the view rebuild without a new position.
    view->state().tapCard(cards("3")[0]);
    f.driver.flush();
    EXPECT_EQ(entrances(), first) << "the same play after a rebuild";
    Json passed = position;
    passed["turn"] = 0;
    // An entry with a seat and no cards is a pass.
    passed["trick"] = Json::array({Json{{"seat", 1}, {"cards", cards("K")}}, Json{{"seat", 2}}});
    next(passed);
    const std::set<QWidget*> second = entrances();
    EXPECT_EQ(second.size(), 2u);
    // The pass adds one entrance while the K keeps the widget it had, so only the pass moves in.
    EXPECT_TRUE(second.contains(*first.begin()));
}

TEST_F(PdkScreen, PlayIsDisabledUntilTheSelectionPlaysAndATapSaysWhy)
{
    open(pdkScreenPosition());
    auto* play = find<PdkActionButton>(QStringLiteral("pdk-play"));
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->drawnEnabled());
    // The button takes clicks even when drawn as disabled. With nothing selected there is no
    // reason to tell, so neither an action nor a toast follows.
    f.driver.click(play);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_FALSE(view->state().toast().has_value());
    view->state().tapCard(cards("3")[0]);
    // A 3 and a J form no play, which gives the prompt a reason to show.
    view->state().tapCard(cards("3 4 5 5 9 J")[5]);
    f.driver.flush();
    ASSERT_TRUE(view->prompt().has_value());
    EXPECT_TRUE(view->prompt()->second);
    // Looked up again, because the rebuild after the taps may have replaced the button.
    play = find<PdkActionButton>(QStringLiteral("pdk-play"));
    EXPECT_FALSE(play->drawnEnabled());
    f.driver.click(play);
    EXPECT_TRUE(f.actions.empty());
    // The toast repeats the prompt, so the two cannot give different reasons.
    EXPECT_EQ(view->state().toast(), view->prompt()->first);
    EXPECT_NE(find(QStringLiteral("pdk-toast")), nullptr);
}

// A Play not yet playable is quieter but still reads on the felt: its label stands out from its fill.
TEST_F(PdkScreen, ADisabledPlayStillReadsOnTheFelt)
{
    open(pdkScreenPosition());
    auto* play = find<PdkActionButton>(QStringLiteral("pdk-play"));
    ASSERT_NE(play, nullptr);
    ASSERT_FALSE(play->drawnEnabled());
    QImage image(play->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(0xFF1F4F8F)); // the felt's blue
    // Only the children flag is passed, without the one for the window background, so the blue
    // stays visible wherever the button is translucent.
    play->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Taken near the left edge at half height, before the label begins, so this is the fill as
    // seen over the felt.
    const QRgb fill = image.pixel(12, image.height() / 2);
    double strongest = 1;
    // The label's colour is not asked for; the pixel that differs most from the fill stands for
    // it. The margins keep the button's border and rounded corners out of the search.
    for (int x = 20; x < image.width() - 20; ++x)
        for (int y = 8; y < image.height() - 8; ++y) strongest = std::max(strongest, veradContrast(image.pixel(x, y), fill));
    EXPECT_GE(strongest, 4.5);
}

TEST_F(PdkScreen, NothingBeatingLeavesOnlyTheCantBeatButton)
{
    Json position = pdkScreenPosition();
    // A single two is the highest single, so only a bomb could beat it, and this hand has none.
    position["last"] = Json{{"seat", 2}, {"cards", cards("2")}};
    position["trick"] = Json::array({position["last"]});
    open(position);
    auto* pass = find<PdkActionButton>(QStringLiteral("pdk-pass"));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->text(), text(QStringLiteral("cant_beat")));
    // With no possible play the Play button is gone instead of drawn as disabled.
    EXPECT_EQ(find(QStringLiteral("pdk-play")), nullptr);
    EXPECT_EQ(view->prompt()->first, text(QStringLiteral("nothing_beats")));
    f.driver.click(pass);
    ASSERT_EQ(f.actions.size(), 1u);
    // The button sends an ordinary pass; only its label differs.
    EXPECT_EQ(f.actions[0], (Json{{"type", "pass"}}));
}

TEST_F(PdkScreen, AfterTheHandTheRowOffersResultsAndRematchOrBack)
{
    Json over = pdkScreenPosition();
    over["phase"] = "finished";
    over["turn"] = nullptr;
    over["winner"] = 1;
    // The own seat has asked for a rematch already, so the button waits for the two others and
    // cannot be pressed a second time.
    over["rematch"] = {true, false, false};
    over["revealed"] = Json::array({cards("3 4"), Json::array(), cards("9 J")});
    open(over);
    auto* again = find<PdkActionButton>(QStringLiteral("pdk-rematch"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), text(QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), 2}}));
    EXPECT_FALSE(again->drawnEnabled());
    // The others' cards show after the hand, not the own ones.
    EXPECT_EQ(count<cards::DdzPlayedCards>(), 1);
    Json forfeit = over;
    forfeit["reason"] = "forfeit";
    // After a forfeit no rematch is offered, while the result and the way back remain.
    forfeit["forfeit"] = 2;
    next(forfeit);
    EXPECT_EQ(find(QStringLiteral("pdk-rematch")), nullptr);
    EXPECT_NE(find(QStringLiteral("pdk-result")), nullptr);
    EXPECT_NE(find(QStringLiteral("pdk-back")), nullptr);
}

TEST_F(PdkScreen, WhileNotLiveTheRowOnlyReconnects)
{
    open(pdkScreenPosition());
    // Losing the connection takes the action buttons away, since nothing could be sent. They
    // return with it, without a new position.
    f.setLive(false);
    f.driver.flush();
    EXPECT_EQ(find(QStringLiteral("pdk-play")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pdk-hint")), nullptr);
    f.setLive(true);
    f.driver.flush();
    EXPECT_NE(find(QStringLiteral("pdk-play")), nullptr);
}

TEST_F(PdkScreen, TheTrustedSeatShowsTheBannerInsteadOfTheRow)
{
    Json position = pdkScreenPosition();
    position["trusted"] = {true, false, false};
    open(position);
    // The banner's button takes the place of the whole row, so neither the hint nor the offer to
    // hand over the seat is present.
    EXPECT_NE(find(QStringLiteral("pdk-untrust")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pdk-trust")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pdk-hint")), nullptr);
    f.driver.click(find<QAbstractButton>(QStringLiteral("pdk-untrust")));
    ASSERT_EQ(f.actions.size(), 1u);
    // Taking the seat back is an action sent to the game, not a change made by the view alone.
    EXPECT_EQ(f.actions[0], (Json{{"type", "untrust"}}));
}

TEST_F(PdkScreen, HThenPPlaysTheHintFromTheKeyboard)
{
    open(pdkScreenPosition());
    f.driver.press(view, Qt::Key_H);
    // H only selects the cards; nothing is sent until P.
    EXPECT_FALSE(view->state().picked().empty());
    f.driver.press(view, Qt::Key_P);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0]["type"], "play");
    // Once the play is sent the own countdown stops, although no new position has arrived.
    EXPECT_FALSE(view->state().countdownFor(0).has_value());
}

TEST_F(PdkScreen, TheUnavailableGameOffersToLeave)
{
    // This position has an error and no hand or turn at all, so the view must cope without those
    // fields.
    open(Json{{"error", "unavailable"}});
    auto* leave = find<QAbstractButton>(QStringLiteral("pdk-leave"));
    ASSERT_NE(leave, nullptr);
    f.driver.click(leave);
    EXPECT_EQ(f.leaves, 1);
}

TEST_F(PdkScreen, EnterPressesTheFocusedButtonAndTheGameRegistersItsPieces)
{
    open(pdkScreenPosition());
    auto* hint = find<PdkActionButton>(QStringLiteral("pdk-hint"));
    ASSERT_NE(hint, nullptr);
    // The key goes to the button itself and not to the view, as it would with the focus there.
    f.driver.press(hint, Qt::Key_Return);
    // Index 0 is the first hint, so one press moved the hint by a single step.
    EXPECT_EQ(view->state().hintIndex(), 0);

    // A registry of its own, apart from the fixture's, shows what the game's registration adds:
    // the online view, the waiting-room panel and the hall entry.
    GameServices games(f.driver.clock, f.driver.workers);
    paodekuai::registerPaodekuaiGame(games);
    EXPECT_NE(games.onlineViews.find(QStringLiteral("paodekuai")), nullptr);
    EXPECT_NE(games.preStartPanels.find(QStringLiteral("paodekuai")), nullptr);
    const GameHallEntry* entry = games.hallEntries.find(QStringLiteral("paodekuai"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->modeTitle);
    EXPECT_EQ(entry->modeTitle(view), text(QStringLiteral("paodekuai")));
}

class PdkSeatFillFixture : public ::testing::Test {
protected:
    // Seats are given as a JSON array with a name, null for an open seat or a "bot:" id. The panel
    // is kept in the fixture for find(), and a test that opens more than one deletes the earlier
    // panel itself.
    paodekuai::PdkSeatFill* open(Json seats, bool host)
    {
        GamePreStartInputs inputs;
        inputs.seats = std::move(seats);
        inputs.isHost = host;
        // The action handler is borrowed from a contract with an empty position, so what the panel
        // sends lands in f.actions and follows the fixture's answers, held or refused.
        inputs.onAction = f.contract(Json::object()).onAction;
        inputs.seatInfo = [](int seat) { return GameSeatInfo{QStringLiteral("User %1").arg(seat), {}}; };
        panel = new paodekuai::PdkSeatFill(inputs, &f.driver.feedback, &f.driver.clock, f.driver.home());
        panel->resize(400, 220);
        panel->show();
        f.driver.flush();
        return panel;
    }
    template <typename T = QWidget>
    T* find(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The types looked for here are Qt's own and have meta-objects, so findChildren can filter
        // by type without a cast.
        for (T* found : panel->findChildren<T*>(name))
            if (found->isVisibleTo(panel)) return found;
        return nullptr;
    }

    OnlineContractFixture f;
    paodekuai::PdkSeatFill* panel = nullptr;
};

using PdkSeatFill = PdkSeatFillFixture;

TEST_F(PdkSeatFill, TheHostAddsOnTheLowestOpenSeatAndRemovesComputers)
{
    open(Json::array({"ana", nullptr, "bot:1"}), true);
    EXPECT_NE(find(QStringLiteral("pdk-add-bot")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pdk-seat-1"))->accessibleName(), paodekuai::pdkText(panel, QStringLiteral("seat_empty")));
    EXPECT_EQ(find(QStringLiteral("pdk-seat-2"))->accessibleName(),
              paodekuai::pdkText(panel, QStringLiteral("bot_n"), {{QStringLiteral("n"), 2}}));
    // The add button stands in the column of seat 1, the lowest open seat.
    EXPECT_TRUE(find(QStringLiteral("pdk-seat-1"))->isAncestorOf(find(QStringLiteral("pdk-add-bot"))));
    // The answer is held back, which keeps the first action pending while the second button is
    // clicked.
    f.hold();
    f.driver.click(find<QAbstractButton>(QStringLiteral("pdk-add-bot")));
    EXPECT_TRUE(panel->busy());
    f.driver.click(find<QAbstractButton>(QStringLiteral("pdk-remove-bot-2")));
    f.release();
    // The click made while the panel was busy is dropped, not queued: after the release only
    // add_bot has been sent.
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "add_bot"}}));
    EXPECT_FALSE(panel->busy());
    f.driver.click(find<QAbstractButton>(QStringLiteral("pdk-remove-bot-2")));
    ASSERT_EQ(f.actions.size(), 2u);
    // Adding names no seat, but removing must say which one.
    EXPECT_EQ(f.actions[1], (Json{{"type", "remove_bot"}, {"seat", 2}}));
}

// The host's "Remove bot" and "Add a bot" read as the room's other controls do: their labels no larger and no
// bolder than the design system's buttons draw theirs.
TEST_F(PdkSeatFill, TheSeatButtonsReadNoLargerOrBolderThanTheDesignSystemsButtons)
{
    open(Json::array({"ana", nullptr, "bot:1"}), true);
    const VeradAppTheme& theme = VeradThemeScope::of(panel);
    // The reference is the larger of the two label sizes in the theme, so the check follows a
    // change of the theme.
    const int largest = std::max(int(theme.looks.filledLabelSize), int(theme.textTheme[VeradTextRole::labelLarge].size));
    for (const QString& key : {QStringLiteral("pdk-add-bot"), QStringLiteral("pdk-remove-bot-2")}) {
        SCOPED_TRACE(key.toStdString());
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr);
        // QFontInfo reports the font in real use, which may differ from the one requested.
        EXPECT_LE(QFontInfo(button->font()).pixelSize(), largest);
        EXPECT_LE(QFontInfo(button->font()).weight(), theme.looks.filledLabelWeight);
    }
}

// However narrow the waiting room, every button lies inside its seat column and the panel, its label drawn
// whole in a size that fits it (never under 9 px, on two lines below that), and the three columns stay equal.
TEST_F(PdkSeatFill, TheSeatButtonsFitTheirColumnsAtEveryWidth)
{
    for (const int width : {280, 320, 360, 400, 520}) {
        SCOPED_TRACE(width);
        open(Json::array({"ana", "bot:1", nullptr}), true);
        // The panel gets the height it asks for at this width, as wrapped labels need more of it;
        // otherwise a lack of height could be mistaken for a lack of width.
        panel->resize(width, std::max(panel->sizeHint().height(), panel->hasHeightForWidth() ? panel->heightForWidth(width) : 0));
        // The layout runs now, so the measurements below see the new width.
        panel->layout()->activate();
        f.driver.flush();
        std::vector<int> widths;
        for (int seat = 0; seat < 3; ++seat) widths.push_back(find(QStringLiteral("pdk-seat-%1").arg(seat))->width());
        // A width that does not divide by three leaves a remainder, so one pixel of difference is
        // allowed.
        EXPECT_LE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), 1);
        const std::pair<QString, int> buttons[] = {{QStringLiteral("pdk-remove-bot-1"), 1}, {QStringLiteral("pdk-add-bot"), 2}};
        for (const auto& [key, seat] : buttons) {
            SCOPED_TRACE(key.toStdString());
            auto* button = find<QAbstractButton>(key);
            ASSERT_NE(button, nullptr);
            QWidget* column = find(QStringLiteral("pdk-seat-%1").arg(seat));
            ASSERT_TRUE(column && column->isAncestorOf(button));
            // Positions are mapped into the column first, because a button's own geometry refers
            // to its direct parent.
            EXPECT_TRUE(column->rect().contains(QRect(button->mapTo(column, QPoint()), button->size())))
                << column->width() << " " << button->geometry().x() << "+" << button->width();
            EXPECT_TRUE(panel->contentsRect().contains(QRect(button->mapTo(panel, QPoint()), button->size())));
            // On one line, or on two where even 9 px is too wide for one.
            const QRect drawn = QFontMetrics(button->font()).boundingRect(QRect(0, 0, button->width() - 16, 1000), Qt::TextWordWrap, button->text());
            // Wrapping breaks between words only, so a single word too long for the button would
            // show here as a wider rectangle.
            EXPECT_LE(drawn.width(), button->width() - 16);
            EXPECT_LE(drawn.height(), button->height() - 2);
            EXPECT_LE(drawn.height(), 2 * QFontMetrics(button->font()).lineSpacing());
            EXPECT_GE(QFontInfo(button->font()).pixelSize(), 9);
        }
        // The old panel goes before the next width opens its own.
        delete panel;
        panel = nullptr;
    }
}

TEST_F(PdkSeatFill, OthersSeeNoButtonsAndAFullTableNoAddButton)
{
    // The array has two entries for three seats; the missing third is treated as open.
    open(Json::array({"ana", nullptr}), false);
    EXPECT_EQ(find(QStringLiteral("pdk-add-bot")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pdk-seat-2"))->accessibleName(), paodekuai::pdkText(panel, QStringLiteral("seat_empty")));
    delete panel;
    open(Json::array({"ana", "bot:1", "ben"}), true);
    EXPECT_EQ(find(QStringLiteral("pdk-add-bot")), nullptr);
    EXPECT_NE(find(QStringLiteral("pdk-remove-bot-1")), nullptr);
    // The same rule in the helper: with both listed seats taken, the first open one is index 2,
    // past the end of the array.
    EXPECT_EQ(paodekuai::PdkSeatFill::firstOpenSeat(Json::array({"a", "b"})), 2);
}

TEST_F(PdkSeatFill, ARefusedActionPlaysTheIllegalCue)
{
    open(Json::array({"ana", nullptr, nullptr}), true);
    // The next action is answered with a refusal.
    f.answers = {OnlineContractFixture::Answer::refuse};
    f.driver.click(find<QAbstractButton>(QStringLiteral("pdk-add-bot")));
    // A refusal must end the busy state, or the panel would ignore later clicks.
    EXPECT_FALSE(panel->busy());
    // The click sounds at once, and the illegal cue follows when the refusal arrives.
    EXPECT_EQ(f.cueNames(), (std::vector<GameCue>{GameCue::select, GameCue::illegal}));
}

} // namespace
} // namespace kavo::test
