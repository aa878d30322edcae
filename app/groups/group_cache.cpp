// The group cache's chained writes and the coding of its JSON.
#include "groups/group_cache.h"

#include "base/errors.h"
#include "base/json.h"
#include "base/workers.h"
#include "groups/groups.h"
#include "platform/secret_store.h"
#include "session/app_state.h"

#include <QPointer>

namespace kavo {

namespace {

// A cheap estimate of the encoded length: the texts and a few characters for every value.
qsizetype roughJsonLength(const Json& value)
{
    if (value.is_string()) return qsizetype(value.get_ref<const std::string&>().size()) + 2;
    if (value.is_array() || value.is_object()) {
        qsizetype length = 2;
        for (const auto& [key, item] : value.items()) length += qsizetype(key.size()) + 4 + roughJsonLength(item);
        return length;
    }
    return 8;
}

// One write in its turn; touches only what outlives it (the store, the state through its pointer).
QCoro::Task<void> writeInTurn(SharedTask<void> earlier, QPointer<AppState> state, SecretStore* secrets, QString key,
                              std::function<Json(Json)> transform, std::uint64_t session)
{
    try {
        if (earlier.isValid()) co_await earlier.join();
    } catch (const std::exception&) {
        // An earlier write's failure is its own.
    }
    const auto current = [&] { return state && !state->disposed() && state->sessionGeneration().is(session); };
    if (!current() || !secrets) co_return;
    const std::optional<QString> stored = secrets->read(key);
    Json cache = emptyGroupCache();
    if (stored) {
        auto decoding = decodeGroupCache(*stored, state->workers().pool("json"));
        cache = co_await std::move(decoding);
    }
    if (!current()) co_return;
    auto encoding = encodeGroupCache(transform(std::move(cache)), state->workers().pool("json"));
    const QString text = co_await std::move(encoding);
    if (!current()) co_return;
    secrets->write(key, text);
    // A write that overlapped the end of its session goes again.
    if (!current()) secrets->remove(key);
}

} // namespace

Json emptyGroupCache()
{
    Json cache = Json::object();
    cache["groups"] = Json::array();
    cache["keys"] = Json::object();
    return cache;
}

QCoro::Task<Json> decodeGroupCache(QString text, QThreadPool& json)
{
    Json decoded;
    if (text.size() > GroupState::workerJsonLength) {
        auto parse = [text] { return parseJson(text); };
        auto parsing = runOnWorker(json, std::move(parse));
        decoded = co_await std::move(parsing);
    } else {
        decoded = parseJson(text);
    }
    co_return groupCacheObject(std::move(decoded));
}

Json groupCacheObject(Json decoded)
{
    if (!decoded.is_object()) throw FormatError("Group cache must be an object");
    return decoded;
}

GroupCacheReading readGroupCache(const Json& cache)
{
    GroupCacheReading reading;
    const Json* groups = jsonMember(cache, "groups");
    for (const ChatGroup& group : parseGroupList(groups != nullptr ? *groups : Json::array()))
        if (!group.archived()) reading.groups.push_back(group);
    const Json* pins = jsonMember(cache, "keys");
    if (pins == nullptr || !pins->is_object()) return reading;
    for (const auto& [key, value] : pins->items())
        if (const std::optional<QString> pin = jsonString(value)) reading.keyPins[QString::fromStdString(key)] = *pin;
    return reading;
}

QCoro::Task<QString> encodeGroupCache(Json cache, QThreadPool& json)
{
    if (roughJsonLength(cache) <= GroupState::workerJsonLength) co_return dumpJsonText(cache);
    auto dump = [cache = std::move(cache)] { return dumpJsonText(cache); };
    auto dumping = runOnWorker(json, std::move(dump));
    co_return co_await std::move(dumping);
}

QString groupCacheKey(const QString& userId)
{
    return QStringLiteral("groups:") + userId;
}

QCoro::Task<void> GroupState::updateGroupCache(QString userId, std::function<Json(Json)> transform)
{
    const SharedTask<void> earlier = cacheWrite_;
    cacheWrite_ = SharedTask<void>(writeInTurn(earlier, QPointer<AppState>(&state_), services_.secrets,
                                               groupCacheKey(userId), std::move(transform),
                                               state_.sessionGeneration().current()));
    return cacheWrite_.join();
}

QCoro::Task<void> GroupState::saveGroupCache(QString userId)
{
    Json groups = groupListJson(slice_.groups);
    Json keys = Json::object();
    for (const auto& [key, pin] : slice_.keyPins) keys[key.toStdString()] = pin.toStdString();
    // The pins in memory may be a part of the stored ones (a lock empties them until the next refresh reads
    // the cache): they are laid over the stored pins, never written in their place. Only a leave or a close
    // takes pins out of the cache, with a transform of its own.
    return updateGroupCache(std::move(userId), [groups = std::move(groups), keys = std::move(keys)](Json stored) {
        Json merged = stored.is_object() ? stored.value("keys", Json::object()) : Json::object();
        if (!merged.is_object()) merged = Json::object();
        for (const auto& [key, pin] : keys.items()) merged[key] = pin;
        Json cache = Json::object();
        cache["groups"] = groups;
        cache["keys"] = std::move(merged);
        return cache;
    });
}

QCoro::Task<void> GroupState::settle()
{
    const SharedTask<void> last = cacheWrite_;
    try {
        if (last.isValid()) co_await last.join();
    } catch (const std::exception&) {
        // A failed write is not retried at the end.
    }
}

} // namespace kavo
