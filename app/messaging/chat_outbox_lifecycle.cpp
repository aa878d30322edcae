// The outbox's life with the app and the account: folders, loading the stored rows, sending only while
// the app can send, the end of a session with its clean-up, and disposal.
#include "messaging/chat_outbox.h"

#include "base/bounded_wait.h"
#include "base/json.h"
#include "messaging/media_upload.h"
#include "messaging/messaging_ports.h"
#include "messaging/outbox_storage.h"
#include "messaging/send_gate.h"
#include "model/send_diagnostics.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "store/local_store.h"

#include <QDir>
#include <QFile>


namespace kavo {

void ChatOutbox::resolveFolders()
{
    try {
        supportFolder_ = services_.supportFolder ? services_.supportFolder() : state_.folders().applicationSupport();
    } catch (const std::exception&) {
        // A folder not resolved stays unset: sources are then sent from where they are.
    }
}

void ChatOutbox::appChanged()
{
    if (disposed_) return;
    if (loadedFor_ && *loadedFor_ != mark()) loadedFor_.reset();
    const SessionSlice& session = state_.session();
    if (canSend() && session.user && session.boundAccountId == session.user->id)
        fireAndForget(ensureLoaded(), "outbox load");

    const bool offline = session.networkUnavailable;
    const bool able = canSend();
    if (offline != lastOffline_ || able != lastCanSend_) note(QStringLiteral("state ") + flags());
    const bool wentOnline = lastOffline_ && !offline;
    const bool becameAble = able && !lastCanSend_;
    lastOffline_ = offline;
    lastCanSend_ = able;
    if (!wentOnline && !becameAble) return;
    const bool waiting = std::any_of(entries_.begin(), entries_.end(), [](const auto& item) {
        return item->failure == OutboxFailure::network || item->failure == OutboxFailure::held;
    });
    if (waiting) {
        retryRound_ = 0;
        retryRoundNow();
        return;
    }
    if (!becameAble) return;
    std::vector<QString> conversations;
    for (const auto& item : entries_)
        if (std::find(conversations.begin(), conversations.end(), item->peerId) == conversations.end())
            conversations.push_back(item->peerId);
    for (const QString& conversation : conversations) drain(conversation);
}

QCoro::Task<void> ChatOutbox::ensureLoaded()
{
    const SessionMark current = mark();
    if (!loadedFor_ || *loadedFor_ != current) {
        loadedFor_ = current;
        loading_ = SharedTask<void>(load(current));
    }
    // Empty only while the load itself is starting (it drains what it loaded before it returns).
    const SharedTask<void> running = loading_;
    if (running.isValid()) co_await running.join();
}

QCoro::Task<void> ChatOutbox::load(SessionMark loadMark)
{
    const LifeGuard::Watch watch = life_.watch();
    if (!services_.store || !services_.cipher) co_return;
    LoadedOutbox loaded;
    bool readFailed = false;
    try {
        loaded = co_await loadOutbox(*services_.store, *services_.cipher);
    } catch (const std::exception& error) {
        readFailed = true;
        if (watch.alive()) note(QStringLiteral("load-failed ") + SendDiagnostics::describe(error));
    }
    if (!watch.alive()) co_return;
    if (readFailed) {
        // The next change of the app state loads again.
        if (mark() == loadMark) loadedFor_.reset();
        co_return;
    }
    if (mark() != loadMark || disposed_) co_return;
    for (const QString& id : loaded.unreadable) note(QStringLiteral("unreadable ") + SendDiagnostics::tag(id));

    const std::optional<QString> tag = accountTag();
    std::vector<QString> conversations;
    std::vector<std::shared_ptr<OutboxEntry>> restored;
    for (const StoredOutboxRow& row : loaded.rows) {
        std::shared_ptr<OutboxEntry> item;
        std::optional<QString> rowTag;
        try {
            const Json json = parseJson(row.json);
            item = OutboxEntry::fromJson(json);
            if (const Json* session = jsonMember(json, "session")) rowTag = jsonString(*session);
        } catch (const std::exception& error) {
            // Kept in the table: neither shown nor sent, and never lost by this run.
            note(QStringLiteral("skipped ") + SendDiagnostics::tag(row.id) + u' ' + SendDiagnostics::describe(error));
            continue;
        }
        const QString key = item->key();
        if (!rowTag || rowTag != tag) {
            unstore(row.id);
            if (item->media) fireAndForget(deleteFiles(item->media), "outbox files");
            continue;
        }
        if (entry(key) || departed_.contains(key)) continue;
        // The flow that waited for it ended with the earlier run; a message the server accepted is still
        // completed (stored), never dropped.
        if (item->flowBound && !item->operation()->accepted) {
            unstore(row.id);
            if (item->media) {
                if (item->media->preparedMediaId) item->media->preparedToken = state_.session().token;
                if (services_.media) fireAndForget(services_.media->discardMediaSend(item->media), "outbox discard");
            }
            continue;
        }
        services_.gate->bindSendSession(item->operation());
        if (item->media && item->media->preparedMediaId) item->media->preparedToken = state_.session().token;
        lastSeq_ = std::max(lastSeq_, item->seq);
        if (services_.imageMetadata)
            services_.imageMetadata->remember(key, item->media ? item->media->aspectRatio : std::nullopt);
        item->durable = true;
        restored.push_back(item);
        outboxEntry_[item->operation()] = item;
        if (std::find(conversations.begin(), conversations.end(), item->peerId) == conversations.end())
            conversations.push_back(item->peerId);
    }
    if (!conversations.empty()) {
        placeBeforeQueued(std::move(restored));
        emit changed();
    }
    // Entries queued before the store was the account's waited for these rows: they go now too.
    for (const auto& item : entries_)
        if (std::find(conversations.begin(), conversations.end(), item->peerId) == conversations.end())
            conversations.push_back(item->peerId);
    for (const QString& conversation : conversations) drain(conversation);
}

void ChatOutbox::placeBeforeQueued(std::vector<std::shared_ptr<OutboxEntry>> restored)
{
    // Entries queued while the rows loaded were numbered from a fresh start (and a clock that may have
    // gone back): they follow the stored ones, in their own order, whatever their numbers said.
    std::int64_t newest = 0;
    for (const auto& item : restored) newest = std::max(newest, item->seq);
    std::vector<std::shared_ptr<OutboxEntry>> queued = entries_;
    std::stable_sort(queued.begin(), queued.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
    entries_.insert(entries_.begin(), restored.begin(), restored.end());
    const bool overtaking = std::any_of(queued.begin(), queued.end(), [newest](const auto& item) { return item->seq <= newest; });
    if (!overtaking) return;
    for (const auto& item : queued) {
        item->seq = nextSeq();
        store(item);
    }
}

void ChatOutbox::endSession(bool clearStorage)
{
    std::vector<std::shared_ptr<OutboxEntry>> dropped = std::move(entries_);
    entries_.clear();
    std::vector<SharedTask<bool>> writes;
    for (const auto& [key, pending] : pendingWrites_) writes.push_back(pending.tail);
    const std::optional<QString> folder = accountFolder();
    // The clean-up clears the table only while the store still holds the account this session used.
    std::optional<std::uint64_t> storeAccount;
    if (services_.store && state_.session().user && services_.store->accountOwner() == state_.session().user->id)
        storeAccount = services_.store->accountGeneration().current();
    outboxEntry_.clear();
    departed_.clear();
    draining_.clear();
    drainAgain_.clear();
    pendingWrites_.clear();
    imagePreparations_.clear();
    retryTimer_.stop();
    retryRound_ = 0;
    loadedFor_.reset();
    loading_ = SharedTask<void>();
    if (!dropped.empty()) emit changed();
    cleanUp_ = SharedTask<void>(cleanUp(std::move(dropped), std::move(writes), folder, clearStorage, storeAccount));
}

QCoro::Task<void> ChatOutbox::writesSettled() const
{
    std::vector<SharedTask<bool>> writes;
    for (const auto& [key, pending] : pendingWrites_) writes.push_back(pending.tail);
    for (const SharedTask<bool>& write : writes) (void)co_await write.join();
}

QCoro::Task<void> ChatOutbox::cleanUpFinished() const
{
    const SharedTask<void> running = cleanUp_;
    if (running.isValid()) co_await running.join();
}

QCoro::Task<void> ChatOutbox::cleanUp(std::vector<std::shared_ptr<OutboxEntry>> dropped,
                                      std::vector<SharedTask<bool>> writes, std::optional<QString> folder,
                                      bool clearStorage, std::optional<std::uint64_t> storeAccount)
{
    const LifeGuard::Watch watch = life_.watch();
    for (const auto& item : dropped)
        if (item->media) co_await deleteFiles(item->media);
    if (!clearStorage || !watch.alive()) co_return;
    Clock& timeSource = clock();
    const std::int64_t deadline = timeSource.monotonicMicros() + std::chrono::microseconds(cleanUpWait).count();
    for (const SharedTask<bool>& pending : writes) {
        const std::int64_t left = deadline - timeSource.monotonicMicros();
        if (left <= 0) break;
        (void)co_await endsWithin(timeSource, pending, std::chrono::microseconds(left));
        if (!watch.alive()) co_return;
    }
    if (services_.store && storeAccount) {
        try {
            co_await clearOutbox(*services_.store, *storeAccount);
        } catch (const std::exception&) {
            // A store that is gone or failing leaves nothing to clear here; the account's file goes with it.
        }
        if (!watch.alive()) co_return;
    }
    if (folder && supportFolder_) {
        QDir outbox(QDir(*supportFolder_).filePath(QStringLiteral("chat_outbox/") + *folder));
        if (outbox.exists()) outbox.removeRecursively();
    }
}

QCoro::Task<void> ChatOutbox::deleteFiles(std::shared_ptr<MediaSendOperation> media)
{
    // Each deletion ignores its error: a file already gone is what we want.
    if (media->draft) {
        QFile::remove(media->draft->path);
        QFile::remove(uploadProgressFile(media->draft->path));
    }
    if (media->deleteSourceWhenDone) QFile::remove(media->source);
    if (media->shown && media->shownOwned) QFile::remove(*media->shown);
    co_return;
}

void ChatOutbox::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    disconnect(appConnection_);
    retryTimer_.stop();
    endTryPauses();
    emit eventsClosed();
}

} // namespace kavo
