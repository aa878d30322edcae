// Opening games from the hall: one creation at a time, the operation id kept or renewed by the outcome,
// variants created as their own game, unavailable cards, the computer road of card and board games,
// dismissed sheets and games the hall does not know.
#include "tests/games/hall/hall_fixture.h"

#include "games/hall/hall_cards.h"
#include "games/shell/game_registries.h"
#include "tests/support/fake_game_routes.h"
#include "verad/verad_overlay_host.h"

namespace kavo::test {
namespace {

// The tests may register entries of their own.
class HallOpening : public HallTest {
protected:
};

// A delayed answer holds the creation open, so the busy state, the second tap and the end of the
// creation can be checked one after another on the test's own clock.
TEST_F(HallOpening, ASecondTapWhileCreatingDoesNothingAndTheCardShowsItsBusyState)
{
    makeHall();
    // The answer waits for five seconds of the test clock, which keeps creating() true until the
    // clock is advanced below.
    routes.fault("POST", QStringLiteral("/social/games"), GameRouteFault::wait(std::chrono::seconds(5)));
    fireAndForget(hall->create(hall->games()[2]), "a creation");
    ASSERT_TRUE(pumpUntil([this] { return creations().size() == 1; }));
    EXPECT_TRUE(hall->creating());
    EXPECT_EQ(hall->creatingId(), QStringLiteral("gomoku"));
    pumpFrames();
    auto* busy = inHall<VeradGameCard>(QStringLiteral("game-gomoku"));
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->creating());
    EXPECT_EQ(inHall<QLabel>(QStringLiteral("game-detail-gomoku"))->text(), QStringLiteral("Creating a room…"));
    EXPECT_FALSE(inHall<VeradGameCard>(QStringLiteral("game-chess"))->isEnabled());
    EXPECT_FALSE(hall->header()->refreshButton()->isEnabled());
    fireAndForget(hall->create(hall->games()[0]), "a second creation");
    // A second request would leave through the event loop, so a few turns run before the count;
    // counting right after the tap could miss a late request.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(creations().size(), 1u);
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(pumpUntil([this] { return navigator->currentName() == u"game-room"; }));
    EXPECT_FALSE(hall->creating());
}

// Each row creates twice and compares the two operation ids that were sent. After a 503 the room
// may or may not exist, so the retry carries the same id; the other answers are final and the next
// creation gets a new one.
TEST_F(HallOpening, TheOperationIdIsKeptAfterAServerErrorAndRenewedAfterARefusalOrASuccess)
{
    makeHall();
    const struct {
        int status;
        bool sameNext;
    } cases[] = {{503, true}, {409, false}, {400, false}, {200, false}};
    for (const auto& c : cases) {
        // The 200 row sets no fault and takes the normal road into the room.
        if (c.status != 200) routes.fault("POST", QStringLiteral("/social/games"), GameRouteFault::refuse(c.status, QStringLiteral("No")));
        // Requests pile up over the rows, so positions count from here: the first row compares
        // sent[0] with sent[1], the second row sent[2] with sent[3].
        const std::size_t before = creations().size();
        fireAndForget(hall->create(hall->games()[0]), "a creation");
        // Both parts are needed: the request is recorded before its answer is handled, and a tap
        // made while creating() is still true would be ignored.
        ASSERT_TRUE(pumpUntil([&] { return creations().size() == before + 1 && !hall->creating(); })) << c.status;
        if (c.status == 200) {
            ASSERT_TRUE(pumpUntil([this] { return navigator->currentName() == u"game-room"; }));
            navigator->pop();
            settleHall();
        }
        settleHall();
        fireAndForget(hall->create(hall->games()[0]), "the next creation");
        ASSERT_TRUE(pumpUntil([&] { return creations().size() == before + 2 && !hall->creating(); })) << c.status;
        const std::vector<Json> sent = creations();
        EXPECT_EQ(sent[before]["operation_id"] == sent[before + 1]["operation_id"], c.sameNext) << c.status;
        // A room page left open by the second creation would cover the hall for the next row.
        if (navigator->currentName() == u"game-room") {
            navigator->pop();
        }
        settleHall();
    }
}

TEST_F(HallOpening, LeavingTheTabWhileCreatingKeepsTheOperationIdSoTheNextTapGetsTheSameRoom)
{
    makeHall();
    const std::size_t rooms = model.roomIds().size();
    routes.fault("POST", QStringLiteral("/social/games"), GameRouteFault::wait(std::chrono::seconds(5)));
    fireAndForget(hall->create(hall->games()[2]), "a creation");
    ASSERT_TRUE(pumpUntil([this] { return creations().size() == 1; }));
    hall->setSelected(false);
    // The server makes the room; its answer reaches a hall that no longer waits for it.
    clock.advance(std::chrono::seconds(5));
    // The room count alone shows that the server acted, not that the answer arrived. Waiting for
    // the replies to finish as well makes the navigation check below meaningful.
    ASSERT_TRUE(pumpUntil([&] {
        const QList<QNetworkReply*> replies = http.findChildren<QNetworkReply*>();
        return model.roomIds().size() == qsizetype(rooms) + 1 &&
               std::all_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return r->isFinished(); });
    }));
    settleHall();
    EXPECT_NE(navigator->currentName(), u"game-room");

    hall->setSelected(true);
    settleHall();
    // The tap must be on the same game as before, since it is that game's unanswered creation
    // whose id is repeated.
    fireAndForget(hall->create(hall->games()[2]), "the next tap");
    ASSERT_TRUE(pumpUntil([this] { return navigator->currentName() == u"game-room"; }));
    const std::vector<Json> sent = creations();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["operation_id"], sent[0]["operation_id"]);
    // One room more than at the start, although two requests were sent: the repeated id leads back
    // to the room that already exists.
    EXPECT_EQ(model.roomIds().size(), rooms + 1) << "the user is seated in a second room";
}

// Walks from the gomoku card through the mode sheet and the time-control sheet, picks the renju
// variant there and checks the single request that comes out.
TEST_F(HallOpening, RenjuIsCreatedAsItsOwnGameWithoutVariant)
{
    makeHall();
    hall->dispatch(hall->games()[2]);
    settleHall();
    auto* host = VeradOverlayHost::find(hall);
    ASSERT_NE(host, nullptr);
    auto* friends = host->findChild<QAbstractButton*>(QStringLiteral("game-mode-friends"));
    ASSERT_NE(friends, nullptr);
    friends->click();
    settleHall();
    auto* renju = host->findChild<QAbstractButton*>(QStringLiteral("game-variant-renju"));
    ASSERT_NE(renju, nullptr);
    renju->click();
    settleHall();
    host->findChild<QAbstractButton*>(QStringLiteral("game-create-invite"))->click();
    ASSERT_TRUE(pumpUntil([this] { return creations().size() == 1; }));
    const Json body = creations().front();
    EXPECT_EQ(body["game_id"], "renju");
    // The whole object is compared, so a leftover "variant" key would fail here. The clock and
    // colours are the sheet's untouched defaults.
    EXPECT_EQ(body["options"], (Json{{"time_control", "move60"}, {"colors", "random"}}));
    EXPECT_FALSE(hall->originOf(QStringLiteral("game-renju")));
}

TEST_F(HallOpening, AnUnavailableCardCannotBeTappedAndAnUnknownGameIsCreatedAtOnce)
{
    // The answer is changed before makeHall(), so the hall is built from these two games.
    answer["games"] = Json::array({hallGame("chess", "chess", "Chess"), hallGame("brand_new", "board", "New")});
    answer["games"][0]["available"] = false;
    makeHall();
    auto* chess = inHall<VeradGameCard>(QStringLiteral("game-chess"));
    ASSERT_NE(chess, nullptr);
    EXPECT_FALSE(chess->isEnabled());
    EXPECT_FALSE(chess->hasTap());
    inHall<VeradGameCard>(QStringLiteral("game-brand_new"))->click();
    ASSERT_TRUE(pumpUntil([this] { return creations().size() == 1; }));
    // The id differs from run to run, so it is copied from the body itself; the comparison then
    // proves that the body holds these two keys and nothing else.
    EXPECT_EQ(creations().front(), (Json{{"operation_id", creations().front()["operation_id"]}, {"game_id", "brand_new"}}));
    EXPECT_FALSE(creations().front().contains("options"));
}

TEST_F(HallOpening, DoudizhuBotsCreateTwoComputerSeatsWhileChessOpensItsComputerPage)
{
    int computerPages = 0;
    GameHallEntry chess;
    // The page is replaced by a counter. It is captured by reference, so it has to outlive the
    // hall's use of the entry, which it does as a local of the whole test.
    chess.computerPage = [&computerPages](QWidget*, const Json&) { ++computerPages; };
    (*games)->hallEntries.add(QStringLiteral("chess"), chess);
    makeHall();
    auto* host = VeradOverlayHost::of(hall);
    hall->dispatch(hall->games()[1]);
    settleHall();
    auto* bots = host->findChild<QAbstractButton*>(QStringLiteral("game-mode-bots"));
    ASSERT_NE(bots, nullptr);
    EXPECT_EQ(host->findChild<QAbstractButton*>(QStringLiteral("game-mode-computer")), nullptr);
    bots->click();
    ASSERT_TRUE(pumpUntil([this] { return creations().size() == 1; }));
    EXPECT_EQ(creations().front()["options"], (Json{{"doubling", true}, {"bots", 2}}));
    ASSERT_TRUE(pumpUntil([this] { return navigator->currentName() == u"game-room"; }));
    // Back to the hall first, because the chess sheet is opened from there.
    navigator->pop();
    settleHall();

    hall->dispatch(hall->games()[0]);
    settleHall();
    auto* computer = host->findChild<QAbstractButton*>(QStringLiteral("game-mode-computer"));
    ASSERT_NE(computer, nullptr);
    computer->click();
    settleHall();
    EXPECT_EQ(computerPages, 1);
    // Still the one doudizhu creation: the computer page of chess opens without asking the server
    // for a room.
    EXPECT_EQ(creations().size(), 1u);
}

TEST_F(HallOpening, ADismissedSheetCreatesNothing)
{
    makeHall();
    auto* host = VeradOverlayHost::of(hall);
    hall->dispatch(hall->games()[0]);
    settleHall();
    // Choosing friends only leads on to the next sheet; the request would come from the create
    // button there, which is not pressed.
    host->findChild<QAbstractButton*>(QStringLiteral("game-mode-friends"))->click();
    settleHall();
    ASSERT_NE(host->findChild<QWidget*>(QStringLiteral("game-time-control-sheet")), nullptr);
    host->back();
    settleHall();
    EXPECT_TRUE(creations().empty());
    EXPECT_FALSE(hall->creating());
    EXPECT_EQ(navigator->depth(), 1);
}

} // namespace
} // namespace kavo::test
