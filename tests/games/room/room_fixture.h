// Room clients on one fake game server and one virtual clock: each client is a signed-in AppState with its
// own social hub, a scripted page delegate and, once opened, a room session.
#pragma once

#include "base/json.h"
#include "games/room/room_session.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "tests/session/app_state_fakes.h"
#include "server/classic_puzzle_referee.h"
#include "tests/support/fake_game_routes.h"
#include "tests/support/fake_server.h"
#include "server/game_rooms_model.h"
#include "tests/support/pump_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

namespace kavo::test {

// A task left to run on its own, with its end recorded.
template <typename T>
struct Started {
    bool done = false;
    std::optional<T> value;
};

template <typename T>
std::shared_ptr<Started<T>> started(QCoro::Task<T> task)
{
    auto record = std::make_shared<Started<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<Started<T>> into) -> QCoro::Task<void> {
        into->value = co_await std::move(running);
        into->done = true;
    }(std::move(task), record);
    return record;
}

class ScriptedRoomPage final : public RoomSessionDelegate {
public:
    QCoro::Task<bool> confirmLeave(RoomLeaveQuestion question) override
    {
        questions.push_back(question);
        co_return confirm;
    }
    void closePage() override { ++closed; }
    void replacePage(QString roomId) override { replacements << roomId; }
    void afterNextFrame(std::function<void()> step) override { frames.push_back(std::move(step)); }

    // Draws one frame: runs the steps that waited for it.
    int frame()
    {
        std::vector<std::function<void()>> due = std::move(frames);
        frames.clear();
        for (auto& step : due) step();
        return int(due.size());
    }

    bool confirm = true;
    std::vector<RoomLeaveQuestion> questions;
    int closed = 0;
    QStringList replacements;
    std::vector<std::function<void()>> frames;
};

struct RoomClient {
    QString userId;
    QString token;
    std::shared_ptr<TeardownRecorder> recorder = std::make_shared<TeardownRecorder>();
    std::unique_ptr<AppState> state;
    std::unique_ptr<SocialController> social;
    ScriptedRoomPage page;
    std::unique_ptr<RoomSession> session;
    int repaints = 0;

    [[nodiscard]] RoomSession& room() const { return *session; }
};

class RoomFixture : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        model.setReferee(QString::fromLatin1(gameserver::classicPuzzleGameId),
                         std::make_shared<gameserver::ClassicPuzzleReferee>());
    }
    void TearDown() override
    {
        for (auto& [name, client] : clients) {
            client->session.reset();
            client->social.reset();
        }
        // Requests still on their way end before the clock and the transport go.
        EXPECT_TRUE(pumpUntil([this] { return !requestsOnTheirWay(); }));
        clients.clear();
    }

    // A request of some client has not had its answer yet. A loop that moves the clock holds it meanwhile:
    // on a loaded machine the fake server's answer can take longer than the time-out's worth of frames.
    [[nodiscard]] bool requestsOnTheirWay() const
    {
        const QList<QNetworkReply*> replies = http.findChildren<QNetworkReply*>();
        return std::any_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return !r->isFinished(); });
    }

    // A signed-in client of the user, known to the server.
    RoomClient& client(const QString& userId)
    {
        auto made = std::make_unique<RoomClient>();
        RoomClient& c = *made;
        c.userId = userId;
        c.token = QStringLiteral("tok-") + userId;
        model.addUser(c.token, userId, userId);
        const QString preferences = file(QStringLiteral("preferences-") + userId + QStringLiteral(".json"));
        Preferences(preferences).setBool(QStringLiteral("install_defaults_v71"), true);
        AppStateServices services;
        services.secureStorage = std::make_shared<RecordingSecretStore>(c.recorder);
        services.openPreferences = [preferences]() -> std::unique_ptr<Preferences> { return std::make_unique<Preferences>(preferences); };
        services.localData = std::make_shared<FakeLocalData>();
        services.crypto = std::make_shared<FakeSessionCache>();
        services.account = std::make_shared<FakeAccountRestore>();
        services.afterFrame = [](std::function<void()>) {};
        services.folders = StandardFolders(folder());
        c.state = std::make_unique<AppState>(std::move(services), clock);
        runSync(c.state->init());
        c.state->saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        c.state->session().token = c.token;
        UserAccount account;
        account.id = userId;
        c.state->session().user = account;
        SocialPorts ports;
        AppState* state = c.state.get();
        ports.sessionApi = [this, state](std::optional<QString> token) {
            ApiClient::Options options;
            options.config = state->config();
            options.tokenSource = [token] { return token; };
            options.httpClient = &http;
            options.clock = &clock;
            return ApiClient(std::move(options));
        };
        c.social = std::make_unique<SocialController>(*c.state, std::move(ports));
        clients[userId] = std::move(made);
        return c;
    }

    // Opens the room page of the client and lets its first frame run the first load.
    RoomSession& open(RoomClient& c, const QString& roomId, std::optional<Json> space = std::nullopt)
    {
        c.session = std::make_unique<RoomSession>(*c.social, std::move(space), roomId, c.page);
        QObject::connect(c.session.get(), &RoomSession::changed, [&c] { ++c.repaints; });
        const int before = loads(c);
        c.page.frame();
        EXPECT_TRUE(settled(c, before + 1));
        return *c.session;
    }

    // The loads of the client's room that the server received from this client.
    [[nodiscard]] int loads(const RoomClient& c) const
    {
        const QString path = c.session->path();
        const QByteArray bearer = "Bearer " + c.token.toUtf8();
        return int(std::count_if(server.requests().begin(), server.requests().end(), [&](const FakeRequest& r) {
            return r.method == "GET" && r.path == path && r.header("Authorization") == bearer;
        }));
    }
    // The client's loads of its room reached the count and none is running.
    bool settled(RoomClient& c, int count)
    {
        return pumpUntil([&] { return loads(c) >= count && !c.session->loading(); });
    }

    // A game action through the model, as a player's own other device would send it.
    gameserver::GameRoomsReply serverAct(const QString& userId, const QString& roomId, const Json& action)
    {
        const Json room = *model.room(roomId);
        const Json body{{"revision", room["revision"]}, {"operation_id", QStringLiteral("srv-%1").arg(++serverOps)}, {"action", action}};
        return *model.handle({"POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"), {},
                              "Bearer tok-" + userId.toUtf8(), dumpJson(body)});
    }
    // A room of the game made by the host with the guests seated; started when asked.
    QString makeRoom(const QString& host, const QStringList& guests, const char* gameId, bool started)
    {
        const auto call = [this](const QString& user, const QString& path, const Json& body) {
            return *model.handle({"POST", path, {}, "Bearer tok-" + user.toUtf8(), dumpJson(body)});
        };
        const Json created = call(host, QStringLiteral("/social/games"), Json{{"game_id", gameId}}).body;
        const QString id = jsonString(created["room"]["id"]).value();
        for (const QString& guest : guests) {
            EXPECT_EQ(serverAct(guest, id, Json{{"type", "join"}}).status, 200);
            EXPECT_EQ(serverAct(guest, id, Json{{"type", "ready"}}).status, 200);
        }
        if (started) {
            EXPECT_EQ(serverAct(host, id, Json{{"type", "start"}}).status, 200);
        }
        return id;
    }
    QString playingPuzzle(const QString& host, const QString& guest)
    {
        return makeRoom(host, {guest}, gameserver::classicPuzzleGameId, true);
    }

    VirtualClock clock;
    FakeServer server;
    gameserver::GameRoomsModel model{clock, 7};
    FakeGameRoutes routes{server, model, clock};
    QNetworkAccessManager http;
    std::map<QString, std::unique_ptr<RoomClient>> clients;
    int serverOps = 0;
};

} // namespace kavo::test
