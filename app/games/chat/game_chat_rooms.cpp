// The room cache: answers kept for a few seconds, reads shared while in flight, one session at a time.
#include "games/chat/game_chat_rooms.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "games/chat/game_chat_services.h"
#include "games/chat/game_chat_social.h"
#include "games/room/room_paths.h"
#include "net/api_path.h"
#include "session/app_state.h"

#include <QPointer>

#include <map>
#include <utility>
#include <vector>

namespace kavo {

// Held by shared_ptr apart from the cache object, because a running read keeps its own reference
// and may finish after GameChatRooms is destroyed.
struct GameChatRooms::State {
    QPointer<AppState> app;
    Clock* clock = nullptr;
    // Insertion order; a key answered again keeps its place.
    std::vector<std::pair<QString, std::pair<std::int64_t, GameChatRoomResult>>> results;
    // Uses the same keys as the results. An entry lives only while its read runs; readRoom removes
    // it.
    std::map<QString, SharedTask<GameChatRoomResult>> pending;
    std::optional<QString> token;
};

namespace {

using State = GameChatRooms::State;

void checkSession(State& state)
{
    if (!state.app)
        return;
    const std::optional<QString>& token = state.app->session().token;
    // Answers belong to one session, so signing in, signing out or a new token empties the cache.
    // fetch and put call this before they touch the results.
    if (token != state.token) {
        state.token = token;
        state.results.clear();
    }
}

void remember(State& state, const QString& key, GameChatRoomResult result)
{
    // Monotonic time, so that setting the device's clock neither ages an answer nor keeps it
    // fresh.
    const std::int64_t now = state.clock->monotonicMicros();
    for (auto& [held, answer] : state.results) {
        if (held == key) {
            // Replacing in place leaves the count unchanged, so no trimming is needed on this
            // path.
            answer = {now, std::move(result)};
            return;
        }
    }
    state.results.emplace_back(key, std::make_pair(now, std::move(result)));
    // The 65th key pushes out the first one inserted, even if that one was answered again
    // recently.
    while (state.results.size() > std::size_t(GameChatRooms::maxAnswers))
        state.results.erase(state.results.begin());
}

bool goneFailure(const ApiException& failure)
{
    const std::optional<int> status = failure.statusCode();
    // These mean that the room no longer exists, which is an answer; any other refusal is kept as
    // an error.
    return status == 404 || status == 410 || failure.message() == "Room unavailable";
}

QCoro::Task<GameChatRoomResult> readRoom(std::shared_ptr<State> state, QString key, QString path, QueryParameters query)
{
    GameChatRoomResult result;
    try {
        if (!state->app)
            throw StateError("App state ended");
        auto reading = gameChatController(*state->app).get(path, query);
        const Json answer = co_await std::move(reading);
        const Json* room = jsonMember(answer, "room");
        // A successful answer without a room object counts as gone, not as an error.
        if (room != nullptr && room->is_object())
            result.room = *room;
        else
            result = GameChatRoomResult::goneResult();
    } catch (const ApiException& failure) {
        if (goneFailure(failure))
            result = GameChatRoomResult::goneResult();
        else
            result.error = std::current_exception();
    } catch (...) {
        result.error = std::current_exception();
    }
    // Taken out before the result is stored, so that the next fetch finds the answer and not a
    // finished read.
    state->pending.erase(key);
    // Errors and gone rooms are kept as well, so an unforced fetch gets the same failure back for
    // up to 4 s.
    remember(*state, key, result);
    co_return result;
}

} // namespace

const GameChatRoomResult& GameChatRoomResult::goneResult()
{
    static const GameChatRoomResult gone{std::nullopt, true, nullptr};
    return gone;
}

GameChatRooms::GameChatRooms(AppState& app) : state_(std::make_shared<State>())
{
    state_->app = &app;
    state_->clock = &app.clock();
    // Starting from the current token keeps the first checkSession from seeing a change that never
    // happened.
    state_->token = app.session().token;
}

GameChatRooms::~GameChatRooms() = default;

GameChatRooms& GameChatRooms::of(AppState& state) { return GameChatServices::of(state).rooms(); }

QString GameChatRooms::path(const QString& roomId, const std::optional<QString>& spaceId)
{
    std::optional<Json> space;
    if (spaceId)
        space = Json{{"id", spaceId->toStdString()}};
    return gameRoomPath(space, roomId);
}

QString GameChatRooms::key(const QString& roomId, const std::optional<QString>& spaceId)
{
    // Room "r7" in space "s1" gives "s1/r7", in the global hall "/r7". fetch adds "#2" when asked
    // for game 2.
    return spaceId.value_or(QString()) + QLatin1Char('/') + roomId;
}

// Counts stale answers too; age alone removes nothing.
int GameChatRooms::answers() const { return int(state_->results.size()); }

QCoro::Task<GameChatRoomResult> GameChatRooms::fetch(QString roomId, bool force, std::optional<QString> spaceId,
                                                     std::optional<int> gameNumber)
{
    // A local reference, because the cache object may be destroyed while this coroutine waits.
    std::shared_ptr<State> state = state_;
    checkSession(*state);
    QString cacheKey = key(roomId, spaceId);
    QueryParameters query;
    if (gameNumber) {
        // A game that ended and the room as it is now are different answers, so each gets its own
        // entry.
        cacheKey += QLatin1Char('#') + QString::number(*gameNumber);
        query.append({QStringLiteral("game"), QString::number(*gameNumber)});
    }
    if (!force) {
        const std::int64_t now = state->clock->monotonicMicros();
        for (const auto& [held, answer] : state->results) {
            // Strictly younger than 4 s: an age of 3,999,999 µs is served, one of 4,000,000 µs is
            // read again.
            if (held == cacheKey && now - answer.first < freshFor.count())
                co_return answer.second;
        }
    }
    // Reached by forced fetches as well, so several cards asking for one room cause a single
    // request.
    if (const auto running = state->pending.find(cacheKey); running != state->pending.end()) {
        auto joining = running->second.join();
        co_return co_await std::move(joining);
    }
    QString roomPath;
    try {
        roomPath = path(roomId, spaceId);
    } catch (...) {
        // A path that cannot be built is reported as an error but not remembered, since no read
        // took place.
        GameChatRoomResult refused;
        refused.error = std::current_exception();
        co_return refused;
    }
    // A QCoro task runs at once up to its first suspension, so readRoom may already have erased
    // its key before the registration below.
    SharedTask<GameChatRoomResult> read(readRoom(state, cacheKey, roomPath, query));
    // A read that ended at once (the client not active) must not stay registered as running.
    if (!read.isDone())
        state->pending[cacheKey] = read;
    auto joining = read.join();
    co_return co_await std::move(joining);
}

void GameChatRooms::put(const Json& room, const std::optional<QString>& spaceId)
{
    checkSession(*state_);
    const Json* id = jsonMember(room, "id");
    if (id == nullptr || !id->is_string())
        return;
    GameChatRoomResult fresh;
    fresh.room = room;
    // Stored under the key without a game number, so entries for single games of the room stay as
    // they are.
    remember(*state_, key(*jsonString(*id), spaceId), std::move(fresh));
}

} // namespace kavo
