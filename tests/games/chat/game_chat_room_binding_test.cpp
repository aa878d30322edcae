// A room made from a conversation carries that conversation's binding in the form the cards read: the game
// server turns the creator's chat object ({"type": "direct", "user_id": the other user}) into the two users
// of the conversation, so its card shows as a card in that chat on both sides and as text anywhere else.
#include "games/chat/game_chat_card_state.h"
#include "server/game_rooms_model.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using gameserver::GameRoomsModel;
using gameserver::GameRoomsReply;
using gameserver::GameRoomsRequest;

class GameChatRoomBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.addUser(QStringLiteral("tok-a"), QStringLiteral("ana"), QStringLiteral("Ana"));
        model.addUser(QStringLiteral("tok-b"), QStringLiteral("ben"), QStringLiteral("Ben"));
    }

    // The room as ben reads it, made by ana for the game with the options.
    Json madeRoom(const char* gameId, Json options)
    {
        const auto call = [this](const char* method, const QString& path, const char* token, const Json& body) {
            return model.handle(GameRoomsRequest{method, path, {}, QByteArray("Bearer ") + token, body.is_null() ? QByteArray() : dumpJson(body)})
                .value_or(GameRoomsReply{0, Json()});
        };
        const GameRoomsReply made = call("POST", QStringLiteral("/social/games"), "tok-a",
                                         Json{{"operation_id", "make-1"}, {"game_id", gameId}, {"options", std::move(options)}});
        EXPECT_EQ(made.status, 200) << made.body.dump();
        const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
        return call("GET", QStringLiteral("/social/games/") + id, "tok-b", Json()).body["room"];
    }

    VirtualClock clock;
    GameRoomsModel model{clock, 7};
};

TEST_F(GameChatRoomBinding, ARoomMadeInADirectChatBelongsToThatChatOnBothSidesAndNoOther)
{
    const GameChatCardViewer anaWithBen{QStringLiteral("ben"), QStringLiteral("ana"), QStringLiteral("ana")};
    const GameChatCardViewer benWithAna{QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("ana")};
    const GameChatCardViewer anaWithCleo{QStringLiteral("cleo"), QStringLiteral("ana"), QStringLiteral("ana")};
    for (const char* gameId : {"tacit_quiz", "jigsaw", "reversi"}) {
        SCOPED_TRACE(gameId);
        const Json room = madeRoom(gameId, Json{{"chat", Json{{"type", "direct"}, {"user_id", "ben"}}}});
        EXPECT_TRUE(gameChatRoomBelongs(room, anaWithBen)) << room["options"].dump();
        EXPECT_TRUE(gameChatRoomBelongs(room, benWithAna)) << room["options"].dump();
        EXPECT_FALSE(gameChatRoomBelongs(room, anaWithCleo)) << room["options"].dump();
    }
}

TEST_F(GameChatRoomBinding, AGroupBindingAndAChatObjectOfNoKnownFormStayAsGiven)
{
    const Json group{{"type", "group"}, {"group_id", "g1"}};
    EXPECT_EQ(madeRoom("tacit_quiz", Json{{"chat", group}})["options"]["chat"], group);
    // A direct chat that names nobody binds no two users: its card is a card nowhere.
    const Json nobody{{"type", "direct"}};
    const Json room = madeRoom("tacit_quiz", Json{{"chat", nobody}});
    EXPECT_FALSE(gameChatRoomBelongs(room, GameChatCardViewer{QStringLiteral("ben"), QStringLiteral("ana"), QStringLiteral("ana")}));
}

} // namespace
} // namespace kavo::test
