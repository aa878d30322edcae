// Riichi from the hall on the fake game server with the riichi referee: the mode sheet's title, the
// computer road to a waiting room of three computer seats, the friends' road through the length sheet, a
// dismissed length sheet, and the road from the hall's card through the first hand played by keyboard and its
// result sheet to the second hand.
#include "tests/games/hall/hall_fixture.h"
#include "tests/games/riichi/riichi_key_player.h"

#include "games/hall/hall_cards.h"
#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_registration.h"
#include "games/riichi/riichi_seat_fill.h"
#include "games/shell/game_registries.h"
#include "games/shell/rules_sheet_frame.h"
#include "server/game_referees.h"
#include "verad/verad_overlay_host.h"

#include <QLabel>

namespace kavo::test {
namespace {

class RiichiHallFixture : public HallTest {
protected:
    void SetUp() override
    {
        HallTest::SetUp();
        gameserver::setEveryReferee(model);
        // The catalogue's own name differs from riichi's title, so the mode sheet shows whose it reads.
        Json riichi = hallGame("mahjong_riichi", "mahjong", "Mahjong");
        riichi["seats"] = 4;
        riichi["min_seats"] = 4;
        answer["games"].push_back(riichi);
        riichi::registerRiichiGame(**games);
        window.resize(420, 820);
        navigator->setGeometry(window.rect());
    }
    const Json& riichiGame() const { return hall->games().back(); }
    VeradOverlayHost* overlays() const { return VeradOverlayHost::of(hall); }
    template <typename T = QWidget>
    T* overlay(const QString& key) const
    {
        return overlays()->findChild<T*>(key);
    }
    // The mode sheet of the riichi card, opened by tapping it.
    void tapRiichiCard()
    {
        auto* card = inHall<VeradGameCard>(QStringLiteral("game-mahjong_riichi"));
        ASSERT_NE(card, nullptr);
        card->click();
        settleHall();
        ASSERT_NE(overlay(QStringLiteral("game-mode-sheet")), nullptr);
    }
    [[nodiscard]] riichi::RiichiSeatFill* seatFill() const { return page ? page->findChild<riichi::RiichiSeatFill*>() : nullptr; }
    [[nodiscard]] riichi::RiichiOnlineView* table() const { return page ? page->findChild<riichi::RiichiOnlineView*>() : nullptr; }
    // The room page the hall pushed.
    bool roomPageOpened()
    {
        if (!pumpUntil([this] { return navigator->currentName() == u"game-room"; })) return false;
        page = qobject_cast<CommunityGameRoomPage*>(navigator->currentPage());
        // The push runs on the virtual clock; the page shows its room once it stands.
        for (int i = 0; i < 4; ++i) {
            clock.advance(std::chrono::milliseconds(250));
            settle();
        }
        return page != nullptr;
    }
};

using RiichiHall = RiichiHallFixture;

TEST_F(RiichiHall, TheEntryNamesTheSheetsAndHoldsTheRoomOfThreeComputers)
{
    const GameHallEntry* entry = (*games)->hallEntries.find(QStringLiteral("mahjong_riichi"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->modeTitle && entry->variantTitle);
    EXPECT_EQ(entry->modeTitle(nullptr), QStringLiteral("Riichi Mahjong"));
    EXPECT_EQ(entry->variantTitle(nullptr), QStringLiteral("Match length"));
    ASSERT_EQ(entry->variants.size(), 2u);
    EXPECT_EQ(entry->variants[0].value, QStringLiteral("east"));
    EXPECT_EQ(entry->variants[0].label, QStringLiteral("East-only"));
    EXPECT_EQ(entry->variants[1].value, QStringLiteral("half"));
    EXPECT_EQ(entry->variants[1].label, QStringLiteral("Half game"));
    EXPECT_EQ(entry->botOptions, std::optional<Json>(Json{{"length", "east"}, {"bots", 3}}));
    // The rules sheet and the waiting room's panel are found under the game's id too.
    EXPECT_NE((*games)->rulesSheets.find(QStringLiteral("mahjong_riichi")), nullptr);
    EXPECT_NE((*games)->preStartPanels.find(QStringLiteral("mahjong_riichi")), nullptr);
    EXPECT_NE((*games)->onlineViews.find(QStringLiteral("mahjong_riichi")), nullptr);
}

TEST_F(RiichiHall, TheComputerRoadCreatesAnEastRoomWithThreeComputerSeats)
{
    makeHall();
    tapRiichiCard();
    auto* title = overlay<QLabel>(QStringLiteral("game-mode-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Riichi Mahjong"));
    auto* bots = overlay<QAbstractButton>(QStringLiteral("game-mode-bots"));
    ASSERT_NE(bots, nullptr);
    bots->click();
    ASSERT_TRUE(pumpUntil([this] { return creations().size() == 1; }));
    EXPECT_EQ(creations().front()["game_id"], "mahjong_riichi");
    EXPECT_EQ(creations().front()["options"], (Json{{"length", "east"}, {"bots", 3}}));
    ASSERT_TRUE(roomPageOpened());
    ASSERT_TRUE(pumpUntil([this] { return seatFill() != nullptr; }));
    for (int seat = 1; seat < 4; ++seat) EXPECT_NE(seatFill()->findChild<QWidget*>(QStringLiteral("riichi-remove-bot-%1").arg(seat)), nullptr) << seat;
    EXPECT_EQ(seatFill()->findChild<QWidget*>(QStringLiteral("riichi-add-bot")), nullptr);
    EXPECT_EQ(seatFill()->findChild<QWidget*>(QStringLiteral("riichi-length-chip"))->accessibleName(), QStringLiteral("East-only"));
}

TEST_F(RiichiHall, TheFriendsRoadAsksTheLengthAndCreatesARoomWithoutComputers)
{
    makeHall();
    tapRiichiCard();
    overlay<QAbstractButton>(QStringLiteral("game-mode-friends"))->click();
    settleHall();
    ASSERT_NE(overlay(QStringLiteral("game-time-control-sheet")), nullptr);
    // The sheet's heading and the lengths read as riichi names them, East first and chosen; no clock.
    auto* east = overlay<QAbstractButton>(QStringLiteral("game-variant-east"));
    auto* half = overlay<QAbstractButton>(QStringLiteral("game-variant-half"));
    ASSERT_TRUE(east && half);
    EXPECT_EQ(east->accessibleName(), QStringLiteral("East-only"));
    EXPECT_EQ(half->accessibleName(), QStringLiteral("Half game"));
    bool heading = false;
    for (QWidget* child : overlay(QStringLiteral("game-time-control-sheet"))->findChildren<QWidget*>())
        if (auto* label = qobject_cast<QLabel*>(child); label && label->text() == u"Match length") heading = true;
    EXPECT_TRUE(heading);
    EXPECT_EQ(overlays()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^game-clock-"))).size(), 0);
    half->click();
    settleHall();
    overlay<QAbstractButton>(QStringLiteral("game-create-invite"))->click();
    ASSERT_TRUE(pumpUntil([this] { return creations().size() == 1; }));
    EXPECT_EQ(creations().front()["options"], (Json{{"length", "half"}, {"bots", 0}}));
    ASSERT_TRUE(roomPageOpened());
    ASSERT_TRUE(pumpUntil([this] { return seatFill() != nullptr; }));
    EXPECT_EQ(seatFill()->findChild<QWidget*>(QStringLiteral("riichi-length-chip"))->accessibleName(), QStringLiteral("Half game"));
    EXPECT_NE(seatFill()->findChild<QWidget*>(QStringLiteral("riichi-add-bot")), nullptr);
}

TEST_F(RiichiHall, TheModeSheetsRulesOpenTheIllustratedSheet)
{
    makeHall();
    tapRiichiCard();
    overlay<QAbstractButton>(QStringLiteral("game-mode-rules"))->click();
    settleHall();
    clock.advance(std::chrono::milliseconds(400));
    settleHall();
    const QList<RulesSheetFrame*> open = overlays()->window()->findChildren<RulesSheetFrame*>();
    ASSERT_FALSE(open.isEmpty());
    RulesSheetFrame* sheet = open.back();
    EXPECT_EQ(sheet->pageCount(), 8);
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("riichi-rules-flow")), nullptr);
    EXPECT_TRUE(creations().empty());
}

TEST_F(RiichiHall, ADismissedLengthSheetCreatesNothing)
{
    makeHall();
    tapRiichiCard();
    overlay<QAbstractButton>(QStringLiteral("game-mode-friends"))->click();
    settleHall();
    ASSERT_NE(overlay(QStringLiteral("game-time-control-sheet")), nullptr);
    overlays()->back();
    settleHall();
    clock.advance(std::chrono::seconds(2));
    settleHall();
    EXPECT_TRUE(creations().empty());
    EXPECT_FALSE(hall->creating());
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(RiichiHall, PlaysWithComputersFromTheHall)
{
    makeHall();
    tapRiichiCard();
    overlay<QAbstractButton>(QStringLiteral("game-mode-bots"))->click();
    ASSERT_TRUE(roomPageOpened());
    ASSERT_TRUE(pumpUntil([this] { return seatFill() != nullptr; }));
    EXPECT_EQ(riichi::RiichiSeatFill::takenSeats(page->session().room()->value("seats", Json())), 4);
    for (int seat = 1; seat < 4; ++seat) EXPECT_NE(seatFill()->findChild<QWidget*>(QStringLiteral("riichi-remove-bot-%1").arg(seat)), nullptr) << seat;
    auto* start = page->findChild<QAbstractButton*>(QStringLiteral("game-start"));
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_TRUE(pumpUntil([this] { return table() != nullptr; }));
    // The first hand, played from the keyboard: the drawn tile goes (riichi and wins taken when offered),
    // every call is let go, and the computers move on the server's clock.
    RiichiKeyPlayer player;
    const auto shown = [this] { return table()->state().view(); };
    // Turns the virtual clock by steps of `stepMs` until the condition holds, at most `steps` times.
    const auto until = [this](const std::function<bool()>& condition, int stepMs, int steps) {
        for (int step = 0; step < steps; ++step) {
            if (condition()) return true;
            clock.advance(std::chrono::milliseconds(stepMs));
            settle();
        }
        return condition();
    };
    const riichi::RiichiRound first = shown().round;
    // A second of the clock a step, and an animation frame every 64 ms of it: the computers' pauses, every
    // timer and every animation's end still fall at their times, and the table (slow to paint unoptimised)
    // ticks and paints a fraction as often.
    driver.reset();
    driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(64));
    ASSERT_TRUE(until(
        [&] {
            if (shown().betweenHands() || shown().finished()) return true;
            player.answer(table(), false);
            return false;
        },
        1000, 1000));
    EXPECT_GT(player.discards, 0);
    const Json position = page->session().room()->value("position", Json());
    // The hand's end as the server wrote it: a win or a draw, with the hand's result.
    EXPECT_EQ(position.value("stage", ""), "result");
    EXPECT_TRUE(position.value("result", Json()).is_object()) << dumpJsonText(position).toStdString().substr(0, 400);
    // The result sheet opens over the table, and its "Next hand" deals the second hand.
    ASSERT_TRUE(until([&] { return RiichiKeyPlayer::sheetNext(table()) != nullptr; }, 100, 100));
    player.answer(table(), false);
    EXPECT_EQ(player.nexts, 1);
    ASSERT_TRUE(until([&] { return shown().playing() && shown().round.index != first.index; }, 100, 100));
    EXPECT_EQ(page->session().room()->value("position", Json()).value("stage", ""), "play");
}

} // namespace
} // namespace kavo::test
