// The road of a game started from a conversation, end to end against the fake game server on the virtual
// clock: alice starts chess from the picker of her conversation with bob (the room created, bob invited,
// the ledger written, the card handed to the conversation, the room page opened); bob's copy of the card
// offers "Join", joins and opens the room; once the room finishes, alice's device posts one result card,
// and an older result card of the same room folds under it.
#include "base/json.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_bubble.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_picker.h"
#include "games/chat/game_chat_results.h"
#include "games/shell/game_room_observers.h"
#include "tests/games/chat/game_chat_fixture.h"
#include "tests/games/chat/stand_in_row.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QTest>

#include <deque>

#include <gtest/gtest.h>

namespace road_tests {

using namespace kavo;
using namespace kavo::test;

class RoadFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        GameChatFixture::SetUp();
        alice = &client(QStringLiteral("alice"));
        bob = &client(QStringLiteral("bob"));
        attachGames(*alice);
        attachGames(*bob);
        alice->state->contacts().contacts = {contact(QStringLiteral("bob"), QStringLiteral("Bob"))};
        bob->state->contacts().contacts = {contact(QStringLiteral("alice"), QStringLiteral("Alice"))};
        screen = std::make_unique<QWidget>();
        screen->resize(480, 800);
        screen->show();
        chat.posting.openRoom = [this](QWidget*, AppState& state, QString roomId, std::optional<QString>) -> QCoro::Task<void> {
            opened.push_back({&state == alice->state.get() ? QStringLiteral("alice") : QStringLiteral("bob"), roomId});
            cardsWhenOpened = int(sent.size());
            co_return;
        };
        registerGameChatRoomObserver(games.roomObservers);
    }
    void TearDown() override
    {
        bubbles.clear();
        rows.clear();
        screen.reset();
        GameChatFixture::TearDown();
    }

    // Alice's conversation with bob, whose cards are recorded as the outbox would queue them.
    GameChatConversation withBob()
    {
        GameChatConversation c;
        c.userId = QStringLiteral("bob");
        c.title = QStringLiteral("Bob");
        c.sendCard = [this](QString text) -> QCoro::Task<void> {
            sent.push_back({QStringLiteral("bob"), text});
            co_return;
        };
        return c;
    }

    // A card message shown in a conversation of `client`, its first load settled.
    GameChatCardBubble& show(RoomClient& client, ChatMessage message)
    {
        rows.push_back(std::make_unique<StandInRow>(std::move(message)));
        StandInRow& row = *rows.back();
        const std::optional<GameCardLink> link = gameChatCardFor(*client.state, row.message);
        EXPECT_TRUE(link);
        bubbles.push_back(std::make_unique<GameChatCardBubble>(*client.state, row, *link, screen.get()));
        GameChatCardBubble& bubble = *bubbles.back();
        bubble.resize(420, bubble.heightForWidth(420));
        bubble.show();
        EXPECT_TRUE(pumpUntil([&] { return bubble.snapshot().has_value() || bubble.showsPlain(); }));
        return bubble;
    }

    [[nodiscard]] int actions(const char* type) const
    {
        int n = 0;
        for (const FakeRequest& r : server.requests())
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/action")) && parseJson(r.body)["action"]["type"] == type) ++n;
        return n;
    }

    RoomClient* alice = nullptr;
    RoomClient* bob = nullptr;
    std::unique_ptr<QWidget> screen;
    std::deque<std::unique_ptr<StandInRow>> rows;
    std::deque<std::unique_ptr<GameChatCardBubble>> bubbles;
    std::vector<std::pair<QString, QString>> opened; // who opened which room
    int cardsWhenOpened = -1;
};
using GameChatRoad = RoadFixture;

TEST_F(GameChatRoad, ChessFromThePickerIsJoinedFromTheCardAndEndsInOneResultCard)
{
    // Alice picks chess in the picker of her conversation with bob.
    bool done = false;
    [](QCoro::Task<void> flow, bool& finished) -> QCoro::Task<void> {
        co_await std::move(flow);
        finished = true;
    }(startChatGame(screen.get(), *alice->state, withBob()), done);
    GameChatPickerSheet* picker = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        picker = VeradOverlayHost::of(screen.get())->findChild<GameChatPickerSheet*>();
        return picker && picker->loaded();
    }));
    auto* chess = picker->findChild<QAbstractButton*>(QStringLiteral("game-chat-pick-chess"));
    ASSERT_NE(chess, nullptr);
    QTest::mouseClick(chess, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done; }));

    // The room was made and bob invited; the ledger knows it; the card went before the room page opened.
    ASSERT_EQ(sent.size(), 1u);
    const std::optional<GameCardLink> invite = parseGameCard(sent[0].text);
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->kind, QStringLiteral("invite"));
    EXPECT_EQ(invite->gameId, QStringLiteral("chess"));
    const QString roomId = invite->roomId;
    ASSERT_TRUE(model.room(roomId));
    EXPECT_EQ(actions("invite"), 1);
    const std::optional<Json> entry = runSync(GameChatLedger::entry(*alice->state, roomId));
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)["c"], "bob");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(QStringLiteral("alice"), roomId));
    EXPECT_EQ(cardsWhenOpened, 1);

    // Bob's copy of the card offers "Join"; a click seats him and opens the room.
    const ChatMessage received(QStringLiteral("m-invite"), QStringLiteral("alice"), false, sent[0].text,
                               clock.now(), QStringLiteral("received"), false);
    GameChatCardBubble& bobsCard = show(*bob, received);
    ASSERT_EQ(bobsCard.status(), GameChatRoomStatus::waiting);
    auto* join = bobsCard.findChild<QAbstractButton*>(QStringLiteral("game-card-action-join"));
    ASSERT_NE(join, nullptr);
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[1], std::make_pair(QStringLiteral("bob"), roomId));
    EXPECT_TRUE(pumpUntil([&] { return bobsCard.mySeat() == 1; }));
    EXPECT_EQ((*model.room(roomId))["seats"][1], "bob");

    // They play; bob leaves the running game, which alice wins. The room page tells the games in chats
    // twice, as a page that refreshes does: one result card goes to the conversation.
    EXPECT_EQ(serverAct(QStringLiteral("bob"), roomId, Json{{"type", "ready"}}).status, 200);
    EXPECT_EQ(serverAct(QStringLiteral("alice"), roomId, Json{{"type", "start"}}).status, 200);
    EXPECT_EQ(serverAct(QStringLiteral("bob"), roomId, Json{{"type", "leave"}}).status, 200);
    const Json finished = *model.room(roomId, QStringLiteral("alice"));
    ASSERT_EQ(finished["phase"], "finished");
    games.roomObservers.notify(*alice->state, finished);
    games.roomObservers.notify(*alice->state, finished);
    ASSERT_TRUE(pumpUntil([&] { return sent.size() == 2; }));
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].conversationKey, QStringLiteral("bob"));
    const std::optional<GameCardLink> result = parseGameCard(sent[1].text);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isResult());
    EXPECT_EQ(result->roomId, roomId);

    // In alice's conversation an older result card of that room folds once the new one is shown.
    GameChatCardBubble& older = show(*alice, ChatMessage(QStringLiteral("m-older"), QStringLiteral("bob"), true,
                                                         gameCardText(QStringLiteral("Good game"), QStringLiteral("chess"),
                                                                      QStringLiteral("result"), roomId),
                                                         clock.now().plusMillis(-60'000), QStringLiteral("sent"), false));
    GameChatCardBubble& newer =
        show(*alice, ChatMessage(QStringLiteral("m-result"), QStringLiteral("bob"), true, sent[1].text, clock.now(), QStringLiteral("sent"), false));
    ASSERT_TRUE(pumpUntil([&] {
        VeradFrames::pump();
        return older.folded();
    }));
    EXPECT_FALSE(newer.folded());
    // The room alice's device keeps from the launch is read again on the card's next refresh.
    for (int step = 0; step < 4 && newer.status() != GameChatRoomStatus::finished; ++step) {
        clock.advance(std::chrono::seconds(20));
        (void)pumpUntil([&] { return newer.status() == GameChatRoomStatus::finished; }, 500);
    }
    EXPECT_EQ(newer.status(), GameChatRoomStatus::finished);
}

} // namespace road_tests
