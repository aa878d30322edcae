// The launch of a chat game against the fake game server: creation, invite, ledger, card and room page in
// order, the texts of every failure with the half-made room abandoned, the operation id of a creation
// whose answer was lost, the setup flows, "Make a jigsaw", and Cancel while a jigsaw's photo goes up.
#include "base/api_exception.h"
#include "base/json.h"
#include "conversation/conversation_neighbours.h"
#include "games/chat/game_card_preview.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_errors.h"
#include "games/chat/game_chat_launch.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_photos.h"
#include "games/chat/game_chat_setups.h"
#include "games/chat/game_chat_texts.h"
#include "messaging/chat_outbox.h"
#include "messaging/messaging_ports.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "store/local_cipher.h"
#include "store/local_store.h"
#include "tests/games/chat/game_chat_fixture.h"
#include "tests/support/gate.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace launch_tests {

using namespace kavo;
using namespace kavo::test;
using namespace std::chrono_literals;

// Gives each test a signed-in alice, her contact bob and a visible window for the launch to draw
// on. The outer ends of a launch are recorded: cards go to sent and opened rooms to opened.
// Everything else is read back from the server's request log and from the overlay widgets on the
// window.
class LaunchFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        GameChatFixture::SetUp();
        alice = &client(QStringLiteral("alice"));
        // client() sets only the gameChat registries; this adds those of the games module.
        attachGames(*alice);
        model.addUser(QStringLiteral("tok-bob"), QStringLiteral("bob"), QStringLiteral("bob"));
        state().contacts().contacts = {contact(QStringLiteral("bob"), QStringLiteral("Bob"))};
        screen = std::make_unique<QWidget>();
        screen->resize(480, 800);
        // Shown because a child widget counts as visible in Qt only while its window is, and a
        // test waits for the Cancel button to be visible.
        screen->show();
        // Records the room instead of opening a page. Whether the busy overlay is still up has to
        // be noted here, since after the launch it can no longer be told which of the two came
        // first.
        chat.posting.openRoom = [this](QWidget*, AppState&, QString roomId, std::optional<QString>) -> QCoro::Task<void> {
            busyAtOpen = busyShown();
            opened << roomId;
            co_return;
        };
    }
    void TearDown() override
    {
        // The window goes before the base tear-down, so that no overlay on it is left while the
        // base takes its own things apart.
        screen.reset();
        GameChatFixture::TearDown();
    }
    AppState& state() { return *alice->state; }

    // Builds the conversation by hand instead of through background(), so its cards bypass the
    // fixture's card queue and are recorded by the sendCard given here.
    GameChatConversation direct()
    {
        GameChatConversation c;
        c.userId = QStringLiteral("bob");
        c.title = QStringLiteral("Bob");
        c.sendCard = [this](QString text) -> QCoro::Task<void> {
            // Read when the card is sent, not when the conversation is built, so a test may switch
            // refusal on or off in between.
            if (refuseCards) throw SendSessionGone();
            sent.push_back({QStringLiteral("bob"), text});
            co_return;
        };
        return c;
    }
    // Starts from the direct chat and swaps the user for a group. The sendCard is kept as it was,
    // so a group's card is recorded under the key "bob" too.
    GameChatConversation group()
    {
        GameChatConversation c = direct();
        c.userId.reset();
        c.groupId = QStringLiteral("g1");
        c.participants = 5;
        c.title = QStringLiteral("Friends");
        return c;
    }
    // Runs one launch to its end. The options help decide whether two launches are the same
    // creation, so two calls with the defaults can share an operation id, and tests that want
    // separate creations pass other options.
    bool launch(const GameChatConversation& conversation, const QString& gameId = QStringLiteral("chess"),
                Json options = Json{{"time_control", "move60"}}, std::optional<QString> rejected = std::nullopt)
    {
        return runSync(gameChatLaunch(screen.get(), state(), conversation, QStringLiteral("Play?"), gameId, std::move(options), std::nullopt,
                                      std::move(rejected)));
    }
    [[nodiscard]] bool busyShown() const
    {
        VeradOverlayHost* host = screen ? VeradOverlayHost::find(screen.get()) : nullptr;
        if (!host) return false;
        // A dismissed overlay can still be a child of the host for a while, so finding one by name
        // is not enough.
        for (VeradOverlay* o : host->findChildren<VeradOverlay*>())
            if (o->objectName() == QLatin1String("game-chat-busy-overlay") && !o->isDismissed()) return true;
        return false;
    }
    // Collects the label texts of every snack bar still on the window. Bars from earlier steps may
    // be among them, so tests with several steps look at the last text only.
    [[nodiscard]] QStringList notices() const
    {
        QStringList out;
        VeradOverlayHost* host = screen ? VeradOverlayHost::find(screen.get()) : nullptr;
        if (!host) return out;
        for (QWidget* bar : host->findChildren<QWidget*>(QStringLiteral("verad-snack-bar")))
            for (QLabel* label : bar->findChildren<QLabel*>()) out << label->text();
        return out;
    }
    // The bodies of all POSTs to one path in order of arrival, including those the server refused
    // or whose answer was cut. The tests on operation ids index into this list and rely on that.
    [[nodiscard]] std::vector<Json> bodies(const QString& path) const
    {
        std::vector<Json> out;
        for (const FakeRequest& r : server.requests())
            if (r.method == "POST" && r.path == path) out.push_back(parseJson(r.body));
        return out;
    }
    // Counts one type of action over all rooms, since the start of the test or the last
    // clearRequests().
    [[nodiscard]] int actions(const char* type) const
    {
        int n = 0;
        for (const FakeRequest& r : server.requests())
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/action")) && parseJson(r.body)["action"]["type"] == type) ++n;
        return n;
    }

    RoomClient* alice = nullptr;
    std::unique_ptr<QWidget> screen;
    QStringList opened;
    // Starts as true so that the check for false fails if the room page was never opened.
    bool busyAtOpen = true;
};
using GameChatLaunch = LaunchFixture;

TEST_F(GameChatLaunch, ADirectLaunchGoesRoomInviteLedgerCardPage)
{
    ASSERT_TRUE(launch(direct()));
    const std::vector<Json> created = bodies(QStringLiteral("/social/games"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]["game_id"], "chess");
    EXPECT_EQ(created[0]["options"]["time_control"], "move60");
    ASSERT_EQ(opened.size(), 1);
    const QString roomId = opened.front();
    EXPECT_EQ(actions("invite"), 1);
    ASSERT_EQ(sent.size(), 1u);
    // The card is read back with the app's own parser, so the test depends on what the link says
    // and not on how its text is laid out.
    const std::optional<GameCardLink> card = parseGameCard(sent[0].text);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->roomId, roomId);
    EXPECT_EQ(card->kind, QStringLiteral("invite"));
    const std::optional<Json> entry = runSync(GameChatLedger::entry(state(), roomId));
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)["c"], "bob");
    // The overlay was gone before the room page opened.
    EXPECT_FALSE(busyAtOpen);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(GameChatLaunch, AGroupLaunchInvitesNobody)
{
    GameChatConversation friends = group();
    // The group travels in the room's options as its chat, and no invite action is sent. Members
    // learn of the room from the card.
    ASSERT_TRUE(launch(friends, QStringLiteral("match3"), Json{{"players", 6}, {"chat", friends.chat()}}));
    EXPECT_EQ(actions("invite"), 0);
    EXPECT_EQ(bodies(QStringLiteral("/social/games"))[0]["options"]["chat"]["group_id"], "g1");
}

TEST_F(GameChatLaunch, FailuresShowTheirTextAndLeaveNoRoom)
{
    const QString create = QStringLiteral("/social/games");
    // The notice depends on status, detail and step together. A 403 about changed permissions
    // reads as the limit of 3 games while creating, a 410 ignores its detail, and a refused invite
    // names the other person. The 422 case shows the text the caller passed in as rejected.
    const struct {
        const char* name;
        bool invite; // the fault meets the invite, not the creation
        int status;
        const char* detail;
        std::optional<QString> rejected;
        const char* notice;
    } cases[] = {
        {"custom questions refused", false, 422, "Invalid game options", QStringLiteral("Those questions can’t be used."), "Those questions can’t be used."},
        {"photo unavailable", false, 404, "Photo unavailable", std::nullopt, "This photo can’t be used for a jigsaw."},
        {"limit while creating", false, 403, "Session or permissions changed; refresh", std::nullopt, "You already have 3 games going. Finish one first."},
        {"gone", false, 410, "Whatever", std::nullopt, "This game has ended or expired."},
        {"too many open", false, 429, "Too many open games", std::nullopt, "You have too many open games. Finish some first."},
        {"invalid invitation", true, 403, "Invalid invitation", std::nullopt, "Couldn’t invite Bob. You need to be friends."},
        {"invitation required", true, 403, "Invitation required", std::nullopt, "Couldn’t invite Bob. You need to be friends."},
        {"room full on invite", true, 409, "Room is full", std::nullopt, "The room is full."},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that notices() sees only this case's snack bar. The
        // request log is cleared for the same reason: the counts of "leave" start from zero.
        screen = std::make_unique<QWidget>();
        screen->show();
        server.clearRequests();
        const int roomsBefore = int(model.roomIds().size());
        if (c.invite) {
            // The server numbers its rooms in sequence, so the path of the invite is known before
            // the room exists: with no rooms yet it is room-1. This holds as long as rooms that
            // were left stay in roomIds().
            const QString next = QStringLiteral("/social/games/room-%1/action").arg(roomsBefore + 1);
            routes.fault("POST", next, GameRouteFault::refuse(c.status, QString::fromUtf8(c.detail)));
        } else {
            routes.fault("POST", create, GameRouteFault::refuse(c.status, QString::fromUtf8(c.detail)));
        }
        // The case's name goes into the options to make each launch a creation of its own.
        EXPECT_FALSE(launch(direct(), QStringLiteral("chess"), Json{{"case", c.name}}, c.rejected)) << c.name;
        EXPECT_EQ(notices(), QStringList{QString::fromUtf8(c.notice)}) << c.name;
        EXPECT_FALSE(busyShown()) << c.name;
        // The room is left after the launch has already returned, so the test waits for it. When
        // the creation itself was refused there is no room, and no "leave" may be sent.
        if (c.invite) EXPECT_TRUE(pumpUntil([&] { return actions("leave") == 1; })) << c.name;
        else EXPECT_EQ(actions("leave"), 0) << c.name;
        EXPECT_TRUE(opened.isEmpty()) << c.name;
        EXPECT_TRUE(sent.empty()) << c.name;
    }
    // The limit text belongs to the creation: elsewhere the detail reads as it is.
    const auto refusal = std::make_exception_ptr(ApiException("Session or permissions changed; refresh", 403));
    EXPECT_NE(gameChatErrorText(state(), refusal), gameChatErrorText(state(), refusal, true));
    // A 404 with an unknown detail reads as an ended game, while "Photo unavailable" with the same
    // status has its own text above. With a 400 it is the detail alone that decides.
    EXPECT_EQ(gameChatErrorText(state(), std::make_exception_ptr(ApiException("Nope", 404))), QStringLiteral("This game has ended or expired."));
    EXPECT_EQ(gameChatErrorText(state(), std::make_exception_ptr(ApiException("Room expired", 400))), QStringLiteral("This game has ended or expired."));
    EXPECT_EQ(gameChatErrorText(state(), std::make_exception_ptr(ApiException("Game retired", 400))), QStringLiteral("Games are unavailable right now."));
}

TEST_F(GameChatLaunch, ACardThatCannotBeHandedOverAbandonsTheRoom)
{
    // The refusal comes at the last step but one: the room exists and bob has been invited. The
    // launch has to undo that by leaving the room and keeping no ledger entry for it.
    refuseCards = true;
    EXPECT_FALSE(launch(direct()));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("The card wasn’t sent. Try again.")});
    ASSERT_TRUE(pumpUntil([&] { return actions("leave") == 1; }));
    const QString roomId = model.roomIds().back();
    EXPECT_FALSE(runSync(GameChatLedger::entry(state(), roomId)));

    // The conversation closed before the card was handed over: no notice, no card, the room is left all
    // the same.
    refuseCards = false;
    // Holds the invite for a second, which gives the test time to close the window between the
    // creation and the card. The room is room-2 because the launch above made room-1.
    routes.fault("POST", QStringLiteral("/social/games/room-2/action"), GameRouteFault::wait(1s));
    auto result = started(gameChatLaunch(screen.get(), state(), direct(), QStringLiteral("Play?"), QStringLiteral("chess"), Json{{"again", true}}));
    // Once the invite has arrived the room surely exists. Closing the window earlier could end the
    // launch before there was anything to leave.
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", QStringLiteral("/social/games/room-2/action")) == 1; }));
    // Destroys the window the running launch was given. When the invite is answered, the launch
    // has to find out that it is gone and must not draw on it.
    screen.reset();
    clock.advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return result->done; }));
    EXPECT_FALSE(*result->value);
    // Two in all: one from the refused card above and one from this launch.
    ASSERT_TRUE(pumpUntil([&] { return actions("leave") == 2; }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(runSync(GameChatLedger::entry(state(), QStringLiteral("room-2"))));
}

TEST_F(GameChatLaunch, ACreationWhoseAnswerWasLostKeepsItsOperationId)
{
    const QString create = QStringLiteral("/social/games");
    // The server makes the room and then drops the connection, so the client cannot know whether
    // it succeeded. Only by sending the same operation id again can it avoid a second room.
    routes.fault("POST", create, GameRouteFault::after(GameRouteFault::Kind::applyThenCut));
    EXPECT_FALSE(launch(direct()));
    ASSERT_TRUE(launch(direct()));
    std::vector<Json> created = bodies(create);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]["operation_id"], created[1]["operation_id"]);
    // The server recognised the repeat: one room.
    EXPECT_EQ(model.roomIds().size(), 1);

    // Settled: the next launch, and one after a refusal below 500, take new ids.
    routes.fault("POST", create, GameRouteFault::refuse(400, QStringLiteral("Bad")));
    // A 400 is a definite no, so its id is not kept. Here created[2] is the refused launch and
    // created[3] the one after it.
    EXPECT_FALSE(launch(direct()));
    ASSERT_TRUE(launch(direct()));
    created = bodies(create);
    ASSERT_EQ(created.size(), 4u);
    EXPECT_NE(created[2]["operation_id"], created[1]["operation_id"]);
    EXPECT_NE(created[3]["operation_id"], created[2]["operation_id"]);
    // Other options are another creation.
    routes.fault("POST", create, GameRouteFault::refuse(503, QStringLiteral("Busy")));
    // A 503 leaves the outcome open, as a lost answer does. The next launch still takes a new id
    // because its time control is move30 and not move60. These two are created[4] and created[5].
    EXPECT_FALSE(launch(direct()));
    ASSERT_TRUE(launch(direct(), QStringLiteral("chess"), Json{{"time_control", "move30"}}));
    created = bodies(create);
    EXPECT_NE(created[5]["operation_id"], created[4]["operation_id"]);
}

TEST_F(GameChatLaunch, SetupFlowsAndJigsawSeats)
{
    // A direct chat has two seats whatever the mode or the choice: 5 players asked for still give
    // 2. In a group the choice counts, and without one a race has 4 seats and a coop 6.
    const struct {
        const char* name;
        bool group;
        const char* mode;
        std::optional<int> players;
        int seats;
    } seats[] = {
        {"direct coop", false, "coop", 5, 2}, {"direct race", false, "race", std::nullopt, 2}, {"group race", true, "race", std::nullopt, 4},
        {"group coop", true, "coop", std::nullopt, 6}, {"group chose", true, "coop", 3, 3},
    };
    for (const auto& c : seats)
        EXPECT_EQ(gameChatJigsawPlayers(c.group ? group() : direct(), QLatin1String(c.mode), c.players), c.seats) << c.name;
    EXPECT_EQ(gameChatJigsawCaption(state(), QStringLiteral("coop"), true), QStringLiteral("Who’s up for Jigsaw?"));
    EXPECT_EQ(gameChatJigsawCaption(state(), QStringLiteral("race"), false), QStringLiteral("Race me on a jigsaw!"));

    // Sheets closed without a choice: no server call.
    int asked = 0;
    // Each sheet answers with no choice, and asked counts how many were shown. No jigsawSetup is
    // given, because closing the mode sheet ends the flow before that one is needed.
    GameChatSetups none;
    none.jigsawMode = [&](QWidget*) -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return std::nullopt;
    };
    none.tacitSetup = [&](QWidget*, Json, std::optional<int>) -> QCoro::Task<std::optional<Json>> {
        ++asked;
        co_return std::nullopt;
    };
    chat.setups = none;
    GameChatOffer jigsaw{Json{{"id", "jigsaw"}}, Json::object(), QStringLiteral("invite")};
    GameChatOffer tacit{Json{{"id", "tacit_quiz"}}, Json::object(), QStringLiteral("invite")};
    runSync(gameChatStartWithSetup(screen.get(), state(), direct(), jigsaw));
    runSync(gameChatStartWithSetup(screen.get(), state(), direct(), tacit));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(bodies(QStringLiteral("/social/games")).empty());

    // A one-to-one jigsaw has two seats whatever the setup chose; a guess quiz says so in its caption and
    // a refusal of its questions shows the quiz's own text.
    GameChatSetups chosen;
    chosen.jigsawMode = [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("coop"); };
    // Gets the mode picked in the sheet before. It asks for 4 players both in the setup and in the
    // options, so the 2 seen on the server shows that the flow corrects the options and does not
    // just pass them on.
    chosen.jigsawSetup = [](QWidget*, QString mode, bool) -> QCoro::Task<std::optional<GameChatJigsawSetup>> {
        GameChatJigsawSetup setup;
        setup.mode = mode;
        setup.players = 4;
        setup.options = Json{{"mode", mode.toStdString()}, {"players", 4}, {"pieces", 24}, {"rotate", true},
                             {"source", {{"type", "art"}, {"art_id", "land_sea"}}}};
        co_return setup;
    };
    // The quiz is handed the conversation and puts it into the options itself. The jigsaw's
    // options above carry no chat; there the flow adds it.
    chosen.tacitSetup = [](QWidget*, Json chat, std::optional<int>) -> QCoro::Task<std::optional<Json>> {
        co_return Json{{"mode", "guess"}, {"chat", chat}};
    };
    // Supplies the quiz's wording by key. The text for "custom_rejected" is what the launch shows
    // when the server refuses the options with a 422.
    chosen.tacitText = [](const QString&, const QString& key) { return key == QLatin1String("custom_rejected") ? QStringLiteral("Not those.") : key; };
    chat.setups = chosen;
    runSync(gameChatStartWithSetup(screen.get(), state(), direct(), jigsaw));
    std::vector<Json> created = bodies(QStringLiteral("/social/games"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]["options"]["players"], 2);
    EXPECT_EQ(created[0]["options"]["chat"]["user_id"], "bob");
    // The rest of the room's options are the jigsaw's own, in its order, the conversation last.
    EXPECT_EQ(created[0]["options"]["pieces"], 24);
    EXPECT_EQ(created[0]["options"]["source"]["art_id"], "land_sea");
    // Reads the last key of the object, so it relies on the options keeping their order from setup
    // to request body.
    EXPECT_EQ(created[0]["options"].rbegin().key(), "chat");
    EXPECT_EQ(parseGameCard(sent.back().text)->caption, QStringLiteral("Let’s do a jigsaw together!"));

    routes.fault("POST", QStringLiteral("/social/games"), GameRouteFault::refuse(422, QStringLiteral("Invalid game options")));
    runSync(gameChatStartWithSetup(screen.get(), state(), direct(), tacit));
    EXPECT_EQ(notices().back(), QStringLiteral("Not those."));
    // A fault answers one request only, so the same start now reaches the server and sends its
    // card.
    runSync(gameChatStartWithSetup(screen.get(), state(), direct(), tacit));
    EXPECT_EQ(parseGameCard(sent.back().text)->caption, QStringLiteral("How well do you know me? Guess my answers!"));
}

TEST_F(GameChatLaunch, TheMessageMenusJigsawEntrySpeaksTheAppsLanguage)
{
    registerGameChatNeighbours(state());
    // The language changes after the registration. The label is worked out from the state each
    // time it is called, so it follows the change; a text fixed at registration would not.
    state().saveConfig(state().config().copyWith(AppLanguage::fr));
    ASSERT_TRUE(conversationNeighbours(state()).jigsawLabel);
    EXPECT_EQ(conversationNeighbours(state()).jigsawLabel(state()), QStringLiteral("Créer un puzzle"));
}

TEST_F(GameChatLaunch, MakeAJigsawChecksTheConversationAndTheCatalogue)
{
    // The least a message needs to count as a photo: the kind image and a media attachment of the
    // same kind. The peer is the conversation key, so "group:g1" puts the photo in a group.
    const auto photo = [](const QString& peer) {
        ChatMessage m(QStringLiteral("p1"), peer, true, QString(), Timestamp::fromMicros(1), QStringLiteral("sent"), false);
        m.kind = MessageKind::image;
        MediaAttachment media;
        media.mediaId = QStringLiteral("md1");
        media.kind = MessageKind::image;
        m.media = media;
        return m;
    };
    // Counts the mode sheets shown. It has to stay 0, since both refusals come before the user is
    // asked anything.
    int modes = 0;
    GameChatSetups setups;
    setups.jigsawMode = [&](QWidget*) -> QCoro::Task<std::optional<QString>> {
        ++modes;
        co_return std::nullopt;
    };
    chat.setups = setups;
    groups->list = {HomeGroup{QStringLiteral("g1"), QStringLiteral("Old"), QStringLiteral("left"), Json::array()}};
    EXPECT_FALSE(gameChatOffersJigsaw(state(), photo(QStringLiteral("group:g1"))));
    // The flow checks the conversation for itself and does not rely on the menu having hidden its
    // entry.
    runSync(gameChatJigsawFromPhoto(screen.get(), state(), photo(QStringLiteral("group:g1"))));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("This photo can’t be used for a jigsaw.")});
    EXPECT_EQ(modes, 0);

    EXPECT_TRUE(gameChatOffersJigsaw(state(), photo(QStringLiteral("bob"))));
    ChatMessage once = photo(QStringLiteral("bob"));
    // A photo that burns after reading is not offered, although it is otherwise the same as the
    // one just accepted.
    once.burnAfterRead = true;
    EXPECT_FALSE(gameChatOffersJigsaw(state(), once));
    // A linked computer offers no games.
    const QString token = *state().session().token;
    // The middle part of the token is JSON in base64url without padding, the form JWTs use. Its
    // claims make the session a linked computer, and the state and the photo stay the same as in
    // the check above.
    state().session().token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
                              QString::fromLatin1(QByteArray(R"({"scope":"device-auth-v2","sub":"alice","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","did":"d","exp":1767225600})")
                                                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                              QStringLiteral(".sig");
    EXPECT_FALSE(gameChatOffersJigsaw(state(), photo(QStringLiteral("bob"))));
    // The steps below need alice's ordinary session again.
    state().session().token = token;

    // The catalogue lists no jigsaw that chats may offer: the app needs an update.
    Json games = Json::array();
    // Keeps every other game of the catalogue, so the missing jigsaw is the only reason for the
    // refusal.
    for (Json game : gameserver::GameRoomsModel::catalogue())
        if (game["id"] != "jigsaw") games.push_back(game);
    server.route("GET", QStringLiteral("/social/games"), FakeReply::json(dumpJson(Json{{"games", games}, {"rooms", Json::array()}})));
    runSync(gameChatJigsawFromPhoto(screen.get(), state(), photo(QStringLiteral("bob"))));
    EXPECT_EQ(notices().back(), QStringLiteral("Update KAVO to play this game."));
    EXPECT_EQ(modes, 0);
    // The same photo was offered earlier in this test. The loaded catalogue now lacks the jigsaw,
    // so the menu entry goes as well.
    EXPECT_FALSE(gameChatOffersJigsaw(state(), photo(QStringLiteral("bob"))));
}

// The outbox's rows kept as they are: nothing in this test reads them back from another run.
class PlainRows final : public store::LocalCipher {
public:
    QCoro::Task<QString> encryptLocal(QString text) override { co_return text; }
    QCoro::Task<QStringList> decryptLocalBatch(QStringList envelopes) override { co_return envelopes; }
};

// Media sends held at a gate; once it opens each answers as the server took the picture.
class HeldMediaSends final : public OutboxMediaPort {
public:
    QCoro::Task<void> measureMediaSend(std::shared_ptr<MediaSendOperation>) override { co_return; }
    // Does not look at the abort it is given. A cancelled send therefore still finishes once the
    // gate opens, which is the late send the test below needs.
    QCoro::Task<ChatMessage> sendMediaNow(Contact contact, std::shared_ptr<MediaSendOperation> media,
                                          std::shared_ptr<const SendAbort>) override
    {
        // Counted before the wait, so a test can see that a send has begun while it is still held.
        ++sends;
        co_await gate.wait();
        ChatMessage message(QStringLiteral("m-photo"), contact.id, true, QString(), Timestamp::fromMicros(1'000),
                            QStringLiteral("sent"), false);
        message.kind = MessageKind::image;
        MediaAttachment manifest;
        manifest.kind = MessageKind::image;
        manifest.mimeType = media->mime;
        manifest.mediaId = QStringLiteral("srv-photo");
        message.media = manifest;
        co_return message;
    }
    QCoro::Task<void> completeMediaSend(std::shared_ptr<MediaSendOperation>) override { co_return; }
    QCoro::Task<void> discardMediaSend(std::shared_ptr<MediaSendOperation>) override { co_return; }
    QCoro::Task<bool> prepareImage(std::shared_ptr<OutboxEntry>) override { co_return true; }

    Gate gate;
    int sends = 0;
};

TEST_F(GameChatLaunch, CancelWhileThePhotoGoesUpMakesNoRoomAndRecallsTheLateSend)
{
    // Alice's outbox over her own store, its media sends held.
    PlainRows cipher;
    // Declared before the store and the outbox, which keep its address. Locals are destroyed in
    // reverse order, so it outlives both.
    store::LocalStore::Services storeServices;
    storeServices.folders = StandardFolders(folder());
    storeServices.cipher = &cipher;
    store::LocalStore localStore(std::move(storeServices), clock);
    runSync(localStore.selectAccount(QStringLiteral("alice"), false));
    // The session ties the store to the account once it is selected; the outbox sends only then.
    ASSERT_TRUE(state().session().user.has_value());
    state().session().boundAccountId = state().session().user->id;
    auto media = std::make_shared<HeldMediaSends>();
    OutboxServices services;
    services.store = &localStore;
    services.cipher = &cipher;
    services.gate = std::make_shared<SendGate>(state());
    services.media = media;
    auto outbox = std::make_shared<ChatOutbox>(state(), std::move(services));
    runSync(outbox->ensureLoaded());
    // A plain pointer: the state does not own the outbox. It has to be cleared before the local
    // outbox goes at the end of the test.
    state().features().outbox = outbox.get();
    QStringList recalled;
    GameChatPhotoServices photos;
    photos.temporaryFolder = [this] { return folder(); };
    // Notes the id of each message to be taken back. The list belongs to this test, so nothing may
    // call this after it ends.
    photos.recallMessage = [&recalled](ChatMessage message) -> QCoro::Task<void> {
        recalled << message.id;
        co_return;
    };
    chat.photoServices = photos;

    QImage picture(64, 48, QImage::Format_RGB32);
    // A real picture encoded as a JPEG. Its 64 by 48 pixels match the size given with the bytes
    // below.
    picture.fill(QColor(90, 140, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    // The source names a photo but no media id yet. The picture has to go up first, so no room can
    // be asked for while the send is held.
    const Json options{{"mode", "coop"}, {"players", 2}, {"rotate", false}, {"source", Json{{"type", "photo"}}}};
    bool ended = false;
    // Starts as true, so the false seen later must come from the launch itself.
    bool launched = true;
    // A coroutine called on the spot that notes the result when the launch ends. It captures
    // nothing and takes all it needs as parameters: the lambda object is gone after this statement
    // and captures would go with it, while parameters live in the coroutine's own frame.
    [](QCoro::Task<bool> flow, bool& finished, bool& result) -> QCoro::Task<void> {
        result = co_await std::move(flow);
        finished = true;
    }(gameChatLaunch(screen.get(), state(), direct(), QStringLiteral("Let’s do a jigsaw together!"), QStringLiteral("jigsaw"),
                     options, GameChatPhoto{jpeg, {64, 48}}),
      ended, launched);

    // The busy card offers Cancel while the photo is on its way.
    QAbstractButton* cancel = nullptr;
    // Waits for the visible button and for the send to have begun. With the button alone, the
    // click could come before the photo was on its way and test a different case.
    ASSERT_TRUE(pumpUntil([&] {
        cancel = screen->findChild<QAbstractButton*>(QStringLiteral("game-chat-busy-cancel"));
        return cancel && cancel->isVisible() && media->sends == 1;
    }));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The launch ends while the gate is still closed, so Cancel does not wait for the upload.
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    EXPECT_FALSE(launched);
    EXPECT_TRUE(bodies(QStringLiteral("/social/games")).empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(busyShown());
    EXPECT_TRUE(notices().isEmpty()); // a cancel is the user's own word: no failure shown
    // The held send has produced no message yet, so there is nothing to take back at this point.
    EXPECT_TRUE(recalled.isEmpty());

    // The photo that went out after all is taken back.
    media->gate.open();
    ASSERT_TRUE(pumpUntil([&] { return !recalled.isEmpty(); }));
    EXPECT_EQ(recalled, QStringList{QStringLiteral("m-photo")});
    EXPECT_TRUE(bodies(QStringLiteral("/social/games")).empty());

    // Detach first, then dispose, so the state never points at an outbox that has been shut down.
    state().features().outbox = nullptr;
    outbox->dispose();
}

} // namespace launch_tests
