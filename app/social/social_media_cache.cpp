/*
 * Fetches media over HTTP into a private folder and lends the files out under counted leases. A
 * load joins a running download of the same key and limit or starts one, which asks with HEAD,
 * reuses a matching file on disk or else fetches into a partial file, checks it and renames it.
 * Releasing a lease starts a prune. The coroutines share one State, which they keep alive
 * themselves, and after a suspension they compare its generation with the one they began in, so
 * that work begun before invalidate() ends with an error.
 */
#include "social/social_media_cache.h"

#include "base/async.h"
#include "base/clock.h"
#include "net/http_exchange.h"
#include "social/host_request_limiter.h"
#include "social/social_media_hash.h"
#include "social/social_private_folder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace kavo {

namespace {

// The hash a file had while its status was as recorded; once the status on disk differs, the
// record proves nothing and the file is hashed again.
struct VerifiedSocialFile {
    SocialMediaFileStatus status;
    QString sha256;
};

// Insertion ordered, at most maxEntries: the oldest record goes first.
template <typename T> class BoundedRecords final {
public:
    // Dropping the old record first moves a path that is put again to the newest end, so the
    // record evicted is the one put longest ago, not the one first seen.
    void put(const QString& path, T value)
    {
        forget(path);
        records_.emplace_back(path, std::move(value));
        while (int(records_.size()) > SocialMediaCache::maxEntries) records_.erase(records_.begin());
    }
    void forget(const QString& path)
    {
        records_.erase(std::remove_if(records_.begin(), records_.end(), [&](const auto& r) { return r.first == path; }),
                       records_.end());
    }
    // Hands the record over and removes it, so a caller that still needs it afterwards has to put
    // it back.
    [[nodiscard]] std::optional<T> take(const QString& path)
    {
        const auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.first == path; });
        if (found == records_.end()) return std::nullopt;
        T value = std::move(found->second);
        records_.erase(found);
        return value;
    }
    // The pointer leads into the vector and is good only until the next put, take, forget or
    // clear.
    [[nodiscard]] const T* find(const QString& path) const
    {
        const auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.first == path; });
        return found == records_.end() ? nullptr : &found->second;
    }
    void clear() { records_.clear(); }

private:
    std::vector<std::pair<QString, T>> records_;
};

// Completed by invalidate(): the request it watches is aborted.
struct AbortSignal {
    bool completed = false;
    QPointer<QNetworkReply> reply;
    void complete()
    {
        // Set before the abort because QNetworkReply::abort() emits finished() at once, which can
        // wake the download while this call is still running.
        completed = true;
        if (reply) reply->abort();
    }
};

// Resumes on the next turn of the event loop.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The queued call runs in the thread of the application object and needs its event loop;
        // without a running loop the coroutine stays suspended.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

const QRegularExpression& extensionPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.[a-zA-Z0-9]{1,8}$"));
    return pattern;
}

// Lowercase only, since a match is compared as text with a lowercase digest; an ETag in any other
// form counts as no hash.
const QRegularExpression& hashPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern;
}

} // namespace

// Held by shared pointer from the cache and from each running coroutine, so it can outlive the
// cache object. It has no lock: its consistency rests on the code between two suspensions running
// undivided.
struct SocialMediaCache::State {
    std::function<QString()> directory;
    Clock* clock = nullptr;
    HashFile hashFile;
    // By cache key, then by byte limit: a load with a limit of 1000 must not share the outcome of
    // one without a limit, which may accept a larger file.
    std::map<QString, std::map<std::optional<std::int64_t>, SharedTask<QString>>> inFlight;
    // Holders per path; an entry goes when its count reaches 0, and invalidate() leaves the counts
    // alone because the holders may still be reading.
    std::map<QString, int> leases;
    std::unique_ptr<QNetworkAccessManager> client;
    HostRequestLimiter limiter{4};
    std::vector<std::shared_ptr<AbortSignal>> aborts;
    // Raised by invalidate(); a download carrying an older number fails at its next check.
    std::uint64_t cacheGeneration = 0;
    std::uint64_t partCounter = 0;
    // Part of the partial file names, which keeps two caches working in one folder from writing to
    // the same file.
    quint32 instanceTag = QRandomGenerator::system()->generate();
    SharedTask<void> pruning;
    bool pruneAgain = false;
    // The owner went: its folder callback may no longer be called.
    bool closed = false;
    // Paths the coming prune run must keep; emptied when that run ends, so the protection lasts
    // for one run.
    std::set<QString> spared;
    // Runs the renames one after another, as downloads of one key under different limits end at
    // the same final path.
    SerialChain commits;
    BoundedRecords<VerifiedSocialFile> verified;
    BoundedRecords<std::int64_t> lastUsed;

    void touch(const QString& path) { lastUsed.put(path, clock->now().micros()); }
    void remember(const QString& path, const SocialMediaFileStatus& status, const QString& hash)
    {
        verified.put(path, VerifiedSocialFile{status, hash});
    }
    void forget(const QString& path)
    {
        verified.forget(path);
        lastUsed.forget(path);
    }
};

namespace {

using State = SocialMediaCache::State;
using Check = std::function<void()>;

// One request in flight with its host slot.
struct Exchange {
    // Members are destroyed in reverse order, so a destroyed exchange lets go of its reply first
    // and of the host slot after it.
    HostRequestLimiter::Slot slot;
    std::unique_ptr<ReplyHandle> reply;
};

// Returns as soon as the answer's head has arrived; the body is left to the caller, who keeps the
// host slot for as long as the Exchange lives.
QCoro::Task<Exchange> send(std::shared_ptr<State> s, QByteArray method, QString url, QString token,
                           std::shared_ptr<AbortSignal> abort, Check check)
{
    const QUrl address(url);
    Exchange exchange;
    // QUrl::port() gives -1 for a URL that names no port, so the key then reads "host:-1".
    const QString host = address.host() + QLatin1Char(':') + QString::number(address.port());
    auto turn = s->limiter.acquire(host);
    exchange.slot = co_await turn;
    // The wait for a slot may have spanned an invalidate(), which also takes the client away.
    check();
    if (!s->client) throw StateError("Session changed");
    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Without this header Qt asks for compressed bodies and unpacks them itself, and the bytes
    // counted later would not match Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect comes back as a plain 3xx status, so the bearer token is not sent on to another
    // address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = method == "HEAD" ? s->client->head(request) : s->client->get(request);
    exchange.reply = std::make_unique<ReplyHandle>(reply);
    // From here invalidate() can abort the request; while it still waited for its slot, only
    // check() could end it.
    abort->reply = reply;
    // This deadline covers the head alone, as it ends with this function; whoever reads the body
    // starts another.
    ReplyDeadline deadline(*s->clock, *reply);
    deadline.restart(SocialMediaCache::requestTimeout);
    while (!reply->isFinished() && !replyHeadArrived(*reply)) co_await replyActivity(*reply);
    check();
    if (!replyHeadArrived(*reply)) throwTransportFailure(*reply, deadline.expired(), deadline.limit());
    co_return exchange;
}

// Reads what is left of a body (a refusal's, a head's) with at most 30 s between pieces.
QCoro::Task<void> drain(std::shared_ptr<State> s, QNetworkReply& reply, Check check)
{
    ReplyDeadline idle(*s->clock, reply);
    idle.restart(SocialMediaCache::requestTimeout);
    for (;;) {
        if (reply.bytesAvailable() > 0) {
            (void)readReplyData(reply);
            idle.restart(SocialMediaCache::requestTimeout);
            continue;
        }
        if (reply.isFinished()) break;
        co_await replyActivity(reply);
        check();
    }
    // Only a time-out is raised here. Qt reports a 404 as a failed reply as well, and the caller
    // wants its status rather than a transport error.
    if (idle.expired()) throwTransportFailure(reply, true, idle.limit());
}

QCoro::Task<QString> commit(std::shared_ptr<State> s, QString partial, QString final, Check check)
{
    auto link = [s, partial, final, check]() -> QCoro::Task<QString> {
        // The turn in the chain may come after an invalidate(), and a file of the old session must
        // not be put in place then.
        check();
        std::error_code error;
        // Replaces a file already at the target, which QFile::rename() would refuse to do.
        std::filesystem::rename(partial.toStdU16String(), final.toStdU16String(), error);
        if (error)
            throw StateError("Cannot move the download to " + QDir::toNativeSeparators(final).toStdString() + ": " +
                             error.message());
        check();
        // The kept proof described the replaced file; the next load that has a hash to compare
        // proves the new one afresh.
        s->verified.forget(final);
        s->touch(final);
        co_return final;
    };
    auto linked = s->commits.run(std::move(link));
    co_return co_await std::move(linked);
}

QCoro::Task<void> runPrunes(std::shared_ptr<State> s);

// Requests made while a run is pending join it instead of starting another: three leases released
// in one turn of the event loop share one pass.
QCoro::Task<void> requestPrune(std::shared_ptr<State> s, std::optional<QString> except)
{
    if (except) s->spared.insert(*except);
    s->pruneAgain = true;
    if (!s->pruning.isValid() || s->pruning.isDone()) s->pruning = SharedTask<void>(runPrunes(s));
    // A copy of its own, because s->pruning may be replaced by a later run while this caller is
    // still being resumed.
    const SharedTask<void> running = s->pruning;
    co_await running.join();
}

QCoro::Task<QString> download(std::shared_ptr<State> s, QString url, QString token, QString key, QString extension,
                              std::uint64_t generation, std::optional<std::int64_t> limitBytes)
{
    if (!s->client) {
        s->client = std::make_unique<QNetworkAccessManager>();
        s->client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    auto abort = std::make_shared<AbortSignal>();
    s->aborts.push_back(abort);
    // Called after suspensions. It compares with the generation the load began in, not the current
    // one, so a download cannot slip over into a new session.
    const Check check = [weak = std::weak_ptr<State>(s), generation] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->cacheGeneration != generation) throw StateError("Session changed");
    };
    QString partial;
    // Runs on every way out. After a successful commit the partial name no longer exists, so the
    // removal concerns failed downloads.
    const auto finish = [&] {
        s->aborts.erase(std::remove(s->aborts.begin(), s->aborts.end(), abort), s->aborts.end());
        if (!abort->completed) abort->complete();
        if (!partial.isEmpty() && QFileInfo::exists(partial)) QFile::remove(partial);
    };
    try {
        const QString folder = s->directory();
        ensurePrivateMediaFolder(folder);
        // An extension such as ".jpg" is kept; anything with a slash, a second dot or more than 8
        // characters is dropped and the file is named by its key alone, inside the folder.
        const QString final = QDir(folder).filePath(key + (extensionPattern().match(extension).hasMatch() ? extension : QString()));
        partial = final + QLatin1Char('.') + QString::number(s->instanceTag) + QLatin1Char('.') +
                  QString::number(generation) + QLatin1Char('.') + QString::number(++s->partCounter) +
                  QStringLiteral(".part");

        auto asking = send(s, QByteArrayLiteral("HEAD"), url, token, abort, check);
        Exchange head = co_await std::move(asking);
        const int headStatus = head.reply->get()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        auto draining = drain(s, **head.reply, check);
        co_await std::move(draining);
        check();
        const std::optional<QByteArray> lengthHeader = replyHeader(**head.reply, "content-length");
        const std::optional<QByteArray> etagHeader = replyHeader(**head.reply, "etag");
        // Gives the host slot back before the GET asks for one. If it were kept, enough loads from
        // one host could each hold a slot and wait for another without end.
        head = Exchange{};
        if (headStatus != 200) {
            // These statuses say that this token may no longer have the file or that it is gone,
            // so the copy on disk goes too. Others, such as 500 or 302, leave it for a later load.
            if (headStatus == 401 || headStatus == 403 || headStatus == 404 || headStatus == 410) {
                s->forget(final);
                if (QFileInfo::exists(final)) QFile::remove(final);
            }
            throw SocialMediaAccessException(headStatus);
        }
        bool numeric = false;
        const std::int64_t length = lengthHeader ? lengthHeader->trimmed().toLongLong(&numeric) : 0;
        // A missing header leaves numeric false and is refused like a length of 0. With a limit of
        // 1000, a length of 1000 passes and 1001 does not.
        if (!numeric || length <= 0 || (limitBytes && length > *limitBytes)) throw FormatError("Invalid media length");
        std::optional<QString> expected;
        if (etagHeader) {
            // A weak tag, W/"...", keeps its prefix and does not match; the file is then checked
            // by length alone.
            const QString etag = QString::fromLatin1(*etagHeader).remove(QLatin1Char('"'));
            if (hashPattern().match(etag).hasMatch()) expected = etag;
        }

        // Reuse: by the kept proof of this version, by a fresh hash, or by its length alone without a hash.
        if (const std::optional<SocialMediaFileStatus> cached = socialMediaFileStatIfAny(final);
            cached && cached->size == length) {
            // Taken out rather than looked up: the proof returns only through remember() below,
            // after the file has passed again.
            const std::optional<VerifiedSocialFile> proof = s->verified.take(final);
            bool proved = !expected || (proof && proof->sha256 == *expected && sameSocialMediaFile(proof->status, *cached));
            if (!proved) {
                auto hashing = s->hashFile(final, length, check);
                const QString digest = co_await std::move(hashing);
                check();
                // On a mismatch the load goes on to a fresh download, whose commit replaces this
                // file.
                proved = digest == *expected;
            }
            if (proved) {
                // Hashing suspends, and the file may have changed meanwhile; the digest counts
                // only if the status is still the one read before it.
                const SocialMediaFileStatus again = socialMediaFileStat(final);
                if (!sameSocialMediaFile(*cached, again)) throw FormatError("Media source changed");
                if (expected) s->remember(final, again, *expected);
                s->touch(final);
                finish();
                co_return final;
            }
        }

        // Makes room before the body arrives. The new file is not counted yet, so the folder can
        // exceed its budgets until the next prune. A file of this key is passed over, as the key
        // is in flight.
        auto pruning = requestPrune(s, std::nullopt);
        co_await std::move(pruning);
        check();
        auto getting = send(s, QByteArrayLiteral("GET"), url, token, abort, check);
        Exchange get = co_await std::move(getting);
        QNetworkReply& reply = **get.reply;
        const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            auto refusal = drain(s, reply, check);
            co_await std::move(refusal);
            throw SocialMediaAccessException(status);
        }
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw StateError("Cannot write " + QDir::toNativeSeparators(partial).toStdString() + ": " +
                             file.errorString().toStdString());
        makeMediaFilePrivate(partial);
        ReplyDeadline idle(*s->clock, reply);
        idle.restart(SocialMediaCache::requestTimeout);
        std::int64_t count = 0;
        try {
            for (;;) {
                check();
                const QByteArray piece = readReplyData(reply);
                if (!piece.isEmpty()) {
                    count += piece.size();
                    // Stop before writing: a body past the announced length is not the file announced.
                    if (count > length) throw FormatError("Media length mismatch");
                    if (file.write(piece) != piece.size())
                        throw StateError("Cannot write " + QDir::toNativeSeparators(partial).toStdString() + ": " +
                                         file.errorString().toStdString());
                    idle.restart(SocialMediaCache::requestTimeout);
                    continue;
                }
                // Looked at only after an empty read, since a finished reply can still hold
                // buffered bytes.
                if (reply.isFinished()) break;
                co_await replyActivity(reply);
            }
        } catch (...) {
            file.close(); // its own failure does not matter: the partial file goes
            throw;
        }
        idle.stop();
        file.close();
        check();
        // The order decides which error is seen: a stalled transfer is a time-out, while a
        // connection lost after 900 of 1000 bytes is "Incomplete media".
        if (idle.expired()) throwTransportFailure(reply, true, idle.limit());
        if (count != length) throw FormatError("Incomplete media");
        if (!replyStatus(reply)) throwTransportFailure(reply, false, idle.limit());
        // Frees the host slot, as the hashing and the rename below need no network.
        get = Exchange{};
        // Hashed under the partial name, so a body with the wrong hash does not reach the final
        // path.
        if (expected) {
            auto hashing = s->hashFile(partial, length, check);
            const QString digest = co_await std::move(hashing);
            if (digest != *expected) throw FormatError("Media hash mismatch");
        }
        check();
        auto committing = commit(s, partial, final, check);
        QString committed = co_await std::move(committing);
        finish();
        co_return committed;
    } catch (...) {
        finish();
        throw;
    }
}

// Runs without a suspension, so leases, downloads and records cannot change between the listing
// and the last removal.
void prunePass(State& s)
{
    const QString folder = s.directory();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || folderInfo.isSymLink()) return;
    const std::int64_t now = s.clock->now().micros();
    // In microseconds, like the recorded uses; file times come in milliseconds and are multiplied
    // by 1000 below.
    const std::int64_t dayAgo = now - std::chrono::duration_cast<std::chrono::microseconds>(SocialMediaCache::staleAfter).count();
    struct Candidate {
        QString path;
        QString name;
        std::int64_t size;
        std::int64_t lastUse;
    };
    std::vector<Candidate> candidates;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& info : files) {
        const std::int64_t modified = info.lastModified().toMSecsSinceEpoch() * 1000;
        if (info.fileName().endsWith(QStringLiteral(".part"))) {
            // A younger partial file may still be written to, perhaps by another cache on this
            // folder; it is neither removed nor counted.
            if (modified < dayAgo) QFile::remove(info.filePath());
            continue;
        }
        // Uses are known only since the last invalidate() and for a bounded number of paths;
        // otherwise the modification time stands in. The path must be spelled as download() built
        // it for the lookup to hit.
        const std::int64_t* used = s.lastUsed.find(info.filePath());
        candidates.push_back({info.filePath(), info.fileName(), info.size(), used ? *used : modified});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.lastUse < b.lastUse; });
    std::int64_t total = 0;
    for (const Candidate& c : candidates) total += c.size;
    auto count = std::int64_t(candidates.size());
    for (const Candidate& c : candidates) {
        // Files held or spared stay in total and count, so other files have to go in their place.
        if (s.leases.count(c.path) || s.spared.count(c.path)) continue;
        // The part before the first dot is the cache key, which has no dot itself.
        if (s.inFlight.count(c.name.section(QLatin1Char('.'), 0, 0))) continue;
        // Stale files go even within the budgets, fresh ones only while a budget is exceeded. Of
        // 100 fresh, unheld files of 1 MB, the 4 used longest ago are removed and 96 stay.
        if (total <= SocialMediaCache::maxBytes && count <= SocialMediaCache::maxEntries && c.lastUse > dayAgo) continue;
        if (!QFile::remove(c.path)) continue;
        s.forget(c.path);
        total -= c.size;
        --count;
    }
}

QCoro::Task<void> runPrunes(std::shared_ptr<State> s)
{
    // Starting a turn later lets requests made in the same turn add their spared paths before the
    // folder is read.
    co_await NextTurn{};
    if (s->closed) {
        s->spared.clear();
        co_return;
    }
    try {
        while (s->pruneAgain) {
            s->pruneAgain = false;
            prunePass(*s);
        }
    } catch (...) {
        s->spared.clear();
        throw;
    }
    s->spared.clear();
}

QCoro::Task<std::shared_ptr<SocialMediaLease>> runLoad(std::shared_ptr<State> s, QString token, QString url,
                                                       QString extension, std::optional<std::int64_t> limitBytes)
{
    const std::uint64_t generation = s->cacheGeneration;
    const QString key = SocialMediaCache::cacheKey(token, url);
    // Used only for the lookup: the download below runs at once up to its first suspension, and
    // the record is then stored through the map again.
    auto& byLimit = s->inFlight[key];
    SharedTask<QString> task;
    // The extension is not part of the key, so a load that joins gets the path the first one
    // chose.
    if (const auto found = byLimit.find(limitBytes); found != byLimit.end()) {
        task = found->second;
    } else {
        task = SharedTask<QString>(download(s, url, token, key, extension, generation, limitBytes));
        // A download that ended at once has already been forgotten by nobody: record it all the same.
        s->inFlight[key][limitBytes] = task;
    }
    const auto forget = [&] {
        const auto entry = s->inFlight.find(key);
        if (entry == s->inFlight.end()) return;
        const auto record = entry->second.find(limitBytes);
        // After an invalidate() a newer download may stand under the same key and limit; comparing
        // the tasks keeps its record from being dropped by this older load.
        if (record != entry->second.end() && record->second == task) entry->second.erase(record);
        if (entry->second.empty()) s->inFlight.erase(entry);
    };
    QString path;
    try {
        path = co_await task.join();
    } catch (...) {
        forget();
        throw;
    }
    // Nothing suspends between dropping the record and counting the lease, so no prune pass can
    // take the file in between.
    forget();
    if (s->cacheGeneration != generation) throw StateError("Session changed");
    if (limitBytes && QFileInfo(path).size() > *limitBytes) throw FormatError("Invalid media length");
    if (s->cacheGeneration != generation) throw StateError("Session changed");
    ++s->leases[path];
    // Weak, so that a lease held beyond the cache does not keep State alive; releasing it then
    // does nothing.
    const std::weak_ptr<State> weak = s;
    co_return std::make_shared<SocialMediaLease>(path, [weak, path](bool externalReader) -> QCoro::Task<void> {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) co_return;
        const auto found = state->leases.find(path);
        // With two holders the first release leaves 1 and the file stays protected; the second
        // removes the entry, and the prune below may delete the file.
        if (found != state->leases.end() && --found->second <= 0) state->leases.erase(found);
        else if (found == state->leases.end()) state->leases.erase(path);
        const std::optional<QString> spared = externalReader ? std::optional<QString>(path) : std::nullopt;
        auto pruning = requestPrune(state, spared);
        co_await std::move(pruning);
    });
}

} // namespace

// Holders have to call this, since destroying a lease does not lower the count.
QCoro::Task<void> SocialMediaLease::release(bool externalReader)
{
    if (released_) co_return;
    // Set before the wait, so a second call made meanwhile returns at once without lowering the
    // count again.
    released_ = true;
    // The action moves into the coroutine frame, where its captures live until it completes; the
    // lease itself is not touched after the wait and may be gone by then.
    ReleaseAction action = std::move(release_);
    if (action) co_await action(externalReader);
}

// Clock and pools are kept by reference, so both must outlive the cache and any coroutine still
// running on its State.
SocialMediaCache::SocialMediaCache(std::function<QString()> directory, Clock& clock, WorkerPools& workers)
    : state_(std::make_shared<State>())
{
    state_->directory = std::move(directory);
    state_->clock = &clock;
    state_->hashFile = [&workers](QString file, std::optional<std::int64_t> expectedLength, std::function<void()> checkCurrent) {
        return socialMediaSha256File(workers, std::move(file), expectedLength, std::move(checkCurrent));
    };
}

SocialMediaCache::~SocialMediaCache()
{
    // Set first, so a prune that wakes up later ends without calling the folder callback.
    state_->closed = true;
    invalidate();
}

// The token is part of the key, so a file fetched under one token is not found under another, even
// for the same URL.
QString SocialMediaCache::cacheKey(const QString& token, const QString& url)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((token + QLatin1Char('|') + url).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Works on the shared State and not on this object, so a load may still be pending when the cache
// is destroyed; it then fails with "Session changed".
QCoro::Task<std::shared_ptr<SocialMediaLease>> SocialMediaCache::load(QString token, QString url, QString extension,
                                                                      std::optional<std::int64_t> limitBytes)
{
    return runLoad(state_, std::move(token), std::move(url), std::move(extension), limitBytes);
}

QCoro::Task<void> SocialMediaCache::prune(std::optional<QString> except) { return requestPrune(state_, std::move(except)); }

void SocialMediaCache::invalidate()
{
    State& s = *state_;
    // Raised before the aborts below, so downloads they wake already see the new generation.
    ++s.cacheGeneration;
    s.inFlight.clear();
    s.verified.clear();
    s.lastUsed.clear();
    // Moved out first, because a woken download removes its own signal from s.aborts, which would
    // upset a loop over that list.
    const auto aborts = std::move(s.aborts);
    s.aborts.clear();
    for (const std::shared_ptr<AbortSignal>& signal : aborts)
        if (!signal->completed) signal->complete();
    // Replies still own their place in the old client until they end; it goes with the last of them.
    if (QNetworkAccessManager* old = s.client.release()) old->deleteLater();
}

void SocialMediaCache::setHashFile(HashFile hash) { state_->hashFile = std::move(hash); }

int SocialMediaCache::leaseCount(const QString& path) const
{
    const auto found = state_->leases.find(path);
    return found == state_->leases.end() ? 0 : found->second;
}

std::optional<std::int64_t> SocialMediaCache::lastUsedMicros(const QString& path) const
{
    const std::int64_t* used = state_->lastUsed.find(path);
    return used ? std::optional<std::int64_t>(*used) : std::nullopt;
}

// Counts keys, so two downloads of one URL under different limits count as one.
int SocialMediaCache::downloadsInFlight() const { return int(state_->inFlight.size()); }

void SocialMediaCache::touchForTest(const QString& path) { state_->touch(path); }

} // namespace kavo
