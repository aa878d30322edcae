// The live game card: recognition, the room binding and plain verdicts, folding of older result cards,
// refreshes on the virtual clock, and the card's actions and look, against rooms served by the loopback
// server through a stand-in message row.
#include "base/json.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_bubble.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_rooms.h"
#include "games/chat/game_chat_card_parts.h"
#include "server/chess_referee.h"
#include "tests/games/chat/game_chat_fixture.h"
#include "tests/games/chat/stand_in_row.h"
#include "verad/verad_frames.h"

#include <QAbstractButton>
#include <QTest>

#include <deque>

#include <gtest/gtest.h>

namespace card_bubble_tests {

using namespace kavo;
using namespace kavo::test;
using namespace std::chrono_literals;

// A void task left to run on its own; the flag turns true at its end.
std::shared_ptr<bool> running(QCoro::Task<void> task)
{
    // The flag is shared because the test and the task end in either order: the caller polls its
    // copy, and the coroutine holds another, so a test that returns early leaves no dangling
    // target for the last write.
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing on purpose. The closure is a temporary that is gone after this
    // statement, while the coroutine may still be suspended; its parameters are moved into the
    // coroutine frame and live as long as it does. QCoro starts the task at once, so a task that
    // needs no waiting has already set the flag when this function returns.
    [](QCoro::Task<void> t, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        co_await std::move(t);
        *flag = true;
    }(std::move(task), done);
    return done;
}

// Builds a token of three parts joined by dots, with the claims in the middle one as base64url
// without padding. The last part is a plain word and not a signature over the others, so the token
// serves code that reads the claims and no more.
QString linkedToken()
{
    const QByteArray claims = R"({"scope":"device-auth-v2","sub":"alice","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","did":"inst-7","exp":1767225600})";
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) + QStringLiteral(".sig");
}

// The chat binding is always the direct one of alice and bob. Tests that need another
// conversation, a finished phase or a position overwrite those fields on the returned value. A
// null entry in seats is a free seat, so Json{"alice", nullptr} is a two-seat room with one place
// open.
Json waitingRoom(const QString& id, Json seats, const QString& host = QStringLiteral("alice"))
{
    return Json{{"id", id.toStdString()}, {"game_id", "chess"}, {"phase", "waiting"}, {"host_id", host.toStdString()},
                {"seats", std::move(seats)}, {"revision", 3}, {"options", Json{{"chat", Json{{"type", "direct"}, {"users", {"alice", "bob"}}}}}}};
}

// The server, the model, the clock and the list of sent messages come from the base fixture; this
// class adds the conversation with Bob, the window the bubbles live in and the rows they stand on.
// Ownership runs in two lines: the window owns the bubbles as their Qt parent, and rows owns the
// rows they refer to.
class CardFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        // The base must be set up first, since the client and the model used below belong to it.
        GameChatFixture::SetUp();
        alice = &client(QStringLiteral("alice"));
        attachGames(*alice);
        // Bob is the one contact, which is why a seat held by him can show a name while other user
        // ids fall back to a numbered player.
        state().contacts().contacts = {contact(QStringLiteral("bob"), QStringLiteral("Bob"))};
        // Bob and carol need users on the server side too, because some tests let them create
        // rooms, fill seats or make moves there.
        model.addUser(QStringLiteral("tok-bob"), QStringLiteral("bob"), QStringLiteral("bob"));
        model.addUser(QStringLiteral("tok-carol"), QStringLiteral("carol"), QStringLiteral("carol"));
        host = std::make_unique<QWidget>();
        host->resize(420, 600);
        host->show();
        // Opening a room is replaced by a recorder, so tests compare room ids and need no game
        // window. The body never awaits anything and therefore finishes within the call.
        chat.posting.openRoom = [this](QWidget*, AppState&, QString roomId, std::optional<QString>) -> QCoro::Task<void> {
            opened << roomId;
            co_return;
        };
    }
    void TearDown() override
    {
        // The order matters: destroying the window destroys the bubbles, which hold references to
        // rows. Clearing the rows first would leave bubbles over freed rows, and the base must go
        // last because both depend on its state.
        host.reset();
        rows.clear();
        GameChatFixture::TearDown();
    }
    AppState& state() { return *alice->state; }

    // Answers reads of one room. With status 200 the room is wrapped in a "room" object; with any
    // other status the room argument is ignored and a fixed error detail is sent, which is why
    // callers pass an empty Json there.
    void serve(const QString& id, const Json& room, int status = 200)
    {
        server.route("GET", QStringLiteral("/social/games/") + id,
                     status == 200 ? FakeReply::json(dumpJson(Json{{"room", room}})) : FakeReply::json(R"({"detail":"Update app for this game"})", status));
    }
    ChatMessage card(const QString& id, const QString& roomId, bool fromMe = true, const QString& kind = QStringLiteral("invite"),
                     const QString& peer = QStringLiteral("bob"), const QString& gameId = QStringLiteral("chess"), std::int64_t at = 1'000)
    {
        // The text comes from the real card writer, which throws on ids outside its rules, so game
        // and room ids given here must be valid ones. The time is in microseconds and decides
        // which of two result cards is the newer.
        ChatMessage m(id, peer, fromMe, gameCardText(QStringLiteral("Let’s play!"), gameId, kind, roomId), Timestamp::fromMicros(at),
                      QStringLiteral("sent"), false);
        return m;
    }
    // A bubble over a stand-in row, its first load settled.
    GameChatCardBubble& bubble(StandInRow& row, bool settle = true)
    {
        const std::optional<GameCardLink> link = gameChatCardFor(state(), row.message);
        EXPECT_TRUE(link);
        // The plain new is owned by the window passed as parent. A test may still delete a bubble
        // early, since a Qt child takes itself off its parent when destroyed.
        auto* made = new GameChatCardBubble(state(), row, *link, host.get());
        made->resize(420, made->heightForWidth(420));
        // A first load ends either with a snapshot, which a failed read also gives, or with the
        // turn to plain text, so both are waited for. Tests that hold the server's answer back
        // must pass false, or this wait could not succeed.
        if (settle) {
            EXPECT_TRUE(pumpUntil([&] { return made->snapshot().has_value() || made->showsPlain(); }));
        }
        return *made;
    }
    // A row kept until the bubbles over it are gone.
    StandInRow& stand(ChatMessage message)
    {
        // Each row has its own heap allocation, so the reference returned here stays valid while
        // later calls add more rows.
        rows.push_back(std::make_unique<StandInRow>(std::move(message)));
        return *rows.back();
    }
    // Counts the reads of one room, which lets a test show that something did not ask the server
    // again. Counts are kept apart by room id, so other live bubbles do not disturb them.
    [[nodiscard]] int roomReads(const QString& id) const { return gets(QStringLiteral("/social/games/") + id); }

    RoomClient* alice = nullptr;
    // Declared before the window, so that even plain member destruction, which runs in reverse
    // order, takes the bubbles down before their rows.
    std::deque<std::unique_ptr<StandInRow>> rows;
    std::unique_ptr<QWidget> host;
    QStringList opened;
};
using GameCardBubble = CardFixture;

TEST_F(GameCardBubble, RecognisesOnlyLiveCards)
{
    const ChatMessage plainCard = card(QStringLiteral("m-plain"), QStringLiteral("r1"));
    // The verdict is kept by message id and not by room: the first row of the table below links to
    // the same room r1 and must still be a card.
    chat.verdicts.markPlain(plainCard.id);
    ChatMessage recalled = card(QStringLiteral("m-recalled"), QStringLiteral("r1"));
    recalled.status = QStringLiteral("recalled");
    ChatMessage image = card(QStringLiteral("m-image"), QStringLiteral("r1"));
    image.kind = MessageKind::image;
    ChatMessage words(QStringLiteral("m-text"), QStringLiteral("bob"), true, QStringLiteral("just words"), Timestamp::fromMicros(1), QStringLiteral("sent"), false);
    // Rows that carry card text differ from the first one in a single property, so a wrong answer
    // points at the check for that property. The row "task card id" has a proper card text and is
    // refused for its message id alone.
    const struct {
        const char* name;
        ChatMessage message;
        bool isCard;
    } cases[] = {
        {"card", card(QStringLiteral("m1"), QStringLiteral("r1")), true},
        {"task card id", card(QStringLiteral("task-card-0123456789abcdef0123456789abcdef"), QStringLiteral("r1")), false},
        {"recalled", recalled, false},
        {"image", image, false},
        {"plain verdict", plainCard, false},
        {"no card text", words, false},
    };
    for (const auto& c : cases) EXPECT_EQ(gameChatCardFor(state(), c.message).has_value(), c.isCard) << c.name;

    // A linked computer may not reach the game routes: the card is its text.
    state().session().token = linkedToken();
    EXPECT_FALSE(gameChatCardFor(state(), card(QStringLiteral("m1"), QStringLiteral("r1"))));
}

TEST_F(GameCardBubble, BindingTable)
{
    // The same binding is used twice in the table, once under options and once under the position,
    // since a room may carry it in either place.
    const Json direct{{"type", "direct"}, {"users", {"alice", "bob"}}};
    // The default host is carol, who is neither the viewer nor the sender in any row. A room
    // without a binding therefore belongs through its host only where the row names another one.
    const auto room = [](Json options, Json seats = Json::array(), const char* phase = "waiting", const char* host = "carol") {
        return Json{{"phase", phase}, {"host_id", host}, {"seats", std::move(seats)}, {"options", std::move(options)}};
    };
    // The three values are the conversation key, the signed-in user's id and the sender of the
    // card. A group conversation has the key "group:" followed by the group's id, and a signed-out
    // viewer has no user id.
    const GameChatCardViewer bobChat{QStringLiteral("bob"), QStringLiteral("alice"), QStringLiteral("alice")};
    const GameChatCardViewer groupChat{QStringLiteral("group:g1"), QStringLiteral("alice"), QStringLiteral("dave")};
    // A binding decides alone when there is one: type and ids must match, and a direct one must
    // name exactly the two people. Without a binding, seats and host are searched. In "unbound
    // group, sender absent" the seats hold alice and the host is carol, so dave, who sent the
    // card, is not found and the answer is no, even though the viewer is seated. A closed room
    // belongs even with the binding of a foreign group.
    const struct {
        const char* name;
        Json room;
        GameChatCardViewer viewer;
        bool belongs;
    } cases[] = {
        {"direct binding of the two", room(Json{{"chat", direct}}), bobChat, true},
        {"direct binding of others", room(Json{{"chat", Json{{"type", "direct"}, {"users", {"alice", "carol"}}}}}), bobChat, false},
        {"the same id twice", room(Json{{"chat", Json{{"type", "direct"}, {"users", {"bob", "bob"}}}}}), bobChat, false},
        {"three ids", room(Json{{"chat", Json{{"type", "direct"}, {"users", {"alice", "bob", "carol"}}}}}), bobChat, false},
        {"group binding matches by id", room(Json{{"chat", Json{{"type", "group"}, {"group_id", "g1"}}}}), groupChat, true},
        {"another group", room(Json{{"chat", Json{{"type", "group"}, {"group_id", "g2"}}}}), groupChat, false},
        {"direct binding in a group", room(Json{{"chat", direct}}), groupChat, false},
        {"group binding in a direct chat", room(Json{{"chat", Json{{"type", "group"}, {"group_id", "g1"}}}}), bobChat, false},
        {"binding in the position", Json{{"phase", "playing"}, {"position", Json{{"chat", direct}}}}, bobChat, true},
        {"closed always belongs", room(Json{{"chat", Json{{"type", "group"}, {"group_id", "g9"}}}}, Json::array(), "closed"), bobChat, true},
        {"unbound group, sender seated", room(Json::object(), Json{"dave", nullptr}), groupChat, true},
        {"unbound group, sender hosts", room(Json::object(), Json::array(), "waiting", "dave"), groupChat, true},
        {"unbound group, sender absent", room(Json::object(), Json{"alice"}), groupChat, false},
        {"unbound direct, peer seated", room(Json::object(), Json{"bob"}), GameChatCardViewer{QStringLiteral("bob"), QStringLiteral("alice"), QStringLiteral("bob")}, true},
        {"unbound direct, strangers", room(Json::object(), Json{"erin"}), bobChat, false},
        {"signed out", room(Json{{"chat", direct}}), GameChatCardViewer{QStringLiteral("bob"), std::nullopt, QString()}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(gameChatRoomBelongs(c.room, c.viewer), c.belongs) << c.name;
}

TEST_F(GameCardBubble, ARoomOfAnotherConversationTurnsThePlainTextForGood)
{
    // The card lies in Bob's conversation while the room is bound to alice and carol, so the first
    // read must end in the plain verdict.
    Json elsewhere = waitingRoom(QStringLiteral("r1"), Json{"alice", nullptr});
    elsewhere["options"]["chat"]["users"] = {"alice", "carol"};
    serve(QStringLiteral("r1"), elsewhere);
    StandInRow& row = stand(card(QStringLiteral("m1"), QStringLiteral("r1")));
    GameChatCardBubble& first = bubble(row);
    EXPECT_TRUE(first.showsPlain());
    // The row is told once that its message is now text, and no refresh stays armed; a bubble that
    // went on reading would load the server for a card that is no longer shown.
    EXPECT_EQ(row.plainTurns, 1);
    EXPECT_FALSE(first.refreshArmed());
    // Opened again later: the message is its text without a read.
    EXPECT_FALSE(gameChatCardFor(state(), row.message));
    // Recognition answers from the stored verdict, so the count is still that of the first load.
    EXPECT_EQ(roomReads(QStringLiteral("r1")), 1);

    // The store is bounded and drops its oldest id. With a bound of 3 it would hold m1, x0, x1 and
    // then x2 would push out m1, leaving x0 as the oldest. A dropped message counts as a live card
    // again, and its next load has to find the verdict anew.
    for (int i = 0; i < GameChatVerdicts::maxIds; ++i) chat.verdicts.markPlain(QStringLiteral("x%1").arg(i));
    EXPECT_FALSE(chat.verdicts.isPlain(QStringLiteral("m1")));
    EXPECT_TRUE(chat.verdicts.isPlain(QStringLiteral("x0")));
}

// Each installation keeps its own verdicts: a card found plain on one program is still a card on another.
TEST_F(GameCardBubble, APlainVerdictOfOneInstallationLeavesAnothersCardALiveCard)
{
    RoomClient& bob = client(QStringLiteral("bob"));
    GameChatRegistries bobsChat;
    // The state gets a bare pointer to a local object, so it has to be cleared before this test's
    // scope ends; Bob's client lives on in the fixture until the teardown.
    bob.state->features().gameChat = &bobsChat;
    // Seen from Bob's program: the peer is alice and the message is an incoming one. Both states
    // are asked about this same message, so the verdict store is what makes their answers differ.
    const ChatMessage shared = card(QStringLiteral("m-shared"), QStringLiteral("r1"), false, QStringLiteral("invite"),
                                    QStringLiteral("alice"));
    chat.verdicts.markPlain(shared.id);
    // The verdict was marked in alice's store alone, and asking here must not carry it over to
    // Bob's, which is checked again at the end.
    EXPECT_FALSE(gameChatCardFor(state(), shared));
    EXPECT_TRUE(gameChatCardFor(*bob.state, shared));
    EXPECT_FALSE(bobsChat.verdicts.isPlain(shared.id));
    bob.state->features().gameChat = nullptr;
}

TEST_F(GameCardBubble, OlderResultCardsFold)
{
    GameChatResultIndex& index = chat.results;
    // The key joins the conversation and the room, so one room's results in two conversations are
    // ranked apart.
    const QString key = QStringLiteral("bob|r1");
    const struct {
        const char* name;
        std::int64_t time;
        const char* id;
        const char* latest;
    } offers[] = {
        {"first", 100, "m5", "m5"},
        {"older does not win", 50, "m9", "m5"},
        {"equal time, smaller id", 100, "m1", "m5"},
        {"equal time, greater id", 100, "m7", "m7"},
        {"later time", 200, "m2", "m2"},
    };
    // The offers build on each other, so their order counts. The time decides first: m9 at 50
    // loses to m5 at 100 in spite of its greater id. On equal times the greater id wins, so m1
    // changes nothing and m7 takes over. Then m2 at 200 wins although its id is smaller than m7.
    for (const auto& o : offers) {
        index.offer(key, Timestamp::fromMicros(o.time), QString::fromLatin1(o.id));
        EXPECT_TRUE(index.isLatest(key, QString::fromLatin1(o.latest))) << o.name;
    }
    // For a key the index does not know, any message counts as the latest. A card that was never
    // offered is therefore not folded.
    EXPECT_TRUE(index.isLatest(QStringLiteral("carol|r1"), QStringLiteral("anything")));
    // The loop adds one key more than the bound, on top of the key from above, and the size must
    // still stop at the bound.
    for (int i = 0; i <= GameChatResultIndex::maxKeys; ++i) index.offer(QStringLiteral("k%1|r").arg(i), Timestamp::fromMicros(1), QStringLiteral("m"));
    EXPECT_EQ(index.keys(), GameChatResultIndex::maxKeys);

    // Two result cards of one room in one conversation: the newer stays open, the older folds once the
    // index has told its listeners; the same room's card in another conversation stays open.
    index.resetForTests();
    Json finished = waitingRoom(QStringLiteral("r2"), Json{"alice", "bob"});
    finished["phase"] = "finished";
    // The winner is a seat number: 0 is the first seat, held by alice.
    finished["position"] = Json{{"family", "board"}, {"status", "won"}, {"winner", 0}};
    serve(QStringLiteral("r2"), finished);
    StandInRow& older = stand(card(QStringLiteral("m-old"), QStringLiteral("r2"), true, QStringLiteral("result"), QStringLiteral("bob"), QStringLiteral("chess"), 10));
    StandInRow& newer = stand(card(QStringLiteral("m-new"), QStringLiteral("r2"), false, QStringLiteral("result"), QStringLiteral("bob"), QStringLiteral("chess"), 20));
    GameChatCardBubble& a = bubble(older);
    // While it is the one result card known for the room it stays open. Loading the second bubble
    // offers a later time, 20 against 10, and that is what folds this one.
    EXPECT_FALSE(a.folded());
    GameChatCardBubble& b = bubble(newer);
    // The index tells its listeners once the frame is drawn.
    ASSERT_TRUE(pumpUntil([&] {
        VeradFrames::pump();
        return a.folded() && a.findChild<QWidget*>(QStringLiteral("game-card-folded"));
    }));
    EXPECT_TRUE(a.folded());
    EXPECT_FALSE(b.folded());
    EXPECT_TRUE(a.findChild<QWidget*>(QStringLiteral("game-card-folded")));
    // Loading a result card in the room's own conversation also notes that the result has been
    // seen there, which keeps the same result from being posted again.
    EXPECT_TRUE(GameChatResults::seen(state(), QStringLiteral("bob"), QStringLiteral("r2")));

    // A folded card ignores taps and Enter, and opens the menu on the menu key.
    QTest::keyClick(&a, Qt::Key_Return);
    QTest::keyClick(&a, Qt::Key_Menu);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(older.menus, 1);
}

TEST_F(GameCardBubble, OnlyAResultCardThatBelongsToTheRoomsConversationSilencesItsResult)
{
    // A room of alice and bob that alice has won; the binding to their conversation comes from
    // waitingRoom.
    const auto finishedRoom = [](const QString& id) {
        Json room = waitingRoom(id, Json{"alice", "bob"});
        room["phase"] = "finished";
        room["position"] = Json{{"family", "board"}, {"status", "won"}, {"winner", 0}};
        return room;
    };
    // The room of Alice and Bob; a result card of it turns up in Carol's conversation and shows as text.
    const Json room = finishedRoom(QStringLiteral("r5"));
    serve(QStringLiteral("r5"), room);
    // The ledger entry ties the room to Bob's conversation, and the result below is posted to that
    // one, not to the conversation where the stray card turned up.
    runSync(GameChatLedger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r5")));
    StandInRow& elsewhere = stand(card(QStringLiteral("m-carol"), QStringLiteral("r5"), false, QStringLiteral("result"), QStringLiteral("carol")));
    GameChatCardBubble& shown = bubble(elsewhere);
    // Asserted, because the rest has a point only if the stray card was refused. Had it been taken
    // as a sighting of the result, the post to Bob would be missing.
    ASSERT_TRUE(shown.showsPlain());
    // Alice, the host, still posts the room's result to Bob, once.
    EXPECT_TRUE(runSync(GameChatResults::observe(state(), room)));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().conversationKey, QStringLiteral("bob"));
    EXPECT_FALSE(runSync(GameChatResults::observe(state(), room)));
    EXPECT_EQ(sent.size(), 1u);

    // A result card in the room's own conversation that belongs to it: nothing more is posted.
    const Json other = finishedRoom(QStringLiteral("r6"));
    serve(QStringLiteral("r6"), other);
    runSync(GameChatLedger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), QStringLiteral("r6")));
    // An incoming result card, as if Bob's side had posted first. Loading it in the right
    // conversation is enough to make the following call of observe post nothing.
    StandInRow& own = stand(card(QStringLiteral("m-bob"), QStringLiteral("r6"), false, QStringLiteral("result")));
    EXPECT_FALSE(bubble(own).showsPlain());
    EXPECT_FALSE(runSync(GameChatResults::observe(state(), other)));
    EXPECT_EQ(sent.size(), 1u);
    const std::optional<Json> entry = runSync(GameChatLedger::entry(state(), QStringLiteral("r6")));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value("r", false), true);
}

TEST_F(GameCardBubble, EachGameOfARoomPostsItsOwnResultAndItsCardShowsThatGame)
{
    // A chess room of alice and bob bound to their conversation: bob resigns the first game, alice the
    // rematch played in the same room.
    model.setReferee(QString::fromLatin1(gameserver::chessGameId), std::make_shared<gameserver::ChessReferee>());
    const QString id = makeRoom(QStringLiteral("alice"), {QStringLiteral("bob")}, "chess", true);
    runSync(GameChatLedger::record(state(), QStringLiteral("bob"), QStringLiteral("chess"), id));
    // Reads the room anew on each call and returns a copy. A copy kept from earlier would miss the
    // moves made in between.
    const auto alicesRoom = [&] { return *model.room(id, QStringLiteral("alice")); };
    // The card is built from text that was really posted, so it carries whatever tells the games
    // of one room apart.
    const auto resultCard = [](const QString& messageId, const QString& text, std::int64_t at) {
        return ChatMessage(messageId, QStringLiteral("bob"), true, text, Timestamp::fromMicros(at), QStringLiteral("sent"), false);
    };
    // The seat that won, taken from the snapshot the bubble shows: 0 is alice, 1 is bob. It needs
    // a settled bubble, since it reads the snapshot without a test.
    const auto winnerOn = [](const GameChatCardBubble& shown) { return (*shown.snapshot()->room)["position"]["winner"]; };
    // Bob resigns, so the first game goes to seat 0. After the rematch alice resigns and the
    // second goes to seat 1; the different winners are what let the checks below tell which game a
    // card shows.
    ASSERT_EQ(serverAct(QStringLiteral("bob"), id, Json{{"type", "resign"}}).status, 200);
    ASSERT_TRUE(runSync(GameChatResults::observe(state(), alicesRoom())));
    ASSERT_EQ(sent.size(), 1u);
    // Both players ask for the rematch, and the room must be in play again before the first card
    // is loaded, or that card could pass by showing the room's current state.
    for (const char* user : {"alice", "bob"})
        ASSERT_EQ(serverAct(QString::fromLatin1(user), id, Json{{"type", "rematch"}}).status, 200);
    ASSERT_EQ(alicesRoom()["phase"], "playing");

    // While the rematch plays, the first game's card shows how that game ended.
    GameChatCardBubble& first = bubble(stand(resultCard(QStringLiteral("m-first"), sent[0].text, 10)));
    EXPECT_EQ(first.status(), GameChatRoomStatus::finished);
    EXPECT_EQ(winnerOn(first), 0);

    // The rematch ends: its own result card is posted, once, with its own outcome.
    ASSERT_EQ(serverAct(QStringLiteral("alice"), id, Json{{"type", "resign"}}).status, 200);
    EXPECT_TRUE(runSync(GameChatResults::observe(state(), alicesRoom())));
    // Seeing the same finished rematch again posts nothing, while the first game's posted result
    // did not stop the second one's.
    EXPECT_FALSE(runSync(GameChatResults::observe(state(), alicesRoom())));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(parseGameCard(sent[0].text)->caption, parseGameCard(sent[1].text)->caption);
    GameChatCardBubble& second = bubble(stand(resultCard(QStringLiteral("m-second"), sent[1].text, 20)));
    EXPECT_EQ(second.status(), GameChatRoomStatus::finished);
    EXPECT_EQ(winnerOn(second), 1);
    // Read again, the first card still stands for the first game; neither folds the other.
    runSync(first.load(true));
    EXPECT_EQ(winnerOn(first), 0);
    // Folding reaches the cards through drawn frames. A few frames are run first, since checking
    // at once would pass even if a fold were on its way.
    for (int frame = 0; frame < 3; ++frame) {
        VeradFrames::pump();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(first.folded());
    EXPECT_FALSE(second.folded());
}

TEST_F(GameCardBubble, RefreshesOnlyWhileLiveAndInFront)
{
    serve(QStringLiteral("r1"), waitingRoom(QStringLiteral("r1"), Json{"alice", nullptr}));
    StandInRow& row = stand(card(QStringLiteral("m1"), QStringLiteral("r1")));
    GameChatCardBubble& waiting = bubble(row);
    ASSERT_EQ(waiting.status(), GameChatRoomStatus::waiting);
    EXPECT_TRUE(waiting.refreshArmed());
    // The two steps mark the period from both sides: nothing after 19 s, a read at 20 s.
    clock.advance(19s);
    EXPECT_EQ(roomReads(QStringLiteral("r1")), 1);
    clock.advance(1s);
    // The clock is virtual but the answer comes over a loopback connection, so the event loop has
    // to run before the read can be counted.
    EXPECT_TRUE(pumpUntil([&] { return roomReads(QStringLiteral("r1")) == 2; }));
    // The next period starts when the timer is armed again. Advancing the clock before that would
    // have no timer to fire and would shift the later counts.
    ASSERT_TRUE(pumpUntil([&] { return waiting.refreshArmed(); }));

    // In the background a tick reads nothing and arms again.
    state().lock().foreground = false;
    clock.advance(20s);
    QCoreApplication::processEvents();
    EXPECT_EQ(roomReads(QStringLiteral("r1")), 2);
    EXPECT_TRUE(waiting.refreshArmed());
    state().lock().foreground = true;

    // Energy saving stretches the period to 45 s.
    state().resources().conserveEnergy = true;
    clock.advance(20s);
    ASSERT_TRUE(pumpUntil([&] { return roomReads(QStringLiteral("r1")) == 3 && waiting.refreshArmed(); }));
    clock.advance(44s);
    QCoreApplication::processEvents();
    EXPECT_EQ(roomReads(QStringLiteral("r1")), 3);
    clock.advance(1s);
    EXPECT_TRUE(pumpUntil([&] { return roomReads(QStringLiteral("r1")) == 4; }));
    // Switched back so that the retry period below is measured without energy saving. The bubble
    // for r1 still lives and ticks on, but the counts below are those of r3.
    state().resources().conserveEnergy = false;

    // A failed read retries every 30 s; a finished room is not read again on its own.
    serve(QStringLiteral("r3"), Json(), 426);
    StandInRow& failedRow = stand(card(QStringLiteral("m3"), QStringLiteral("r3")));
    GameChatCardBubble& failed = bubble(failedRow);
    EXPECT_EQ(failed.status(), GameChatRoomStatus::failed);
    // The text for this status is the card's own wording and not the detail sent by the server.
    EXPECT_TRUE(failed.findChild<GameChatText*>(QStringLiteral("game-card-failed-text"))->text().startsWith(QStringLiteral("Update KAVO")));
    // Again both sides of the period: 29 s without a read, then the retry at 30 s.
    clock.advance(29s);
    EXPECT_EQ(roomReads(QStringLiteral("r3")), 1);
    clock.advance(1s);
    EXPECT_TRUE(pumpUntil([&] { return roomReads(QStringLiteral("r3")) == 2; }));

    Json done = waitingRoom(QStringLiteral("r4"), Json{"alice", "bob"});
    // A draw, so the position has no winner; the finished phase alone is what leaves the refresh
    // unarmed.
    done["phase"] = "finished";
    done["position"] = Json{{"family", "board"}, {"status", "draw"}};
    serve(QStringLiteral("r4"), done);
    StandInRow& doneRow = stand(card(QStringLiteral("m4"), QStringLiteral("r4")));
    GameChatCardBubble& finished = bubble(doneRow);
    EXPECT_EQ(finished.status(), GameChatRoomStatus::finished);
    EXPECT_FALSE(finished.refreshArmed());
}

TEST_F(GameCardBubble, TheStatusPillAndTheBodySayWhatTheCardIs)
{
    serve(QStringLiteral("r-load"), waitingRoom(QStringLiteral("r-load"), Json{"alice", nullptr}));
    // The answer is held back, which keeps this card in its loading state for as long as the test
    // looks at it.
    server.hold("GET", QStringLiteral("/social/games/r-load"));
    serve(QStringLiteral("r-fail"), Json(), 503);
    // A missing room is an outcome and not a failure: 404 gives the ended state with the pill
    // "Finished", while 503 above gives "Not loaded".
    server.route("GET", QStringLiteral("/social/games/r-gone"), FakeReply::json(R"({"detail":"Room not found"})", 404));
    struct Case {
        const char* room;
        GameChatRoomStatus status;
        const char* pill;
        const char* body; // the object name of the body's widget
    };
    const Case cases[] = {
        {"r-load", GameChatRoomStatus::loading, "Loading", "game-card-skeleton"},
        {"r-fail", GameChatRoomStatus::failed, "Not loaded", "game-card-failed"},
        {"r-gone", GameChatRoomStatus::ended, "Finished", "game-card-ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        StandInRow& row = stand(card(QString::fromLatin1(c.room), QString::fromLatin1(c.room), true, QStringLiteral("invite"),
                                     QStringLiteral("bob"), QStringLiteral("gomoku")));
        // The loading case must not wait for its first load, whose answer is being held.
        GameChatCardBubble& shown = bubble(row, c.status != GameChatRoomStatus::loading);
        ASSERT_EQ(shown.status(), c.status);
        const auto* pill = shown.findChild<GameChatPill*>(QStringLiteral("game-card-status"));
        ASSERT_NE(pill, nullptr);
        EXPECT_EQ(pill->text(), QString::fromUtf8(c.pill));
        EXPECT_NE(shown.findChild<QWidget*>(QString::fromLatin1(c.body)), nullptr);
    }
    // Lets the held request finish, so that none is left open when the fixture is taken down.
    server.releaseHeld();
}

TEST_F(GameCardBubble, ALinkReplacedDuringALoadDropsTheOldAnswer)
{
    serve(QStringLiteral("r1"), waitingRoom(QStringLiteral("r1"), Json{"alice", nullptr}));
    serve(QStringLiteral("r2"), waitingRoom(QStringLiteral("r2"), Json{"alice", "bob"}));
    server.hold("GET", QStringLiteral("/social/games/r1"));
    StandInRow& row = stand(card(QStringLiteral("m1"), QStringLiteral("r1")));
    GameChatCardBubble& shown = bubble(row, false);
    // The request for r1 must have reached the server before the link changes; otherwise there
    // would be no old answer to drop.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    // The second answer is held as well, so both requests are open together and the bubble has no
    // snapshot yet when they are let go.
    server.hold("GET", QStringLiteral("/social/games/r2"));
    row.message = card(QStringLiteral("m2"), QStringLiteral("r2"));
    // Tells the bubble to look at its row again. It takes the new link at once and starts a load
    // for it without waiting for the one still open.
    shown.hostChanged();
    EXPECT_EQ(shown.link().roomId, QStringLiteral("r2"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 2; }));
    server.unhold("GET", QStringLiteral("/social/games/r1"));
    server.releaseHeld();
    // Whichever answer arrives first, the snapshot must be that of r2; a late r1 that was accepted
    // would show the wrong room under the new link.
    ASSERT_TRUE(pumpUntil([&] { return shown.snapshot().has_value(); }));
    EXPECT_EQ((*shown.snapshot()->room)["id"], "r2");
}

TEST_F(GameCardBubble, ActionsByStatusAndFamily)
{
    // Builds a room in play with one free seat unless told otherwise. The extra fields are copied
    // into the position, where the rules for each family look for them.
    const auto playing = [](const char* family, Json extra, Json seats = Json{"alice", nullptr}) {
        Json position{{"family", family}, {"status", "playing"}};
        for (auto& [key, value] : extra.items()) position[key] = value;
        return Json{{"phase", "playing"}, {"seats", std::move(seats)}, {"position", std::move(position)}};
    };
    // The seat number alone makes the viewer a player here: the seats name bob and a free place,
    // yet the expected action is to resume and not to join.
    const Json mine{{"phase", "waiting"}, {"seats", {"bob", nullptr}}, {"my_seat", 0}};
    // A waiting room offers resume to a seated viewer, join with a free seat and view without one.
    // A room in play offers join only for the kinds that let players come late, and only with a
    // free seat. For match3 the server's clock decides: 5 against a deadline of 9 still joins, 9
    // against 9 does not, and a missing clock counts as open.
    const struct {
        const char* name;
        GameChatRoomStatus status;
        std::optional<Json> room;
        GameChatAction action;
    } cases[] = {
        {"waiting, free seat", GameChatRoomStatus::waiting, Json{{"phase", "waiting"}, {"seats", {"bob", nullptr}}}, GameChatAction::join},
        {"waiting, full", GameChatRoomStatus::waiting, Json{{"phase", "waiting"}, {"seats", {"bob", "carol"}}}, GameChatAction::view},
        {"waiting, seated", GameChatRoomStatus::waiting, mine, GameChatAction::resume},
        {"race jigsaw", GameChatRoomStatus::playing, playing("jigsaw", Json{{"mode", "race"}}), GameChatAction::view},
        {"coop jigsaw", GameChatRoomStatus::playing, playing("jigsaw", Json{{"mode", "coop"}}), GameChatAction::join},
        {"async tacit", GameChatRoomStatus::playing, playing("tacit", Json{{"pace", "async"}}), GameChatAction::join},
        {"live tacit", GameChatRoomStatus::playing, playing("tacit", Json{{"pace", "live"}}), GameChatAction::view},
        {"match-3 before the deadline", GameChatRoomStatus::playing, playing("match3", Json{{"server_now", 5}, {"deadline_at", 9}}), GameChatAction::join},
        {"match-3 after the deadline", GameChatRoomStatus::playing, playing("match3", Json{{"server_now", 9}, {"deadline_at", 9}}), GameChatAction::view},
        {"match-3 without clock", GameChatRoomStatus::playing, playing("match3", Json::object()), GameChatAction::join},
        {"chess in play", GameChatRoomStatus::playing, playing("chess", Json::object()), GameChatAction::view},
        {"coop jigsaw without free seat", GameChatRoomStatus::playing, playing("jigsaw", Json{{"mode", "coop"}}, Json{"a", "b"}), GameChatAction::view},
        {"finished", GameChatRoomStatus::finished, Json{{"phase", "finished"}}, GameChatAction::view},
        {"ended", GameChatRoomStatus::ended, Json{{"phase", "closed"}}, GameChatAction::none},
        {"failed", GameChatRoomStatus::failed, std::nullopt, GameChatAction::none},
    };
    for (const auto& c : cases) EXPECT_EQ(gameChatCardAction(c.status, c.room, false), c.action) << c.name;
    // The last argument says a join is under way. The same room that offered join in the first row
    // now offers nothing, which blocks a second press.
    EXPECT_EQ(gameChatCardAction(GameChatRoomStatus::waiting, cases[0].room, true), GameChatAction::none);
    EXPECT_EQ(gameChatActionText(GameChatAction::resume), QStringLiteral("_GameChatAction.resume"));
    EXPECT_EQ(gameChatRoomStatusText(GameChatRoomStatus::failed), QStringLiteral("GameChatRoomStatus.failed"));
}

TEST_F(GameCardBubble, JoinsOnceThenOpensTheRoom)
{
    // The room lives in the server model, so the join below takes a real seat; bob, as its maker,
    // already holds the first one.
    const QString roomId = makeRoom(QStringLiteral("bob"), {}, "chess", false);
    StandInRow& row = stand(card(QStringLiteral("m1"), roomId, false));
    GameChatCardBubble& invite = bubble(row);
    ASSERT_EQ(invite.status(), GameChatRoomStatus::waiting);
    ASSERT_EQ(invite.action(), GameChatAction::join);
    EXPECT_TRUE(invite.findChild<QAbstractButton*>(QStringLiteral("game-card-action-join")));
    EXPECT_EQ(invite.accessibleLabel(), QStringLiteral("Chess. Waiting. Let’s play!"));

    // The answer to the join is delayed by two seconds of the virtual clock, which gives the test
    // time to look at the joining state.
    routes.fault("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"), GameRouteFault::wait(2s));
    // Left to run on its own, because it cannot end before the clock is advanced further down;
    // waiting for it here would block the test.
    auto first = running(invite.primary());
    ASSERT_TRUE(pumpUntil([&] { return server.count("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action")) == 1; }));
    ASSERT_TRUE(invite.joining());
    EXPECT_TRUE(invite.findChild<QAbstractButton*>(QStringLiteral("game-card-action-none")));
    EXPECT_TRUE(invite.findChild<QWidget*>(QStringLiteral("game-card-joining")));
    auto second = running(invite.primary());
    // True without any pumping: a press during a join returns at once. That the room was opened a
    // single time, checked below, shows that this press had no effect of its own.
    EXPECT_TRUE(*second);
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([&] { return *first; }));
    EXPECT_EQ(opened, QStringList{roomId});
    EXPECT_FALSE(invite.joining());
    // Seat 0 is bob's, so the join gave alice seat 1. With a seat of her own the action turns from
    // join to resume.
    EXPECT_EQ(invite.mySeat(), 1);
    EXPECT_EQ(invite.action(), GameChatAction::resume);
    const std::optional<Json> entry = runSync(GameChatLedger::entry(state(), roomId));
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)["c"], "bob");

    // A join refused by the server leaves the button as it was and reads the room again.
    const QString full = makeRoom(QStringLiteral("bob"), {QStringLiteral("carol")}, "chess", false);
    // The room still shows a free seat while the server refuses the join, as happens when someone
    // else sits down between the read and the press.
    serve(QStringLiteral("f1"), waitingRoom(QStringLiteral("f1"), Json{"bob", nullptr}, QStringLiteral("bob")));
    server.route("POST", QStringLiteral("/social/games/f1/action"), FakeReply::json(R"({"detail":"Room is full"})", 409));
    StandInRow& fullRow = stand(card(QStringLiteral("m2"), QStringLiteral("f1"), false));
    GameChatCardBubble& refused = bubble(fullRow);
    runSync(refused.primary());
    EXPECT_FALSE(refused.joining());
    // One read for the first load and one after the refusal, so the card can show the seats as
    // they now are. No room is opened; the list keeps its single entry from above.
    EXPECT_EQ(roomReads(QStringLiteral("f1")), 2);
    EXPECT_EQ(opened.size(), 1);
    (void)full;
}

TEST_F(GameCardBubble, SeatsNamesAndCovers)
{
    state().session().user->id = QStringLiteral("alice");
    // Nine seats, three of them null: alice, bob, bot:1, zed, x and y make the six of "6/9
    // joined".
    Json room = waitingRoom(QStringLiteral("r1"), Json{"alice", "bob", nullptr, "bot:1", "zed", nullptr, "x", "y", nullptr});
    room["game"] = Json{{"id", "chess"}, {"family", "chess"}, {"title", {"Chess"}}};
    serve(QStringLiteral("r1"), room);
    StandInRow& row = stand(card(QStringLiteral("m1"), QStringLiteral("r1")));
    GameChatCardBubble& nine = bubble(row);
    auto* seats = nine.findChild<GameChatSeatsRow*>(QStringLiteral("game-card-seats"));
    ASSERT_TRUE(seats);
    EXPECT_EQ(seats->chips(), 6);
    EXPECT_EQ(seats->label(), QStringLiteral("6/9 joined"));
    // The viewer's own seat is "You", a contact gets the contact's name, an id starting with
    // "bot:" is "Bot", and an unknown id is numbered from one, so seat 4 is "Player 5". A seat
    // number past the end, like 20 in a room of nine, reads as an empty seat and not as an error.
    const struct {
        int seat;
        const char* name;
    } names[] = {{0, "You"}, {1, "Bob"}, {2, "Empty seat"}, {3, "Bot"}, {4, "Player 5"}, {20, "Empty seat"}};
    for (const auto& n : names) EXPECT_EQ(nine.seatName(n.seat), QString::fromUtf8(n.name)) << n.seat;
    EXPECT_EQ(nine.findChild<QWidget*>(QStringLiteral("game-card-host")) != nullptr, true);

    // Covers of games the room does not describe, or describes with a family the catalogue lacks.
    const struct {
        const char* gameId;
        std::optional<Json> game;
        const char* family;
    } covers[] = {
        {"jigsaw", Json{{"id", "jigsaw"}, {"family", "odd"}}, "puzzle"},
        {"match3", std::nullopt, "match3"},
        {"tacit_quiz", Json{{"id", "tacit_quiz"}, {"family", "odd"}}, "quiz"},
        {"chess", Json{{"id", "chess"}, {"family", "odd"}}, "odd"},
        {"gomoku", std::nullopt, "board"},
    };
    for (const auto& c : covers) {
        // Cutting the game id to six characters still leaves a different room id for each row, so
        // the routes do not overwrite each other.
        const QString id = QStringLiteral("c-") + QLatin1String(c.gameId).left(6);
        Json described = waitingRoom(id, Json{"alice", nullptr});
        if (c.game) described["game"] = *c.game;
        serve(id, described);
        StandInRow& coverRow = stand(card(QStringLiteral("mc-") + QLatin1String(c.gameId), id, true, QStringLiteral("invite"), QStringLiteral("bob"),
                                 QString::fromLatin1(c.gameId)));
        GameChatCardBubble& b = bubble(coverRow);
        EXPECT_EQ(b.artGame()["family"], c.family) << c.gameId;
        // Deleted while its row is still there, which keeps the order the fixture needs, and the
        // window forgets the child on its own.
        delete &b;
    }
}

} // namespace card_bubble_tests
