// The rooms, their routes and their rules.
#include "server/game_rooms_model.h"

#include "base/clock.h"
#include "base/timestamp.h"
#include "server/classic_puzzle_referee.h"
#include "server/game_outcomes.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <deque>

namespace kavo::gameserver {
namespace {

using Seats = std::vector<std::optional<QString>>;

// The seat of the user, -1 for none.
int seatIn(const Seats& seats, const QString& user)
{
    // An empty seat compares unequal to any user, even to an empty id, so a free seat is never
    // taken for somebody's. The lowest matching seat is returned.
    for (std::size_t index = 0; index < seats.size(); ++index)
        if (seats[index] == user) return int(index);
    return -1;
}

// The seats as an answer shows them: the user id, null for an empty seat.
Json seatsJson(const Seats& seats)
{
    Json json = Json::array();
    for (const auto& seat : seats) json.push_back(seat ? Json(*seat) : Json());
    return json;
}

// A finished game of a room that has played on since: its seats and position as it ended.
struct PlayedGame {
    // Holds copies, because the room goes on to change its own seats, position and revision in the
    // next game.
    int number = 1;
    Seats seats;
    Json position;
    QString endedAt;
    std::int64_t revision = 0;
};

// How many finished games a room keeps readable besides the one it plays.
constexpr std::size_t keptGames = 50;

GameRoomsReply answer(Json body, int status = 200) { return GameRoomsReply{status, std::move(body)}; }
GameRoomsReply refusal(const QString& detail, int status) { return answer(Json{{"detail", detail}}, status); }

// A missing key and a value without text both read as empty text, so callers treat empty as absent
// and test for nothing else.
QString textOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

// The title is a list in the order English, Chinese, Japanese. The seat count is the most a room
// can have and the minimum is what has to be taken before the host can start; a new room's
// "players" option is held between the two.
Json game(const char* id, const char* family, const char* en, const char* zh, const char* ja, const char* mode, int seats,
          int minSeats)
{
    return Json{{"id", id},     {"family", family}, {"title", Json::array({en, zh, ja})},
                {"mode", mode}, {"seats", seats},   {"min_seats", minSeats}};
}

// The level pack the clients embed (app/assets/games/match3/levels_v1.json, written by
// scripts/make-match3-levels, which prints these values).
Json match3Levels()
{
    return Json{{"sha256", "ab0dbae536c3fd77f65daf860a8a9ff45455183edb32431628e2377f1ef61c3d"}, {"version", 1}, {"count", 30}};
}

Json withLevels(Json entry)
{
    entry["levels"] = match3Levels();
    return entry;
}

Json makeCatalogue()
{
    // The id is what joins an entry to its referee. A game listed here without a referee set can
    // still be made into a room, but its start gives a position marked "unavailable" and moves in
    // it are refused.
    return Json::array({
        game("chess", "chess", "Chess", "国际象棋", "チェス", "versus", 2, 2),
        game("xiangqi", "xiangqi", "Chinese Chess", "中国象棋", "シャンチー", "versus", 2, 2),
        game("go_9", "board", "Go 9×9", "围棋 9 路", "囲碁 9路盤", "versus", 2, 2),
        game("go_13", "board", "Go 13×13", "围棋 13 路", "囲碁 13路盤", "versus", 2, 2),
        game("go_19", "board", "Go 19×19", "围棋 19 路", "囲碁 19路盤", "versus", 2, 2),
        game("gomoku", "board", "Gomoku", "五子棋", "五目並べ", "versus", 2, 2),
        game("renju", "board", "Renju", "连珠", "連珠", "versus", 2, 2),
        game("reversi", "board", "Reversi", "黑白棋", "リバーシ", "versus", 2, 2),
        game("connect_four", "board", "Connect Four", "四子棋", "四目並べ", "versus", 2, 2),
        game("hex", "board", "Hex", "六角棋", "ヘックス", "versus", 2, 2),
        game("draughts_10", "board", "Draughts", "西洋跳棋", "チェッカー", "versus", 2, 2),
        game("checkers", "board", "English Draughts", "英式跳棋", "イングリッシュ・チェッカー", "versus", 2, 2),
        game("draughts_russian", "board", "Russian Draughts", "俄式跳棋", "ロシア式チェッカー", "versus", 2, 2),
        game("draughts_brazilian", "board", "Brazilian Draughts", "巴西跳棋", "ブラジル式チェッカー", "versus", 2, 2),
        game("chinese_checkers", "board", "Chinese Checkers", "跳棋", "チャイニーズチェッカー", "versus", 6, 2),
        game("ludo", "ludo", "Flying Chess", "飞行棋", "フライングチェス", "versus", 4, 2),
        game("doudizhu", "cards", "Dou Dizhu", "斗地主", "闘地主", "versus", 3, 3),
        game("paodekuai", "paodekuai", "Run Fast", "跑得快", "ランファスト", "versus", 3, 3),
        game("guandan", "guandan", "Guandan", "掼蛋", "グアンダン", "team", 4, 4),
        game("mahjong_riichi", "mahjong", "Riichi Mahjong", "立直麻将", "リーチ麻雀", "versus", 4, 4),
        withLevels(game("match3", "match3", "Match 3", "消除", "マッチ3", "race", 6, 1)),
        game("jigsaw", "jigsaw", "Jigsaw", "拼图", "ジグソーパズル", "cooperative", 6, 1),
        game("tacit_quiz", "tacit", "Sync Quiz", "默契问答", "以心伝心クイズ", "cooperative", 6, 2),
        game("match_coop", "match", "Gems Together", "一起消除", "いっしょにジェム", "cooperative", 2, 2),
        game("match_race", "match", "Gem Race", "消除竞速", "ジェムレース", "race", 2, 2),
        game(classicPuzzleGameId, "puzzle", "Picture Puzzle", "拼图同乐", "ピクチャーパズル", "cooperative", 2, 2),
    });
}

// The server names each open invitation with who sent it.
Json invitationsJson(const QStringList& invitees, const QMap<QString, QString>& inviters)
{
    Json list = Json::array();
    for (const QString& invitee : invitees) list.push_back(Json{{"user_id", invitee}, {"inviter_id", inviters.value(invitee)}});
    return list;
}

std::optional<std::int64_t> intOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonInt64(*value) : std::nullopt;
}

// The conversation a room is made from, in the form its cards read: a one-to-one chat named by its other
// user ({"type": "direct", "user_id": ...}) binds the two users of that conversation, the maker and the
// other; a binding that already names its users, a group's and any other form stay as given.
void bindChatUsers(Json& options, const QString& maker)
{
    // Changes the options in place. Maker "u1" with {"type": "direct", "user_id": "u2"} gets
    // "users": ["u1", "u2"] added; with an empty or missing user_id nothing is added.
    const auto chat = options.find("chat");
    if (chat == options.end() || !chat->is_object() || textOf(*chat, "type") != u"direct" || chat->contains("users")) return;
    const QString other = textOf(*chat, "user_id");
    if (!other.isEmpty()) (*chat)["users"] = Json::array({maker, other});
}

} // namespace

// One room with all its state. The seats and ready lists have the same length, set when the room
// is made and not changed after. The phase goes from "waiting" to "playing" to "finished", back to
// "playing" with a rematch, and to "closed" when the host leaves before the start. A computer sits
// in a seat as a user id that begins with "bot:".
struct GameRoomsModel::Room {
    QString id;
    std::optional<QString> spaceId;
    QString gameId;
    Json game;
    QString phase = QStringLiteral("waiting");
    QString hostId;
    std::vector<std::optional<QString>> seats;
    std::vector<bool> ready;
    QStringList pendingInvites;
    QMap<QString, QString> invitationEvents; // invitee -> event id
    QMap<QString, QString> inviters;         // invitee -> who invited
    // Rises by one with every bump. A client sends back the revision it acted on, and that is how
    // an action made on an outdated view is noticed.
    std::int64_t revision = 1;
    QString updatedAt;
    Json options = Json::object();
    Json position = nullptr;
    QString previousRoomId;
    QStringList left;
    // The time a player has for each move ("time_control" "moveN": N seconds), none when 0, and when
    // the running move's time ends.
    std::int64_t moveMillis = 0;
    // Has a meaning only while clockDeadline returns it; in an unclocked or finished game an old
    // value may still stand here.
    Timestamp deadline;
    // Optional only because the generator cannot be built without a seed. The room's maker fills
    // it before the room is stored, and the rest of the code dereferences it unchecked.
    std::optional<GameRandom> random;
    // The phase in which several seats act at once, and the first revision of it.
    std::optional<Json> sharedPhase;
    // Compared with the revision of an action only while a shared phase is set.
    std::int64_t sharedSince = 0;
    // The room's games follow one another: the number of the one in play (or last played), when it ended,
    // and the finished ones before it, so that each result stays readable while the room plays on.
    int gameNumber = 1;
    // Set by finish and cleared when the next game begins.
    QString endedAt;
    std::deque<PlayedGame> played;

    // The finished game is kept as it ended and the next one takes the following number.
    void beginNextGame()
    {
        // Has to run before the new position is put in place and before the revision is raised,
        // since it copies both. If game 1 ends and the room stands at revision 12, it is kept
        // under 12 and game 2 begins with revision 13.
        played.push_back(PlayedGame{gameNumber, seats, position, endedAt.isEmpty() ? updatedAt : endedAt, revision});
        // The oldest game drops out when the 51st is added; asking for its number is then answered
        // with "Game not found".
        if (played.size() > keptGames) played.pop_front();
        ++gameNumber;
        endedAt.clear();
    }

    [[nodiscard]] QString hallPath() const
    {
        // The space id is percent-encoded, so an id with a slash in it stays one segment of the
        // path and routeOf can split it again.
        return spaceId ? QStringLiteral("/social/spaces/") + QString::fromLatin1(QUrl::toPercentEncoding(*spaceId))
                             + QStringLiteral("/games")
                       : QStringLiteral("/social/games");
    }
    [[nodiscard]] int seatOf(const QString& user) const { return seatIn(seats, user); }
    [[nodiscard]] bool isComputer(std::size_t seat) const { return seats[seat] && seats[seat]->startsWith(u"bot:"); }
    [[nodiscard]] int taken() const
    {
        return int(std::count_if(seats.begin(), seats.end(), [](const auto& seat) { return seat.has_value(); }));
    }
    [[nodiscard]] bool concerns(const QString& user) const
    {
        // The host counts even without a seat. This decides which rooms a user's hall lists.
        return hostId == user || seatOf(user) >= 0 || pendingInvites.contains(user);
    }
};

// A notice in one user's activity list. The read state is kept beside the body and written over
// the body's own "read" when the list is answered, so the body never has to change.
struct GameRoomsModel::Event {
    QString id;
    QString userId;
    Json body;
    bool read = false;
    QString readAt;
};

// A path taken apart. The room and space ids are decoded; without a room id the route means the
// hall itself or one of its lists.
struct GameRoomsModel::Route {
    QString hallPath;
    std::optional<QString> spaceId;
    std::optional<QString> roomId;
    QString tail; // "", "action", "events", "records", "preferences"
};

// The timer is built on the same clock that deadlines are read from.
GameRoomsModel::GameRoomsModel(Clock& clock, std::uint64_t seed) : clock_(clock), seed_(seed), wakeTimer_(clock) {}

// Defined here, after Room and Event, because destroying what the model owns needs their full
// definitions.
GameRoomsModel::~GameRoomsModel() = default;

const Json& GameRoomsModel::catalogue()
{
    // Built once, at the first call. The reference stays valid for the life of the program, and a
    // new room takes its own copy of its entry.
    static const Json games = makeCatalogue();
    return games;
}

void GameRoomsModel::addUser(const QString& token, const QString& userId, const QString& name)
{
    // Several tokens can lead to the same user. The names double as the list of users that exist:
    // an invitation to an id without a name here is refused.
    usersByToken_.insert(token, userId);
    names_.insert(userId, name);
}

std::optional<QString> GameRoomsModel::userOf(const QByteArray& authorization) const
{
    if (!authorization.startsWith("Bearer ")) return std::nullopt;
    // Skips the seven characters of "Bearer ", whose case and single space have to match exactly.
    const QString token = QString::fromUtf8(authorization.mid(7));
    const auto found = usersByToken_.find(token);
    if (found == usersByToken_.end()) return std::nullopt;
    return found.value();
}

QStringList GameRoomsModel::users() const { return names_.keys(); }

void GameRoomsModel::setReferee(const QString& gameId, std::shared_ptr<const GameReferee> referee)
{
    referees_[gameId] = std::move(referee);
}

QString GameRoomsModel::now() const { return clock_.now().toIso(); }

std::optional<GameRoomsModel::Route> GameRoomsModel::routeOf(const QString& path) const
{
    // The path is split before it is decoded, so an encoded slash inside an id does not add a
    // segment. "/social/spaces/a%2Fb/games/room-1/action" gives space "a/b", room "room-1" and
    // tail "action". The leading slash makes the first piece empty, which is checked here too.
    const QStringList encoded = path.split(u'/');
    if (encoded.size() < 3 || !encoded[0].isEmpty() || encoded[1] != u"social") return std::nullopt;
    QStringList segments;
    for (qsizetype index = 2; index < encoded.size(); ++index)
        segments << QUrl::fromPercentEncoding(encoded[index].toUtf8());
    Route route;
    qsizetype next = 0;
    if (segments.value(0) == u"games") {
        route.hallPath = QStringLiteral("/social/games");
        next = 1;
    } else if (segments.value(0) == u"spaces" && segments.size() >= 3 && !segments[1].isEmpty() && segments[2] == u"games") {
        route.spaceId = segments[1];
        // Takes the space id as it was sent, still encoded; piece 3 of the full path is the same
        // one as segment 1, which starts two pieces later.
        route.hallPath = QStringLiteral("/social/spaces/") + encoded[3] + QStringLiteral("/games");
        next = 3;
    } else {
        return std::nullopt;
    }
    const QStringList rest = segments.mid(next);
    if (rest.isEmpty()) return route;
    // These words win over a room id. Inside a space only "events" is reserved, so "records" there
    // is read as the id of a room.
    if (rest.size() == 1 && (rest[0] == u"events" || (!route.spaceId && (rest[0] == u"records" || rest[0] == u"preferences")))) {
        route.tail = rest[0];
        return route;
    }
    // A trailing slash, as in "/social/games/", leaves an empty segment and is no route.
    if (rest[0].isEmpty()) return std::nullopt;
    route.roomId = rest[0];
    if (rest.size() == 1) return route;
    if (rest.size() == 2 && (rest[1] == u"action" || rest[1] == u"events")) {
        route.tail = rest[1];
        return route;
    }
    return std::nullopt;
}

// Tells which changes an event socket should hear. The hall's socket gets an empty room id, a
// room's socket gets its id, and a path that is no event path or names an unknown room gets none.
std::optional<GameRoomsChange> GameRoomsModel::eventsTarget(const QString& socketPath) const
{
    const std::optional<Route> route = routeOf(socketPath);
    if (!route || route->tail != u"events") return std::nullopt;
    if (route->roomId && !findRoom(*route->roomId)) return std::nullopt;
    return GameRoomsChange{route->hallPath, route->roomId.value_or(QString())};
}

std::optional<GameRoomsReply> GameRoomsModel::handle(const GameRoomsRequest& request)
{
    const QString& path = request.path;
    // None, as opposed to a 404 reply, tells the caller that the path does not belong to this
    // model. Such a path is passed over before the token is looked at.
    const bool social = path == u"/social/capabilities" || path.startsWith(u"/social/activity") || routeOf(path);
    if (!social) return std::nullopt;
    const std::optional<QString> user = userOf(request.authorization);
    if (!user) return refusal(QStringLiteral("Invalid token"), 401);
    // Clocks that ran out are settled before the request is read, so a move that comes too late
    // meets a finished game and a higher revision instead of being played.
    settleClocks();
    // Steps due by the request's time come first, also when the timer has not fired yet (a replay whose
    // clock stands at the moment the request first arrived).
    wake();

    // A POST without a body stays an empty object, so the handlers refuse it by the field they
    // miss and not as broken JSON.
    Json body = Json::object();
    if (request.method == "POST" && !request.body.isEmpty()) {
        try {
            body = parseJson(request.body);
        } catch (const std::exception&) {
            return refusal(QStringLiteral("The body is not JSON"), 400);
        }
        if (!body.is_object()) return refusal(QStringLiteral("The body must be a JSON object"), 400);
    }

    if (path == u"/social/capabilities" && request.method == "GET")
        return answer(Json{{"enabled", true}, {"circles", true}, {"game_hall", gameHallOffered_}});
    if (path == u"/social/activity" && request.method == "GET") return activity(*user);
    if (path.startsWith(u"/social/activity/")) {
        // "/social/activity/" has 17 characters; what follows has to be an event id and "read".
        // The split comes before the decoding here as well.
        const QStringList parts = path.mid(17).split(u'/');
        if (parts.size() == 2 && parts[1] == u"read" && request.method == "POST")
            return readEvent(*user, QUrl::fromPercentEncoding(parts[0].toUtf8()));
        return refusal(QStringLiteral("Not Found"), 404);
    }

    const std::optional<Route> route = routeOf(path);
    if (!route) return refusal(QStringLiteral("Not Found"), 404);
    if (route->tail == u"records" && request.method == "GET") return records(*user, request.query);
    // Another method on this path falls through the conditions below to the 404 at the end, as it
    // does for the other routes.
    if (route->tail == u"preferences") {
        if (request.method == "GET") return preferences(*user, std::nullopt);
        if (request.method == "POST") return preferences(*user, body);
    }
    if (!route->roomId && route->tail.isEmpty()) {
        if (request.method == "GET") return hall(*user, *route);
        if (request.method == "POST") return create(*user, *route, body);
    }
    if (route->roomId && route->tail.isEmpty() && request.method == "GET") {
        // The lookup includes the space, so a room is found only under the hall it was made in.
        Room* room = findRoom(*route->roomId, route->spaceId);
        if (!room) return refusal(QStringLiteral("Room not found"), 404);
        const QUrlQuery asked(request.query);
        if (asked.hasQueryItem(QStringLiteral("game"))) return gameOf(*room, asked.queryItemValue(QStringLiteral("game")), *user);
        return answer(Json{{"room", roomJson(*room, user)}, {"realtime", true}});
    }
    if (route->roomId && route->tail == u"action" && request.method == "POST") return act(*user, *route, body);
    return refusal(QStringLiteral("Not Found"), 404);
}

// Answers one game of a room by its number. The current number gives the room as it is now, even
// in play; an earlier number gives the kept copy laid over today's room.
GameRoomsReply GameRoomsModel::gameOf(const Room& room, const QString& number, const QString& user) const
{
    bool counted = false;
    const int asked = number.toInt(&counted);
    if (!counted) return refusal(QStringLiteral("game must be a game number"), 400);
    if (asked == room.gameNumber) return answer(Json{{"room", roomJson(room, user)}, {"realtime", true}});
    const auto kept = std::find_if(room.played.begin(), room.played.end(), [asked](const PlayedGame& game) { return game.number == asked; });
    if (kept == room.played.end()) return refusal(QStringLiteral("Game not found"), 404);
    // The room as it stood when that game ended, as the viewer saw it.
    Json json = roomJson(room, user);
    // Looked up in the kept seats, because the user may sit elsewhere in the room now, or not at
    // all.
    const int mySeat = seatIn(kept->seats, user);
    json["phase"] = "finished";
    json["seats"] = seatsJson(kept->seats);
    json["revision"] = kept->revision;
    json["updated_at"] = kept->endedAt;
    json["game_number"] = kept->number;
    // The kept position is stored whole, so it goes through the referee's view for the seat held
    // in that game, just as a running one does.
    const auto referee = referees_.find(room.gameId);
    json["position"] = referee != referees_.end() && referee->second && kept->position.is_object()
                           ? referee->second->view(kept->position, mySeat, clock_.now().millis())
                           : kept->position;
    // Both values were worked out for the room of today. The seat is put back only if the user
    // played in the kept game, and a finished game cannot be started.
    json.erase("my_seat");
    json.erase("can_start");
    if (mySeat >= 0) json["my_seat"] = mySeat;
    return answer(Json{{"room", json}, {"realtime", false}});
}

GameRoomsReply GameRoomsModel::hall(const QString& user, const Route& route) const
{
    // Closed rooms are not listed but stay stored, so a rematch can still name one as its previous
    // room.
    Json rooms = Json::array();
    for (const auto& room : rooms_)
        if (room->spaceId == route.spaceId && room->phase != u"closed" && room->concerns(user)) rooms.push_back(roomJson(*room, user));
    return answer(Json{{"games", catalogue()}, {"rooms", rooms}, {"records", true}, {"realtime", true}});
}

GameRoomsReply GameRoomsModel::create(const QString& user, const Route& route, const Json& body)
{
    const QString operation = textOf(body, "operation_id");
    // A repeated request with the same operation id gets the first reply again and makes no second
    // room. Only successful replies are stored, so after a refusal the same id is tried afresh.
    if (!operation.isEmpty()) {
        const auto& stored = outcomes_[user];
        if (const auto found = stored.find(operation); found != stored.end()) return found->second;
    }
    const QString gameId = textOf(body, "game_id");
    const auto entry = std::find_if(catalogue().begin(), catalogue().end(),
                                    [&gameId](const Json& g) { return textOf(g, "id") == gameId; });
    if (entry == catalogue().end()) return refusal(QStringLiteral("Unknown game"), 400);
    const Json* options = jsonMember(body, "options");
    if (options && !options->is_object()) return refusal(QStringLiteral("options must be a JSON object"), 400);
    // Asked before anything is made, and only when the body brings options of its own.
    if (const auto referee = referees_.find(gameId); options && referee != referees_.end() && referee->second)
        if (const std::optional<QString> refused = referee->second->optionsRefusal(*options)) return refusal(*refused, 400);

    auto room = std::make_unique<Room>();
    // The number is used up here, before the previous room is checked, so a refused rematch leaves
    // a gap in the room ids.
    const int number = nextRoom_++;
    room->id = QStringLiteral("room-%1").arg(number);
    // Mixing in the room number gives each room its own sequence, while the same seed and number
    // repeat the same deals. The factor is odd, so different numbers cannot give the same product
    // in 64 bits.
    room->random.emplace(seed_ ^ (0x9E3779B97F4A7C15ull * std::uint64_t(number)));
    room->spaceId = route.spaceId;
    room->gameId = gameId;
    room->game = *entry;
    room->hostId = user;
    room->options = options ? *options : Json::object();
    const std::int64_t most = intOf(*entry, "seats").value_or(2);
    const std::int64_t fewest = intOf(*entry, "min_seats").value_or(most);
    // For a game of 2 to 4 seats, "players": 9 gives 4, "players": 1 gives 2, and no value gives
    // the full 4.
    const std::int64_t players = std::clamp(intOf(room->options, "players").value_or(most), fewest, most);
    room->seats.assign(std::size_t(players), std::nullopt);
    room->ready.assign(std::size_t(players), false);
    // The maker sits in seat 0 and is ready from the start, so the host's own readiness does not
    // hold up the start.
    room->seats[0] = user;
    room->ready[0] = true;
    // At most one fewer than the seats, so a computer never lands on the maker's seat. They fill
    // from the last seat down: with 4 players and 2 bots, "bot:1" gets seat 3 and "bot:2" seat 2,
    // and seat 1 stays open for a person.
    const std::int64_t bots = std::clamp<std::int64_t>(intOf(room->options, "bots").value_or(0), 0, players - 1);
    for (std::int64_t bot = 0; bot < bots; ++bot) {
        const std::size_t seat = std::size_t(players - 1 - bot);
        room->seats[seat] = QStringLiteral("bot:%1").arg(bot + 1);
        room->ready[seat] = true;
    }

    const QString previousId = textOf(body, "previous_room_id");
    if (!previousId.isEmpty()) {
        const Room* previous = findRoom(previousId, route.spaceId);
        if (!previous) return refusal(QStringLiteral("Room not found"), 404);
        if (previous->seatOf(user) < 0) return refusal(QStringLiteral("Only a player can ask for a rematch"), 403);
        if (previous->phase != u"finished" && previous->phase != u"closed")
            return refusal(QStringLiteral("The game is still running"), 409);
        if (!options) room->options = previous->options;
        room->previousRoomId = previousId;
    }
    // Runs after options may have been taken over from the previous room, so those are bound as
    // well. A binding that already names its users is left as it is.
    bindChatUsers(room->options, user);
    // The reference stays good after the push, because only the pointer moves into the list and
    // the room itself stays where it is.
    Room& made = *room;
    rooms_.push_back(std::move(room));
    if (!previousId.isEmpty()) {
        // Invitations wait until the room is stored and nothing can refuse it any more; a refused
        // rematch therefore leaves no notices behind. Computers and the maker are not invited.
        const Room* previous = findRoom(previousId);
        for (const auto& seat : previous->seats)
            if (seat && *seat != user && !seat->startsWith(u"bot:")) invite(made, user, *seat);
    }
    made.updatedAt = now();
    startWhenFull(made);
    // A game started at once is a change of the room made: its revision and shared phase follow it.
    if (made.phase == u"playing") bump(made);
    GameRoomsReply reply = answer(Json{{"room", roomJson(made, user)}});
    if (!operation.isEmpty()) {
        // The reply is stored before the listener hears of the room, and a later repeat returns
        // exactly this copy, even if the room has changed since.
        outcomes_[user][operation] = reply;
        ++applied_[user][operation];
    }
    changed(made);
    return reply;
}

// The way of every room action: find the room, answer a repeat, check the revision, apply the
// action, raise the revision, store the reply and only then tell the listener.
GameRoomsReply GameRoomsModel::act(const QString& user, const Route& route, const Json& body)
{
    Room* room = findRoom(*route.roomId, route.spaceId);
    if (!room) return refusal(QStringLiteral("Room not found"), 404);
    const QString operation = textOf(body, "operation_id");
    // Comes before the revision check. A client that repeats an action after a lost reply still
    // sends the old revision, and would otherwise get a 409 for something that was done.
    if (!operation.isEmpty()) {
        const auto& stored = outcomes_[user];
        if (const auto found = stored.find(operation); found != stored.end()) return found->second;
    }
    const Json* action = jsonMember(body, "action");
    if (!action || !action->is_object()) return refusal(QStringLiteral("An action object is required"), 400);
    const Json* revisionValue = jsonMember(body, "revision");
    const std::optional<std::int64_t> revision = revisionValue ? jsonInt64(*revisionValue) : std::nullopt;
    if (!revision) return refusal(QStringLiteral("A revision is required"), 400);
    // With the room at revision 9, an action sent for 8 is refused unless the referee or a shared
    // phase allows it.
    if (*revision != room->revision && !takesStale(*room, *revision, *action))
        return refusal(QStringLiteral("The room changed: revision %1 is current, not %2").arg(room->revision).arg(*revision), 409);
    // A refusal returns with no new revision and no notice, so each handler has to make its checks
    // before it changes the room.
    if (std::optional<GameRoomsReply> refused = applyAction(*room, user, *action)) return *refused;
    bump(*room);
    GameRoomsReply reply = answer(Json{{"room", roomJson(*room, user)}});
    if (!operation.isEmpty()) {
        outcomes_[user][operation] = reply;
        ++applied_[user][operation];
    }
    changed(*room);
    return reply;
}

// Decides whether an action with a revision other than the current one is taken all the same. A
// revision ahead of the room's is never taken, nor is one outside play.
bool GameRoomsModel::takesStale(const Room& room, std::int64_t revision, const Json& action) const
{
    if (revision > room.revision || room.phase != u"playing") return false;
    const auto referee = referees_.find(room.gameId);
    if (referee == referees_.end() || !referee->second) return false;
    if (referee->second->takesAnyRevision(action)) return true;
    // If a phase of answers began at revision 8, the first answer raises the room to 9; a second
    // answer sent for 8 is still taken, one sent for 7 is not.
    return room.sharedPhase && revision >= room.sharedSince;
}

// Has to follow the change of the position, because the shared phase is read from it. If the phase
// is the one already known, its first revision stays; a new phase, or none, starts counting at the
// revision just reached.
void GameRoomsModel::bump(Room& room)
{
    ++room.revision;
    room.updatedAt = now();
    const auto referee = referees_.find(room.gameId);
    std::optional<Json> phase;
    if (room.phase == u"playing" && referee != referees_.end() && referee->second) phase = referee->second->sharedPhase(room.position);
    // Phase keys are lists and texts, whose equality does not hang on member order.
    const bool same = phase && room.sharedPhase && *phase == *room.sharedPhase;
    if (!same) room.sharedSince = room.revision;
    room.sharedPhase = std::move(phase);
}

// Changes the room and returns none, or returns a refusal and leaves the room as it was. Raising
// the revision and telling the listener are left to act.
std::optional<GameRoomsReply> GameRoomsModel::applyAction(Room& room, const QString& user, const Json& action)
{
    const QString type = textOf(action, "type");
    if (type.isEmpty()) return refusal(QStringLiteral("The action has no type"), 400);
    // These types go to waitingAction in every phase. It sorts out the phase itself, since "leave"
    // and "join" can also be meant for a running game.
    static const QStringList waiting{QStringLiteral("join"), QStringLiteral("decline"), QStringLiteral("ready"),
                                     QStringLiteral("start"), QStringLiteral("invite"), QStringLiteral("cancel_invite"),
                                     QStringLiteral("leave"), QStringLiteral("add_bot"), QStringLiteral("remove_bot")};
    if (waiting.contains(type)) return waitingAction(room, user, type, action);

    const int seat = room.seatOf(user);
    const auto referee = referees_.find(room.gameId);
    const bool refereed = referee != referees_.end() && referee->second;
    // Refers to the room's own generator and does not copy it, so what the referee draws moves the
    // room's sequence on.
    const GameMoment moment{clock_.now().millis(), *room.random};
    if (type == u"rematch") {
        if (seat < 0) return refusal(QStringLiteral("Only a player can ask for a rematch"), 403);
        if (room.phase != u"finished") return refusal(QStringLiteral("The game is still running"), 409);
        // Without a referee that handles rematches, the room collects the wishes itself. With one,
        // the referee answers with a position, and its status tells whether a new game began or a
        // wish was merely noted.
        if (!refereed || !referee->second->refereesRematch()) return rematch(room, seat);
        GameReferee::Outcome outcome = referee->second->applyAt(room.position, seat, action, moment);
        if (!outcome.position) return refusal(outcome.refusal, outcome.status);
        const bool again = textOf(*outcome.position, "status") == u"playing";
        // The finished game is kept first, because the next line overwrites its position.
        if (again) room.beginNextGame();
        room.position = std::move(*outcome.position);
        if (again) room.phase = QStringLiteral("playing");
        return std::nullopt;
    }
    if (room.phase != u"playing") return refusal(QStringLiteral("The game is not running"), 409);
    if (seat < 0) return refusal(QStringLiteral("Only a player can play"), 403);
    if (!refereed) return refusal(QStringLiteral("Game is not available"), 400);
    GameReferee::Outcome outcome = referee->second->applyAt(room.position, seat, action, moment);
    if (!outcome.position) return refusal(outcome.refusal, outcome.status);
    // Taken before the position is replaced, to tell afterwards whether a move was made.
    const ClockMark mark = clockMarkOf(room.position);
    room.position = std::move(*outcome.position);
    if (textOf(room.position, "status") != u"playing") {
        finish(room);
        return std::nullopt;
    }
    // The clock is set for the next player first, then the computers answer, so their replies
    // belong to the same revision as the person's move.
    restartClock(room, mark);
    playBots(room);
    return std::nullopt;
}

// Notes one player's wish for another game and starts it once every taken seat wishes it. With two
// people the first wish gives [true, false] and the room waits; the second gives [true, true] and
// the game starts.
std::optional<GameRoomsReply> GameRoomsModel::rematch(Room& room, int seat)
{
    // The wishes live in the finished position, so clients see who has asked, and they go away
    // when the new game replaces it.
    Json& wishes = room.position["rematch"];
    // A list that is missing or does not match the seats is built anew with false for each seat.
    if (!wishes.is_array() || wishes.size() != room.seats.size()) wishes = Json::array();
    while (wishes.size() < room.seats.size()) wishes.push_back(false);
    wishes[std::size_t(seat)] = true;
    // A computer seat always plays again.
    for (std::size_t index = 0; index < room.seats.size(); ++index)
        if (room.seats[index] && room.seats[index]->startsWith(u"bot:")) wishes[index] = true;
    for (std::size_t index = 0; index < room.seats.size(); ++index)
        if (room.seats[index] && !wishes[index].get<bool>()) return std::nullopt;
    // Has to come before the start, which overwrites the position that is to be kept.
    room.beginNextGame();
    startGame(room);
    return std::nullopt;
}

// Lets the computers act until none of them has anything to do or the game ends. Each pass takes
// one action and searches again from seat 0, since one action can change whose turn it is.
void GameRoomsModel::playBots(Room& room)
{
    const auto referee = referees_.find(room.gameId);
    if (referee == referees_.end() || !referee->second) return;
    // Bounded: a referee that keeps a bot busy forever must not hang the server.
    for (int step = 0; step < 1000 && room.phase == u"playing"; ++step) {
        bool acted = false;
        for (std::size_t index = 0; index < room.seats.size() && !acted; ++index) {
            if (!room.seats[index] || !room.seats[index]->startsWith(u"bot:")) continue;
            const std::optional<Json> action = referee->second->botAction(room.position, int(index), *room.random);
            if (!action) continue;
            GameReferee::Outcome outcome = referee->second->apply(room.position, int(index), *action);
            // A refused action changes nothing, and the search goes on with the next seat; a pass
            // in which no computer got an action through ends the loop.
            if (!outcome.position) continue;
            const ClockMark mark = clockMarkOf(room.position);
            room.position = std::move(*outcome.position);
            acted = true;
            if (textOf(room.position, "status") != u"playing") finish(room);
            else restartClock(room, mark);
        }
        if (!acted) return;
    }
}

// Names the running move by whose turn it is and how many moves were made. An action that changes
// neither, such as a draw offer, must not give the player fresh time; a move from turn 0 with 12
// moves to turn 1 with 13 must.
GameRoomsModel::ClockMark GameRoomsModel::clockMarkOf(const Json& position)
{
    const Json* moves = jsonMember(position, "moves");
    const Json* turn = jsonMember(position, "turn");
    return ClockMark{turn ? jsonInt64(*turn) : std::nullopt, moves && moves->is_array() ? moves->size() : 0};
}

void GameRoomsModel::restartClock(Room& room, std::optional<ClockMark> before)
{
    if (room.moveMillis <= 0) return;
    // Without an earlier mark, as at the start of a game, the clock is always set.
    if (before && *before == clockMarkOf(room.position)) return;
    // The time per move is in milliseconds and the timestamp in microseconds, hence the factor
    // 1000.
    room.deadline = Timestamp::fromMicros(clock_.now().micros() + room.moveMillis * 1000);
}

// The one place that decides whether a move clock counts: the game is in play, has a time per
// move, exactly two seats and a "turn" in its position. Otherwise there is no deadline, whatever
// the field holds.
std::optional<Timestamp> GameRoomsModel::clockDeadline(const Room& room)
{
    if (room.phase != u"playing" || room.moveMillis <= 0 || !room.position.is_object() || room.seats.size() != 2) return std::nullopt;
    if (!intOf(room.position, "turn")) return std::nullopt;
    return room.deadline;
}

// Ends each game whose running player is out of time. Calling it again does no harm, because a
// finished game has no deadline any more.
void GameRoomsModel::settleClocks()
{
    const Timestamp at = clock_.now();
    for (const auto& held : rooms_) {
        Room& room = *held;
        const std::optional<Timestamp> deadline = clockDeadline(room);
        // A clock has run out at the very moment of its deadline, not just after it.
        if (!deadline || at < *deadline) continue;
        const std::optional<std::int64_t> turn = intOf(room.position, "turn");
        room.position["status"] = "finished";
        room.position["reason"] = "timeout";
        // There are exactly two seats here, so if seat 0 runs out of time, seat 1 wins.
        room.position["winner"] = 1 - *turn;
        room.position["draw_offer"] = Json();
        // The result is written before finish, which reads the outcomes from the position; the
        // revision and the notice come last so that they cover all of it.
        finish(room);
        bump(room);
        changed(room);
    }
}

std::optional<GameRoomsReply> GameRoomsModel::waitingAction(Room& room, const QString& user, const QString& type,
                                                            const Json& action)
{
    if (type == u"add_bot" || type == u"remove_bot") return computerSeat(room, user, type, action);
    const int seat = room.seatOf(user);
    const bool isWaiting = room.phase == u"waiting";
    // Handled before the phase check because a player can leave in any phase. In play, the referee
    // decides if it handles leaving; otherwise the game ends. Before the start, the seat is given
    // up.
    if (type == u"leave") {
        const auto referee = referees_.find(room.gameId);
        if (room.phase == u"playing" && seat >= 0 && referee != referees_.end() && referee->second
            && referee->second->refereesLeave()) {
            GameReferee::Outcome outcome = referee->second->applyAt(room.position, seat, action, GameMoment{clock_.now().millis(), *room.random});
            if (!outcome.position) return refusal(outcome.refusal, outcome.status);
            room.position = std::move(*outcome.position);
            if (textOf(room.position, "status") != u"playing") finish(room);
        } else if (room.phase == u"playing" && seat >= 0) {
            room.position["status"] = "finished";
            // The reason decides what counts: "left" ends a cooperative game without a result for
            // anybody, while "resign" in the other modes goes with the winners written below.
            room.position["reason"] = textOf(room.game, "mode") == u"cooperative" ? "left" : "resign";
            if (textOf(room.game, "mode") != u"cooperative") {
                // The other taken seats win: if seat 1 of four leaves, the list is 0, 2, 3. Empty
                // seats are not listed.
                Json winners = Json::array();
                for (std::size_t index = 0; index < room.seats.size(); ++index)
                    if (int(index) != seat && room.seats[index]) winners.push_back(index);
                room.position["winners"] = winners;
                // A two-seat game is won by the seat that stays.
                if (room.seats.size() == 2) room.position["winner"] = 1 - seat;
            }
            finish(room);
        } else if (isWaiting && seat >= 0) {
            // A waiting room cannot go on without its host, so it closes; when somebody else
            // leaves, the seat becomes free again.
            if (user == room.hostId) {
                room.phase = QStringLiteral("closed");
            } else {
                room.seats[std::size_t(seat)].reset();
                room.ready[std::size_t(seat)] = false;
            }
        }
        // Also covers an invited user without a seat, for whom leaving works like declining.
        settleInvitation(room, user);
        if (!room.left.contains(user)) room.left << user;
        return std::nullopt;
    }
    if (type == u"decline") {
        if (!room.pendingInvites.contains(user)) return refusal(QStringLiteral("There is no invitation to decline"), 409);
        settleInvitation(room, user);
        return std::nullopt;
    }
    // Stands before the check for a waiting room, because some games let a person take a seat
    // while they run.
    if (type == u"join" && room.phase == u"playing") return joinPlaying(room, user);
    if (!isWaiting) return refusal(QStringLiteral("Room is not waiting"), 409);
    if (type == u"join") {
        if (seat >= 0) return refusal(QStringLiteral("Already seated"), 409);
        // Takes the lowest free seat. The new player is not marked ready, so the host's start
        // waits for that, while a game that starts when full does not.
        const auto free = std::find_if(room.seats.begin(), room.seats.end(), [](const auto& s) { return !s.has_value(); });
        if (free == room.seats.end()) return refusal(QStringLiteral("Room is full"), 409);
        *free = user;
        settleInvitation(room, user);
        startWhenFull(room);
        return std::nullopt;
    }
    if (seat < 0) return refusal(QStringLiteral("Only a player can do that"), 403);
    if (type == u"ready") {
        const Json* value = jsonMember(action, "ready");
        // Only an explicit false takes readiness back; a missing or non-boolean value means ready.
        room.ready[std::size_t(seat)] = !(value && value->is_boolean()) || value->get<bool>();
        return std::nullopt;
    }
    if (type == u"invite" || type == u"cancel_invite") {
        // Any seated player can invite or take back an invitation, not just the host.
        const QString invitee = textOf(action, "user_id");
        if (!names_.contains(invitee)) return refusal(QStringLiteral("No such user"), 404);
        if (type == u"cancel_invite") {
            if (!room.pendingInvites.contains(invitee)) return refusal(QStringLiteral("That user is not invited"), 409);
            settleInvitation(room, invitee);
            return std::nullopt;
        }
        if (room.seatOf(invitee) >= 0) return refusal(QStringLiteral("Already seated"), 409);
        if (room.pendingInvites.contains(invitee)) return refusal(QStringLiteral("Already invited"), 409);
        invite(room, user, invitee);
        return std::nullopt;
    }
    if (type == u"start") {
        if (user != room.hostId) return refusal(QStringLiteral("Only the host can start"), 403);
        // Uses the same "can_start" the host was shown, so the shown state and the rule cannot
        // drift apart. The key is present only for the host of a waiting room, hence the default
        // of false.
        if (!roomJson(room, user).value("can_start", false)) return refusal(QStringLiteral("Not every player is ready"), 409);
        startGame(room);
        return std::nullopt;
    }
    return refusal(QStringLiteral("Unknown action"), 400);
}

std::optional<GameRoomsReply> GameRoomsModel::joinPlaying(Room& room, const QString& user)
{
    const auto referee = referees_.find(room.gameId);
    if (referee == referees_.end() || !referee->second || !referee->second->refereesJoin())
        return refusal(QStringLiteral("Room is not waiting"), 409);
    // A user who already has a seat joins that same seat, which is how a player comes back to a
    // running game; others get the lowest free one.
    int seat = room.seatOf(user);
    const bool seated = seat >= 0;
    if (!seated) {
        const auto free = std::find_if(room.seats.begin(), room.seats.end(), [](const auto& s) { return !s.has_value(); });
        if (free == room.seats.end()) return refusal(QStringLiteral("Room is full"), 409);
        seat = int(free - room.seats.begin());
    }
    // The referee gets a plain join action and not the one the client sent, and the seats change
    // only after it has agreed.
    GameReferee::Outcome outcome = referee->second->applyAt(room.position, seat, Json{{"type", "join"}},
                                                            GameMoment{clock_.now().millis(), *room.random});
    if (!outcome.position) return refusal(outcome.refusal, outcome.status);
    room.position = std::move(*outcome.position);
    room.seats[std::size_t(seat)] = user;
    room.ready[std::size_t(seat)] = true;
    settleInvitation(room, user);
    room.left.removeAll(user);
    return std::nullopt;
}

// A computer in the seat, under the first number no computer of the room has, ready at once.
void GameRoomsModel::seatComputer(Room& room, std::size_t seat)
{
    // If "bot:1" and "bot:3" are seated, the new one is "bot:2". The ids have to differ within a
    // room, because a seat is found by its id.
    int number = 1;
    while (room.seatOf(QStringLiteral("bot:%1").arg(number)) >= 0) ++number;
    room.seats[seat] = QStringLiteral("bot:%1").arg(number);
    room.ready[seat] = true;
}

// Adds or removes a computer in a waiting room at the host's wish. Adding can start the game at
// once if it fills the last seat.
std::optional<GameRoomsReply> GameRoomsModel::computerSeat(Room& room, const QString& user, const QString& type, const Json& action)
{
    if (user != room.hostId) return refusal(QStringLiteral("Only the host can seat or remove a computer"), 400);
    if (room.phase != u"waiting") return refusal(QStringLiteral("Computers are seated only before the game starts"), 400);
    if (type == u"add_bot") {
        const auto open = std::find_if(room.seats.begin(), room.seats.end(), [](const auto& s) { return !s.has_value(); });
        if (open == room.seats.end()) return refusal(QStringLiteral("There is no open seat for a computer"), 400);
        seatComputer(room, std::size_t(open - room.seats.begin()));
        startWhenFull(room);
        return std::nullopt;
    }
    const std::optional<std::int64_t> seat = intOf(action, "seat");
    // The range is checked before the seat is looked at, so a number outside the room is never
    // used as an index, and a person's seat cannot be emptied this way.
    if (!seat || *seat < 0 || *seat >= std::int64_t(room.seats.size()) || !room.isComputer(std::size_t(*seat)))
        return refusal(QStringLiteral("Only a computer seat can be removed"), 400);
    room.seats[std::size_t(*seat)].reset();
    room.ready[std::size_t(*seat)] = false;
    return std::nullopt;
}

// Records the invitation in the room and puts a notice in the invitee's activity list. The invitee
// must not be pending already, as the list takes duplicates; callers see to that. The inviter's
// name is copied as it is now.
void GameRoomsModel::invite(Room& room, const QString& from, const QString& invitee)
{
    room.pendingInvites << invitee;
    room.inviters.insert(invitee, from);
    Event event;
    event.id = QStringLiteral("event-%1").arg(nextEvent_++);
    event.userId = invitee;
    // "kind" and "resource_id" are what the activity feed reads; "type" and "room_id" stay for older readers.
    event.body = Json{{"id", event.id},          {"type", "game_invite"},      {"kind", "game_invite"},
                      {"actor_id", from},        {"actor_name", names_.value(from)}, {"room_id", room.id},
                      {"resource_id", room.id},  {"game_id", room.gameId},     {"created_at", now()},
                      {"read", false}};
    if (room.spaceId) event.body["space_id"] = *room.spaceId;
    // Remembered so that settling the invitation can mark just this notice read. A later
    // invitation of the same user overwrites it.
    room.invitationEvents.insert(invitee, event.id);
    events_.push_back(event);
}

void GameRoomsModel::settleInvitation(Room& room, const QString& invitee)
{
    // Does nothing for a user who is not invited, so joining, leaving and declining can all call
    // it without asking first.
    if (!room.pendingInvites.contains(invitee)) return;
    room.pendingInvites.removeAll(invitee);
    const QString eventId = room.invitationEvents.value(invitee);
    for (Event& event : events_)
        if (event.userId == invitee && event.id == eventId) markRead(event);
}

void GameRoomsModel::markRead(Event& event)
{
    // The time of the first reading is kept; reading again does not move it.
    if (event.read) return;
    event.read = true;
    event.readAt = now();
}

bool GameRoomsModel::computersTakeOpenSeats(const Room& room) const
{
    const auto referee = referees_.find(room.gameId);
    return referee != referees_.end() && referee->second && referee->second->computersTakeOpenSeats();
}

void GameRoomsModel::seatComputersInOpenSeats(Room& room)
{
    for (std::size_t seat = 0; seat < room.seats.size(); ++seat)
        if (!room.seats[seat]) seatComputer(room, seat);
}

// Called after each step that can fill a seat. It looks at taken seats only, not at who is ready,
// and does nothing for games that wait for their host.
void GameRoomsModel::startWhenFull(Room& room)
{
    const auto referee = referees_.find(room.gameId);
    if (referee == referees_.end() || !referee->second || !referee->second->startsWhenFull()) return;
    if (room.phase == u"waiting" && room.taken() == int(room.seats.size())) startGame(room);
}

// Puts the room in play with a new position; first games and rematches both come through here. The
// order matters: computers take the open seats before the table is described to the referee, the
// clock is set before the computers move, and the computers move last because one may have the
// first turn.
void GameRoomsModel::startGame(Room& room)
{
    room.phase = QStringLiteral("playing");
    room.pendingInvites.clear();
    if (computersTakeOpenSeats(room)) seatComputersInOpenSeats(room);
    const auto referee = referees_.find(room.gameId);
    if (referee == referees_.end() || !referee->second) {
        // Without a referee the room still counts as playing, with a position that says why
        // nothing can be played.
        room.position = Json{{"family", textOf(room.game, "family")}, {"status", "playing"}, {"error", "unavailable"}};
        return;
    }
    GameTable table;
    for (std::size_t seat = 0; seat < room.seats.size(); ++seat) {
        table.computers.push_back(room.isComputer(seat));
        // A seat still empty at this point is open; games whose computers fill the table have none
        // left.
        table.open.push_back(!room.seats[seat]);
    }
    table.nowMillis = clock_.now().millis();
    table.hostSeat = room.seatOf(room.hostId);
    room.position = referee->second->startTable(table, room.options, *room.random);
    // The client picks a game's view by the position's family.
    if (room.position.is_object() && !room.position.contains("family")) room.position["family"] = textOf(room.game, "family");
    const QString control = textOf(room.options, "time_control");
    bool counted = false;
    // "move30" gives 30 seconds, so 30000 milliseconds per move. "move0", "movex" or another kind
    // of time control gives 0, which means no clock.
    const std::int64_t seconds = control.startsWith(u"move") ? control.mid(4).toLongLong(&counted) : 0;
    room.moveMillis = counted && seconds > 0 ? seconds * 1000 : 0;
    restartClock(room, std::nullopt);
    playBots(room);
}

// Closes the game and writes a record for each person in it. The position has to carry its final
// status and result already, as the outcomes are read from it.
void GameRoomsModel::finish(Room& room)
{
    room.phase = QStringLiteral("finished");
    room.endedAt = now();
    Json seats = Json::array();
    for (const auto& seat : room.seats) {
        // A computer is recorded without its id, and an empty seat as a null user.
        if (seat && seat->startsWith(u"bot:")) seats.push_back(Json{{"bot", true}});
        else seats.push_back(Json{{"user_id", seat ? Json(*seat) : Json()}});
    }
    // Every end comes here: the outcomes are read from what everyone sees of the ended game, where each
    // game's rules settle it (a leaver's side losing by forfeit included).
    const auto referee = referees_.find(room.gameId);
    // Seen as a spectator, seat -1, so the outcomes rest on the public view and not on any one
    // seat's.
    const Json shown = referee != referees_.end() && referee->second && room.position.is_object()
                           ? referee->second->view(room.position, -1, clock_.now().millis())
                           : room.position;
    const std::vector<SeatOutcome> outcomes = seatOutcomes(shown, room.seats.size());
    for (std::size_t index = 0; index < room.seats.size(); ++index) {
        const auto& seat = room.seats[index];
        // Computers and empty seats keep no record. A game without a result is still recorded for
        // people, as "abandoned".
        if (!seat || seat->startsWith(u"bot:")) continue;
        // The newest record goes to the front, so a user's cursors fall from front to back; the
        // paging of records relies on that order.
        records_[*seat].insert(records_[*seat].begin(),
                               Json{{"cursor", nextRecord_++},
                                    {"room_id", room.id},
                                    {"game_id", room.gameId},
                                    {"my_outcome", toWire(outcomes[index])},
                                    {"ended_at", clock_.now().micros() / 1000},
                                    {"seats", seats}});
    }
}

// Called once a change is complete. It also sets the timer again, because the change may have
// brought a deadline nearer or removed it.
void GameRoomsModel::changed(Room& room)
{
    if (listener_) listener_(GameRoomsChange{room.hallPath(), room.id});
    scheduleWake();
}

// One timer serves all rooms and is set for the earliest moment at which any of them moves on, be
// it a move clock or a referee's own time. With nothing to wait for it is stopped.
void GameRoomsModel::scheduleWake()
{
    std::optional<std::int64_t> earliest;
    for (const auto& room : rooms_) {
        // A move clock ends its game by itself.
        if (const std::optional<Timestamp> deadline = clockDeadline(*room); deadline && (!earliest || deadline->millis() < *earliest))
            earliest = deadline->millis();
        if (room->phase != u"playing") continue;
        const auto referee = referees_.find(room->gameId);
        if (referee == referees_.end() || !referee->second) continue;
        if (const std::optional<std::int64_t> at = referee->second->wakeAt(room->position); at && (!earliest || *at < *earliest))
            earliest = at;
    }
    if (!earliest) {
        wakeTimer_.stop();
        return;
    }
    // A moment already past gives a wait of 0 and not a negative one.
    const std::int64_t wait = std::max<std::int64_t>(0, *earliest - clock_.now().millis());
    wakeTimer_.start(std::chrono::milliseconds(wait), [this] { wake(); });
}

// Takes every step that is due, then sets the timer for the next. It runs from the timer and also
// at the start of each request.
void GameRoomsModel::wake()
{
    settleClocks();
    // Bounded: a referee that always claims to be due must not hang the server.
    for (int step = 0; step < 1000; ++step) {
        const std::int64_t nowMillis = clock_.now().millis();
        // One room and one step per pass, then a new search, because a step can make the next one
        // of the same room due at once.
        Room* due = nullptr;
        const GameReferee* dueReferee = nullptr;
        for (const auto& room : rooms_) {
            if (room->phase != u"playing") continue;
            const auto referee = referees_.find(room->gameId);
            if (referee == referees_.end() || !referee->second) continue;
            const std::optional<std::int64_t> at = referee->second->wakeAt(room->position);
            if (at && *at <= nowMillis) {
                due = room.get();
                dueReferee = referee->second.get();
                break;
            }
        }
        if (!due) break;
        std::optional<Json> next = dueReferee->advance(due->position, GameMoment{nowMillis, *due->random});
        // A referee that is due but has no step would be found again on the next pass, so the loop
        // ends here.
        if (!next) break;
        due->position = std::move(*next);
        if (textOf(due->position, "status") != u"playing") finish(*due);
        bump(*due);
        // Tells the listener directly and not through changed, since the timer is set once after
        // the loop.
        if (listener_) listener_(GameRoomsChange{due->hallPath(), due->id});
    }
    scheduleWake();
}

// Describes a room for one viewer or, without a viewer, in a neutral form with no own seat,
// invitation or start flag. The referee's view replaces the stored position whenever there is one,
// so what a seat may not see is left out.
Json GameRoomsModel::roomJson(const Room& room, const std::optional<QString>& viewer) const
{
    const Json seats = seatsJson(room.seats);
    Json ready = Json::array();
    for (bool r : room.ready) ready.push_back(r);
    Json json{{"id", room.id},           {"game_id", room.gameId},     {"game", room.game},
              {"phase", room.phase},     {"host_id", room.hostId},     {"seats", seats},
              {"ready", ready},          {"revision", room.revision},  {"updated_at", room.updatedAt},
              {"options", room.options}, {"pending_invites", invitationsJson(room.pendingInvites, room.inviters)}, {"position", room.position}};
    if (const auto referee = referees_.find(room.gameId); referee != referees_.end() && referee->second && room.position.is_object())
        json["position"] = referee->second->view(room.position, viewer ? room.seatOf(*viewer) : -1, clock_.now().millis());
    // Read from the stored position, not from the view, so the clock does not depend on what the
    // viewer may see.
    const std::optional<std::int64_t> turn = intOf(room.position, "turn");
    if (room.moveMillis > 0 && turn && room.position.is_object()) {
        // The running seat's time as of this answer; the other seat has a whole move's time.
        const bool playing = room.phase == u"playing";
        const std::int64_t nowMillis = clock_.now().millis();
        // With 30 seconds a move and seat 0 to play with 12 seconds left, this is 12000 and 30000.
        // Once the game is over each seat shows the full time and nobody's clock is running.
        Json left = Json::array();
        for (std::size_t index = 0; index < room.seats.size(); ++index)
            left.push_back(playing && std::int64_t(index) == *turn ? std::max<std::int64_t>(0, room.deadline.millis() - nowMillis)
                                                                  : room.moveMillis);
        Json& position = json["position"];
        position["clock"] = Json{{"left", left}, {"running", playing ? Json(*turn) : Json()}};
        position["server_now"] = nowMillis;
        if (playing) position["deadline_at"] = room.deadline.millis();
    }
    if (room.spaceId) json["space_id"] = *room.spaceId;
    if (!room.previousRoomId.isEmpty()) json["previous_room_id"] = room.previousRoomId;
    json["game_number"] = room.gameNumber;
    if (!viewer) return json;
    if (const int seat = room.seatOf(*viewer); seat >= 0) json["my_seat"] = seat;
    const bool invited = room.pendingInvites.contains(*viewer);
    json["invited"] = invited;
    if (invited) json["invitation_event_id"] = room.invitationEvents.value(*viewer);
    if (*viewer == room.hostId && room.phase == u"waiting") {
        // Empty seats do not count against readiness; only a taken seat that is not ready does.
        bool everyoneReady = true;
        for (std::size_t index = 0; index < room.seats.size(); ++index)
            if (room.seats[index] && !room.ready[index]) everyoneReady = false;
        // Where computers fill the table, one taken seat is enough; otherwise the game's minimum
        // applies, such as 2 in a room of 4 seats.
        const std::int64_t fewest = computersTakeOpenSeats(room) ? 1 : intOf(room.game, "min_seats").value_or(std::int64_t(room.seats.size()));
        json["can_start"] = everyoneReady && room.taken() >= fewest;
    }
    return json;
}

GameRoomsModel::Room* GameRoomsModel::findRoom(const QString& roomId, const std::optional<QString>& spaceId)
{
    // The space has to match as well; two absent spaces are equal, which is the general hall.
    for (auto& room : rooms_)
        if (room->id == roomId && room->spaceId == spaceId) return room.get();
    return nullptr;
}

bool GameRoomsModel::concerns(const QString& roomId, const QString& userId) const
{
    const Room* room = findRoom(roomId);
    return room && room->concerns(userId);
}

const GameRoomsModel::Room* GameRoomsModel::findRoom(const QString& roomId) const
{
    // Looks through all halls by id alone, for callers that have no space at hand.
    for (const auto& room : rooms_)
        if (room->id == roomId) return room.get();
    return nullptr;
}

GameRoomsReply GameRoomsModel::activity(const QString& user) const
{
    Json events = Json::array();
    int unread = 0;
    // Events are stored oldest first and answered newest first. The current read state is written
    // over the copy of the body, and "next" is null because all of them come in one answer.
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        if (it->userId != user) continue;
        Json event = it->body;
        event["read"] = it->read;
        event["read_at"] = it->read ? Json(it->readAt) : Json();
        if (!it->read) ++unread;
        events.push_back(event);
    }
    return answer(Json{{"events", events}, {"unread", unread}, {"next", nullptr}});
}

GameRoomsReply GameRoomsModel::readEvent(const QString& user, const QString& eventId)
{
    for (Event& event : events_)
        if (event.userId == user && event.id == eventId) {
            markRead(event);
            return answer(Json{{"ok", true}});
        }
    return refusal(QStringLiteral("Event not found"), 404);
}

GameRoomsReply GameRoomsModel::records(const QString& user, const QString& query) const
{
    const QUrlQuery asked(query);
    // A missing or unreadable limit parses as 0 and becomes 1; anything above 100 becomes 100.
    const std::int64_t limit = std::clamp<std::int64_t>(asked.queryItemValue(QStringLiteral("limit")).toLongLong(), 1, 100);
    // Tells a usable "before" from a missing or unreadable one; without it the first page is
    // given.
    bool bounded = false;
    const std::int64_t before = asked.queryItemValue(QStringLiteral("before")).toLongLong(&bounded);
    const auto found = records_.find(user);
    // Stands in for a user without records. It is named here because the reference below has to
    // stay valid to the end of the method.
    const std::vector<Json> none;
    const std::vector<Json>& all = found == records_.end() ? none : found->second;

    // The totals and the lines per game count every record; the recent games come a page at a time.
    std::int64_t wins = 0, losses = 0, draws = 0, total = 0;
    Json byGame = Json::array();
    for (const Json& record : all) {
        const std::string outcome = record.value("my_outcome", std::string());
        // An abandoned game adds to no total and gets no line per game, yet it still appears among
        // the recent ones.
        if (outcome != "win" && outcome != "loss" && outcome != "draw") continue;
        const std::string_view key = outcome == "win" ? "wins" : outcome == "loss" ? "losses" : "draws";
        ++total;
        ++(outcome == "win" ? wins : outcome == "loss" ? losses : draws);
        // Lines come in the order the games are first met, so the game played last stands first.
        auto line = std::find_if(byGame.begin(), byGame.end(), [&](const Json& g) { return g["game_id"] == record["game_id"]; });
        if (line == byGame.end()) {
            byGame.push_back(Json{{"game_id", record["game_id"]}, {"total", 0}, {"wins", 0}, {"losses", 0}, {"draws", 0}});
            // Adding to the list can make the earlier iterator invalid, so it is taken again.
            line = byGame.end() - 1;
        }
        (*line)["total"] = (*line)["total"].get<std::int64_t>() + 1;
        (*line)[key] = (*line)[key].get<std::int64_t>() + 1;
    }
    Json recent = Json::array();
    std::optional<std::int64_t> nextBefore;
    for (const Json& record : all) {
        const std::int64_t cursor = record["cursor"].get<std::int64_t>();
        if (bounded && cursor >= before) continue;
        // Checked before adding, so a next page is named only if another record exists. With limit
        // 2 and cursors 9, 7, 4 the page holds 9 and 7 and names 7; asking for those before 7 then
        // gives 4.
        if (std::int64_t(recent.size()) == limit) {
            nextBefore = recent.back()["cursor"].get<std::int64_t>();
            break;
        }
        recent.push_back(record);
    }
    Json body{{"summary", Json{{"wins", wins}, {"losses", losses}, {"draws", draws}, {"total", total}}},
              {"by_game", byGame},
              {"recent", recent}};
    if (nextBefore) body["next_before"] = *nextBefore;
    return answer(body);
}

GameRoomsReply GameRoomsModel::preferences(const QString& user, const std::optional<Json>& changes)
{
    // Makes the entry on first use, also for a mere reading, and fills it with the default.
    Json& stored = preferences_[user];
    if (!stored.is_object()) stored = Json{{"game_turn_push", true}};
    // Changes are merged key by key: keys not sent keep their value, and unknown keys are stored
    // and answered as they came.
    if (changes)
        for (auto it = changes->begin(); it != changes->end(); ++it) stored[it.key()] = it.value();
    return answer(stored);
}

QStringList GameRoomsModel::roomIds() const
{
    QStringList ids;
    for (const auto& room : rooms_) ids << room->id;
    return ids;
}

std::optional<Json> GameRoomsModel::room(const QString& roomId, const std::optional<QString>& viewer) const
{
    const Room* found = findRoom(roomId);
    if (!found) return std::nullopt;
    return roomJson(*found, viewer);
}

// Puts a position in place without asking the referee. The phase stays as it is, even if the new
// status is no longer "playing"; the shared phase, the listener and the timer follow as after any
// change.
bool GameRoomsModel::setPosition(const QString& roomId, Json position)
{
    for (auto& room : rooms_)
        if (room->id == roomId) {
            room->position = std::move(position);
            bump(*room);
            changed(*room);
            return true;
        }
    return false;
}

// How often an operation took effect: 0 if it never did. A repeat that gets the stored reply does
// not raise the count, since create and act return before counting.
int GameRoomsModel::applications(const QString& userId, const QString& operationId) const
{
    const auto user = applied_.find(userId);
    if (user == applied_.end()) return 0;
    const auto found = user->second.find(operationId);
    return found == user->second.end() ? 0 : found->second;
}

// Lists the operations that succeeded; a refused one is not counted and so does not appear.
QStringList GameRoomsModel::appliedOperations(const QString& userId) const
{
    QStringList ids;
    if (const auto user = applied_.find(userId); user != applied_.end())
        for (const auto& [id, count] : user->second) ids << id;
    return ids;
}

} // namespace kavo::gameserver
