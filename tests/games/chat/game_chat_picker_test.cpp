// The game picker: offers in candidate order, quick options and lines, the tiles' names and last lines
// whole, the sheet's one launch at a time with its operation ids, and startChatGame's hand-over of the card,
// against the fake game server.
#include "base/json.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_parts.h"
#include "games/chat/game_chat_launch.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_picker.h"
#include "games/shell/game_scroll_fade.h"
#include "tests/games/chat/game_chat_fixture.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QPointer>

#include <gtest/gtest.h>

namespace picker_tests {

using namespace kavo;
using namespace kavo::test;
using namespace std::chrono_literals;

// Fixture for the picker tests: a real top-level widget carries the overlay with the sheet, and
// what the picker hands out is recorded, cards in sent and opened rooms in opened.
class PickerFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        GameChatFixture::SetUp();
        alice = &client(QStringLiteral("alice"));
        model.addUser(QStringLiteral("tok-bob"), QStringLiteral("bob"), QStringLiteral("bob"));
        screen = std::make_unique<QWidget>();
        screen->resize(480, 800);
        screen->show();
        // Opening a room is replaced by a recorder, so a test can compare the room that was opened
        // with the one named in the card. The body has nothing to wait for, so the id is in the
        // list as soon as the call returns.
        chat.posting.openRoom = [this](QWidget*, AppState&, QString roomId, std::optional<QString>) -> QCoro::Task<void> {
            opened << roomId;
            co_return;
        };
    }
    void TearDown() override
    {
        // The screen goes before the base fixture's teardown: sheets shown on it were built on
        // alice's state and have to be gone before that state is taken down.
        screen.reset();
        GameChatFixture::TearDown();
    }
    GameChatConversation direct()
    {
        GameChatConversation c;
        c.userId = QStringLiteral("bob");
        c.title = QStringLiteral("Bob");
        // Cards are filed under bob whatever the conversation becomes afterwards; the tests that
        // turn this value into a group change only its ids.
        c.sendCard = [this](QString text) -> QCoro::Task<void> {
            sent.push_back({QStringLiteral("bob"), text});
            co_return;
        };
        return c;
    }
    static QStringList ids(const std::vector<GameChatOffer>& offers)
    {
        QStringList out;
        for (const GameChatOffer& o : offers) out << o.id();
        return out;
    }
    // An open sheet whose catalogue has loaded.
    GameChatPickerSheet& sheet(std::shared_ptr<GameChatPickerResult> result = std::make_shared<GameChatPickerResult>())
    {
        // The returned reference is good only while the sheet is up, because a dismissed sheet
        // deletes itself on a later turn. The open task is not awaited, so the test can act while
        // the sheet shows.
        auto* made = new GameChatPickerSheet(*alice->state, direct(), std::move(result));
        fireAndForget(VeradOverlayHost::of(screen.get())->open(made), "picker");
        // A fatal ASSERT needs a function returning void, so this helper can only EXPECT. After a
        // failed wait it still returns the sheet, which is why callers check offers() before using
        // it where that matters.
        EXPECT_TRUE(pumpUntil([&] { return made->loaded(); }));
        return *made;
    }
    // Bodies of the room creations in the order the server received them, refused and cut ones
    // included, so index i is the i-th attempt. The exact path keeps out requests to a room's own
    // action path.
    [[nodiscard]] std::vector<Json> creations() const
    {
        std::vector<Json> out;
        for (const FakeRequest& r : server.requests())
            if (r.method == "POST" && r.path == QLatin1String("/social/games")) out.push_back(parseJson(r.body));
        return out;
    }

    RoomClient* alice = nullptr;
    std::unique_ptr<QWidget> screen;
    QStringList opened;
};
using GameChatPicker = PickerFixture;

TEST_F(GameChatPicker, OffersFollowTheCandidateOrder)
{
    std::vector<Json> games;
    // Inserting at the front reverses the catalogue, so the expected order can only come from the
    // candidate list and not from the order the server happens to use.
    for (const Json& game : gameserver::GameRoomsModel::catalogue()) games.insert(games.begin(), game);
    EXPECT_EQ(ids(gameChatOffers(games, direct())),
              (QStringList{"gomoku", "xiangqi", "chess", "go_9", "reversi", "connect_four", "draughts_10", "ludo", "chinese_checkers",
                           "doudizhu", "paodekuai", "jigsaw", "match3", "tacit_quiz"}));
    // A conversation becomes a group by dropping userId and setting groupId. Of the fourteen
    // direct offers three remain, and in another order: tacit_quiz is last for a person and first
    // for a group.
    GameChatConversation group = direct();
    group.userId.reset();
    group.groupId = QStringLiteral("g1");
    EXPECT_EQ(ids(gameChatOffers(games, group)), (QStringList{"tacit_quiz", "jigsaw", "match3"}));
    // An unavailable candidate is skipped and the next keeps its place.
    for (Json& game : games)
        if (game["id"] == "jigsaw") game["available"] = false;
    EXPECT_EQ(ids(gameChatOffers(games, group)), (QStringList{"tacit_quiz", "match3"}));
    // With jigsaw unavailable, index 1 is match3. In a group it is a challenge for 6 players, and
    // its options carry the group id under chat, so the created room is tied to the conversation.
    const std::vector<GameChatOffer> offers = gameChatOffers(games, group);
    EXPECT_EQ(offers[1].kind, QStringLiteral("challenge"));
    EXPECT_EQ(offers[1].options["players"], 6);
    EXPECT_EQ(offers[1].options["chat"]["group_id"], "g1");
}

TEST_F(GameChatPicker, QuickOptionsLinesAndCaptions)
{
    AppState& state = *alice->state;
    // The texts under test need just an id, a family and the options, so the rest of a catalogue
    // entry is left out.
    const auto offer = [](const char* id, const char* family, Json options) { return GameChatOffer{Json{{"id", id}, {"family", family}}, options, "invite"}; };
    const struct {
        GameChatOffer offer;
        const char* meta;
        const char* caption;
    } cases[] = {
        {offer("chess", "chess", Json{{"time_control", "move60"}}), "60 s per move", "Let’s play a game of Chess!"},
        {offer("ludo", "ludo", Json::object()), "4 seats · 2 bots", "Come play Flying Chess with me!"},
        {offer("chinese_checkers", "board", Json{{"players", 3}}), "3 players", "Let’s play a game of Chinese Checkers!"},
        {offer("doudizhu", "cards", Json::object()), "A bot takes the 3rd seat", "Come play Dou Dizhu with me!"},
        {offer("match3", "match3", Json::object()), "24-hour score duel", "Beat my score in Match 3!"},
        {offer("gomoku", "board", Json::object()), "", "Let’s play a game of Gomoku!"},
    };
    // The meta line comes from the options where they say something, so move60 reads as 60 s per
    // move. Ludo and doudizhu have a line even with empty options, while gomoku without a time
    // control has an empty one.
    for (const auto& c : cases) {
        EXPECT_EQ(gameChatOfferMeta(state, c.offer), QString::fromUtf8(c.meta)) << c.offer.id().toStdString();
        EXPECT_EQ(gameChatInviteCaption(state, c.offer, false), QString::fromUtf8(c.caption)) << c.offer.id().toStdString();
    }
    // The whole object is compared, so an added or dropped option fails here as well as a changed
    // value.
    EXPECT_EQ(gameChatQuickOptions(QStringLiteral("go_9"), Json(), Json(), false),
              (Json{{"time_control", "move60"}, {"colors", "random"}, {"scoring", "agree"}}));
    EXPECT_FALSE(gameChatQuickOptions(QStringLiteral("guandan"), Json(), Json(), false));
    const struct {
        int width;
        int columns;
    } widths[] = {{300, 3}, {379, 3}, {380, 4}, {519, 4}, {520, 5}};
    // The widths sit on both sides of each step: 379 still gives three columns and 380 four, 519
    // still four and 520 five.
    for (const auto& w : widths) EXPECT_EQ(GameChatPickerSheet::columnsFor(w.width), w.columns) << w.width;
}

// Every tile's name shows whole on its one line ("Chinese Checkers" drawn smaller rather than cut), and a
// sheet with room for all its tiles shows their last lines without scrolling.
TEST_F(GameChatPicker, EveryTileShowsItsNameWholeAndTheSheetItsTilesLastLines)
{
    screen->resize(440, 760); // three tiles a row
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "direct");
        GameChatConversation conversation = direct();
        if (group) {
            conversation.userId.reset();
            conversation.groupId = QStringLiteral("g1");
        }
        // The sheet is built here because the sheet() helper opens the direct conversation only.
        auto* made = new GameChatPickerSheet(*alice->state, conversation, std::make_shared<GameChatPickerResult>());
        fireAndForget(VeradOverlayHost::of(screen.get())->open(made), "picker");
        ASSERT_TRUE(pumpUntil([&] { return made->loaded(); }));
        // Moving the clock and running the event loop lets the opening and the layout settle; the
        // widths and the scroll range read below mean nothing before that.
        clock.advance(1s);
        QCoreApplication::processEvents();
        int names = 0;
        for (QAbstractButton* tile : made->findChildren<QAbstractButton*>()) {
            // The search returns every button of the sheet, so the name prefix picks out the
            // tiles.
            if (!tile->objectName().startsWith(QLatin1String("game-chat-pick-"))) continue;
            auto* name = tile->findChild<GameChatText*>(QStringLiteral("game-chat-pick-name"));
            ASSERT_NE(name, nullptr) << tile->objectName().toStdString();
            // The check uses the width the layout really gave the label, so a name that would fit
            // only in a wider tile fails.
            EXPECT_FALSE(name->isCutAt(name->width())) << name->text().toStdString() << " at " << name->width();
            ++names;
        }
        // Without this the loop would pass on a sheet with no tiles. A group has three offers, so
        // more than two holds for both rounds.
        EXPECT_GT(names, 2);
        auto* scroll = made->findChild<QAbstractScrollArea*>(QStringLiteral("game-chat-picker-scroll"));
        ASSERT_NE(scroll, nullptr);
        // A maximum of 0 means there is nothing to scroll. Only the group is held to it: its three
        // tiles fill one row, while fourteen direct offers need five rows at three a row.
        if (group) EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        // The sheet is closed and given time to go before the next round opens another on the same
        // host.
        made->dismiss();
        clock.advance(1s);
        QCoreApplication::processEvents();
    }
}

// A sheet too low for all its tiles fades its last row while more lies below, instead of cutting the tiles
// at a hard edge; scrolled to the end, the fade is gone.
TEST_F(GameChatPicker, ASheetTooLowForItsTilesFadesItsLastRow)
{
    screen->resize(440, 760);
    GameChatPickerSheet& made = sheet();
    clock.advance(1s);
    QCoreApplication::processEvents();
    auto* scroll = made.findChild<QAbstractScrollArea*>(QStringLiteral("game-chat-picker-scroll"));
    ASSERT_NE(scroll, nullptr);
    // The rest of the test is meaningful only when the tiles overflow, so a size at which they all
    // fit stops it here.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The cast gives null for a missing widget as well as for one of another class, so one
    // assertion covers both.
    const auto* fade = dynamic_cast<const GameScrollFade*>(scroll->findChild<QWidget*>(QStringLiteral("scroll-fade")));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isVisible());
    EXPECT_EQ(fade->geometry().bottom(), scroll->viewport()->geometry().bottom());
    // Setting the value signals the change at once, so the fade has to react without an event loop
    // turn in between.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_FALSE(fade->isVisible());
}

// Three attempts run in a fixed order, chess with a lost answer, gomoku refused, chess again but
// slow, and the indexes and the count at the end rely on it.
TEST_F(GameChatPicker, OneLaunchAtATimeAndItsOperationId)
{
    GameChatPickerSheet& picker = sheet();
    ASSERT_TRUE(picker.offers());
    ASSERT_TRUE(picker.findChild<QAbstractButton*>(QStringLiteral("game-chat-pick-chess")));
    // The positions follow the direct candidate order: gomoku is 0, xiangqi 1 and chess 2.
    const GameChatOffer chess = picker.offers()->at(2);
    const GameChatOffer gomoku = picker.offers()->at(0);

    // A lost answer keeps the id; the repeat sends it again.
    routes.fault("POST", QStringLiteral("/social/games"), GameRouteFault::after(GameRouteFault::Kind::applyThenCut));
    // The server creates the room and the connection is cut before the answer arrives, so the
    // client cannot tell whether the room exists. Keeping the id lets the repeat be recognised as
    // the same operation.
    runSync(picker.launch(chess));
    ASSERT_TRUE(picker.launchError());
    ASSERT_TRUE(picker.operationId(QStringLiteral("chess")));
    EXPECT_TRUE(picker.findChild<QWidget*>(QStringLiteral("game-chat-error")));

    // A refusal below 500 drops it.
    routes.fault("POST", QStringLiteral("/social/games"), GameRouteFault::refuse(403, QStringLiteral("Too many open games")));
    runSync(picker.launch(gomoku));
    // The user sees the picker's own sentence and not the server's text. A refusal is a definite
    // answer, so the id has no further use.
    EXPECT_EQ(*picker.launchError(), QStringLiteral("You have too many open games. Finish some first."));
    EXPECT_FALSE(picker.operationId(QStringLiteral("gomoku")));

    // While one launch runs, a second tap does nothing and back is refused.
    routes.fault("POST", QStringLiteral("/social/games"), GameRouteFault::wait(2s));
    fireAndForget(picker.launch(chess), "launch");
    // The launch runs up to its first wait inside the call, so the flag is already set before any
    // event is handled.
    ASSERT_TRUE(picker.launching());
    // The third creation has reached the server and is held there until the clock moves, which
    // keeps the launch open for the tap and the back below.
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", QStringLiteral("/social/games")) == 3; }));
    picker.pick(gomoku);
    picker.back();
    EXPECT_FALSE(picker.isDismissed());
    EXPECT_TRUE(picker.findChild<QWidget*>(QStringLiteral("game-chat-stage")));
    clock.advance(2s);
    // A dismissed sheet deletes itself on a later turn: the wait must not read it once it went.
    const QPointer<GameChatPickerSheet> shown(&picker);
    ASSERT_TRUE(pumpUntil([&] { return !shown || shown->isDismissed(); }));
    const std::vector<Json> sentIds = creations();
    // A second tap that got through would show up as a fourth creation.
    ASSERT_EQ(sentIds.size(), 3u);
    // Indexes 0 and 2 are the two chess attempts; index 1 is the refused gomoku between them.
    EXPECT_EQ(sentIds[0]["operation_id"], sentIds[2]["operation_id"]);
    EXPECT_EQ(sentIds[2]["game_id"], "chess");
}

TEST_F(GameChatPicker, StartChatGameSendsTheCardAndOpensTheRoom)
{
    auto flow = startChatGame(screen.get(), *alice->state, direct());
    auto done = std::make_shared<bool>(false);
    // The task and the flag are passed as parameters because a coroutine keeps its parameters in
    // its own frame, while captures would die with this temporary lambda at the end of the
    // statement. The shared flag also outlives a test that stops early.
    [](QCoro::Task<void> t, std::shared_ptr<bool> d) -> QCoro::Task<void> {
        co_await std::move(t);
        *d = true;
    }(std::move(flow), done);
    GameChatPickerSheet* picker = nullptr;
    // The flow makes its own sheet, so it is looked up by type under the screen's overlay host,
    // and the tile exists only once the catalogue has loaded.
    ASSERT_TRUE(pumpUntil([&] {
        picker = VeradOverlayHost::of(screen.get())->findChild<GameChatPickerSheet*>();
        return picker && picker->loaded();
    }));
    auto* tile = picker->findChild<QAbstractButton*>(QStringLiteral("game-chat-pick-xiangqi"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Chinese Chess, 60 s per move"));
    tile->click();
    // The flag is set after the whole flow has ended, so the card, the opened room and the ledger
    // entry can be checked without further waiting.
    ASSERT_TRUE(pumpUntil([&] { return *done; }));
    ASSERT_EQ(sent.size(), 1u);
    const std::optional<GameCardLink> card = parseGameCard(sent[0].text);
    ASSERT_TRUE(card);
    // Comparing the full list also proves that the room was opened exactly once.
    EXPECT_EQ(opened, QStringList{card->roomId});
    EXPECT_TRUE(runSync(GameChatLedger::entry(*alice->state, card->roomId)));
}

TEST_F(GameChatPicker, ClosingDuringTheCardStepAbandonsTheRoom)
{
    auto* picker = &sheet();
    const GameChatOffer chess = picker->offers()->at(2);
    // The ledger write is the card step: the sheet goes while the invite is still on its way.
    routes.fault("POST", QStringLiteral("/social/games/room-1/action"), GameRouteFault::wait(1s));
    // The creation itself is not delayed, so the room already exists when the launch stops at the
    // held action.
    auto launching = picker->launch(chess);
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<void> t, std::shared_ptr<bool> d) -> QCoro::Task<void> {
        co_await std::move(t);
        *d = true;
    }(std::move(launching), done);
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", QStringLiteral("/social/games/room-1/action")) == 1; }));
    // Deleting the sheet outright is harsher than dismissing it: the launch resumes with its
    // widget gone and must still reach its end.
    delete picker;
    clock.advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return *done; }));
    // The leave is a separate request that may come after the launch has finished, so it gets its
    // own wait.
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(server.requests().begin(), server.requests().end(), [](const FakeRequest& r) {
            return r.path.endsWith(QLatin1String("/action")) && parseJson(r.body)["action"]["type"] == "leave";
        });
    }));
    // No entry may stay behind, since the ledger is what later lets a result card be posted for a
    // room.
    EXPECT_FALSE(runSync(GameChatLedger::entry(*alice->state, QStringLiteral("room-1"))));
}

} // namespace picker_tests
