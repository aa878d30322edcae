// Games-in-chats clients on the fake game server and the virtual clock: each client's games-in-chats
// social client talks to the loopback server, its groups come from a fake groups port, and the cards its
// background conversations send are recorded (or refused) instead of queued.
#pragma once

#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_social.h"
#include "games/shell/game_services.h"
#include "home/home_ports.h"
#include "tests/games/room/room_fixture.h"

#include <QList>

#include <utility>
#include <vector>

namespace kavo::test {

class FakeGroups final : public HomeGroupsPort {
public:
    QList<HomeGroup> groups() const override { return list; }
    QList<HomeGroup> listedGroups() const override { return list; }
    QCoro::Task<void> refreshGroups(bool) override { co_return; }
    int chatActivityCount() const override { return 0; }
    void showGroupsSheet(QWidget*) override {}

    QList<HomeGroup> list;
};

// One card handed to a conversation.
struct SentCard {
    QString conversationKey;
    QString text;
};

class GameChatFixture : public RoomFixture {
protected:
    WorkerPools workers;
    GameServices games{clock, workers};
    GameChatRegistries chat;

    void SetUp() override
    {
        RoomFixture::SetUp();
        groups = std::make_shared<FakeGroups>();
        chat.socialPorts = [this](AppState& state) {
            SocialPorts ports;
            AppState* bound = &state;
            ports.sessionApi = [this, bound](std::optional<QString> token) {
                ApiClient::Options options;
                options.config = bound->config();
                options.tokenSource = [token] { return token; };
                options.httpClient = &http;
                options.clock = &clock;
                return ApiClient(std::move(options));
            };
            return ports;
        };
        chat.cardQueue = [this](AppState&, const GameChatConversation& conversation, const QString& text) {
            if (refuseCards)
                throw SendSessionGone();
            sent.push_back({conversation.key(), text});
        };
    }
    void TearDown() override
    {
        RoomFixture::TearDown();
    }

    // A signed-in client whose games in chats keep their state in the test's registries (one set for every
    // client of the test).
    RoomClient& client(const QString& userId)
    {
        RoomClient& c = RoomFixture::client(userId);
        c.state->features().gameChat = &chat;
        HomePorts::of(*c.state).groups = groups;
        return c;
    }

    // The games module's registries on the client's state (one set for every client of the test).
    void attachGames(RoomClient& c)
    {
        c.state->features().games = &games;
        c.state->features().gameChat = &chat;
    }

    // A contact of the client.
    static Contact contact(const QString& id, const QString& displayName, const QString& note = {})
    {
        Contact c;
        c.id = id;
        c.username = id;
        c.displayName = displayName;
        c.note = note;
        return c;
    }

    // The GETs of the exact path the server received.
    [[nodiscard]] int gets(const QString& path) const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [&](const FakeRequest& r) { return r.method == "GET" && r.path == path; }));
    }

    std::shared_ptr<FakeGroups> groups;
    std::vector<SentCard> sent;
    bool refuseCards = false;
};

} // namespace kavo::test
