// A game started from a conversation and played twice in its room, against the development server as a
// program: ana picks draughts from the attachment panel of her conversation with ben, and his copy of the
// invitation card seats him and opens the room; he resigns, both ask for a rematch and the room plays its
// second game, which ana resigns. Each game's result card reaches both conversations once, each with its own
// outcome, and back in the conversation each card shows the game it stands for.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_bubble.h"
#include "games/draughts/draughts_online_view.h"

namespace kavo::test {
namespace {

using DevServerRootsChatRematch = DevServerRootsRoad;

// The conversation with the peer as the person's store holds it, oldest first: its pages may be covered by
// the room's.
std::vector<QString> texts(const Person& person, const Person& peer)
{
    std::vector<QString> all;
    const store::MessageWindow window = runSync(person.root->features()->kernel().store.messages().loadMessages(peer.id, {}));
    for (const auto& message : *window) all.push_back(message->body());
    return all;
}

std::string printedTexts(const Person& person, const Person& peer)
{
    std::string all = person.name.toStdString() + ":\n";
    for (const QString& text : texts(person, peer)) all += text.toStdString() + "\n";
    return all;
}

// The result cards of the conversation, in its order.
std::vector<GameCardLink> resultCards(const Person& person, const Person& peer)
{
    std::vector<GameCardLink> cards;
    for (const QString& text : texts(person, peer))
        if (const std::optional<GameCardLink> card = parseGameCard(text); card && card->isResult()) cards.push_back(*card);
    return cards;
}

TEST_F(DevServerRootsChatRematch, ADraughtsRoomFromTheChatPlaysTwiceAndEachGamePostsItsOwnResult)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ConversationPage* anaChat = openConversation(ana, ben);
    ASSERT_NE(anaChat, nullptr);
    ASSERT_TRUE(later([&] { return anaChat->composer()->attachButton()->isEnabled(); }));
    QTest::mouseClick(anaChat->composer()->attachButton(), Qt::LeftButton);
    ASSERT_TRUE(later([&] { return ana.shown(QStringLiteral("chat-games")) != nullptr; }, 5)) << printed.toStdString();
    QTest::mouseClick(ana.shown(QStringLiteral("chat-games")), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-chat-pick-draughts_10")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);

    // Ben's copy of the invitation card joins him and opens the room; he gets ready and ana starts.
    ASSERT_TRUE(later([&] { return ben.shown<VeradConversationRow>(QStringLiteral("conversation-row-") + ana.id) != nullptr; }));
    ConversationPage* benChat = openConversation(ben, ana);
    ASSERT_NE(benChat, nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-card-action-join")));
    CommunityGameRoomPage* guest = roomOf(ben);
    ASSERT_NE(guest, nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-ready")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-start")));
    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<draughts::DraughtsOnlineView*>(); };
    const auto playing = [&] {
        return later([&] {
            return viewOf(host) && viewOf(guest) && roomJson(host)["phase"] == "playing" && roomJson(guest)["phase"] == "playing";
        }, 20);
    };
    ASSERT_TRUE(playing()) << printed.toStdString();
    const auto resigns = [&](const Person& person) {
        ASSERT_NO_FATAL_FAILURE(tap(person, QStringLiteral("draughts-resign")));
        ASSERT_NO_FATAL_FAILURE(tap(person, QStringLiteral("game-confirm-ok")));
        ASSERT_TRUE(later([&] { return roomJson(host)["phase"] == "finished" && roomJson(guest)["phase"] == "finished"; }, 20))
            << printed.toStdString();
    };

    // The first game: ben resigns, and its result reaches both conversations.
    ASSERT_NO_FATAL_FAILURE(resigns(ben));
    ASSERT_TRUE(later([&] { return resultCards(ana, ben).size() == 1 && resultCards(ben, ana).size() == 1; }))
        << printedTexts(ana, ben) << printedTexts(ben, ana) << printed.toStdString();

    // Both ask for another game in the room: its second.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("draughts-rematch")));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("draughts-rematch-accept")));
    ASSERT_TRUE(playing()) << printed.toStdString();
    EXPECT_EQ(roomJson(host)["game_number"], 2);

    // The second game: ana resigns, and its own result follows the first into both conversations.
    ASSERT_NO_FATAL_FAILURE(resigns(ana));
    ASSERT_TRUE(later([&] { return resultCards(ana, ben).size() == 2 && resultCards(ben, ana).size() == 2; }))
        << printedTexts(ana, ben) << printedTexts(ben, ana) << printed.toStdString();
    for (const auto& [person, peer] : {std::pair{&ana, &ben}, {&ben, &ana}}) {
        const std::vector<GameCardLink> cards = resultCards(*person, *peer);
        EXPECT_EQ(cards[0].gameNumber, 1);
        EXPECT_EQ(cards[1].gameNumber, 2);
        EXPECT_TRUE(cards[0].caption.contains(QStringLiteral("ana won · by resignation"), Qt::CaseInsensitive)) << cards[0].caption.toStdString();
        EXPECT_TRUE(cards[1].caption.contains(QStringLiteral("ben won · by resignation"), Qt::CaseInsensitive)) << cards[1].caption.toStdString();
    }
    // No third card comes.
    ASSERT_FALSE(later([&] { return resultCards(ana, ben).size() > 2 || resultCards(ben, ana).size() > 2; }, 5));

    // Back in his conversation, ben's two result cards show their own games' winners, neither folded.
    ben.root->navigator()->pop();
    ASSERT_TRUE(later([&] {
        int shown = 0;
        for (GameChatCardBubble* card : ben.allShown<GameChatCardBubble>()) {
            if (!card->link().isResult() || card->status() != GameChatRoomStatus::finished || card->folded()) continue;
            const Json& room = *card->snapshot()->room;
            const Json* position = jsonMember(room, "position");
            const Json* winner = position != nullptr ? jsonMember(*position, "winner") : nullptr;
            const Json* seats = jsonMember(room, "seats");
            if (winner == nullptr || !winner->is_number_unsigned() || seats == nullptr || winner->get<std::size_t>() >= seats->size())
                continue;
            if ((*seats)[winner->get<std::size_t>()] == (card->link().gameNumber == 1 ? ana.id : ben.id).toStdString()) ++shown;
        }
        return shown == 2;
    })) << printed.toStdString();
}

} // namespace
} // namespace kavo::test
