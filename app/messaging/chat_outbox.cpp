// The outbox engine: queueing, the per-key chain of row writes, the drain of a conversation, one attempt
// with its tries, the classification of failures, the retry rounds and the removal of entries.
#include "messaging/chat_outbox.h"

#include "base/api_exception.h"
#include "base/json.h"
#include "messaging/messaging_ports.h"
#include "messaging/outbox_storage.h"
#include "messaging/send_errors.h"
#include "messaging/send_gate.h"
#include "model/send_diagnostics.h"
#include "session/app_state.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <coroutine>
#include <utility>

namespace kavo {
namespace {

// Takes messages into an in-memory queue, writes each one to storage as a row, and sends them
// conversation by conversation in sequence order. An entry passes from enqueueing through add() to
// a chained row write and a drain, which picks entries one at a time for attempt(). The outcome
// goes to sent(), which takes the entry out and deletes its row, or to failed(), which records the
// reason and arms the retry timer. Coroutines run in between each other's waits, so they take a
// life watch and usually a session mark beforehand and compare them before touching shared state
// again.
constexpr std::chrono::milliseconds kWritePauses[2]{std::chrono::milliseconds(500), std::chrono::seconds(2)};

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Rethrows the stored exception to reach its real type and hands it to the probe, whose pointer or
// bool result becomes the answer. An exception not derived from std::exception gives false. The
// pointer must not be null: rethrowing a null one is undefined.
bool isA(const std::exception_ptr& error, auto probe)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return probe(e);
    } catch (...) {
        return false;
    }
}

// The dynamic_cast also matches classes derived from Kind.
template <typename Kind> bool isKind(const std::exception_ptr& error)
{
    return isA(error, [](const std::exception& e) { return dynamic_cast<const Kind*>(&e) != nullptr; });
}

} // namespace

void DeliveryCancel::cancel()
{
    if (cancelled_) return;
    // Set before the listeners run, so a listener that calls cancel() again returns at once and
    // nobody is told twice.
    cancelled_ = true;
    // The list is moved out so that the loop walks a local one, whatever a listener does to the
    // member.
    auto listeners = std::move(listeners_);
    for (auto& listener : listeners) listener();
}

ChatOutbox::ChatOutbox(AppState& state, OutboxServices services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services)), retryTimer_(state.clock())
{
    appConnection_ = state_.whenChanged(StateSlice::session | StateSlice::lock, this, [this] { appChanged(); });
    resolveFolders();
}

// A pause for one waiting coroutine, ended either by its timer or by endTryPauses(), whichever
// comes first. When the end comes before the wait, await_ready() sees it and the coroutine does
// not suspend at all.
struct ChatOutbox::TryPause {
    TimerId timer = 0;
    bool over = false;
    std::coroutine_handle<> waiter;

    void end()
    {
        if (over) return;
        over = true;
        // The handle is cleared before resuming, because the coroutine runs on inside resume() and
        // must not be resumed a second time through this object.
        if (const std::coroutine_handle<> handle = std::exchange(waiter, {})) handle.resume();
    }

    struct Wait {
        std::shared_ptr<TryPause> pause;
        bool await_ready() const noexcept { return pause->over; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { pause->waiter = handle; }
        void await_resume() const noexcept {}
    };
};

ChatOutbox::~ChatOutbox() = default;

// Attempts paused between tries end now rather than wait on the clock for a disposed outbox.
void ChatOutbox::endTryPauses()
{
    // A resumed attempt runs inside end() and may itself erase from pauses_, so the loop walks a
    // detached list.
    for (const std::shared_ptr<TryPause>& pause : std::exchange(pauses_, {})) {
        clock().cancel(pause->timer);
        pause->end();
    }
}

Clock& ChatOutbox::clock() const
{
    return state_.clock();
}

// Identifies the session by user id and generation. Work takes a mark before it waits and compares
// afterwards; a difference means its results belong to an earlier session.
ChatOutbox::SessionMark ChatOutbox::mark() const
{
    SessionMark current;
    if (state_.session().user) current.userId = state_.session().user->id;
    current.generation = state_.sessionGeneration().current();
    return current;
}

// The network state is not part of this: a drain may try while the network is reported as down,
// and only retryRoundNow() holds back for it.
bool ChatOutbox::canSend() const
{
    return !disposed_ && !state_.disposed() && state_.signedIn() && !state_.locked();
}

// The folder name is the first 24 hex digits (12 bytes) of a SHA-256 over a prefix and the user
// id. The same user gets the same folder each time, the id does not appear in the path, and the
// characters suit any file system.
std::optional<QString> ChatOutbox::accountFolder() const
{
    if (!state_.session().user) return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("outbox-account:") + state_.session().user->id).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(24));
}

std::optional<QString> ChatOutbox::outboxFolder() const
{
    const std::optional<QString> account = accountFolder();
    if (!account || !supportFolder_) return std::nullopt;
    return QDir(*supportFolder_).filePath(QStringLiteral("chat_outbox/") + *account);
}

// Rows carry the account they were written for, not the token: a renewed token keeps its queue.
std::optional<QString> ChatOutbox::accountTag() const
{
    if (!state_.session().user) return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("kavobox") + state_.session().user->id).toUtf8(), QCryptographicHash::Sha256);
    // 32 digest bytes make 43 base64url characters and one "=", so the first 22 never reach the
    // padding.
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding).left(22));
}

// Compares the pointer, not the key: another entry object with the same key does not count as this
// one.
bool ChatOutbox::isQueued(const std::shared_ptr<OutboxEntry>& entry) const
{
    return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
}

std::int64_t ChatOutbox::nextSeq()
{
    std::int64_t seq = clock().now().micros();
    // Two calls within one microsecond, or a clock set back, must not repeat or reverse the order.
    // With a last number of 1000 and a clock at 990 the next is 1001.
    if (seq <= lastSeq_) seq = lastSeq_ + 1;
    lastSeq_ = seq;
    return seq;
}

std::shared_ptr<OutboxEntry> ChatOutbox::entry(const QString& key) const
{
    for (const auto& item : entries_)
        if (item->key() == key) return item;
    return nullptr;
}

// Returns a sorted copy, so callers can wait, or take entries out of the queue, while they walk
// it. The queue itself is in order of insertion, which the sort does not rely on.
std::vector<std::shared_ptr<OutboxEntry>> ChatOutbox::entriesFor(const QString& conversationId) const
{
    std::vector<std::shared_ptr<OutboxEntry>> out;
    for (const auto& item : entries_)
        if (item->peerId == conversationId) out.push_back(item);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
    return out;
}

void ChatOutbox::note(const QString& line) const
{
    if (services_.diagnostics) services_.diagnostics->record(line);
}

QString ChatOutbox::flags() const
{
    const LockSlice& lock = state_.lock();
    // Without an app lock the state counts as unlocked, whatever the unlocked flag says.
    const bool unlocked = !lock.appLockEnabled || lock.unlocked;
    return QStringLiteral("canSend=") + boolText(canSend()) + QStringLiteral(" fg=") + boolText(lock.foreground)
           + QStringLiteral(" unlocked=") + boolText(unlocked) + QStringLiteral(" offline=")
           + boolText(state_.session().networkUnavailable);
}

void ChatOutbox::checkpoint(std::string_view step, const QString& key) const
{
    if (services_.checkpoint) services_.checkpoint(step, key);
}

std::shared_ptr<OutboxEntry> ChatOutbox::enqueueText(QString conversationId, std::shared_ptr<TextSendOperation> operation,
                                                     std::optional<Contact> contact, std::optional<OutboxGroup> group)
{
    services_.gate->bindSendSession(operation);
    auto entry = std::make_shared<OutboxEntry>();
    entry->peerId = std::move(conversationId);
    // An entry carries either a group or a contact. sendOnce() chooses its path by groupId, so it
    // has to be set for every group message.
    if (group) entry->groupId = group->id;
    if (!group) entry->contact = std::move(contact);
    entry->seq = nextSeq();
    entry->createdAt = clock().now();
    // Must be set before add(), which uses the entry's operation as a map key.
    entry->text = std::move(operation);
    entry->group = std::move(group);
    add(entry);
    return entry;
}

// Measures all files first and queues them afterwards without a wait in between, so a batch enters
// the queue whole and in its given order, or not at all. Throws SendSessionGone when the outbox
// ended or the session changed during the measuring.
QCoro::Task<std::vector<std::shared_ptr<OutboxEntry>>> ChatOutbox::enqueueMedia(
    QString conversationId, std::vector<std::shared_ptr<MediaSendOperation>> operations, std::optional<Contact> contact,
    bool flowBound, std::optional<OutboxGroup> group)
{
    const LifeGuard::Watch watch = life_.watch();
    const SessionMark started = mark();
    for (auto& operation : operations) {
        // The loop variable is a reference: the adopted operation replaces the given one in the
        // vector, and the queueing loop below works with the new path.
        operation = adoptSource(operation);
        if (services_.media) co_await services_.media->measureMediaSend(operation);
        if (!watch.alive()) throw SendSessionGone();
    }
    if (mark() != started) {
        // Nothing was queued, so no later step would clean up the files the program made. The
        // user's own files, which lack the flag, stay.
        for (const auto& operation : operations)
            if (operation->deleteSourceWhenDone) QFile::remove(operation->source);
        throw SendSessionGone();
    }
    const Timestamp batch = clock().now();
    std::vector<std::shared_ptr<OutboxEntry>> added;
    for (std::size_t index = 0; index < operations.size(); ++index) {
        services_.gate->bindSendSession(operations[index]);
        auto entry = std::make_shared<OutboxEntry>();
        entry->peerId = conversationId;
        if (group) entry->groupId = group->id;
        if (!group) entry->contact = contact;
        entry->seq = nextSeq();
        // Each item gets its own time, one microsecond apart: three pictures queued at T carry T,
        // T+1 and T+2, so sorting by time keeps their order.
        entry->createdAt = batch.plusMicros(static_cast<std::int64_t>(index));
        entry->media = operations[index];
        entry->flowBound = flowBound;
        entry->group = group;
        // Remembered under the entry's key for now; sent() remembers the ratio again under the
        // message's id.
        if (services_.imageMetadata) services_.imageMetadata->remember(entry->key(), entry->media->aspectRatio);
        // No drain yet: it would start sending the first item before the rest of the batch is
        // queued. One requeue and drain follow the loop.
        add(entry, false);
        added.push_back(entry);
    }
    requeue(conversationId, {OutboxFailure::network, OutboxFailure::held});
    drain(conversationId);
    co_return added;
}

// Moves a file the program made into the account's outbox folder and returns a new operation
// pointing there. Whenever a step fails the given operation comes back unchanged and the send
// reads the file where it is.
std::shared_ptr<MediaSendOperation> ChatOutbox::adoptSource(std::shared_ptr<MediaSendOperation> media)
{
    // Only a file the program made is taken in; the user's own file is read where it lies, wherever it lies.
    if (!supportFolder_ || !media->deleteSourceWhenDone) return media;
    const std::optional<QString> folder = outboxFolder();
    if (!folder) return media;
    if (!QDir().mkpath(*folder)) return media;
    const QString target = QDir(*folder).filePath(media->clientMediaId + u'_' + QFileInfo(media->source).fileName());
    // Neither rename nor copy replaces an existing file, so a target name already taken also ends
    // with the unchanged operation. The source is removed only after the copy succeeded.
    if (!QFile::rename(media->source, target)) {
        if (!QFile::copy(media->source, target)) return media;
        QFile::remove(media->source); // a source that stays behind is only a leftover
    }
    // The copy keeps both client ids, so it stays the same send, and passes true so that the file
    // in the new place is still deleted when done. Fields outside the constructor are carried over
    // by hand below; one that is set before queueing and not copied there is lost.
    auto adopted = std::make_shared<MediaSendOperation>(media->burnAfterRead, media->kind, media->mime, media->name,
                                                        target, media->durationMs, true, media->clientMediaId,
                                                        media->clientMessageId);
    adopted->aspectRatio = media->aspectRatio;
    adopted->prepareImage = media->prepareImage;
    adopted->original = media->original;
    return adopted;
}

void ChatOutbox::add(const std::shared_ptr<OutboxEntry>& entry, bool drainNow)
{
    note(QStringLiteral("queued ") + SendDiagnostics::tag(entry->key()) + QStringLiteral(" chat=")
         + SendDiagnostics::tag(entry->peerId) + (entry->text ? QStringLiteral(" text ") : QStringLiteral(" media "))
         + flags());
    // The entry must be in the queue before store() is called: the write can start at once, and
    // storeJob() skips an entry that is not queued.
    entries_.push_back(entry);
    outboxEntry_[entry->operation()] = entry;
    store(entry);
    emit changed();
    if (drainNow) {
        // Older messages waiting on the network or on hold are made eligible again first. A drain
        // passes over failed entries, so otherwise the new message would be sent ahead of them.
        requeue(entry->peerId, {OutboxFailure::network, OutboxFailure::held});
        drain(entry->peerId);
    }
}

// Chains the writes of one key: each job starts after the one before it has ended, so a delete
// cannot be overtaken by an earlier save. Different keys do not wait for each other.
SharedTask<bool> ChatOutbox::write(const QString& key, std::function<QCoro::Task<void>()> job)
{
    SharedTask<bool> previous;
    if (const auto found = pendingWrites_.find(key); found != pendingWrites_.end()) previous = found->second.tail;
    const std::uint64_t serial = ++serials_;
    const SharedTask<bool> chained(runWrite(previous, std::move(job), key, serial));
    // A write that ended inside the call has already done its cleanup; recording it now would
    // leave a record that nothing removes.
    if (!chained.isDone()) pendingWrites_[key] = PendingWrite{chained, serial};
    return chained;
}

// Runs the job up to three times: at once, after 500 ms and after another 2 s. Failures are noted,
// not thrown. True means that the job ended without an exception, which includes a job that found
// nothing to do; whether a row exists is told by the entry's durable flag.
QCoro::Task<bool> ChatOutbox::runWrite(SharedTask<bool> previous, std::function<QCoro::Task<void>()> job, QString key,
                                       std::uint64_t serial)
{
    const LifeGuard::Watch watch = life_.watch();
    // The earlier result is ignored: a failed write does not stop the next one, which may carry
    // newer state.
    if (previous.isValid()) (void)co_await previous.join();
    bool written = false;
    for (int attemptIndex = 0; attemptIndex < 3 && watch.alive(); ++attemptIndex) {
        if (attemptIndex > 0) {
            co_await clock().delay(kWritePauses[attemptIndex - 1]);
            if (!watch.alive()) break;
        }
        std::exception_ptr failure;
        try {
            co_await job();
            written = true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (written) break;
        if (watch.alive())
            note(QStringLiteral("store-error ") + SendDiagnostics::tag(key) + QStringLiteral(" try=")
                 + QString::number(attemptIndex + 1) + u' ' + SendDiagnostics::describe(failure));
    }
    if (watch.alive()) {
        // A later write may have become the tail meanwhile. Erasing its record would let the next
        // write start without waiting for it, hence the comparison of serials.
        if (const auto found = pendingWrites_.find(key); found != pendingWrites_.end() && found->second.serial == serial)
            pendingWrites_.erase(found);
    }
    co_return written;
}

SharedTask<bool> ChatOutbox::store(const std::shared_ptr<OutboxEntry>& entry)
{
    // Mark and tag are taken at the call, not when the job runs: the job may wait behind others
    // until another account is signed in, and must then write nothing.
    const SessionMark captured = mark();
    const std::optional<QString> tag = accountTag();
    return write(entry->key(), [this, entry, captured, tag] { return storeJob(entry, captured, tag); });
}

QCoro::Task<void> ChatOutbox::storeJob(std::shared_ptr<OutboxEntry> entry, SessionMark captured,
                                       std::optional<QString> tag)
{
    if (mark() != captured || !isQueued(entry) || !services_.store || !services_.cipher) co_return;
    // The row is built when the job runs, so a write that waited in the chain saves the entry's
    // state of that moment rather than of the call.
    Json row = entry->toJson();
    if (tag) row["session"] = *tag;
    const LifeGuard::Watch watch = life_.watch();
    const QString key = entry->key();
    // The life watch is asked first, since the other two checks read this object.
    StillValid stillValid = [this, watch, captured, entry] { return watch.alive() && mark() == captured && isQueued(entry); };
    co_await saveOutboxEntry(*services_.store, *services_.cipher, dumpJsonText(row), key, entry->peerId, entry->seq,
                             std::move(stillValid));
    if (!watch.alive()) co_return;
    entry->durable = true;
    checkpoint("row-committed", key);
}

// Goes through the same chain as the saves, so the delete comes after a save still under way and
// the row does not reappear.
SharedTask<bool> ChatOutbox::unstore(const QString& key)
{
    const SessionMark captured = mark();
    return write(key, [this, key, captured] { return unstoreJob(key, captured); });
}

QCoro::Task<void> ChatOutbox::unstoreJob(QString key, SessionMark captured)
{
    if (mark() != captured || !services_.store) co_return;
    checkpoint("before-delete", key);
    const LifeGuard::Watch watch = life_.watch();
    // Unlike in storeJob() the queue is not asked: callers take the entry out before they delete
    // its row.
    StillValid stillValid = [this, watch, captured] { return watch.alive() && mark() == captured; };
    co_await deleteOutboxEntry(*services_.store, key, std::move(stillValid));
}

void ChatOutbox::drain(const QString& conversationId)
{
    if (draining_.contains(conversationId)) {
        // The running drain may already have looked at the entries: it looks again before it ends.
        drainAgain_.insert(conversationId);
        return;
    }
    drainAgain_.erase(conversationId);
    const std::uint64_t serial = ++serials_;
    // Registered before the coroutine is started, because it may run to its end within the call
    // and looks for its serial there.
    draining_[conversationId] = serial;
    fireAndForget(drainConversation(conversationId, serial), "outbox drain");
}

// Sends one conversation's entries in order until none is eligible, one has to wait, or sending is
// not possible. It loads the stored rows first, then makes sure the queued rows are written, and
// only then starts attempts.
QCoro::Task<void> ChatOutbox::drainConversation(QString conversationId, std::uint64_t serial)
{
    const LifeGuard::Watch watch = life_.watch();
    const SessionMark started = mark();
    bool lookAgain = false;
    std::exception_ptr failure;
    try {
        // Stored rows of this session are older than anything queued meanwhile: nothing overtakes them.
        const bool storedIn = co_await storedRowsLoaded();
        if (!watch.alive() || mark() != started) co_return;
        if (!storedIn) {
            (void)endDrain(conversationId, serial);
            co_return;
        }
        // Nothing of the conversation is prepared or sent while a row queued with it is unwritten (a busy
        // database retries): a picture prepared then could end with the program, and the next one with it.
        for (const auto& item : entriesFor(conversationId)) {
            if (item->durable) continue;
            (void)co_await ensureDurable(item);
            if (!watch.alive() || mark() != started) co_return;
        }
        for (;;) {
            if (!canSend()) {
                lookAgain = true;
                break;
            }
            std::shared_ptr<OutboxEntry> picked;
            const auto entries = entriesFor(conversationId);
            // Takes the entry with the lowest seq that is neither failed nor being sent. Entries
            // marked failed are passed over, so a refused message does not block those after it.
            for (const auto& item : entries)
                if (!item->failed && !item->sending) {
                    picked = item;
                    break;
                }
            if (!picked) {
                lookAgain = true;
                break;
            }
            // A held entry is not marked failed, so it is picked and ends the drain: later
            // messages stay behind it until a requeue or retry round clears the reason.
            if (picked->failure == OutboxFailure::held) break;
            // Prepares the nearest later picture while the current message is sent. With a text
            // followed by pictures A and B, A is prepared during the text and B has to wait for a
            // later round.
            for (const auto& later : entries)
                if (later->seq > picked->seq && !later->failed && later->media && later->media->prepareImage) {
                    startImagePreparation(later);
                    break;
                }
            co_await attempt(picked);
            if (!watch.alive() || mark() != started) co_return;
            if ((picked->failure == OutboxFailure::network || picked->failure == OutboxFailure::held)
                && isQueued(picked)) {
                // Nothing after a waiting message is sent before it.
                for (const auto& later : entriesFor(conversationId)) {
                    // The later entries take over the reason. If seq 10 fails on the network, 11
                    // and 12 are marked the same way and stored, and all three become eligible
                    // together. Entries that already failed keep their own reason.
                    if (later->seq <= picked->seq || later->failed || later->sending) continue;
                    later->failed = picked->failed;
                    later->failure = picked->failure;
                    store(later);
                }
                emit changed();
                break;
            }
        }
    } catch (...) {
        // Kept until endDrain() has run. Leaving at once would keep the conversation registered as
        // draining, and every later drain() would only ask for another look.
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    const bool askedAgain = endDrain(conversationId, serial);
    if (failure) std::rethrow_exception(failure);
    if (askedAgain && canSend() && mark() == started) {
        drain(conversationId);
        co_return;
    }
    // Covers sending that became possible, or an entry that became eligible, just as the loop
    // ended. An eligible entry without a failure is required, or an idle conversation would start
    // drains without end.
    if (lookAgain && canSend() && mark() == started) {
        for (const auto& item : entriesFor(conversationId))
            if (!item->failed && !item->sending && !item->failure) {
                drain(conversationId);
                break;
            }
    }
}

// Returns whether another look was asked for while the drain ran. The serial keeps a drain that
// has been replaced from removing its successor's registration.
bool ChatOutbox::endDrain(const QString& conversationId, std::uint64_t serial)
{
    const auto found = draining_.find(conversationId);
    if (found == draining_.end() || found->second != serial) return false;
    draining_.erase(found);
    return drainAgain_.erase(conversationId) > 0;
}

QCoro::Task<bool> ChatOutbox::storedRowsLoaded()
{
    const SessionSlice& session = state_.session();
    if (!session.user) co_return true; // nothing is sent without one
    // Until the session is bound to this user's account the stored rows cannot be taken in, so the
    // drain must not send anything yet.
    if (session.boundAccountId != session.user->id) co_return false;
    co_await ensureLoaded(); // a load that fails is noted and tried again at the next change
    co_return true;
}

// The map makes the preparation run once: a drain may start it ahead of time, and attempt() then
// joins the same task.
void ChatOutbox::startImagePreparation(const std::shared_ptr<OutboxEntry>& entry)
{
    if (!services_.media || imagePreparations_.contains(entry->key())) return;
    imagePreparations_[entry->key()] = SharedTask<bool>(services_.media->prepareImage(entry));
}

// Joins the write under way, or starts one, at most twice. The second round helps when the joined
// write failed or had nothing to write. The durable flag is returned instead of the write's
// result, which is also true for a skipped job.
QCoro::Task<bool> ChatOutbox::ensureDurable(std::shared_ptr<OutboxEntry> entry)
{
    const LifeGuard::Watch watch = life_.watch();
    for (int round = 0; round < 2 && !entry->durable; ++round) {
        SharedTask<bool> tail;
        if (const auto found = pendingWrites_.find(entry->key()); found != pendingWrites_.end())
            tail = found->second.tail;
        if (!tail.isValid()) tail = store(entry);
        (void)co_await tail.join();
        if (!watch.alive()) co_return false;
    }
    co_return entry->durable;
}

// Carries one entry through preparation, row and tries. The outcome is not returned but left on
// the entry, where the drain reads its failure.
QCoro::Task<void> ChatOutbox::attempt(std::shared_ptr<OutboxEntry> entry)
{
    const LifeGuard::Watch watch = life_.watch();
    const SessionMark started = mark();
    const std::int64_t startedAt = clock().monotonicMicros();
    note(QStringLiteral("attempt ") + SendDiagnostics::tag(entry->key()) + u' ' + flags());
    // Set before the first wait: it keeps requeue(), retry rounds and other picks away from this
    // entry.
    entry->sending = true;
    entry->failed = false;
    entry->failure.reset();
    emit changed();

    if (entry->media && entry->media->prepareImage && services_.media) {
        startImagePreparation(entry);
        // A copy of the shared task, so the wait does not depend on the map's element staying in
        // place.
        const SharedTask<bool> preparation = imagePreparations_[entry->key()];
        const bool prepared = co_await preparation.join();
        if (!watch.alive()) co_return;
        imagePreparations_.erase(entry->key());
        if (!prepared) {
            entry->sending = false;
            co_return;
        }
    }

    std::exception_ptr failure;
    std::optional<ChatMessage> message;
    // The row is in the database before the first try, so a crash from here on cannot lose the message.
    const bool durable = co_await ensureDurable(entry);
    if (!watch.alive()) co_return;
    // Skips the tries altogether; failed() turns this error into a hold, so the message waits for
    // a retry round.
    if (!durable) failure = std::make_exception_ptr(OutboxRowNotStored());
    for (int tryNumber = 1; !failure && tryNumber <= maxTries; ++tryNumber) {
        std::exception_ptr tryFailure;
        try {
            QCoro::Task<ChatMessage> once = sendOnce(entry);
            message = co_await std::move(once);
        } catch (...) {
            tryFailure = std::current_exception();
        }
        if (!watch.alive()) co_return;
        if (!tryFailure) break;
        note(QStringLiteral("error ") + SendDiagnostics::tag(entry->key()) + QStringLiteral(" try=")
             + QString::number(tryNumber) + u' ' + SendDiagnostics::describe(tryFailure));
        const bool stalled = isA(tryFailure, [](const std::exception& e) {
            return dynamic_cast<const ConversationSendStalled*>(&e) != nullptr;
        });
        // A stalled conversation ends the tries at once, yet failed() files it as a network
        // failure, so a later retry round takes it up again.
        if (tryNumber == maxTries || stalled || !mediaSendErrorIsRetryable(tryFailure)) {
            failure = tryFailure;
            break;
        }
        const auto pause = std::make_shared<TryPause>();
        // The pause after try 1 is element 0. The last try leaves the loop above, so no pause is
        // looked up for it.
        pause->timer = clock().schedule(tryPauses[tryNumber - 1], [pause] { pause->end(); });
        pauses_.push_back(pause);
        TryPause::Wait paused{pause};
        co_await paused;
        // After disposal the attempt was resumed by endTryPauses() and leaves without reporting an
        // outcome.
        if (!watch.alive() || disposed_) co_return;
        std::erase(pauses_, pause);
        if (mark() != started || !isQueued(entry)) break;
    }
    entry->sending = false;
    // An entry removed meanwhile, or one of an earlier session, gets neither a sent nor a failed
    // event, even if the send itself went through.
    if (mark() != started || !isQueued(entry)) co_return;
    if (failure || !message) {
        failed(entry, failure ? failure : std::make_exception_ptr(QueuedSendInactive()));
        co_return;
    }
    note(QStringLiteral("sent ") + SendDiagnostics::tag(entry->key()) + QStringLiteral(" ms=")
         + QString::number((clock().monotonicMicros() - startedAt) / 1000));
    entry->sessionRebinds = 0;
    // Set before sent() waits for the media to complete, so the entry already counts as delivered
    // during that time.
    entry->sent = true;
    co_await sent(entry, *message);
}

QCoro::Task<ChatMessage> ChatOutbox::sendOnce(std::shared_ptr<OutboxEntry> entry)
{
    if (!entry->groupId) {
        std::optional<Contact> receiver;
        // The current contact list comes first, as its data may be newer than the copy queued with
        // the entry. The copy serves when the list lacks the contact.
        for (const Contact& contact : state_.contacts().contacts)
            if (contact.id == entry->peerId) {
                receiver = contact;
                break;
            }
        if (!receiver) receiver = entry->contact;
        if (!receiver) throw ApiException("Receiver is not a contact");
        if (entry->text) {
            if (!services_.sendText) throw QueuedSendInactive();
            co_return co_await services_.sendText(*receiver, entry->text);
        }
        if (!services_.media) throw QueuedSendInactive();
        const std::shared_ptr<OutboxMediaPort> media = services_.media;
        const std::shared_ptr<MediaSendOperation> operation = entry->media;
        // The function holds its own copies of the port, the operation and the contact, so the
        // gate can call it later without reaching into the outbox.
        SendFunction send = [media, operation, contact = *receiver](std::shared_ptr<const SendAbort> abort) {
            return media->sendMediaNow(contact, operation, std::move(abort));
        };
        QCoro::Task<ChatMessage> queued = services_.gate->serializeSend(receiver->id, operation, std::move(send));
        co_return co_await std::move(queued);
    }
    std::optional<OutboxGroup> group;
    if (services_.groups) group = services_.groups->activeGroup(*entry->groupId);
    // The group as it was queued stands in while the list does not offer an active one.
    if (!group) group = entry->group;
    if (!group) {
        // An empty list may be the real one: only a loaded list says the group is gone.
        if (services_.groups && services_.groups->groupsLoaded()) throw ApiException("Group unavailable");
        throw QueuedSendInactive();
    }
    if (!services_.groups) throw QueuedSendInactive();
    if (entry->text) co_return co_await services_.groups->sendGroupText(*group, entry->text);
    co_return co_await services_.groups->sendGroupMedia(*group, entry->media);
}

// Sorts the error into a reason; the first match wins and anything unmatched is refused. Cleared
// history removes the entry instead of marking it.
void ChatOutbox::failed(const std::shared_ptr<OutboxEntry>& entry, std::exception_ptr error)
{
    OutboxFailure failure = OutboxFailure::refused;
    if (isKind<HistoryCleared>(error)) {
        fireAndForget(remove(entry->key()), "outbox remove");
        return;
    }
    if (isKind<SendSessionGone>(error)) {
        ++entry->sessionRebinds;
        // The first three lost sessions in a row rebind the operation and hold the entry; the
        // fourth is refused, which stops an endless cycle. A successful send sets the count back
        // to zero.
        if (entry->sessionRebinds > 3) {
            failure = OutboxFailure::refused;
        } else {
            services_.gate->rebindSendSession(entry->operation());
            failure = OutboxFailure::held;
        }
    } else if (entry->operation()->accepted) {
        // The server has the message: the next attempt only stores it, it never sends it again.
        failure = OutboxFailure::held;
    } else if (isA(error, [](const std::exception& e) { return dynamic_cast<const ConversationSendStalled*>(&e); })) {
        failure = OutboxFailure::network;
    } else if (isA(error, [](const std::exception& e) { return dynamic_cast<const SafetyKeyChangedException*>(&e); })) {
        failure = OutboxFailure::safetyKey;
    } else if (isKind<QueuedSendInactive>(error) || isKind<OutboxRowNotStored>(error)
               || isStateError(error, "App locked")) {
        failure = OutboxFailure::held;
    } else if (mediaSendErrorIsRetryable(error)) {
        failure = OutboxFailure::network;
    }
    note(QStringLiteral("failed ") + SendDiagnostics::tag(entry->key()) + QStringLiteral(" as=") + toWire(failure)
         + u' ' + SendDiagnostics::describe(error) + u' ' + flags());
    entry->error = error;
    entry->failure = failure;
    // Held entries stay unfailed so that the drain stops at them; a failed mark would let later
    // messages pass.
    entry->failed = failure != OutboxFailure::held;
    store(entry);
    emit changed();
    emit outboxEvent(OutboxEvent{entry->key(), entry->peerId, OutboxFailed{error, failure}});
    scheduleRetry();
}

QCoro::Task<void> ChatOutbox::sent(std::shared_ptr<OutboxEntry> entry, ChatMessage message)
{
    std::optional<QString> localPath;
    if (entry->media) {
        const MediaSendOperation& media = *entry->media;
        // Only a file that stays is offered to listeners: a shown file that is owned, or a source
        // deleted when done, gives no path.
        if (media.shown)
            localPath = media.shownOwned ? std::nullopt : media.shown;
        else if (!media.deleteSourceWhenDone)
            localPath = media.source;
        if (services_.imageMetadata) services_.imageMetadata->remember(message.id, media.aspectRatio);
        const LifeGuard::Watch watch = life_.watch();
        const SessionMark started = mark();
        if (services_.media) co_await services_.media->completeMediaSend(entry->media);
        if (!watch.alive() || mark() != started || !isQueued(entry)) co_return;
    }
    entry->sentMessage = message;
    // Sent while the entry is still queued and its sentMessage is set, so a listener can still
    // look it up by key. It is taken out only afterwards.
    emit outboxEvent(OutboxEvent{entry->key(), entry->peerId, OutboxSent{message, localPath}});
    takeOut(entry);
    emit changed();
    unstore(entry->key());
    // A delivered message shows that sending works again, so the pauses start over from the
    // shortest step of the table.
    retryRound_ = 0;
    // No drain is started here: the one that called attempt() goes on and picks these entries up.
    if (requeue(entry->peerId, {OutboxFailure::network})) emit changed();
    scheduleRetry();
}

// Removes the entry from memory only; callers delete the row with unstore(). A save still waiting
// in the chain then finds the entry gone and writes nothing.
void ChatOutbox::takeOut(const std::shared_ptr<OutboxEntry>& entry)
{
    departed_.insert(entry->key());
    std::erase(entries_, entry);
    outboxEntry_.erase(std::weak_ptr<SendOperation>(entry->operation()));
}

// Only clears the marks in memory and reports whether there were any. Starting a drain and
// announcing the change are left to the caller.
bool ChatOutbox::requeue(const QString& conversationId, const std::set<OutboxFailure>& kinds)
{
    bool changedAny = false;
    for (const auto& item : entries_) {
        if (item->peerId != conversationId || item->sending || !item->failure || !kinds.contains(*item->failure))
            continue;
        item->failed = false;
        item->failure.reset();
        changedAny = true;
    }
    return changedAny;
}

void ChatOutbox::scheduleRetry()
{
    const bool waiting = std::any_of(entries_.begin(), entries_.end(), [](const auto& item) {
        return item->failure == OutboxFailure::network || item->failure == OutboxFailure::held;
    });
    if (!disposed_ && !retryTimer_.isActive() && waiting) {
        // Rounds 0 to 3 have their own pause and later ones stay at the last: round 5 also uses
        // element 3. A timer already running is left alone, so further failures do not push the
        // retry back.
        const auto pause = retryPauses[std::min(retryRound_, 3)];
        retryTimer_.start(pause, [this] { retryRoundNow(); });
        return;
    }
    if (waiting) return;
    retryTimer_.stop();
    retryRound_ = 0;
}

void ChatOutbox::retryRoundNow()
{
    retryTimer_.stop();
    if (disposed_) return;
    // Counted even when the round cannot send, so the pauses also grow while the app is locked or
    // offline.
    ++retryRound_;
    if (!canSend() || state_.session().networkUnavailable) {
        note(QStringLiteral("retry-waits ") + flags());
        scheduleRetry();
        return;
    }
    // Conversations are collected first, each once, and drained after the loop: a drain can run at
    // once and change the queue being walked.
    std::vector<QString> conversations;
    for (const auto& item : entries_) {
        if (item->sending || !(item->failure == OutboxFailure::network || item->failure == OutboxFailure::held))
            continue;
        item->failed = false;
        item->failure.reset();
        if (std::find(conversations.begin(), conversations.end(), item->peerId) == conversations.end())
            conversations.push_back(item->peerId);
    }
    if (conversations.empty()) return;
    emit changed();
    for (const QString& conversation : conversations) drain(conversation);
}

// Does not stop a send under way; the running attempt finds the entry no longer queued and ends
// without an event. An unknown key does nothing.
QCoro::Task<void> ChatOutbox::remove(QString key)
{
    const std::shared_ptr<OutboxEntry> found = entry(key);
    if (!found) co_return;
    takeOut(found);
    emit changed();
    // Started before the wait for the media, so the row's deletion does not depend on how long the
    // discard takes.
    unstore(key);
    scheduleRetry();
    if (found->media && services_.media) co_await services_.media->discardMediaSend(found->media);
}

QCoro::Task<void> ChatOutbox::discardConversation(QString conversationId)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto dropped = entriesFor(conversationId);
    if (dropped.empty()) co_return;
    // All entries leave the queue before the first wait, so no drain can pick one while the media
    // of another is being discarded.
    for (const auto& item : dropped) takeOut(item);
    emit changed();
    const std::shared_ptr<OutboxMediaPort> media = services_.media;
    for (const auto& item : dropped) {
        if (!watch.alive()) co_return;
        unstore(item->key());
        if (item->media && media) co_await media->discardMediaSend(item->media);
    }
}

} // namespace kavo
