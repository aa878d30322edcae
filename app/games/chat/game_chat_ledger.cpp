// The chat game ledger on the preferences store, one operation at a time per app state.
#include "games/chat/game_chat_ledger.h"

#include "base/clock.h"
#include "base/errors.h"
#include "games/chat/game_chat_ledger_state.h"
#include "games/chat/game_chat_services.h"
#include "platform/preferences.h"
#include "session/app_state.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace kavo {
namespace {

// Remembers game rooms in a JSON map from room id to entry, cached in the ledger state and
// mirrored to the preferences as one text per user. The public operations pass a lambda to serial,
// which queues it on the state's chain; when its turn comes, roomsOf supplies the map of whoever
// is signed in, and the lambda reads or changes it and calls save after a change. The helpers
// touch the shared map without locking, so they rely on being called from inside such a step.
QString ownerOf(const AppState& state)
{
    const auto& user = state.session().user;
    return user ? user->id : QString();
}

bool keptEntry(const Json& entry, std::int64_t oldest)
{
    if (!entry.is_object())
        return false;
    const Json* conversation = jsonMember(entry, "c");
    const Json* time = jsonMember(entry, "t");
    // An integer time that jsonInt64 cannot deliver becomes oldest - 1 and so fails the
    // comparison; a time exactly equal to oldest still passes.
    return conversation != nullptr && conversation->is_string() && time != nullptr && time->is_number_integer()
        && jsonInt64(*time).value_or(oldest - 1) >= oldest;
}

// The map of the signed-in user, read afresh when the user changed since it was loaded. Malformed parts
// of the stored value read as absent; their removal reaches the store with the next save.
Json& roomsOf(AppState& state, GameChatLedgerState& ledger)
{
    const QString owner = ownerOf(state);
    // The signed-out state counts as an owner too, the empty id, with a map of its own. Going from
    // user A to B and back to A reads A's map from the store again.
    if (ledger.loaded && ledger.owner == owner)
        return ledger.rooms;
    // Owner and loaded are set before the early returns below, so an absent or unreadable value is
    // not read again on each operation; the empty map serves until the user changes.
    ledger.rooms = Json::object();
    ledger.owner = owner;
    ledger.loaded = true;
    if (owner.isEmpty() || state.preferences() == nullptr)
        return ledger.rooms;
    // maxAge is 1,209,600 s, or 1,209,600,000 ms: with now at 3,000,000,000 the limit is
    // 1,790,400,000, and an entry stamped 1,700,000,000 is left out. Age is checked just here, so
    // a room already in memory stays past the limit.
    const std::int64_t oldest = state.clock().now().millis()
                              - std::chrono::duration_cast<std::chrono::milliseconds>(GameChatLedger::maxAge).count();
    try {
        const std::optional<QString> stored = state.preferences()->getString(GameChatLedger::prefsKey(owner));
        if (!stored)
            return ledger.rooms;
        const Json value = parseJson(*stored);
        if (!value.is_object())
            return ledger.rooms;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (keptEntry(it.value(), oldest))
                ledger.rooms[it.key()] = it.value();
        }
    } catch (const KavoError&) {
        // An unreadable value is an empty ledger: what was copied so far stays.
    }
    return ledger.rooms;
}

void save(AppState& state, GameChatLedgerState& ledger)
{
    // With nobody signed in there is no key to write under; the change lives in memory until a
    // user signs in and roomsOf replaces the map.
    if (ledger.owner.isEmpty())
        return;
    Json& rooms = ledger.rooms;
    // The trimming comes before the check for a store, so the map in memory is bounded even
    // without preferences.
    if (rooms.size() > std::size_t(GameChatLedger::maxRooms)) {
        std::vector<std::pair<std::int64_t, std::string>> byTime;
        for (auto it = rooms.begin(); it != rooms.end(); ++it)
            byTime.emplace_back(jsonInt64(it.value()["t"]).value_or(0), it.key());
        // The keys were copied into byTime, so erasing rooms below cannot disturb the list being
        // walked. Rooms with equal times keep their map order. With 103 rooms the excess is 3, and
        // the first three after sorting go.
        std::stable_sort(byTime.begin(), byTime.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const std::size_t excess = rooms.size() - std::size_t(GameChatLedger::maxRooms);
        for (std::size_t i = 0; i < excess; ++i)
            rooms.erase(byTime[i].second);
    }
    if (state.preferences() == nullptr)
        return;
    try {
        state.preferences()->setString(GameChatLedger::prefsKey(ledger.owner), dumpJsonText(rooms));
    } catch (const KavoError&) {
        // A failing write is ignored: the map in memory keeps the change for the rest of the run.
    }
}

// Runs one operation after the app state's earlier ones, on the map of the signed-in user.
template <typename T>
QCoro::Task<T> serial(AppState& appState, std::function<T(AppState&, GameChatLedgerState&, Json&)> operation)
{
    // The step may wait behind others while the app state is destroyed: the QPointer lets it
    // notice, and the shared pointer keeps the ledger state alive for as long as the step holds
    // it.
    QPointer<AppState> state(&appState);
    std::shared_ptr<GameChatLedgerState> ledger = GameChatServices::of(appState).ledger();
    auto step = [state, ledger, operation]() -> QCoro::Task<T> {
        if (state.isNull() || state->disposed())
            throw StateError("App state ended");
        // The map is looked up when the step runs, not when it was queued, so a change of user in
        // between makes the operation act on the new user's rooms.
        Json& rooms = roomsOf(*state, *ledger);
        co_return operation(*state, *ledger, rooms);
    };
    // Tasks are made before they are awaited: g++ 12 mishandles temporaries inside a co_await expression.
    auto running = ledger->queue.run(std::move(step));
    co_return co_await std::move(running);
}

// The pointer leads into the map itself, so writing through it changes the ledger; it must not be
// used after a room is added or erased.
Json* entryIn(Json& rooms, const QString& roomId)
{
    const auto found = rooms.find(roomId.toStdString());
    return found == rooms.end() ? nullptr : &*found;
}

// The numbers of the later games whose marks the entry holds; what is no game number reads as absent.
std::vector<int> markedGames(const Json& entry)
{
    std::vector<int> games;
    const Json* marks = jsonMember(entry, "rg");
    if (marks == nullptr || !marks->is_array())
        return games;
    // Number 1 is rejected as well, because the first game's mark lives in "r" and never in this
    // list.
    for (const Json& mark : *marks)
        if (const std::optional<std::int64_t> number = jsonInt64(mark); number && *number > 1 && *number <= std::numeric_limits<int>::max())
            games.push_back(int(*number));
    return games;
}

// Sets or clears the game's mark; the later games' marks stay in order, the newest kept.
void writeMark(Json& entry, int gameNumber, bool set)
{
    // Any number of 1 or below means the first game, the same rule as in resultMarked; the two
    // must agree or a mark would be written where it is not looked for.
    if (gameNumber <= 1) {
        if (set)
            entry["r"] = true;
        else
            entry.erase("r");
        return;
    }
    std::vector<int> games = markedGames(entry);
    // Removing the number first serves both cases: clearing is then done, and setting cannot leave
    // a duplicate.
    std::erase(games, gameNumber);
    if (set)
        games.push_back(gameNumber);
    std::sort(games.begin(), games.end());
    // Newest means highest number. With 2 to 33 marked, adding 34 makes 33 marks and drops 2,
    // which reads as unmarked from then on.
    if (games.size() > std::size_t(GameChatLedger::maxMarkedGames))
        games.erase(games.begin(), games.end() - GameChatLedger::maxMarkedGames);
    if (games.empty())
        entry.erase("rg");
    else
        entry["rg"] = games;
}

// Sets the game's result mark of an entry that lacks it and saves; false when there is no entry or it is
// marked.
bool setMark(AppState& state, GameChatLedgerState& ledger, Json& rooms, const QString& roomId, int gameNumber)
{
    Json* found = entryIn(rooms, roomId);
    if (found == nullptr || GameChatLedger::resultMarked(*found, gameNumber))
        return false;
    // Nothing suspends between the test above and this write, which is what makes a claim atomic
    // within its queued step.
    writeMark(*found, gameNumber, true);
    save(state, ledger);
    return true;
}

} // namespace

QString GameChatLedger::prefsKey(const QString& userId) { return QStringLiteral("game_chat_rooms_v1:") + userId; }

bool GameChatLedger::resultMarked(const Json& entry, int gameNumber)
{
    if (gameNumber <= 1) {
        const Json* mark = jsonMember(entry, "r");
        // Just a boolean true counts as a mark; another type under "r" reads as unmarked.
        return mark != nullptr && mark->is_boolean() && mark->get<bool>();
    }
    const std::vector<int> games = markedGames(entry);
    return std::find(games.begin(), games.end(), gameNumber) != games.end();
}

QCoro::Task<void> GameChatLedger::record(AppState& state, QString conversationKey, QString gameId, QString roomId,
                                         std::optional<QString> spaceId)
{
    auto running = serial<bool>(state, [=](AppState& s, GameChatLedgerState& ledger, Json& rooms) {
        // This points at the entry that is replaced below, so the marks are copied out before the
        // assignment.
        const Json* previous = entryIn(rooms, roomId);
        const bool keepMark = previous != nullptr && resultMarked(*previous);
        const std::vector<int> keptGames = previous != nullptr ? markedGames(*previous) : std::vector<int>();
        // The entry is built anew: recording a room again restarts its age, and a space id from
        // before disappears when none is given now.
        Json entry = Json::object();
        entry["c"] = conversationKey.toStdString();
        entry["g"] = gameId.toStdString();
        if (spaceId)
            entry["s"] = spaceId->toStdString();
        entry["t"] = s.clock().now().millis();
        if (keepMark)
            entry["r"] = true;
        if (!keptGames.empty())
            entry["rg"] = keptGames;
        rooms[roomId.toStdString()] = std::move(entry);
        save(s, ledger);
        return true;
    });
    co_await std::move(running);
}

QCoro::Task<void> GameChatLedger::forget(AppState& state, QString roomId)
{
    auto running = serial<bool>(state, [=](AppState& s, GameChatLedgerState& ledger, Json& rooms) {
        // An unknown room changes nothing and so costs no write.
        if (rooms.erase(roomId.toStdString()) == 0)
            return false;
        save(s, ledger);
        return true;
    });
    co_await std::move(running);
}

QCoro::Task<std::optional<Json>> GameChatLedger::entry(AppState& state, QString roomId)
{
    auto running = serial<std::optional<Json>>(state, [=](AppState&, GameChatLedgerState&, Json& rooms) {
        const Json* found = entryIn(rooms, roomId);
        // A copy is handed out because the pointer would not survive later operations on the map.
        return found != nullptr ? std::optional<Json>(*found) : std::nullopt;
    });
    co_return co_await std::move(running);
}

QCoro::Task<bool> GameChatLedger::claimResult(AppState& state, QString roomId, int gameNumber)
{
    auto running = serial<bool>(state, [=](AppState& s, GameChatLedgerState& ledger, Json& rooms) {
        // Of two claims queued for the same game the first gets true and the second false, as the
        // mark is already set when its turn comes.
        return setMark(s, ledger, rooms, roomId, gameNumber);
    });
    co_return co_await std::move(running);
}

QCoro::Task<void> GameChatLedger::releaseResult(AppState& state, QString roomId, int gameNumber)
{
    auto running = serial<bool>(state, [=](AppState& s, GameChatLedgerState& ledger, Json& rooms) {
        Json* found = entryIn(rooms, roomId);
        if (found == nullptr || !resultMarked(*found, gameNumber))
            return false;
        // After this a new claim for the same game can succeed again.
        writeMark(*found, gameNumber, false);
        save(s, ledger);
        return true;
    });
    co_await std::move(running);
}

QCoro::Task<void> GameChatLedger::markResult(AppState& state, QString roomId, std::optional<QString> conversationKey,
                                             int gameNumber)
{
    auto running = serial<bool>(state, [=](AppState& s, GameChatLedgerState& ledger, Json& rooms) {
        if (conversationKey) {
            const Json* found = entryIn(rooms, roomId);
            const Json* conversation = found != nullptr ? jsonMember(*found, "c") : nullptr;
            // A missing room, an entry without a text "c" and an entry of another conversation all
            // end here without a mark or a write.
            if (conversation == nullptr || jsonString(*conversation) != conversationKey) return false;
        }
        return setMark(s, ledger, rooms, roomId, gameNumber);
    });
    co_await std::move(running);
}

} // namespace kavo
