// The key directory's requests and the memory of its answers.
#include "session/directory_keys.h"

#include "base/clock.h"
#include "base/json.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"

namespace kavo {
namespace {

// Answers which public key the directory holds for a user, from memory where possible. keyOf()
// tries the remembered entry, then a lookup in flight, then starts lookUp(), which calls fetch()
// and files the result; this helper wraps a remembered key in a finished task, as keyOf() is no
// coroutine itself. The memory belongs to one session and lock generation: dropStale() compares
// both counters before the memory is used and empties it when either moved. A further generation
// counter, advanced by forget(), keeps older lookups from writing into the emptied memory.
QCoro::Task<std::optional<QString>> answered(std::optional<QString> key)
{
    co_return key;
}

} // namespace

DirectoryKeys::DirectoryKeys(AppState& state, SessionLifecycle& session)
    : state_(state), session_(session), sessionAt_(state.sessionGeneration().current()),
      lockAt_(state.lockGeneration().current())
{
}

DirectoryKeys::~DirectoryKeys() = default;

QCoro::Task<QString> DirectoryKeys::fetch(QString userId)
{
    const ApiClient client = session_.api();
    const QString path = apiPath({u"keys", userId});
    const Json answer = co_await client.get(path);
    const auto found = answer.find("public_key");
    // A missing or non-text key gives an empty answer, not an error. Nothing of the object is used
    // after the request, which lets lookUp() still deliver the result when the directory is gone.
    if (found == answer.end() || !found->is_string()) co_return QString();
    co_return QString::fromStdString(found->get<std::string>());
}

void DirectoryKeys::dropStale()
{
    if (state_.sessionGeneration().is(sessionAt_) && state_.lockGeneration().is(lockAt_)) return;
    forget();
}

void DirectoryKeys::forget()
{
    generation_.advance();
    keys_.clear();
    fetches_.clear();
    sessionAt_ = state_.sessionGeneration().current();
    lockAt_ = state_.lockGeneration().current();
}

void DirectoryKeys::remember(const QString& userId, const QString& key)
{
    dropStale();
    // An empty key is entered as none, which differs from having no entry: keyOf() then answers
    // none for 120 s without asking again.
    keys_.insert(userId, Entry{state_.clock().monotonicMicros(), key.isEmpty() ? std::nullopt : std::optional(key)});
}

void DirectoryKeys::rememberList(const Json& contacts)
{
    if (!contacts.is_array()) return;
    for (const Json& element : contacts) {
        if (!element.is_object()) continue;
        const auto id = element.find("id");
        const auto key = element.find("public_key");
        if (id == element.end() || key == element.end() || !id->is_string() || !key->is_string()) continue;
        const QString userId = QString::fromStdString(id->get<std::string>());
        const QString publicKey = QString::fromStdString(key->get<std::string>());
        if (!userId.isEmpty() && !publicKey.isEmpty()) remember(userId, publicKey);
    }
}

QCoro::Task<std::optional<QString>> DirectoryKeys::keyOf(QString userId)
{
    dropStale();
    // The lifetime in microseconds is 120000000; an entry exactly that old is already expired.
    const auto age = std::chrono::microseconds(memoryLifetime).count();
    if (const auto entry = keys_.constFind(userId);
        entry != keys_.cend() && state_.clock().monotonicMicros() - entry->at < age)
        return answered(entry->key);
    if (const auto running = fetches_.constFind(userId); running != fetches_.cend()) return running->join();
    SharedTask<std::optional<QString>> lookup(lookUp(userId));
    // A lookup that answered at once has already ended: it must not stay entered.
    if (!lookup.isDone()) fetches_.insert(userId, lookup);
    return lookup.join();
}

QCoro::Task<std::optional<QString>> DirectoryKeys::lookUp(QString userId)
{
    const LifeGuard::Watch watch = life_.watch();
    const GenerationGuard generation(generation_);
    const std::int64_t startedAt = state_.clock().monotonicMicros();
    std::exception_ptr failure;
    QString key;
    try {
        key = co_await fetch(userId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) {
        // The object is gone, so its members are off limits, but the waiting caller still gets the
        // key or the error.
        if (failure) std::rethrow_exception(failure);
        co_return key.isEmpty() ? std::nullopt : std::optional(key);
    }
    // The entry is this lookup's while the memory was not forgotten meanwhile.
    if (generation.current()) fetches_.remove(userId);
    if (failure) std::rethrow_exception(failure);
    // The session or lock may have moved during the request without a call to forget(). This drops
    // the memory and advances the generation, so the outdated key is not stored below.
    dropStale();
    const auto newer = keys_.constFind(userId);
    // A key remembered while the request ran wins in the memory: with a start at 1000 and an entry
    // from 1500, the entry stays, though this caller still gets the key its own request returned.
    const bool newerKnown = newer != keys_.cend() && newer->at > startedAt;
    if (generation.current() && !newerKnown) remember(userId, key);
    co_return key.isEmpty() ? std::nullopt : std::optional(key);
}

} // namespace kavo
