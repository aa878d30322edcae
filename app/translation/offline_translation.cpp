/*
 * Answers translation requests from a bounded cache, from a job already pending for the same key,
 * or through a new job on a serial chain. acquire registers the requester and translateKey chooses
 * the source; runJob calls the engine and settles the shared completion. When models are missing,
 * prepareAndRetry fetches them off the chain and queues the job once more. The coroutines share
 * ownership of the state, so it can outlive the service object. After waiting, a job settles its
 * completion only if the pending map still holds it, because a cancel, clear or forget may have
 * ended it.
 */
#include "translation/offline_translation.h"

#include "translation/translation_completion.h"
#include "translation/translation_engine.h"
#include "translation/translation_languages.h"

#include <QSet>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <set>
#include <utility>

namespace kavo {

namespace {

using Result = TranslationRequest::Result;
using Completion = std::shared_ptr<TranslationCompletion>;

struct CacheEntry {
    TranslationKey key;
    Result value;
    qsizetype cost = 0;
};

} // namespace

struct OfflineTranslations::State {
    explicit State(std::shared_ptr<OnDeviceTranslator> platform) : engine(std::move(platform)) {}

    MlKitTranslationEngine engine;
    // The least recently used first.
    std::list<CacheEntry> cache;
    // List iterators survive splicing and the removal of other entries, so the index can point
    // straight into the list. List, index and cacheBytes must change together, as evict and
    // remember do.
    std::map<TranslationKey, std::list<CacheEntry>::iterator> cacheIndex;
    qsizetype cacheBytes = 0;
    std::map<TranslationKey, Completion> pending;
    // One token per requester still waiting.
    std::map<TranslationKey, std::set<std::uint64_t>> users;
    std::uint64_t lastToken = 0;
    std::map<QString, SharedTask<void>> downloads;
    // One engine call at a time, in request order.
    SerialChain chain;
    // The last release and the one close are kept so that repeated calls can join them instead of
    // starting another.
    SharedTask<void> release;
    SharedTask<void> closing;
    bool closed = false;
};

namespace {

using OfflineState = OfflineTranslations::State;

QCoro::Task<Result> ready(Result value)
{
    co_return value;
}

SharedTask<Result> readyResult(Result value)
{
    return SharedTask<Result>(ready(std::move(value)));
}

QCoro::Task<void> done()
{
    co_return;
}

// The completion is compared as well as the key: after a clear, a new request may have put another
// completion under the same key, and the old job must not settle that one.
bool isPendingWith(const OfflineState& state, const TranslationKey& key, const Completion& completion)
{
    const auto found = state.pending.find(key);
    return found != state.pending.end() && found->second == completion;
}

void dropPending(OfflineState& state, const TranslationKey& key)
{
    state.pending.erase(key);
    state.users.erase(key);
}

// An estimate in bytes: two for each UTF-16 unit plus a flat 64. An id of 10, a text of 100, a
// code of 2 and a translation of 88 units cost 2 * 200 + 64 = 464.
qsizetype entryCost(const TranslationKey& key, const Result& value)
{
    return 2 * (key.sourceId.size() + key.text.size() + key.languageCode.size() + (value ? value->size() : 0)) + 64;
}

// The index entry goes last, since the cost and the list position are reached through it.
void evict(OfflineState& state, std::map<TranslationKey, std::list<CacheEntry>::iterator>::iterator indexed)
{
    state.cacheBytes -= indexed->second->cost;
    state.cache.erase(indexed->second);
    state.cacheIndex.erase(indexed);
}

// Replaces an earlier result for the key, then drops entries from the front until both limits
// hold. A result of none is remembered too, so the same text does not reach the engine again while
// the entry lasts.
void remember(OfflineState& state, const TranslationKey& key, const Result& value)
{
    if (const auto existing = state.cacheIndex.find(key); existing != state.cacheIndex.end()) evict(state, existing);
    const qsizetype cost = entryCost(key, value);
    // Without this return, an oversized result would empty the whole cache and then still exceed
    // the limit.
    if (cost > OfflineTranslations::kCacheByteLimit) return;
    while (!state.cache.empty() && (static_cast<int>(state.cache.size()) >= OfflineTranslations::kCacheEntryLimit ||
                                    state.cacheBytes + cost > OfflineTranslations::kCacheByteLimit))
        evict(state, state.cacheIndex.find(state.cache.front().key));
    state.cache.push_back({key, value, cost});
    state.cacheIndex[key] = std::prev(state.cache.end());
    state.cacheBytes += cost;
}

// Ends the completions after they left the map, so a requester resumed by one finds the service settled.
void completeWithNone(std::vector<Completion> completions)
{
    for (const Completion& completion : completions) completion->complete(std::nullopt);
}

void clearAll(OfflineState& state)
{
    state.users.clear();
    state.cache.clear();
    state.cacheIndex.clear();
    state.cacheBytes = 0;
    std::vector<Completion> ending;
    // The exchange leaves the pending map empty before the first completion ends.
    for (auto& [key, completion] : std::exchange(state.pending, {})) ending.push_back(completion);
    completeWithNone(std::move(ending));
}

void forgetSources(OfflineState& state, const QStringList& sourceIds)
{
    const QSet<QString> sources(sourceIds.begin(), sourceIds.end());
    std::erase_if(state.users, [&](const auto& entry) { return sources.contains(entry.first.sourceId); });
    for (auto it = state.cacheIndex.begin(); it != state.cacheIndex.end();) {
        // The next position is taken first because evict invalidates the current iterator.
        const auto next = std::next(it);
        if (sources.contains(it->first.sourceId)) evict(state, it);
        it = next;
    }
    std::vector<Completion> ending;
    for (auto it = state.pending.begin(); it != state.pending.end();) {
        if (!sources.contains(it->first.sourceId)) {
            ++it;
            continue;
        }
        ending.push_back(it->second);
        it = state.pending.erase(it);
    }
    completeWithNone(std::move(ending));
}

// Ends a job once its last requester leaves. With tokens 5 and 7 waiting, releasing 5 changes
// nothing for the job, and releasing 7 then completes it with none.
void releaseUser(OfflineState& state, const TranslationKey& key, std::uint64_t token)
{
    const auto users = state.users.find(key);
    // A token that is no longer registered stops here, so a late cancel cannot end a newer job for
    // the same key.
    if (users == state.users.end() || users->second.erase(token) == 0 || !users->second.empty()) return;
    state.users.erase(users);
    const auto found = state.pending.find(key);
    if (found == state.pending.end()) return;
    // This copy keeps the completion alive after its map entry is erased.
    const Completion completion = found->second;
    state.pending.erase(found);
    completion->complete(std::nullopt);
}

QCoro::Task<void> runDownload(std::shared_ptr<OfflineState> state, QStringList codes)
{
    for (const QString& code : codes) {
        // Checked before each language, so closing stops the remaining downloads but not the one
        // already being awaited.
        if (state->closed) co_return;
        SharedTask<void> running;
        if (const auto found = state->downloads.find(code); found != state->downloads.end()) {
            running = found->second;
        } else {
            running = SharedTask<void>(state->engine.download(QStringList{code}));
            state->downloads[code] = running;
        }
        // The failure is held back until the finished download has left the map; otherwise later
        // callers would join the failed one instead of trying again.
        std::exception_ptr failure;
        try {
            auto joined = running.join();
            co_await std::move(joined);
        } catch (...) {
            failure = std::current_exception();
        }
        // Several callers may await the same download. The comparison keeps a slower one from
        // erasing a newer download that has since started for this language.
        if (const auto found = state->downloads.find(code); found != state->downloads.end() && found->second == running)
            state->downloads.erase(found);
        if (failure) std::rethrow_exception(failure);
    }
}

void enqueue(std::shared_ptr<OfflineState> state, TranslationKey key, Completion completion, bool downloadsAllowed);

QCoro::Task<void> prepareAndRetry(std::shared_ptr<OfflineState> state, TranslationKey key, Completion completion, QStringList codes)
{
    std::exception_ptr failure;
    try {
        auto downloading = runDownload(state, std::move(codes));
        co_await std::move(downloading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isPendingWith(*state, key, completion)) co_return;
    if (failure) {
        dropPending(*state, key);
        completion->fail(failure);
        co_return;
    }
    // The retry no longer allows downloads, so models still missing now fail the completion
    // instead of starting an endless round.
    if (!state->closed) enqueue(state, std::move(key), std::move(completion), false);
}

QCoro::Task<void> runJob(std::shared_ptr<OfflineState> state, TranslationKey key, Completion completion, bool downloadsAllowed)
{
    // Released, cleared or forgotten while it waited for its turn.
    if (!isPendingWith(*state, key, completion)) co_return;
    std::exception_ptr failure;
    std::optional<QStringList> missing;
    try {
        auto translating = state->engine.translate(key.text, key.languageCode);
        Result result = co_await std::move(translating);
        // A translation that only repeats its source counts as none, and is cached as such.
        if (result && isDuplicateTranslation(key.text, *result)) result.reset();
        if (isPendingWith(*state, key, completion)) {
            remember(*state, key, result);
            completion->complete(result);
        }
    } catch (const TranslationModelsMissing& models) {
        // The failure is kept even when a download may follow; if downloads are not allowed, it is
        // what the requesters receive.
        failure = std::current_exception();
        if (downloadsAllowed) missing = models.codes();
    } catch (...) {
        failure = std::current_exception();
    }
    if (missing && isPendingWith(*state, key, completion)) {
        // The chain moves on while the models come; the completion stays pending and shared.
        fireAndForget(prepareAndRetry(state, key, completion, *missing), "the translation models' download");
        co_return;
    }
    if (failure && isPendingWith(*state, key, completion)) completion->fail(failure);
    // Success and failure both leave the pending map here. A failure was not cached, so a later
    // request for the key starts a new job.
    if (completion->isCompleted() && isPendingWith(*state, key, completion)) dropPending(*state, key);
}

void enqueue(std::shared_ptr<OfflineState> state, TranslationKey key, Completion completion, bool downloadsAllowed)
{
    // runJob takes its arguments by value, so the coroutine owns its own copies of the key and the
    // completion.
    const auto job = [state, key = std::move(key), completion = std::move(completion), downloadsAllowed] {
        return runJob(state, key, completion, downloadsAllowed);
    };
    auto queued = state->chain.run(job);
    fireAndForget(std::move(queued), "a translation job");
}

// The order matters: a cached or already pending key is served even when the queue is full, and
// only a new key is turned away.
SharedTask<Result> translateKey(const std::shared_ptr<OfflineState>& state, const TranslationKey& key)
{
    if (const auto cached = state->cacheIndex.find(key); cached != state->cacheIndex.end()) {
        // Moves the hit to the most recently used end; its iterator in the index stays valid.
        state->cache.splice(state->cache.end(), state->cache, cached->second);
        return readyResult(cached->second->value);
    }
    if (const auto pending = state->pending.find(key); pending != state->pending.end()) return pending->second->future();
    if (static_cast<int>(state->pending.size()) >= OfflineTranslations::kPendingLimit) return readyResult(std::nullopt);
    const auto completion = std::make_shared<TranslationCompletion>();
    // Must come before enqueue, because runJob returns at once when it does not find its
    // completion here.
    state->pending[key] = completion;
    // Kept before the job starts: a job that ends at once leaves the completion behind.
    SharedTask<Result> future = completion->future();
    enqueue(state, key, completion, true);
    return future;
}

// Closing the engine goes through the chain, so it takes its turn behind the jobs queued earlier
// instead of interrupting a translation.
QCoro::Task<void> runRelease(std::shared_ptr<OfflineState> state)
{
    const auto closeEngine = [state] { return state->engine.close(); };
    auto closing = state->chain.run(closeEngine);
    co_await std::move(closing);
}

// Clearing first makes queued jobs return without calling the engine. The empty job then serves as
// a barrier: once it has run, the work queued before it has ended and the engine can be closed.
QCoro::Task<void> runClose(std::shared_ptr<OfflineState> state)
{
    state->closed = true;
    clearAll(*state);
    const auto barrier = [] { return done(); };
    auto drained = state->chain.run(barrier);
    co_await std::move(drained);
    auto closing = state->engine.close();
    co_await std::move(closing);
}

bool isDuplicateMark(QChar c)
{
    static const QStringView marks = u".,!?;:\u3002\uFF01\uFF1F\uFF0C\u3001\uFF1B\uFF1A\"\u201C\u201D\u2018\u2019";
    return c.isSpace() || marks.contains(c);
}

// "Hello, World!" becomes "helloworld". A text made up only of marks and spaces becomes empty, so
// two such texts count as equal.
QString duplicateForm(const QString& text)
{
    QString form;
    const QString lowered = text.trimmed().toLower();
    form.reserve(lowered.size());
    for (const QChar c : lowered)
        if (!isDuplicateMark(c)) form.append(c);
    return form;
}

} // namespace

// Orders by source, then text, then language code; the maps rely on this to treat keys as the same
// only when all three fields match.
std::strong_ordering TranslationKey::operator<=>(const TranslationKey& other) const
{
    if (const int c = sourceId.compare(other.sourceId); c != 0) return c <=> 0;
    if (const int c = text.compare(other.text); c != 0) return c <=> 0;
    return languageCode.compare(other.languageCode) <=> 0;
}

bool isDuplicateTranslation(const QString& text, const QString& translation)
{
    return duplicateForm(text) == duplicateForm(translation);
}

TranslationRequest::TranslationRequest(SharedTask<Result> result, bool busy, std::function<void()> release)
    : result_(std::move(result)), busy_(busy), release_(std::move(release))
{
}

void TranslationRequest::cancel()
{
    if (cancelled_) return;
    cancelled_ = true;
    // The closure is taken out of the member before it runs, so its captures are freed after the
    // call.
    if (const auto release = std::exchange(release_, {})) release();
}

OfflineTranslations::OfflineTranslations(std::shared_ptr<OnDeviceTranslator> platform)
    : state_(std::make_shared<OfflineState>(std::move(platform)))
{
}

OfflineTranslations::~OfflineTranslations()
{
    // Coroutines may still hold the state after this object is gone; the flag keeps them from
    // starting further downloads or retries.
    state_->closed = true;
    clearAll(*state_);
}

TranslationRequest OfflineTranslations::acquire(const QString& sourceId, const QString& text, const QString& languageName)
{
    if (state_->closed || text.trimmed().isEmpty() || text.size() > kTextLimit)
        return TranslationRequest(readyResult(std::nullopt), false, {});
    const TranslationKey key{sourceId, text, translationLanguageCode(languageName)};
    const bool cached = state_->cacheIndex.contains(key);
    // Worked out before translateKey, which would itself add the key. With 64 keys pending, a new
    // key is busy, while another request for one of those 64 joins its job.
    const bool busy =
        !cached && !state_->pending.contains(key) && static_cast<int>(state_->pending.size()) >= kPendingLimit;
    // Neither case leaves a job to withdraw from, so no token is registered and cancel has nothing
    // to release.
    if (busy || cached) return TranslationRequest(translateKey(state_, key), busy, {});
    const std::uint64_t token = ++state_->lastToken;
    state_->users[key].insert(token);
    // The weak pointer lets a request outlive the service without keeping its state alive;
    // cancelling then does nothing.
    const std::weak_ptr<OfflineState> weak = state_;
    return TranslationRequest(translateKey(state_, key), false, [weak, key, token] {
        if (const auto state = weak.lock()) releaseUser(*state, key, token);
    });
}

void OfflineTranslations::clear()
{
    clearAll(*state_);
}

void OfflineTranslations::forget(const QStringList& sourceIds)
{
    forgetSources(*state_, sourceIds);
}

QCoro::Task<void> OfflineTranslations::releaseIdleResources()
{
    if (state_->closed) return done();
    // A release still running is joined, and in that case the cache is not cleared again.
    if (state_->release.isValid() && !state_->release.isDone()) return state_->release.join();
    clearAll(*state_);
    state_->release = SharedTask<void>(runRelease(state_));
    return state_->release.join();
}

QCoro::Task<void> OfflineTranslations::close()
{
    // The task is created once and kept, so later calls wait for the same closing, even after it
    // has finished.
    if (!state_->closing.isValid()) state_->closing = SharedTask<void>(runClose(state_));
    return state_->closing.join();
}

QCoro::Task<void> OfflineTranslations::download(QStringList codes)
{
    return runDownload(state_, std::move(codes));
}

} // namespace kavo
