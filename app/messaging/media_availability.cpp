// The ready copy of a message's media: found, downloaded, verified, decrypted and confirmed, with every
// step after a wait re-checking the session, the lock and the withdrawn ids before it writes anything.
#include "messaging/media_availability.h"

#include "base/api_exception.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "messaging/media_names.h"
#include "messaging/media_ports.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "store/media_cleanup.h"
#include "session/session_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavo {
namespace {

// The common way out of every guard below. Being noreturn, it lets a guard stand as a plain
// statement, with the code after it relying on the condition.
[[noreturn]] void unavailable()
{
    throw ApiException("Media is unavailable");
}

// A group copy's id is the group message's id, ":" and the receiver's: safe apart from that colon. Its files
// are named by the id percent-encoded, which leaves a safe id as it is.
bool messageIdNamesFiles(const QString& id)
{
    // The replacement is made on a copy and serves the check alone: "a:b" is tested as "a-b",
    // while its file name is built from the unchanged id.
    return isSafeMediaId(QString(id).replace(u':', u'-'));
}

} // namespace

MediaAvailability::MediaAvailability(AppState& state, MediaAvailabilityServices services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services))
{
}

MediaAvailability::~MediaAvailability() = default;

bool MediaAvailability::mayShow() const
{
    return state_.lock().foreground && !state_.locked();
}

QCoro::Task<QString> MediaAvailability::ensureMediaAvailable(ChatMessage message)
{
    // Checked before joining as well, so a withdrawn message or a locked screen is refused even
    // while a load for that id is running.
    if (isInvalidated(message.id) || !mayShow()) unavailable();
    // Calls for the same message share one load and its result or failure. A record whose task is
    // not yet valid has only its serial and cannot be joined.
    if (const auto found = loads_.find(message.id); found != loads_.end() && found->second.task.isValid()) {
        const SharedTask<QString> running = found->second.task;
        co_return co_await running.join();
    }
    const std::uint64_t serial = ++serials_;
    const QString id = message.id;
    // The record exists before the load starts, so a load that ends at once still finds and removes it.
    loads_[id].serial = serial;
    const SharedTask<QString> load(runShared(std::move(message), serial));
    // A load that has already ended has removed its record through runShared; storing it again
    // here would leave a finished load in the map, which later callers would join forever.
    if (!load.isDone()) {
        loads_[id] = Load{serial, load};
        // The background clear of decrypted media waits for it, so no copy it writes outlives the clear.
        state_.trackMediaLoad(id, load);
    }
    co_return co_await load.join();
}

QCoro::Task<QString> MediaAvailability::runShared(ChatMessage message, std::uint64_t serial)
{
    const LifeGuard::Watch watch = life_.watch();
    const QString id = message.id;
    std::exception_ptr failure;
    QString path;
    try {
        path = co_await loadMediaAvailable(std::move(message));
    } catch (...) {
        failure = std::current_exception();
    }
    if (watch.alive()) {
        // The serial shows that the record is still this load's own; a newer load under the same
        // id must keep its record.
        if (const auto found = loads_.find(id); found != loads_.end() && found->second.serial == serial)
            loads_.erase(found);
        setProgress(id, std::nullopt);
        // Comes after the erase: while the record existed, a withdrawn id was protected from
        // trimming, and only now can it be dropped if the set is over its limit.
        trimInvalidatedMedia();
    }
    if (failure) std::rethrow_exception(failure);
    co_return path;
}

QCoro::Task<QString> MediaAvailability::loadMediaAvailable(ChatMessage message, MediaLoadOptions options)
{
    const LifeGuard::Watch watch = life_.watch();
    // Both generations are taken before the first wait. Later steps compare against them, which
    // also notices a lock followed by an unlock, where the present lock state alone would look
    // unchanged.
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    const std::uint64_t session = state_.sessionGeneration().current();
    const ApiClient client =
        options.preparationClient ? *options.preparationClient : services_.session->sessionApi(state_.session().token);
    if (!message.media || !isMediaKind(message.kind) || !messageIdNamesFiles(message.id)) unavailable();
    const QString prepared = preparedMediaPath(message);
    const MediaAttachment manifest = *message.media;

    const QFileInfo ready(prepared);
    // A copy with exactly the manifest's length is reused without decrypting again. With
    // plaintextSize 1024, a file of 1000 bytes fails the test and goes through the full path,
    // which replaces it.
    if (ready.isFile() && ready.size() == manifest.plaintextSize) {
        co_await confirmReady(message, prepared, lockGeneration, session, options.whileLocked);
        if (!watch.alive()) unavailable();
        reportConsumed(message, options);
        co_return prepared;
    }

    const QString encrypted = co_await encryptedCopy(message, client, session);
    if (!watch.alive()) unavailable();
    // Tested before decryption starts, so that no plaintext is written for a screen that was
    // locked during the download, an ended session or a withdrawn message.
    if (!state_.lockGeneration().is(lockGeneration) || !state_.sessionGeneration().is(session)
        || isInvalidated(message.id))
        unavailable();
    // Decryption writes under another name, so an interrupted attempt never leaves a partial file
    // at the path that the length test above reads.
    const QString staged = prepared + QStringLiteral(".preparing");
    try {
        setProgress(message.id, MediaLoadProgress{MediaLoadProgress::Stage::decrypting, manifest.encryptedSize,
                                                  manifest.encryptedSize});
        co_await services_.cipher->decryptFile(crypto::encryptedFileFacts(manifest), encrypted, staged);
        // The lock is left out here on purpose of the later step: confirmReady refuses the caller
        // after a lock but keeps the finished copy.
        if (!watch.alive() || isInvalidated(message.id) || !state_.sessionGeneration().is(session)) unavailable();
        // QFile::rename does not overwrite, so an old file at the target would make the move fail.
        QFile::remove(prepared); // a copy of the wrong length is made again
        if (!QFile::rename(staged, prepared)) throw StateError("Cannot move the decrypted media into place");
    } catch (...) {
        QFile::remove(staged);
        throw;
    }
    co_await confirmReady(message, prepared, lockGeneration, session, options.whileLocked);
    if (!watch.alive()) unavailable();
    reportConsumed(message, options);
    co_return prepared;
}

QCoro::Task<QString> MediaAvailability::encryptedCopy(ChatMessage message, ApiClient client, std::uint64_t session)
{
    const LifeGuard::Watch watch = life_.watch();
    const MediaAttachment manifest = *message.media;
    // A recorded local file is returned as it is, without hashing; for received media the path is
    // recorded only after the hash below has matched.
    if (manifest.encryptedLocalPath && QFileInfo(*manifest.encryptedLocalPath).isFile())
        co_return *manifest.encryptedLocalPath;
    // The sender's encrypted file is gone, and there is nothing to download it from.
    if (message.fromMe) unavailable();
    if (!isSafeMediaId(manifest.mediaId)) unavailable();
    const QDir folder(QDir(documentsFolder()).filePath(QStringLiteral("media_encrypted")));
    QDir().mkpath(folder.path());
    const QString file = folder.filePath(store::uriComponent(message.id) + QStringLiteral(".kavo"));
    const QString id = message.id;
    // A file may remain from a load that ended before its path was recorded. It is not downloaded
    // again but still has to pass the hash check.
    if (!QFileInfo(file).isFile()) {
        const qint64 total = manifest.encryptedSize;
        setProgress(id, MediaLoadProgress{MediaLoadProgress::Stage::downloading, 0, total});
        std::function<void(qint64)> received = [this, watch, id, total](qint64 bytes) {
            if (watch.alive()) setProgress(id, MediaLoadProgress{MediaLoadProgress::Stage::downloading, bytes, total});
        };
        // A size of zero or less in the manifest means that no length is demanded of the download.
        const std::optional<qint64> expected = total > 0 ? std::optional<qint64>(total) : std::nullopt;
        QCoro::Task<void> download = client.downloadEncryptedFile(services_.road->mediaPath(manifest.mediaId), file,
                                                                  expected, std::move(received));
        co_await std::move(download);
        if (!watch.alive()) unavailable();
    }
    setProgress(id, MediaLoadProgress{MediaLoadProgress::Stage::verifying, manifest.encryptedSize,
                                      manifest.encryptedSize});
    const QString hash = co_await services_.cipher->sha256File(file);
    if (!watch.alive()) unavailable();
    if (hash.toLower() != manifest.encryptedSha256.toLower()) {
        // Removed so that the next load downloads afresh; a file left here would skip the download
        // and fail the same comparison each time.
        QFile::remove(file);
        throw ApiException("Encrypted media hash does not match");
    }
    if (isInvalidated(id) || !state_.sessionGeneration().is(session)) {
        QFile::remove(file);
        unavailable();
    }
    const bool recorded = co_await services_.store->messages().updateMessageMediaPath(id, file);
    if (!watch.alive()) unavailable();
    // The message may have been withdrawn or the session replaced while the store was writing, so
    // both are checked once more. Without a recorded path nothing would point to the file, and it
    // is removed.
    if (!recorded || isInvalidated(id) || !state_.sessionGeneration().is(session)) {
        QFile::remove(file);
        unavailable();
    }
    co_return file;
}

QCoro::Task<void> MediaAvailability::confirmReady(ChatMessage message, QString path, std::uint64_t lockGeneration,
                                                  std::uint64_t session, bool whileLocked)
{
    const LifeGuard::Watch watch = life_.watch();
    // Media the user sent needs no mark in the store; for received media, the store's answer
    // decides whether the copy may stay.
    bool ready = message.fromMe;
    if (!ready) {
        const bool marked = co_await services_.store->messages().markMediaTransportReady(message.id, path);
        ready = marked;
    }
    if (!watch.alive()) unavailable();
    if (ready && !isInvalidated(message.id) && state_.sessionGeneration().is(session)) {
        const LockSlice& lock = state_.lock();
        // There are three outcomes: the caller gets the copy, the caller is refused but the copy
        // stays, or the copy is deleted. whileLocked waives only the app lock; the foreground and
        // an unchanged lock generation are still required.
        if (state_.lockGeneration().is(lockGeneration) && lock.foreground
            && (whileLocked || !lock.appLockEnabled || lock.unlocked))
            co_return;
        unavailable(); // the ready copy stays for a later, permitted load
    }
    // Reached when the store did not mark the message, the message was withdrawn or the session
    // changed; in these cases the decrypted copy must not remain.
    QFile::remove(path);
    unavailable();
}

void MediaAvailability::reportConsumed(const ChatMessage& message, const MediaLoadOptions& options)
{
    if (message.fromMe || options.preparationClient || !services_.consumed || consumed_.contains(message.id)) return;
    fireAndForget(consumeDurableMedia(message.id), "consumed media");
}

QCoro::Task<void> MediaAvailability::consumeDurableMedia(QString messageId)
{
    if (consumed_.contains(messageId)) co_return;
    const LifeGuard::Watch watch = life_.watch();
    // Entered before the wait, so a second load that finishes during the report does not send
    // another one. A failed report takes the id out again.
    consumed_.insert(messageId);
    consumedOrder_.push_back(messageId);
    bool reported = true;
    try {
        co_await services_.consumed->consumeMedia(messageId);
    } catch (const std::exception&) {
        reported = false; // reported anew by a later load
    }
    if (!watch.alive()) co_return;
    if (!reported) {
        consumed_.remove(messageId);
        std::erase(consumedOrder_, messageId);
        co_return;
    }
    // The oldest reports are forgotten first. If such media is loaded again, it is reported again.
    while (consumed_.size() > consumedLimit && !consumedOrder_.empty()) {
        consumed_.remove(consumedOrder_.front());
        consumedOrder_.pop_front();
    }
}

void MediaAvailability::clearConsumed()
{
    consumed_.clear();
    consumedOrder_.clear();
}

QString MediaAvailability::preparedMediaPath(const ChatMessage& message) const
{
    if (!message.media) throw ArgumentError("The message has no media manifest");
    if (!messageIdNamesFiles(message.id)) throw ArgumentError("The message id cannot name a file");
    const QDir folder(QDir(supportFolder()).filePath(QStringLiteral("media_prepared")));
    // Creates the folder on demand, so asking for the path is enough before writing to it.
    QDir().mkpath(folder.path());
    return folder.filePath(store::uriComponent(message.id) + u'.' + safeMediaExtension(*message.media));
}

void MediaAvailability::invalidateMedia(const QStringList& messageIds)
{
    if (messageIds.isEmpty()) return;
    if (services_.caches) services_.caches->forgetMessages(messageIds);
    state_.translations().forget(messageIds);
    for (const QString& id : messageIds) {
        // Done ahead of the duplicate check, so an id that was withdrawn earlier and queued again
        // still leaves the prefetch queue.
        state_.resources().mediaPrefetchQueue.remove(id);
        // A second entry in the order list would let trimming of the older one drop the id from
        // the set too early.
        if (invalidated_.contains(id)) continue;
        invalidated_.insert(id);
        invalidatedOrder_.push_back(id);
    }
    trimInvalidatedMedia();
}

void MediaAvailability::trimInvalidatedMedia()
{
    if (invalidated_.size() <= invalidatedLimit) return;
    // Ids with a load in flight stay, so that load still drops its files; the walk goes on past them.
    for (auto it = invalidatedOrder_.begin(); it != invalidatedOrder_.end() && invalidated_.size() > invalidatedLimit;) {
        // If the set is two over its limit and the two oldest ids are loading, the third and
        // fourth oldest go instead. If too few ids are free, the set stays over the limit until
        // runShared trims again.
        if (loads_.contains(*it)) {
            ++it;
            continue;
        }
        invalidated_.remove(*it);
        it = invalidatedOrder_.erase(it);
    }
}

std::optional<MediaLoadProgress> MediaAvailability::progress(const QString& messageId) const
{
    const auto found = progress_.find(messageId);
    if (found == progress_.end()) return std::nullopt;
    return found->second;
}

void MediaAvailability::setProgress(const QString& messageId, std::optional<MediaLoadProgress> progress)
{
    if (progress)
        progress_[messageId] = *progress;
    else if (progress_.erase(messageId) == 0)
        return;
    emit progressChanged(messageId);
}

QString MediaAvailability::documentsFolder() const
{
    return services_.documentsFolder ? services_.documentsFolder() : state_.folders().documents();
}

QString MediaAvailability::supportFolder() const
{
    return services_.supportFolder ? services_.supportFolder() : state_.folders().applicationSupport();
}

} // namespace kavo
