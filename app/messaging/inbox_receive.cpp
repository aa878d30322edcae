// The receive run of a primary session's inbox: the pass over the server's queue, the throttled
// presentation of what it stored, and the closing steps that publish hints and badge.
#include "messaging/inbox_receive.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "base/timestamp.h"
#include "crypto/crypto_service.h"
#include "messaging/message_read_state.h"
#include "model/chat_message.h"
#include "model/group_message_data.h"
#include "model/incoming_checks.h"
#include "model/media_attachment.h"
#include "model/message_kind.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "texts/app_language.h"
#include "texts/local_text.h"

#include <QCryptographicHash>

#include <chrono>
#include <limits>

namespace kavo {
namespace {

// Stored messages wait this long before they are shown. The timer is not restarted while it runs,
// so ten messages saved within 250 ms share one screen update, and a steady stream still updates
// the screen at intervals.
constexpr std::chrono::milliseconds kPresentationDelay{250};

// An absent member and a member that is not a string both give an empty text, so callers test
// isEmpty() once and need no separate case for null or a wrong type.
QString textMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    if (!value) return {};
    return jsonString(*value).value_or(QString());
}

// "recalled_at" as a time: a text that does not parse counts as no recall.
std::optional<Timestamp> syncRecalledAt(const Json& item)
{
    const Json* value = jsonMember(item, "recalled_at");
    if (!value) return std::nullopt;
    const std::optional<QString> text = jsonString(*value);
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return Timestamp::tryParse(text->trimmed());
}

// Only false and 0 make an ordinary message; anything else, absence included, is read-once.
bool burnAfterRead(const Json& item)
{
    const Json* value = jsonMember(item, "burn_after_read");
    if (!value) return true;
    // Examples: false and 0.0 give false. The values true, 2, null and the string "false" give
    // true, and so does a number that jsonDouble cannot read.
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) {
        const std::optional<double> number = jsonDouble(*value);
        return !(number && *number == 0);
    }
    return true;
}

// Gives 0 for a version that is absent, not a 64-bit integer, negative or above the range of int,
// so a bad value never fails the delivery. For example 7 stays 7 and -1 becomes 0. The range test
// has to come before the cast, which could otherwise change the number.
int editVersion(const Json& item)
{
    const Json* value = jsonMember(item, "edit_version");
    const std::optional<std::int64_t> version = value ? jsonInt64(*value) : std::nullopt;
    if (!version || *version < 0 || *version > std::numeric_limits<int>::max()) return 0;
    return int(*version);
}

// Identifies one attempt to open a delivery: this ciphertext with this key. If either changes, the
// hash changes, and a held delivery is tried again.
QByteArray fingerprintOf(const QString& ciphertext, const QString& key)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(ciphertext.toUtf8());
    // The zero byte separates the two parts; without it "ab" with "c" and "a" with "bc" would hash
    // alike. The explicit length is needed because a plain zero-terminated literal would count as
    // empty.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(key.toUtf8());
    return hash.result();
}

// The whole delivery as the server sent it: an item that failed to read is set aside until it changes.
QByteArray itemFingerprint(const Json& item)
{
    return QCryptographicHash::hash(dumpJson(item), QCryptographicHash::Sha256);
}

// The member who sent a stored group message, from its group envelope; empty when that does not read.
QString groupSenderOf(const ChatMessage& message)
{
    try {
        return textMember(groupMessageData(message), "sender_id");
    } catch (const FormatError&) {
        return QString();
    } catch (const Json::exception&) {
        return QString();
    }
}

// Sorts a failure by its type, which an exception_ptr reveals only when it is rethrown. The
// pointer must not be null; syncMessagesOnce calls this only after it has caught something.
bool isOfflineFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TimeoutError&) {
        return true;
    } catch (const SocketError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The placeholder text is stored as an ordinary body, so it is looked for in each app language. A
// body written under another language setting than the present one is then found too.
QSet<QString> decryptFailedMessageBodies()
{
    QSet<QString> bodies;
    for (const AppLanguage language : allAppLanguages) bodies.insert(LocalText(language).call(QStringLiteral("decryptFailed")));
    return bodies;
}

} // namespace

// What one call of syncMessagesOnce carries through its coroutines. They hold it by shared_ptr, so
// it outlives each wait. Token and lock generation are fixed at the start and compared again after
// waits; changes, consume and complete are filled by the pass and read by the closing steps.
struct InboxReceive::Run {
    explicit Run(Clock& clock) : presentationTimer(clock) {}

    QString token;
    std::optional<ApiClient> client;
    std::uint64_t lockGeneration = 0;
    QString statusBefore;
    bool silent = false;
    int changes = 0;
    bool complete = false;
    // Ids to report as taken. They are gathered during the whole pass and sent once, after the
    // items and edits. If the run ends earlier nothing is reported, and the deliveries that come
    // again are recognised as already stored.
    QStringList consume;
    // The store counter at the last mid-run presentation. It is empty until one has happened, and
    // empty differs from any number, so the closing steps then treat the stored changes as not yet
    // shown.
    std::optional<std::uint64_t> presentedCounter;
    std::shared_ptr<GroupListRefreshOnce> groupRefresh = std::make_shared<GroupListRefreshOnce>();
    ClockTimer presentationTimer;
    SerialChain presentationChain;
};

InboxReceive::InboxReceive(AppState& state, InboxLoopState& loop, Services services)
    : state_(state), loop_(loop), services_(std::move(services))
{
}

InboxReceive::~InboxReceive() = default;

std::optional<HeldInboxReason> InboxReceive::heldReason(const QString& messageId) const
{
    const auto found = held_.find(messageId);
    if (found == held_.end()) return std::nullopt;
    return found->second.reason;
}

// The test repeated after waits: the run may go on only with the same token and lock generation,
// in the foreground and unlocked. Comparing the generation as well as the lock flag ends a run
// whose generation changed during a wait, even if the app is unlocked and in front again by then.
bool InboxReceive::current(const Run& run) const
{
    return !state_.disposed() && state_.session().token == run.token && state_.lockGeneration().is(run.lockGeneration)
           && state_.lock().foreground && !state_.locked();
}

QCoro::Task<void> InboxReceive::syncMessagesOnce(bool silent)
{
    const InboxPorts& ports = services_.ports;
    if (ports.groups && ports.groups->destructiveActionRunning()) co_return;
    // Starting conditions, checked before any state is touched. The token is dereferenced just
    // below and therefore has to be present here.
    if (!state_.session().token || !state_.lock().foreground || state_.locked()) co_return;
    auto run = std::make_shared<Run>(state_.clock());
    run->token = *state_.session().token;
    run->client.emplace(services_.session->sessionApi(run->token));
    run->lockGeneration = state_.lockGeneration().current();
    run->statusBefore = state_.status();
    run->silent = silent;
    // Held deliveries belong to one session token. Under another token the map and its order list
    // are both emptied, so no verdict from the earlier session suppresses a delivery of this one.
    if (heldToken_ != run->token) {
        held_.clear();
        heldOrder_.clear();
        heldToken_ = run->token;
    }

    // The watch is taken before the first wait because this object may be destroyed during one.
    // After each wait watch.alive() has to be tested before any member is read, which is why it
    // stands first in the combined conditions below.
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    try {
        if (ports.badge) {
            // The lambda is not a coroutine itself. It hands its shared run to receiveInbox, whose
            // own parameter keeps the run alive, so the pass does not depend on the lambda's
            // captures after the call.
            std::function<QCoro::Task<bool>()> pass = [this, run] { return receiveInbox(run); };
            QCoro::Task<void> reconciling = ports.badge->reconcileUnreadInbox(run->token, std::move(pass));
            co_await std::move(reconciling);
        } else {
            QCoro::Task<bool> pass = receiveInbox(run);
            co_await std::move(pass);
        }
    } catch (...) {
        // The failure is only stored here because C++ allows no co_await inside a catch handler,
        // and clearing the session further down has to wait.
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    if (!current(*run)) {
        // Locked, backgrounded or signed out mid-run: no status, no back-off, nothing published.
        QCoro::Task<void> ending = endPresentation(run);
        co_await std::move(ending);
        co_return;
    }
    // The absence of an exception counts as success, even when single items failed and
    // run->complete stayed false. The back-off is then reset, while the pending refresh flag
    // remains set for a later run.
    if (!failure) {
        if (!silent) state_.setStatusText(QString());
        if (services_.resetSyncBackoff) services_.resetSyncBackoff();
    } else if (services_.session->isSessionError(failure)) {
        QCoro::Task<void> clearing = services_.session->clearSession(state_.t().error(failure));
        co_await std::move(clearing);
        if (!watch.alive()) co_return;
    } else {
        // Silent runs count their failures too; only the status text is left alone. The closing
        // steps still follow, since messages may have been stored before the failure.
        ++loop_.syncFailureCount;
        if (!silent)
            state_.setStatusText(isOfflineFailure(failure) ? state_.t().call(QStringLiteral("offline"))
                                                           : state_.t().error(failure));
    }
    QCoro::Task<void> closing = closingSteps(run);
    co_await std::move(closing);
}

QCoro::Task<void> InboxReceive::closingSteps(std::shared_ptr<Run> run)
{
    const LifeGuard::Watch watch = life_.watch();
    // Mid-run presentations have to be finished before presentedCounter is read below, or a late
    // one could change it and publish alongside these steps.
    QCoro::Task<void> ending = endPresentation(run);
    co_await std::move(ending);
    // Narrower than current(): it compares token and lock generation but does not ask for the
    // foreground or the lock flag. It also covers a session that was replaced or cleared just
    // before.
    const auto unchanged = [&] {
        return watch.alive() && state_.session().token == run->token && state_.lockGeneration().is(run->lockGeneration);
    };
    if (!unchanged()) co_return;
    const InboxPorts& ports = services_.ports;
    bool hintsChanged = false;
    try {
        if (ports.badge) {
            QCoro::Task<void> queueing = ports.badge->queueUnreadState({});
            co_await std::move(queueing);
            if (!unchanged()) co_return;
            // The hints are stale when their last read saw another store counter, or when there
            // was no completed read. They are then reloaded even if this run stored nothing,
            // because something else may have written to the store.
            const bool stale = ports.badge->hintsReadCounter() != services_.store->historyVersion().current();
            if (run->changes > 0 || stale) {
                QCoro::Task<bool> reloading = ports.badge->reloadMessageHints(false);
                hintsChanged = co_await std::move(reloading);
            }
        }
    } catch (const std::exception&) {
        // Hints and badge catch up with the next run; the run itself never fails.
    }
    if (!unchanged()) co_return;
    bool pendingCleared = false;
    // Only a complete pass settles the pending refresh. After a failed item or an interrupted run
    // the flag stays set. It is cleared before the notification, so listeners already see the new
    // value.
    if (run->complete && loop_.inboxRefreshPending) {
        loop_.inboxRefreshPending = false;
        pendingCleared = true;
    }
    if ((run->changes > 0 || hintsChanged) && ports.badge)
        fireAndForget(ports.badge->syncMessageNotificationBadge({}, false), "inbox badge");
    // Avoids a second notification for changes already shown. With presentedCounter at 12 and the
    // store still at 12, a silent run stays quiet unless hints, pending flag or status changed;
    // with the store at 13 and changes counted, it notifies.
    const bool counterMoved = run->presentedCounter != services_.store->historyVersion().current();
    if ((run->changes > 0 && counterMoved) || hintsChanged || pendingCleared || state_.status() != run->statusBefore
        || !run->silent)
        state_.notifyFeatureChange(StateSlice::messages | StateSlice::hints | StateSlice::status);
    // Runs without regard to the change count, because a delivery stored in an earlier run may
    // have been queued for the prefetch again during this pass.
    if (ports.media) ports.media->startMediaPrefetch();
}

// Starts the timer if it is idle and otherwise leaves it running, so callers may call this after
// each stored change. The presentation itself goes through the run's chain, where endPresentation
// can wait for it.
void InboxReceive::schedulePresentation(const std::shared_ptr<Run>& run)
{
    if (run->presentationTimer.isActive()) return;
    // The timer belongs to the run, so a strong pointer in its callback would make the run keep
    // itself alive. If the run is gone when the timer fires, nothing is presented.
    const std::weak_ptr<Run> weak = run;
    const LifeGuard::Watch watch = life_.watch();
    run->presentationTimer.start(kPresentationDelay, [this, weak, watch] {
        const std::shared_ptr<Run> live = weak.lock();
        if (!live || !watch.alive()) return;
        const auto step = [this, live] { return present(live); };
        fireAndForget(live->presentationChain.run(step), "inbox presentation");
    });
}

QCoro::Task<void> InboxReceive::present(std::shared_ptr<Run> run)
{
    const LifeGuard::Watch watch = life_.watch();
    // The counter is noted before the reload. If it moves from 7 to 8 while the hints load,
    // presentedCounter becomes 7, and the next presentation or the closing steps see the
    // difference and publish again. Noting it afterwards would hide that change.
    const std::uint64_t noted = services_.store->historyVersion().current();
    if (!current(*run) || run->presentedCounter == noted) co_return;
    try {
        if (services_.ports.badge) {
            QCoro::Task<bool> reloading = services_.ports.badge->reloadMessageHints(false);
            co_await std::move(reloading);
        }
        if (!watch.alive() || !current(*run)) co_return;
        run->presentedCounter = noted;
        if (services_.ports.badge)
            fireAndForget(services_.ports.badge->syncMessageNotificationBadge({}, false), "inbox badge");
        state_.notifyFeatureChange(StateSlice::messages | StateSlice::hints);
    } catch (const std::exception&) {
        // A presentation that fails is only a late screen update; the closing steps publish again.
    }
}

QCoro::Task<void> InboxReceive::endPresentation(std::shared_ptr<Run> run)
{
    // The timer is stopped first so that it adds no further presentation. The empty step then
    // queues behind those already on the chain, and waiting for it means waiting for them.
    run->presentationTimer.stop();
    const auto settled = []() -> QCoro::Task<void> { co_return; };
    QCoro::Task<void> waiting = run->presentationChain.run(settled);
    co_await std::move(waiting);
}

// Fetches the queue and works through it in order: deliveries, edits, consume report, shared pins,
// task cards. Answers true only if no item met a passing failure and the run is still current at
// the end; held items do not spoil the result. A failed request or a reply without a message array
// is thrown to syncMessagesOnce.
QCoro::Task<bool> InboxReceive::receiveInbox(std::shared_ptr<Run> run)
{
    const LifeGuard::Watch watch = life_.watch();
    QCoro::Task<Json> fetching = run->client->get(QStringLiteral("/messages/sync"));
    const Json reply = co_await std::move(fetching);
    if (!watch.alive() || !current(*run)) co_return false;
    const Json* messages = jsonMember(reply, "messages");
    if (!messages || !messages->is_array()) throw FormatError("Sync reply has no messages");

    // All ids are collected before the first item is handled. They decide which held entries are
    // still queued, and they later tell receiveEdits which missing messages may yet be stored from
    // this same queue.
    QSet<QString> knownIds;
    for (const Json& item : *messages) {
        const QString id = textMember(item, "id");
        if (!id.isEmpty()) knownIds.insert(id);
    }
    // Taken before the pruning, so entries that drop out because the server no longer lists them
    // also count as a change for the notification at the end.
    const int heldBefore = heldItemCount();
    keepHeldOnly(knownIds);

    bool ok = true;
    for (const Json& item : *messages) {
        if (!current(*run)) co_return false;
        // A delivery that cannot be read fails the same way every time: it is set aside and counted, so
        // that it does not keep the inbox incomplete (and nothing consumed) for ever.
        bool unreadable = false;
        try {
            QCoro::Task<ItemEnd> receiving = receiveItem(run, item);
            const ItemEnd end = co_await std::move(receiving);
            if (!watch.alive() || end == ItemEnd::sessionLost) co_return false;
        } catch (const FormatError&) {
            // Json::exception is a std::exception, so the handlers for unreadable items must stand
            // before the general one. Otherwise such an item would set ok to false in each run and
            // the inbox would never become complete.
            unreadable = true;
        } catch (const Json::exception&) {
            unreadable = true;
        } catch (const std::exception&) {
            if (!watch.alive() || !current(*run)) co_return false;
            ok = false; // a store or other passing failure: neither stored nor consumed, met again next run
            continue;
        }
        if (!unreadable) continue;
        if (!watch.alive() || !current(*run)) co_return false;
        // An item without a readable id cannot be held, since the map is keyed by id; it is passed
        // over without making the pass incomplete.
        const QString id = textMember(item, "id");
        if (!id.isEmpty()) hold(id, itemFingerprint(item), HeldInboxReason::malformed);
    }

    QCoro::Task<bool> editing = receiveEdits(run, reply, knownIds);
    const bool editsHeld = co_await std::move(editing);
    if (!watch.alive() || !editsHeld) co_return false;

    // Reached also when ok is false: one item that failed to store does not hold back the report
    // for the others. The failed item's id was never added to the list.
    if (!run->consume.isEmpty()) {
        if (!current(*run)) co_return false;
        if (services_.ports.badge) {
            QCoro::Task<void> consuming = services_.ports.badge->queueUnreadState(run->consume);
            co_await std::move(consuming);
            if (!watch.alive()) co_return false;
        }
    }
    const Json* pins = jsonMember(reply, "shared_pins");
    if (current(*run) && pins && !pins->is_null() && services_.ports.pins) {
        QCoro::Task<void> applying = services_.ports.pins->applySharedPinSnapshot(*pins, *run->client);
        co_await std::move(applying);
        if (!watch.alive()) co_return false;
    }
    const Json* taskCards = jsonMember(reply, "task_cards_available");
    if (current(*run) && taskCards && taskCards->is_boolean() && taskCards->get<bool>() && services_.ports.taskCards) {
        QCoro::Task<int> syncing = services_.ports.taskCards->sync(*run->client, false);
        run->changes += co_await std::move(syncing);
        if (!watch.alive()) co_return false;
        // The count covers the whole run, so this may schedule a presentation although no card was
        // new. In that case present() returns early if the store counter has not moved since the
        // last one.
        if (current(*run) && run->changes > 0) schedulePresentation(run);
    }
    if (heldItemCount() != heldBefore) state_.notifyFeatureChange(StateSlice::messages);
    run->complete = ok && current(*run);
    co_return run->complete;
}

// Takes one delivery through a fixed order of checks: held as malformed, recalled, already stored,
// once received, sender's key, decryption, content, and only then the store. The cheap answers
// come first, so known deliveries are not decrypted again. It returns sessionLost when the run
// must stop and handled otherwise; unreadable fields and store failures are thrown to
// receiveInbox.
QCoro::Task<InboxReceive::ItemEnd> InboxReceive::receiveItem(std::shared_ptr<Run> run, Json item)
{
    const LifeGuard::Watch watch = life_.watch();
    store::LocalStore& store = *services_.store;
    const InboxPorts& ports = services_.ports;
    const auto lost = [&] { return !watch.alive() || !current(*run); };

    const QString id = textMember(item, "id");
    if (id.isEmpty()) co_return ItemEnd::handled;
    // An unchanged malformed item is skipped before any further work. If the server sends it with
    // any field changed, its hash differs and it is read anew. held_.at finds its entry because
    // heldReason has just found the same id.
    if (heldReason(id) == HeldInboxReason::malformed && held_.at(id).fingerprint == itemFingerprint(item))
        co_return ItemEnd::handled;
    const Json* cipherMember = jsonMember(item, "ciphertext");
    const std::optional<QString> ciphertext = cipherMember ? jsonString(*cipherMember) : std::nullopt;
    // Two signs make a recall: a recalled_at that parses, or a ciphertext that is absent, not a
    // string or blank. An unparsable recalled_at beside a usable ciphertext therefore still leads
    // to an ordinary message.
    if (syncRecalledAt(item) || !ciphertext || ciphertext->trimmed().isEmpty()) {
        QCoro::Task<ItemEnd> recalling = receiveRecall(run, item, id);
        co_return co_await std::move(recalling);
    }

    // The contains() test matters because operator[] on this non-const Json would insert a null
    // member for a missing key and so change the item.
    const MessageKind kind = messageKindFromJson(item.contains("message_type") ? item["message_type"] : Json());
    QCoro::Task<bool> looking = store.messages().containsMessage(id);
    const bool stored = co_await std::move(looking);
    if (lost()) co_return ItemEnd::sessionLost;
    if (stored) {
        if (isMediaKind(kind)) {
            // Consumed once its media is ready; until then it only goes back to the prefetch.
            QCoro::Task<store::MessageRecord> loading = store.messages().loadMessageById(id);
            const store::MessageRecord record = co_await std::move(loading);
            if (lost()) co_return ItemEnd::sessionLost;
            if (record && ports.media) ports.media->queueMediaPrefetch(*record);
        } else {
            run->consume << id;
        }
        release(id);
        co_return ItemEnd::handled;
    }
    // Stored once and deleted since (read-once, recalled, cleared): the receipt that outlived the row says
    // so. It is only consumed again, never stored as new.
    QCoro::Task<bool> asking = store.receipts().hasUnreadBadgeReceipt(id);
    const bool received = co_await std::move(asking);
    if (lost()) co_return ItemEnd::sessionLost;
    if (received) {
        run->consume << id;
        release(id);
        co_return ItemEnd::handled;
    }

    const QString senderId = textMember(item, "sender_id");
    const QString presentedKey = textMember(item, "sender_public_key");
    // Without sender or key there is nothing to open the delivery with. It is neither held nor
    // consumed and does not make the pass incomplete.
    if (senderId.isEmpty() || presentedKey.isEmpty()) co_return ItemEnd::handled;
    const QString groupId = textMember(item, "group_id");

    std::optional<QString> key;
    try {
        QCoro::Task<std::optional<QString>> resolving = senderKey(run, groupId, senderId, presentedKey);
        key = co_await std::move(resolving);
    } catch (const KavoError&) {
        // A failed key lookup is treated like a missing key: the delivery is held and asked about
        // again in the next run instead of marking the pass as incomplete.
        key.reset();
    }
    if (lost()) co_return ItemEnd::sessionLost;
    if (!key) {
        // An unconfirmed key change (the key warning tells the user) or a sender the group does not know.
        hold(id, fingerprintOf(*ciphertext, presentedKey), HeldInboxReason::unconfirmedKey);
        co_return ItemEnd::handled;
    }
    // Built from the resolved key, not the presented one. A delivery that failed under one pinned
    // key is thus tried again as soon as another key is pinned, while the same pair of ciphertext
    // and key is not decrypted twice.
    const QByteArray fingerprint = fingerprintOf(*ciphertext, *key);
    if (knownUndecryptable(id, fingerprint)) co_return ItemEnd::handled;

    QString plaintext;
    bool opened = true;
    try {
        QCoro::Task<QString> opening = services_.crypto->decryptFrom(*ciphertext, *key);
        plaintext = co_await std::move(opening);
    } catch (const KavoError&) {
        opened = false;
    }
    if (lost()) co_return ItemEnd::sessionLost;
    if (!opened) {
        hold(id, fingerprint, HeldInboxReason::undecryptable);
        co_return ItemEnd::handled;
    }
    if (!groupId.isEmpty()) {
        // Only the exception matters here, so the result is dropped. Decryption alone does not
        // show that the content fits the delivery around it; an envelope that fails this check is
        // held and never stored.
        try {
            (void)validateGroupEnvelope(item, plaintext);
        } catch (const FormatError&) {
            hold(id, fingerprint, HeldInboxReason::mismatch);
            co_return ItemEnd::handled;
        }
    }

    std::optional<MediaAttachment> manifest;
    if (isMediaKind(kind)) {
        try {
            manifest = parseIncomingMedia(item, plaintext);
        } catch (const FormatError&) {
            manifest.reset();
        }
        // The decrypted manifest and the outer delivery must agree on the kind and on a non-empty
        // media id. An unreadable manifest was reset above and ends here as well.
        if (!manifest || manifest->kind != kind || manifest->mediaId.isEmpty()
            || manifest->mediaId != textMember(item, "media_id")) {
            hold(id, fingerprint, HeldInboxReason::mismatch);
            co_return ItemEnd::handled;
        }
    }

    const Json* sentAt = jsonMember(item, "sent_at");
    const std::optional<QString> sentText = sentAt ? jsonString(*sentAt) : std::nullopt;
    // Thrown to receiveInbox, which holds the item as malformed with a hash of the whole delivery.
    // The next run then stops at the first check of this method and does not decrypt it again.
    if (!sentText) throw FormatError("Message has no send time");
    // A one-to-one chat is filed under the sender, a group under a prefixed id, so group_id "42"
    // gives "group:42". receiveRecall builds the same text to compare conversations, so both
    // places have to change together.
    const QString peerId = groupId.isEmpty() ? senderId : QStringLiteral("group:") + groupId;
    // For media the body stays empty, and the decrypted text lives on only as the parsed manifest
    // in message.media.
    ChatMessage message(id, peerId, false, manifest ? QString() : plaintext, Timestamp::parse(*sentText),
                        QStringLiteral("received"), burnAfterRead(item));
    message.kind = kind;
    message.media = manifest;
    const Json* editedAt = jsonMember(item, "edited_at");
    const std::optional<QString> editedText = editedAt ? jsonString(*editedAt) : std::nullopt;
    // A send time is required, but an edit time that does not parse is merely left out and does
    // not fail the delivery.
    if (editedText) message.editedAt = Timestamp::tryParse(editedText->trimmed());
    message.editVersion = editVersion(item);

    QCoro::Task<void> saving = store.messages().saveMessage(message);
    co_await std::move(saving);
    // Only the lifetime is tested here, not current(). The message is already written, so it must
    // be counted and released even if the app was locked meanwhile; the loop in receiveInbox stops
    // before the next item.
    if (!watch.alive()) co_return ItemEnd::sessionLost;
    release(id);
    ++run->changes;
    schedulePresentation(run);
    if (ports.media) ports.media->queueMediaPrefetch(message);
    if (!isMediaKind(kind)) run->consume << id;
    co_return ItemEnd::handled;
}

QCoro::Task<std::optional<QString>> InboxReceive::senderKey(std::shared_ptr<Run> run, QString groupId,
                                                            QString senderId, QString presentedKey)
{
    const LifeGuard::Watch watch = life_.watch();
    // Handed to the key lookup, which has waits of its own, so that it can tell whether this run
    // still wants the answer. The captured run stays alive as long as the function does.
    std::function<bool()> stillCurrent = [this, watch, run] { return watch.alive() && current(*run); };
    if (groupId.isEmpty()) {
        QCoro::Task<std::optional<QString>> pinned =
            services_.keyPins->pinnedSenderKey(senderId, presentedKey, std::move(stillCurrent));
        co_return co_await std::move(pinned);
    }
    // A group delivery is opened only with the member's pinned key, never with whatever the server presents.
    if (!services_.ports.groups) co_return std::optional<QString>();
    QCoro::Task<std::optional<QString>> member =
        services_.ports.groups->memberSenderKey(groupId, senderId, presentedKey, std::move(stillCurrent), run->groupRefresh);
    co_return co_await std::move(member);
}

QCoro::Task<InboxReceive::ItemEnd> InboxReceive::receiveRecall(std::shared_ptr<Run> run, Json item, QString id)
{
    const LifeGuard::Watch watch = life_.watch();
    store::LocalStore& store = *services_.store;
    const InboxPorts& ports = services_.ports;
    const auto lost = [&] { return !watch.alive() || !current(*run); };

    QCoro::Task<store::MessageRecord> loading = store.messages().loadMessageById(id);
    const store::MessageRecord stored = co_await std::move(loading);
    if (lost()) co_return ItemEnd::sessionLost;
    // The held entry goes whatever the recall leads to, because no ciphertext of this message is
    // going to be opened any more.
    release(id);
    if (stored) {
        // Only the sender may recall, and only in the conversation the message belongs to.
        const QString senderId = textMember(item, "sender_id");
        const QString groupId = textMember(item, "group_id");
        const QString conversation = groupId.isEmpty() ? senderId : QStringLiteral("group:") + groupId;
        // A recall that does not fit is consumed without touching the message. For a stored
        // message in "group:42" sent by u3, a recall from u2 ends here. If the stored envelope is
        // unreadable, groupSenderOf gives an empty text, which cannot equal the non-empty
        // senderId, so that recall is refused too.
        if (senderId.isEmpty() || stored->fromMe || stored->peerId != conversation
            || (!groupId.isEmpty() && groupSenderOf(*stored) != senderId)) {
            run->consume << id;
            co_return ItemEnd::handled;
        }
    }
    const QSet<QString> ids{id};
    if (ports.media) ports.media->invalidateMedia(ids);
    if (ports.pins && ports.pins->isSharedPin(id)) {
        QCoro::Task<void> cancelling = ports.pins->cancelSharedPinsForMessages(ids);
        co_await std::move(cancelling);
        // Leaving here keeps the message stored and its id unreported, so the recall comes again
        // and is carried out in a later run.
        if (lost()) co_return ItemEnd::sessionLost;
    }
    // Also reached when no such message is stored: the recall is then consumed and counted in the
    // same way.
    QCoro::Task<void> deleting = store.deletions().deleteMessage(id);
    co_await std::move(deleting);
    if (!watch.alive()) co_return ItemEnd::sessionLost;
    if (services_.readState) services_.readState->forgetReadDeleteDeadlines({id});
    run->consume << id;
    ++run->changes;
    schedulePresentation(run);
    co_return ItemEnd::handled;
}

// Applies edits to stored one-to-one text messages and acknowledges in one request those that need
// no further delivery. An edit that is skipped without acknowledgement is left for a later run.
// Answers false only when the run was lost; a reply without an edits array is simply nothing to
// do.
QCoro::Task<bool> InboxReceive::receiveEdits(std::shared_ptr<Run> run, Json reply, QSet<QString> knownIds)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto lost = [&] { return !watch.alive() || !current(*run); };
    const Json* edits = jsonMember(reply, "edits");
    if (!edits || !edits->is_array()) co_return true;
    Json acknowledged = Json::array();
    const auto acknowledge = [&](const QString& messageId, std::int64_t version) {
        acknowledged.push_back(Json{{"message_id", messageId.toStdString()}, {"version", version}});
    };
    for (const Json& edit : *edits) {
        if (lost()) co_return false;
        try {
            const QString messageId = textMember(edit, "message_id");
            const QString senderId = textMember(edit, "sender_id");
            const Json* versionMember = jsonMember(edit, "version");
            const std::optional<std::int64_t> version = versionMember ? jsonInt64(*versionMember) : std::nullopt;
            if (messageId.isEmpty() || senderId.isEmpty() || !version) continue;
            const Timestamp editedAt = Timestamp::parse(textMember(edit, "edited_at"));
            QCoro::Task<store::MessageRecord> loading = services_.store->messages().loadMessageById(messageId);
            const store::MessageRecord local = co_await std::move(loading);
            if (lost()) co_return false;
            if (!local) {
                // A message of this same reply that could not be stored waits for the next run.
                if (!knownIds.contains(messageId)) acknowledge(messageId, *version);
                continue;
            }
            // The peer of a group message starts with the group prefix and does not match the bare
            // sender id. Such messages, the user's own and those that are not text are therefore
            // left unchanged here.
            if (local->fromMe || local->peerId != senderId || local->kind != MessageKind::text) continue;
            // With version 4 stored, an incoming 3 or 4 is acknowledged without decrypting and 5
            // is applied. An edit whose acknowledgement was lost takes this path when it comes
            // again.
            if (local->editVersion >= *version) {
                acknowledge(messageId, *version);
                continue;
            }
            QCoro::Task<std::optional<QString>> resolving =
                senderKey(run, QString(), senderId, textMember(edit, "sender_public_key"));
            const std::optional<QString> key = co_await std::move(resolving);
            if (lost()) co_return false;
            if (!key) continue;
            QCoro::Task<QString> opening = services_.crypto->decryptFrom(textMember(edit, "ciphertext"), *key);
            const QString text = co_await std::move(opening);
            if (lost()) co_return false;
            // Checked before the cast to int below, which could turn a larger number into a
            // different version.
            if (*version > std::numeric_limits<int>::max()) continue;
            QCoro::Task<bool> applying =
                services_.store->messages().applyTextEdit(text, editedAt, false, messageId, senderId, int(*version));
            const bool changed = co_await std::move(applying);
            if (!watch.alive()) co_return false;
            // An update that changed nothing adds no change and no presentation, but it is still
            // acknowledged, since repeating it would bring nothing new.
            if (changed) {
                ++run->changes;
                schedulePresentation(run);
            }
            acknowledge(messageId, *version);
        } catch (const KavoError&) {
            if (lost()) co_return false;
            // The edit stays on the server for the next run.
        }
    }
    // Sent only after the loop, so a run lost midway acknowledges nothing. The edits it already
    // applied come again and are settled by the version comparison.
    if (!acknowledged.empty() && current(*run)) {
        try {
            Json body = Json::object();
            body["edits"] = std::move(acknowledged);
            QCoro::Task<Json> posting = run->client->post(QStringLiteral("/messages/edits/ack"), std::move(body));
            co_await std::move(posting);
        } catch (const KavoError&) {
            // Unacknowledged edits come again and are acknowledged without a second write.
        }
        if (!watch.alive()) co_return false;
    }
    co_return true;
}

// Removes stored messages whose whole text is the notice for a failed decryption. Hints and badge
// are refreshed only if something was deleted, and the reload comes first so that the badge
// follows the new hints.
QCoro::Task<void> InboxReceive::purgeUndisplayableMessagePlaceholders()
{
    const LifeGuard::Watch watch = life_.watch();
    QCoro::Task<int> deleting = services_.store->deletions().deleteMessagesWithBodies(decryptFailedMessageBodies());
    const int deleted = co_await std::move(deleting);
    if (!watch.alive() || deleted == 0 || !services_.ports.badge) co_return;
    QCoro::Task<bool> reloading = services_.ports.badge->reloadMessageHints(false);
    co_await std::move(reloading);
    if (!watch.alive()) co_return;
    fireAndForget(services_.ports.badge->syncMessageNotificationBadge({}, false), "inbox badge");
}

// Records or replaces the verdict on a delivery. A known id keeps its place in the order list, so
// map and list keep one entry per id. Beyond the limit the oldest id is dropped; if its delivery
// is still queued, it is simply tried afresh in the next run.
void InboxReceive::hold(const QString& id, QByteArray fingerprint, HeldInboxReason reason)
{
    const auto found = held_.find(id);
    if (found != held_.end()) {
        found->second = Held{std::move(fingerprint), reason};
        return;
    }
    held_.emplace(id, Held{std::move(fingerprint), reason});
    heldOrder_.push_back(id);
    while (held_.size() > maxHeldItems && !heldOrder_.empty()) {
        held_.erase(heldOrder_.front());
        heldOrder_.pop_front();
    }
}

void InboxReceive::release(const QString& id)
{
    if (held_.erase(id) == 0) return;
    // The id is removed from the order list as well, or a later overflow would spend its turn on
    // an id that is no longer held.
    std::erase(heldOrder_, id);
}

void InboxReceive::keepHeldOnly(const QSet<QString>& queuedIds)
{
    // erase returns the iterator after the removed entry, which keeps the loop valid. The order
    // list is filtered afterwards because its test asks the map that has just been pruned.
    for (auto it = held_.begin(); it != held_.end();)
        it = queuedIds.contains(it->first) ? std::next(it) : held_.erase(it);
    std::erase_if(heldOrder_, [&](const QString& id) { return !held_.contains(id); });
}

bool InboxReceive::knownUndecryptable(const QString& id, const QByteArray& fingerprint) const
{
    // Entries held for an unconfirmed key never match, so they are tried again as soon as the key
    // lookup yields a key. For the others the same ciphertext and key would only fail again.
    const auto found = held_.find(id);
    return found != held_.end() && found->second.reason != HeldInboxReason::unconfirmedKey
           && found->second.fingerprint == fingerprint;
}

} // namespace kavo
