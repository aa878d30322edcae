// The screens of games in conversations: the game picker (direct, group, loading, error, launching), the
// busy card of a launch, and the live game card in each of its states and bodies, every card shown
// incoming and outgoing over a stand-in message row, rooms served by an in-process fake game server.
#include "game_screens.h"

#include "base/json.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_busy.h"
#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_card_bubble.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_photos.h"
#include "games/chat/game_chat_picker.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_social.h"
#include "games/chat/game_chat_texts.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "tests/games/chat/stand_in_row.h"
#include "tests/support/fake_game_routes.h"
#include "tests/support/fake_server.h"
#include "server/game_rooms_model.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using test::FakeReply;
using test::StandInRow;

// The server, its transport, the rows and the games-in-chats client of one screen; goes with the host.
class ChatServer final : public QObject {
public:
    // The object is a child of the host, so callers create it with new and never delete it. The
    // members are built in declaration order, which lets routes take server and model, both
    // declared above it.
    ChatServer(QWidget& host, GameScreenFixture& fixture)
        : QObject(&host), chat(fixture.chat), model(fixture.clock, 7), routes(server, model, fixture.clock)
    {
        // The registries belong to the fixture, not to this object, so whatever they already hold
        // is dropped first. Otherwise a verdict, result or photo kept under the same id could show
        // in place of what this screen serves.
        fixture.chat.verdicts = GameChatVerdicts{};
        fixture.chat.results.resetForTests();
        fixture.chat.posting.seen.clear();
        fixture.chat.posting.sending.clear();
        fixture.chat.photos = GameChatPhotoCache{};
        // Registered before any card exists; showCards builds its cards only after this
        // constructor has returned.
        registerGameChatCardBodies(fixture.chat.cardBodies);
        // The ids me and c0 are the ones that room() writes into the chat's user list and that the
        // screens put in the seats. A change here has to be made there too.
        model.addUser(QStringLiteral("primary-token"), QStringLiteral("me"), QStringLiteral("mei.lin"));
        model.addUser(QStringLiteral("tok-c0"), QStringLiteral("c0"), QStringLiteral("noor"));
        const QString origin = server.origin().toString(QUrl::StripTrailingSlash);
        // The factory below outlives this constructor's locals, so it captures plain pointers and
        // a copy of the origin. The transport pointer is good only while this object lives, which
        // is why the destructor empties the factory.
        QNetworkAccessManager* transport = &http;
        Clock* clock = &fixture.clock;
        fixture.chat.socialPorts = [transport, clock, origin](AppState& state) {
            SocialPorts ports;
            AppState* bound = &state;
            // Each call builds a new client aimed at the fake server's origin. The language is
            // read from the state at that moment, so the state must outlive the ports made for it.
            ports.sessionApi = [transport, clock, origin, bound](std::optional<QString> token) {
                ApiClient::Options options;
                options.config = AppConfig(origin, bound->config().language());
                // The token given to sessionApi is fixed for the life of the client: every request
                // gets that same value, or none when the optional is empty.
                options.tokenSource = [token] { return token; };
                options.httpClient = transport;
                options.clock = clock;
                return ApiClient(std::move(options));
            };
            return ports;
        };
    }
    ~ChatServer() override
    {
        delete column;
        // A destructor's body runs before its members are destroyed, so the ports that point at
        // http are gone from the registries before http itself is.
        chat.socialPorts = {};
        chat.photoServices = {};
    }

    // Makes a GET of the room's path answer with the room given. With status 200 the room is
    // wrapped as {"room": ...}; with another status it is ignored and only an error detail is
    // sent, as for r-gone with 404. The room is taken by value, so one object can be served under
    // several ids.
    void serve(const QString& id, Json room, int status = 200)
    {
        room["id"] = id.toStdString();
        server.route("GET", QStringLiteral("/social/games/") + id,
                     status == 200 ? FakeReply::json(dumpJson(Json{{"room", room}})) : FakeReply::json(R"({"detail":"Room unavailable"})", status));
    }
    // Adds a row on every call, even for a message id that already has one; showCards looks for an
    // existing row before it calls this. Each row is its own heap object, so a returned reference
    // stays good as more are added.
    StandInRow& row(ChatMessage message)
    {
        rows.push_back(std::make_unique<StandInRow>(std::move(message)));
        return *rows.back();
    }

    GameChatRegistries& chat;
    // The order of these members matters: routes is built on server and model, so it must come
    // after them, and it is then also destroyed before them.
    test::FakeServer server;
    gameserver::GameRoomsModel model;
    test::FakeGameRoutes routes;
    QNetworkAccessManager http;
    std::deque<std::unique_ptr<StandInRow>> rows;
    QWidget* column = nullptr;
};

// The room, game and kind travel only inside the message text, which gameCardText composes and
// gameChatCardFor later reads back. The c0 argument is the same in both directions; fromMe alone
// marks a card as outgoing. The time is in microseconds, so the default is one second after the
// epoch, equal for all cards that don't pass their own.
ChatMessage cardMessage(const QString& id, const QString& roomId, bool fromMe, const char* gameId, const char* kind, const QString& caption,
                        std::int64_t at = 1'000'000)
{
    ChatMessage m(id, QStringLiteral("c0"), fromMe, gameCardText(caption, QLatin1String(gameId), QLatin1String(kind), roomId),
                  Timestamp::fromMicros(at), QStringLiteral("sent"), false);
    return m;
}

Json gameOf(const char* id, const char* family, const char* en)
{
    // The same title fills all three slots, so the card reads the same whichever of them is
    // picked.
    return Json{{"id", id}, {"family", family}, {"title", {en, en, en}}};
}

// A room bound to the conversation with the contact.
Json room(const char* gameId, const char* family, const char* en, const char* phase, Json seats, int mySeat, Json options = Json::object(),
          std::optional<Json> position = std::nullopt)
{
    // The options are this function's own copy, so adding the chat key leaves the caller's object
    // untouched. A chat key passed in by the caller would be overwritten.
    options["chat"] = Json{{"type", "direct"}, {"users", {"me", "c0"}}};
    // The host is c0 whoever sits in the seats, and the revision is the same for every room. Seats
    // are listed by index with null for an open one: {"c0", null} is the contact in seat 0 and
    // seat 1 free.
    Json r{{"game", gameOf(gameId, family, en)}, {"game_id", gameId}, {"phase", phase}, {"host_id", "c0"}, {"seats", std::move(seats)},
           {"revision", 4}, {"options", std::move(options)}};
    // A negative seat means this user isn't seated. The key is then left out altogether, not sent
    // as -1.
    if (mySeat >= 0) r["my_seat"] = mySeat;
    if (position) r["position"] = *position;
    return r;
}

// The column of cards the screen shows: each message's card over its stand-in row, incoming then outgoing.
void showCards(QWidget& host, ChatServer& served, AppState& state, const std::vector<ChatMessage>& messages, bool wait = true)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 16, 12, 16);
    layout->setSpacing(14);
    std::vector<GameChatCardBubble*> cards;
    for (const ChatMessage& message : messages) {
        // A screen may have made the row itself to set more than the message on it, as
        // card-send-failed does with retry. Finding it by message id keeps that setup; a second
        // row would lose it.
        const auto made = std::find_if(served.rows.begin(), served.rows.end(), [&](const auto& r) { return r->message.id == message.id; });
        StandInRow& row = made != served.rows.end() ? **made : served.row(message);
        // The link is read from the row's copy of the message, not from the list passed in. A
        // message that yields no link gets no card and isn't waited for.
        const std::optional<GameCardLink> link = gameChatCardFor(state, row.message);
        if (!link) continue;
        auto* card = new GameChatCardBubble(state, row, *link, &host);
        layout->addWidget(card);
        cards.push_back(card);
    }
    // The stretch takes up the spare height, so the cards stay at the top at their own size.
    layout->addStretch(1);
    // Waits until each card has a snapshot; with no cards the condition holds at once. Screens
    // that hold the room's answer back must pass false and only let the events settle.
    if (wait) waitFor([&] { return std::all_of(cards.begin(), cards.end(), [](GameChatCardBubble* c) { return c->snapshot().has_value(); }); });
    else settle();
}

// Turns a function that serves rooms and returns messages into a screen. The function is an
// argument of showCards, so it has finished, and its routes are in place, before the first card is
// made.
GameScreen cardScreen(std::function<std::vector<ChatMessage>(ChatServer&)> prepare, bool wait = true, QSize size = QSize(420, 860))
{
    return GameScreen{size, [=](QWidget& host, GameScreenFixture& fixture) {
                          auto* served = new ChatServer(host, fixture);
                          showCards(host, *served, fixture.state, prepare(*served), wait);
                      }};
}

// A result card of each of two rooms served alike, so that neither folds the other.
std::vector<ChatMessage> bothResults(ChatServer& served, const QString& roomId, const Json& shown, const char* gameId, const QString& caption)
{
    // The second room's id is the first with a b added: r-win also serves r-winb. The incoming
    // card points at the first and the outgoing at the second, with the same content behind both.
    served.serve(roomId, shown);
    served.serve(roomId + QStringLiteral("b"), shown);
    return {cardMessage(QStringLiteral("in-") + roomId, roomId, false, gameId, "result", caption),
            cardMessage(QStringLiteral("out-") + roomId, roomId + QStringLiteral("b"), true, gameId, "result", caption)};
}

// The same room's card as the contact sent it and as this user sent it.
std::vector<ChatMessage> both(const QString& roomId, const char* gameId, const char* kind, const QString& caption)
{
    // Both messages name one room but have different ids, in-r-wait and out-r-wait for example.
    // The ids must differ because showCards finds rows by them and would otherwise give both cards
    // the same row.
    return {cardMessage(QStringLiteral("in-") + roomId, roomId, false, gameId, kind, caption),
            cardMessage(QStringLiteral("out-") + roomId, roomId, true, gameId, kind, caption)};
}

GameChatConversation contactChat(bool group)
{
    // Only one side is filled in: a group has groupId and a participant count, a direct chat has
    // userId. The direct one uses c0, the contact known to the fake server.
    GameChatConversation c;
    if (group) {
        c.groupId = QStringLiteral("g1");
        c.participants = 5;
        c.title = QStringLiteral("Weekend crew");
    } else {
        c.userId = QStringLiteral("c0");
        c.title = QStringLiteral("Noor Haddad");
    }
    // Completes at once without sending anything, so the picker has a callable sender although
    // there is no real conversation behind it.
    c.sendCard = [](QString) -> QCoro::Task<void> { co_return; };
    return c;
}

GameScreen pickerScreen(bool group, std::function<void(ChatServer&)> prepare = {}, std::function<void(GameChatPickerSheet&)> then = {},
                        bool waitLoad = true)
{
    // The order is fixed: prepare sets up routes and faults before the sheet exists and can ask
    // for the catalogue, and then runs last, when the sheet has loaded and its tiles can be found.
    return GameScreen{QSize(440, 760), [=](QWidget& host, GameScreenFixture& fixture) {
                          auto* served = new ChatServer(host, fixture);
                          // Both callbacks default to empty, and calling an empty std::function
                          // throws, hence the test here and on then.
                          if (prepare) prepare(*served);
                          auto* sheet = new GameChatPickerSheet(fixture.state, contactChat(group), std::make_shared<GameChatPickerResult>());
                          (void)VeradOverlayHost::of(&host)->open(sheet);
                          // A screen that withholds the catalogue passes false for waitLoad, since
                          // this would wait for a load that can't finish.
                          if (waitLoad) waitFor([sheet] { return sheet->loaded(); });
                          else settle();
                          if (then) then(*sheet);
                      }};
}

// Draws a small landscape and returns it as PNG bytes. At 480 by 360 it has the 4:3 shape that the
// photo jigsaw's source states as its aspect, so the two should change together.
QByteArray photoBytes()
{
    QImage picture(480, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(0xFF7EB6E8));
    sky.setColorAt(1, QColor(0xFFF6C28B));
    // A new QImage has undefined pixels; the gradient covers the whole rectangle, so none of them
    // remain.
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(0xFF2F6B3A));
    painter.setPen(Qt::NoPen);
    // The centre lies 20 pixels below the bottom edge. With a vertical radius of 150 the top is at
    // y = 230, so only the upper part shows, as a hill.
    painter.drawEllipse(QPointF(140, 380), 260, 150);
    painter.setBrush(QColor(0xFFFFE08A));
    painter.drawEllipse(QPointF(360, 110), 46, 46);
    // The painter is ended before the image is encoded, so that all drawing has reached the
    // picture.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file suffix to tell the format from, so it is named here.
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Building the screens here only packs up functions; servers, rows and widgets are created when a
// screen's function is run. The functions capture by value because the captions and helpers below
// are locals of this one.
void addGameChatScreens()
{
    const QString caption = QStringLiteral("Let’s play a game of Chess!");
    // The picker.
    GameScreens::add(QStringLiteral("chat-picker-direct"), pickerScreen(false));
    GameScreens::add(QStringLiteral("chat-picker-group"), pickerScreen(true));
    GameScreens::add(QStringLiteral("chat-picker-loading"),
                     pickerScreen(false, [](ChatServer& s) {
                         // The game routes answer the catalogue themselves: their fault holds it, a server hold would not.
                         s.routes.fault("GET", QStringLiteral("/social/games"), test::GameRouteFault::wait(std::chrono::minutes(5)));
                     }, {}, false));
    // The route is put on the server itself and answers at once with 503, so unlike the loading
    // screen this one can wait for the sheet to finish loading.
    GameScreens::add(QStringLiteral("chat-picker-error"), pickerScreen(false, [](ChatServer& s) {
                         s.server.route("GET", QStringLiteral("/social/games"), FakeReply::json(R"({"detail":"Games disabled"})", 503));
                     }));
    // Only the POST that creates a room is held. The GET of the catalogue still answers, so the
    // sheet loads, the tile appears, and the click then leaves the launch pending.
    GameScreens::add(QStringLiteral("chat-picker-launching"),
                     pickerScreen(false, [](ChatServer& s) { s.routes.fault("POST", QStringLiteral("/social/games"), test::GameRouteFault::wait(std::chrono::minutes(5))); },
                                  [](GameChatPickerSheet& sheet) {
                                      // The tile is found by its object name. If no button has
                                      // that name nothing is clicked, and the screen shows the
                                      // plain picker.
                                      if (auto* tile = sheet.findChild<QAbstractButton*>(QStringLiteral("game-chat-pick-chess"))) tile->click();
                                      settle();
                                  }));
    // The busy card of a launch.
    const auto busy = [](bool photo) {
        return GameScreen{QSize(420, 520), [photo](QWidget& host, GameScreenFixture& fixture) {
                              // Nothing is served here; the object is made for what its
                              // constructor does, clearing the registries and pointing the ports
                              // at the fake server.
                              auto* served = new ChatServer(host, fixture);
                              (void)served;
                              // Moved to the heap because a local would end with this function,
                              // while the card has to stay up afterwards. The connection to the
                              // host's destroyed signal below is what frees it.
                              auto* held = new GameChatBusy(GameChatBusy::show(
                                  &host, gameChatText(fixture.state, photo ? QStringLiteral("sendingPhoto") : QStringLiteral("inviting"),
                                                      {{QStringLiteral("name"), QStringLiteral("Noor Haddad")}})));
                              // Only the photo variant gets a cancel button, and its action is
                              // empty, so pressing it stops nothing.
                              if (photo) held->cancelable(gameChatText(fixture.state, QStringLiteral("cancel")), [] {});
                              QObject::connect(&host, &QObject::destroyed, [held] { delete held; });
                              settle();
                          }};
    };
    GameScreens::add(QStringLiteral("chat-busy"), busy(false));
    GameScreens::add(QStringLiteral("chat-busy-photo"), busy(true));

    // The card in its states.
    GameScreens::add(QStringLiteral("card-loading"), cardScreen([caption](ChatServer& s) {
                         // Held on a served room: a hold on a path nobody serves holds nothing.
                         s.serve(QStringLiteral("r-load"), room("chess", "chess", "Chess", "waiting", Json{"c0", nullptr}, -1));
                         // With the answer held there is no room to show, which is why this screen
                         // passes false for wait.
                         s.server.hold("GET", QStringLiteral("/social/games/r-load"));
                         return both(QStringLiteral("r-load"), "chess", "invite", caption);
                     }, false, QSize(420, 700)));
    GameScreens::add(QStringLiteral("card-waiting-join"), cardScreen([caption](ChatServer& s) {
                         // The contact has seat 0, seat 1 is open and the -1 leaves my_seat out,
                         // so this user is someone who could still join.
                         s.serve(QStringLiteral("r-wait"), room("chess", "chess", "Chess", "waiting", Json{"c0", nullptr}, -1));
                         return both(QStringLiteral("r-wait"), "chess", "invite", caption);
                     }));
    GameScreens::add(QStringLiteral("card-playing-continue"), cardScreen([](ChatServer& s) {
                         // The last argument must agree with the seats: me is at index 1, so
                         // my_seat is 1.
                         s.serve(QStringLiteral("r-play"), room("xiangqi", "xiangqi", "Chinese Chess", "playing", Json{"c0", "me"}, 1));
                         return both(QStringLiteral("r-play"), "xiangqi", "invite", QStringLiteral("Let’s play a game of Chinese Chess!"));
                     }));
    GameScreens::add(QStringLiteral("card-finished-win"), cardScreen([](ChatServer& s) {
                         // The winner is seat 1 and my_seat is also 1, which makes this a win for
                         // this user. The caption is a literal and has to be kept in step with the
                         // position by hand.
                         return bothResults(s, QStringLiteral("r-win"),
                                            room("chess", "chess", "Chess", "finished", Json{"c0", "me"}, 1, Json::object(),
                                                 Json{{"family", "chess"}, {"status", "won"}, {"winner", 1}, {"winners", {1}}, {"reason", "resign"}}),
                                            "chess", QStringLiteral("Mei won by resignation"));
                     }));
    GameScreens::add(QStringLiteral("card-ended"), cardScreen([caption](ChatServer& s) {
                         // The empty object is never sent; with status 404 the reply holds only
                         // the error detail.
                         s.serve(QStringLiteral("r-gone"), Json::object(), 404);
                         return both(QStringLiteral("r-gone"), "chess", "invite", caption);
                     }, true, QSize(420, 700)));
    GameScreens::add(QStringLiteral("card-failed"), cardScreen([caption](ChatServer& s) {
                         // Routed directly because serve() has a fixed error detail and this
                         // screen wants its own. The reply carries no room, so the game is known
                         // only from the message text.
                         s.server.route("GET", QStringLiteral("/social/games/r-fail"), FakeReply::json(R"({"detail":"The server is busy"})", 503));
                         return both(QStringLiteral("r-fail"), "gomoku", "invite", QStringLiteral("Let’s play a game of Gomoku!"));
                     }, true, QSize(420, 700)));
    GameScreens::add(QStringLiteral("card-folded"), cardScreen([](ChatServer& s) {
                         // Two results of one room, unlike bothResults, which uses two rooms to
                         // keep its cards apart. The times 10 and 20 give the messages a definite
                         // order, which the default time would not.
                         s.serve(QStringLiteral("r-fold"), room("reversi", "board", "Reversi", "finished", Json{"c0", "me"}, 1, Json::object(),
                                                                Json{{"family", "board"}, {"status", "draw"}}));
                         return std::vector<ChatMessage>{
                             cardMessage(QStringLiteral("fold-1"), QStringLiteral("r-fold"), false, "reversi", "result", QStringLiteral("Reversi ended in a draw"), 10),
                             cardMessage(QStringLiteral("fold-2"), QStringLiteral("r-fold"), true, "reversi", "result", QStringLiteral("Reversi ended in a draw"), 20)};
                     }));
    GameScreens::add(QStringLiteral("card-send-failed"), cardScreen([caption](ChatServer& s) {
                         s.serve(QStringLiteral("r-sf"), room("chess", "chess", "Chess", "waiting", Json{"me", nullptr}, 0));
                         std::vector<ChatMessage> messages = both(QStringLiteral("r-sf"), "chess", "invite", caption);
                         // The status is set before the rows are made, because row() takes a copy
                         // of the message and a later change here wouldn't reach it. showCards
                         // then finds these rows by id, with their retry in place.
                         for (ChatMessage& m : messages) m.status = QStringLiteral("failed");
                         for (ChatMessage& m : messages) s.row(m).retry = [] {};
                         return messages;
                     }));
    // This user is in seat 1 in all of these rooms. The default has a third, open seat; a screen
    // for two players passes its own seats.
    const auto tacit = [](const char* phase, Json options, std::optional<Json> position, Json seats = Json{"c0", "me", nullptr}) {
        return room("tacit_quiz", "tacit", "Tacit Quiz", phase, std::move(seats), 1, std::move(options), std::move(position));
    };
    const Json tacitOptions{{"mode", "match"}, {"pace", "live"}, {"count", 10}, {"theme", "friends"}};
    GameScreens::add(QStringLiteral("card-tacit-waiting"), cardScreen([=](ChatServer& s) {
                         s.serve(QStringLiteral("r-tw"), tacit("waiting", Json{{"mode", "guess"}, {"pace", "async"}, {"count", 5}, {"theme", "family"}}, std::nullopt));
                         return both(QStringLiteral("r-tw"), "tacit_quiz", "invite", QStringLiteral("How well do you know me? Guess my answers!"));
                     }));
    GameScreens::add(QStringLiteral("card-tacit-live"), cardScreen([=](ChatServer& s) {
                         // The position repeats the mode, pace, count and theme that are also in
                         // tacitOptions, so a change to one needs the same change in the other.
                         Json position{{"family", "tacit"}, {"mode", "match"}, {"pace", "live"}, {"count", 10}, {"theme", "friends"}, {"status", "playing"}, {"q_index", 4}};
                         s.serve(QStringLiteral("r-tl"), tacit("playing", tacitOptions, position, Json{"c0", "me"}));
                         return both(QStringLiteral("r-tl"), "tacit_quiz", "invite", QStringLiteral("How in sync are we? Let’s find out!"));
                     }));
    GameScreens::add(QStringLiteral("card-tacit-async"), cardScreen([=](ChatServer& s) {
                         // Three progress entries go with the three default seats. The first has
                         // answered 10 of 10 and is done, the one at index 1, which is my_seat,
                         // has 4 of 10, and the open seat has 0.
                         Json position{{"family", "tacit"}, {"mode", "match"}, {"pace", "async"}, {"count", 10}, {"status", "playing"},
                                       {"progress", {Json{{"answered", 10}, {"done", true}}, Json{{"answered", 4}}, Json{{"answered", 0}}}}};
                         s.serve(QStringLiteral("r-ta"), tacit("playing", Json{{"mode", "match"}, {"pace", "async"}}, position));
                         return both(QStringLiteral("r-ta"), "tacit_quiz", "invite", QStringLiteral("How in sync are we? Let’s find out!"));
                     }));
    GameScreens::add(QStringLiteral("card-tacit-sync"), cardScreen([=](ChatServer& s) {
                         // The sync of 83.6 rounds to the 84% in the caption below. The caption is
                         // fixed text, so a new value here needs a new caption.
                         Json position{{"family", "tacit"}, {"mode", "match"}, {"pace", "live"}, {"count", 10}, {"theme", "friends"}, {"status", "finished"}, {"sync", 83.6}};
                         return bothResults(s, QStringLiteral("r-ts"), tacit("finished", tacitOptions, position, Json{"c0", "me"}), "tacit_quiz",
                                            QStringLiteral("We were 84% in sync"));
                     }));
    const Json builtin{{"type", "builtin"}, {"picture", "harbour"}};
    const auto jigsaw = [](const char* mode, Json source, Json extra, Json seats) {
        // The numbers must fit together: 6 rows of 8 columns make the total of 48, which is also
        // the pieces count in the options.
        Json position{{"family", "jigsaw"}, {"mode", mode}, {"status", "playing"}, {"source", source}, {"total", 48}, {"rows", 6}, {"cols", 8}};
        // The extra keys are laid over the common ones, so a mode can add its own part or replace
        // a default such as status.
        for (auto& [key, value] : extra.items()) position[key] = value;
        return room("jigsaw", "jigsaw", "Jigsaw", "playing", std::move(seats), 1, Json{{"mode", mode}, {"pieces", 48}, {"rotate", true}, {"source", source}}, position);
    };
    GameScreens::add(QStringLiteral("card-jigsaw-race"), cardScreen([=](ChatServer& s) {
                         // A race counts pieces for each player: 30 of 48 for the contact in seat
                         // 0 and 18 of 48 for this user in seat 1.
                         s.serve(QStringLiteral("r-jr"), jigsaw("race", builtin, Json{{"players", {Json{{"placed", 30}}, Json{{"placed", 18}}}}}, Json{"c0", "me"}));
                         return both(QStringLiteral("r-jr"), "jigsaw", "invite", QStringLiteral("Race me on a jigsaw!"));
                     }));
    GameScreens::add(QStringLiteral("card-jigsaw-coop"), cardScreen([=](ChatServer& s) {
                         // Working together there is one count for the shared board, 20 of 48, in
                         // place of a list of players. The third seat is still open.
                         s.serve(QStringLiteral("r-jc"), jigsaw("coop", builtin, Json{{"board", Json{{"placed", 20}}}}, Json{"c0", "me", nullptr}));
                         return both(QStringLiteral("r-jc"), "jigsaw", "invite", QStringLiteral("Let’s do a jigsaw together!"));
                     }));
    GameScreens::add(QStringLiteral("card-jigsaw-photo"), cardScreen([=](ChatServer& s) {
                         // The photo of the chat, found in the local conversation and decoded for the thumbnail.
                         static QTemporaryDir folder;
                         // The folder is static so that the file outlives this function, since the
                         // cards read it later. It is removed when the program ends.
                         const QString path = folder.filePath(QStringLiteral("photo.png"));
                         QFile file(path);
                         // Opening for writing empties an existing file, so running the screen
                         // again writes the same picture afresh.
                         if (file.open(QIODevice::WriteOnly)) file.write(photoBytes());
                         file.close();
                         GameChatPhotoServices photos;
                         // Answers any id with an image message from the contact. Its media id has
                         // to equal the media_id of the room's source below, so that the two
                         // describe the same photo.
                         photos.loadMessageById = [](QString id) -> QCoro::Task<std::optional<ChatMessage>> {
                             ChatMessage m(id, QStringLiteral("c0"), false, QString(), Timestamp::fromMicros(1), QStringLiteral("sent"), false);
                             m.kind = MessageKind::image;
                             MediaAttachment media;
                             media.mediaId = QStringLiteral("md-photo");
                             media.kind = MessageKind::image;
                             m.media = media;
                             co_return m;
                         };
                         // The file is already on disk, so its path is returned at once with no
                         // download, whichever message is asked about.
                         photos.ensureMediaAvailable = [path](ChatMessage) -> QCoro::Task<QString> { co_return path; };
                         // Set while the screen is being prepared, after the constructor has
                         // renewed the photo cache and before the cards are built. The destructor
                         // of ChatServer takes it out again.
                         s.chat.photoServices = std::move(photos);
                         const Json chat{{"type", "chat"}, {"media_id", "md-photo"}, {"message_id", "pm-1"}, {"aspect", {4, 3}}};
                         // Built with room() directly because the jigsaw helper fixes the phase to
                         // playing and this user's seat to 1, while here the game is still waiting
                         // and this user has no seat.
                         Json shown = room("jigsaw", "jigsaw", "Jigsaw", "waiting", Json{"c0", nullptr}, -1, Json{{"mode", "coop"}, {"pieces", 48}, {"source", chat}});
                         s.serve(QStringLiteral("r-jp"), shown);
                         return both(QStringLiteral("r-jp"), "jigsaw", "invite", QStringLiteral("Let’s do a jigsaw together!"));
                     }));
}

} // namespace kavo::tools
