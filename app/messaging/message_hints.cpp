// Message hints: push hint parsing and pending hints, the merge with the store's hints, the coalesced
// reload and the per-session refresh.
#include "messaging/message_hints.h"

#include "base/bounded_wait.h"
#include "base/clock.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "texts/local_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>

namespace kavo {
namespace {

// Holds the unread hints, activity and previews of the current session and replaces them when a
// read finds a difference. Push notices wait in a pending list and are added on top of what the
// store returns. A reload passes through runRead, loadOnce, the merge and publish; a refresh wraps
// two reloads around the query for delivered notifications and ends with the badge step. Reads and
// refreshes note the session and a running number at their start and compare them after waits, so
// an outdated one stops without publishing. Code that resumes after a wait checks the life watch
// before it touches members.
bool finished(const SharedTask<bool>& read) { return read.isDone(); }

// 86,400 seconds times 1,000,000. The merge compares with a strict less-than, so a hint of exactly
// this age still counts.
constexpr std::int64_t kPushHintLifetimeMicros = 86'400'000'000;
constexpr std::chrono::milliseconds kDeliveredHintsWait{250};

// Takes only a real string: a number in the variant is refused, not converted. The length is
// tested before the pattern runs, so an overlong value costs no match.
bool validId(const QVariant& value, qsizetype maxLength)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9:._-]+$"));
    if (value.typeId() != QMetaType::QString) return false;
    const QString text = value.toString();
    return !text.isEmpty() && text.size() <= maxLength && pattern.match(text).hasMatch();
}

bool activityChanged(const store::ConversationActivity& before, const store::ConversationActivity& after)
{
    return before != after;
}

// Equal sizes plus every new peer found among the old ones means equal key sets, so one pass is
// enough. Going from peers a, b to a, c keeps the size at 2, but c is not found and the result is
// true.
bool previewsChanged(const store::ConversationPreviews& before, const store::ConversationPreviews& after)
{
    if (before.size() != after.size()) return true;
    for (const auto& [peer, preview] : after) {
        const auto old = before.find(peer);
        if (old == before.end() || !old->second.sameAs(preview)) return true;
    }
    return false;
}

} // namespace

// Anything but a map with the expected type string and two acceptable ids gives no hint. The
// receive time is the caller's now, never a value from the payload, so the expiry in the merge
// counts from local receipt.
std::optional<MessagePushHint> MessagePushHint::parse(const QVariant& value, Timestamp now)
{
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap data = value.toMap();
    const QVariant type = data.value(QStringLiteral("type"));
    if (type.typeId() != QMetaType::QString || type.toString() != u"encrypted_message") return std::nullopt;
    const QVariant messageId = data.value(QStringLiteral("message_id"));
    const QVariant conversationId = data.value(QStringLiteral("conversation_id"));
    if (!validId(messageId, maxMessageIdLength) || !validId(conversationId, maxConversationIdLength))
        return std::nullopt;
    return MessagePushHint{messageId.toString(), conversationId.toString(), now};
}

// The record of one read, shared by the coroutine and the callers that join it. loadOnce fills the
// sequence, counters and session; notify is looked at only when publishing, so a joining caller
// can still raise it while the read runs.
struct MessageHints::Read {
    bool notify = false;
    SharedTask<bool> result;
    std::uint64_t sequence = 0;
    std::uint64_t changeCounter = 0;
    std::uint64_t epoch = 0;
    SessionKey session;
};

MessageHints::MessageHints(AppState& state, MessageHintServices services)
    : state_(state), services_(std::move(services))
{
}

MessageHints::~MessageHints() = default;

// Identifies the session by value. Work that waits keeps a copy and compares it afterwards, so a
// new token, generation or authentication state makes the copy unequal.
MessageHints::SessionKey MessageHints::sessionKey() const
{
    return {state_.session().token, state_.sessionGeneration().current(), state_.session().authentication};
}

void MessageHints::rememberMessagePushHint(const QVariant& value)
{
    if (state_.disposed()) return;
    auto hint = MessagePushHint::parse(value, state_.clock().now());
    // A repeated message id keeps the first hint with its earlier receive time, so announcing a
    // message again neither counts it twice nor prolongs its life.
    if (!hint || pendingById_.contains(hint->messageId)) return;
    auto kept = std::make_shared<const MessagePushHint>(std::move(*hint));
    pendingById_.insert(kept->messageId, kept);
    pendingOrder_.push_back(kept);
    // Tells a running read that its merge may lack this hint: loadOnce loads again, and
    // reloadMessageHints starts a new read instead of joining. The trim below then removes from
    // the front, so a 257th hint pushes out the oldest.
    hintEpoch_.advance();
    while (pendingOrder_.size() > static_cast<std::size_t>(maxPendingPushHints)) removePending(pendingOrder_.front()->messageId);
}

void MessageHints::removePending(const QString& messageId)
{
    // The taken pointer also keeps the hint alive through the erase; callers may pass a reference
    // to the id inside that very hint. An unknown id yields null and changes nothing.
    const auto hint = pendingById_.take(messageId);
    if (!hint) return;
    pendingOrder_.erase(std::remove(pendingOrder_.begin(), pendingOrder_.end(), hint), pendingOrder_.end());
}

QList<MessagePushHint> MessageHints::pendingPushHints() const
{
    QList<MessagePushHint> out;
    for (const auto& hint : pendingOrder_) out << *hint;
    return out;
}

void MessageHints::dropPushHintsOf(const QSet<QString>& conversationIds)
{
    // Ids are gathered first because removePending changes the list being walked.
    QStringList gone;
    for (const auto& hint : pendingOrder_)
        if (conversationIds.contains(hint->conversationId)) gone << hint->messageId;
    for (const auto& id : gone) removePending(id);
    if (!gone.isEmpty()) hintEpoch_.advance();
}

// A read still under way is not cancelled, only let go of, so the next reload cannot join it.
// Whether it may still publish is decided by its sequence and session in readIsCurrent.
void MessageHints::endSession()
{
    pendingOrder_.clear();
    pendingById_.clear();
    hintEpoch_.advance();
    hints_.clear();
    activity_.clear();
    previews_.clear();
    currentRead_.reset();
}

QCoro::Task<void> MessageHints::readDeliveredMessagePushHints()
{
    const SessionKey session = sessionKey();
    const auto watch = life_.watch();
    QVariantMap noArguments;
    SharedTask<QVariant> asking(services_.notifications->invoke(QStringLiteral("getMessageNotificationHints"), noArguments));
    const bool answered = co_await endsWithin(state_.clock(), asking, kDeliveredHintsWait);
    if (!answered) co_return; // a late answer counts as no delivered notifications
    QVariant answer;
    try {
        // The task has already ended here, so this only fetches the answer or rethrows its
        // failure.
        answer = co_await asking.join();
    } catch (const MissingPluginError&) {
        co_return; // no native side: nothing was delivered that we could read
    } catch (const PlatformChannelError&) {
        co_return;
    }
    // The answer belongs to the session that asked. If the token or generation changed during the
    // wait, its notifications must not enter the pending list of the next session.
    if (!watch.alive() || state_.disposed() || !(sessionKey().token == session.token)
        || !state_.sessionGeneration().is(session.generation) || answer.typeId() != QMetaType::QVariantList)
        co_return;
    const QVariantList delivered = answer.toList();
    // The limit counts entries looked at, not hints accepted: of 300 delivered, those at 0 to 255
    // are parsed, whether or not they turn out valid.
    for (qsizetype index = 0; index < delivered.size() && index < maxDeliveredHints; ++index)
        rememberMessagePushHint(delivered.at(index));
}

QCoro::Task<store::ContactMessageHints> MessageHints::mergePendingMessagePushHints(store::ContactMessageHints hints,
                                                                                    std::function<bool()> stillCurrent)
{
    if (pendingOrder_.empty() || !stillCurrent()) co_return hints;
    // Work goes on with a copy, because hints can be added or removed while the store is asked.
    const auto copied = pendingOrder_;
    QStringList ids;
    for (const auto& hint : copied) ids << hint->messageId;
    const auto watch = life_.watch();
    auto resolving = services_.store->receipts().resolvedMessageNotificationIds(ids);
    const QSet<QString> resolved = co_await std::move(resolving);
    // Out of date after the wait: the store's hints go back unmerged and the pending list stays
    // untouched.
    if (!watch.alive() || !stillCurrent()) co_return hints;
    const Timestamp cutoff = state_.clock().now().plusMicros(-kPushHintLifetimeMicros);
    store::ContactMessageHints result = hints;
    for (const auto& hint : copied) {
        // Compared by pointer, not by id: a hint removed during the wait, or removed and announced
        // anew, is not the one the store was asked about and is left alone.
        if (pendingById_.value(hint->messageId) != hint) continue;
        if (resolved.contains(hint->messageId) || hint->receivedAt < cutoff) {
            // The epoch is deliberately not advanced by this removal; otherwise tidying the list
            // would make loadOnce see a change and load again.
            removePending(hint->messageId);
            continue;
        }
        // With 2 unread and the newest at 10:00 in the store, pending hints from 9:50 and 10:05
        // give 4 unread and 10:05. A conversation the store did not report gets a new entry that
        // starts from the hint.
        auto [slot, added] = result.try_emplace(hint->conversationId);
        store::ContactMessageHint& merged = slot->second;
        if (added) {
            merged.conversationId = hint->conversationId;
            merged.latestAt = hint->receivedAt;
        }
        merged.unreadCount += 1;
        merged.latestAt = std::max(merged.latestAt, hint->receivedAt);
    }
    co_return result;
}

// Starting a newer read raises readSequence_, so of several overlapping reads only the last one
// started can publish.
bool MessageHints::readIsCurrent(const Read& read) const
{
    return !state_.disposed() && readSequence_ == read.sequence && sessionKey() == read.session;
}

QCoro::Task<bool> MessageHints::reloadMessageHints(bool notify)
{
    // Joining is allowed only while store counter, epoch and session equal those the read started
    // its latest load with. Otherwise the caller would get data from before the change it wants to
    // see.
    if (currentRead_ && !state_.disposed() && currentRead_->sequence == readSequence_
        && currentRead_->changeCounter == services_.store->historyVersion().current()
        && currentRead_->epoch == hintEpoch_.current() && currentRead_->session == sessionKey()) {
        // Raised but never lowered: a quiet caller cannot silence a read that another caller wants
        // announced.
        if (notify) currentRead_->notify = true;
        const SharedTask<bool> shared = currentRead_->result;
        co_return co_await shared.join();
    }
    auto read = std::make_shared<Read>();
    read->notify = notify;
    // Set before runRead is called, because the coroutine starts running at once and may clear
    // this member before the call returns.
    currentRead_ = read;
    read->result = SharedTask<bool>(runRead(read));
    std::erase_if(runningReads_, finished);
    if (!read->result.isDone()) runningReads_.push_back(read->result);
    const SharedTask<bool> shared = read->result;
    co_return co_await shared.join();
}

// Clears currentRead_ on success and failure alike, so no later call joins a finished read, and
// only then passes the failure on. A newer read already in its place is left there.
QCoro::Task<bool> MessageHints::runRead(std::shared_ptr<Read> read)
{
    const auto watch = life_.watch();
    std::exception_ptr failure;
    bool changed = false;
    try {
        changed = co_await loadOnce(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (watch.alive() && currentRead_ == read) currentRead_.reset();
    if (failure) std::rethrow_exception(failure);
    co_return changed;
}

QCoro::Task<store::ConversationHintSnapshot> MessageHints::loadSnapshot()
{
    if (services_.loadHints) {
        auto loading = services_.loadHints();
        co_return co_await std::move(loading);
    }
    auto loading = services_.store->previews().loadContactMessageHints();
    co_return co_await std::move(loading);
}

QCoro::Task<bool> MessageHints::loadOnce(std::shared_ptr<Read> read)
{
    const Generation& changes = services_.store->historyVersion();
    // The counters are captured before the load starts, so a change that lands during the load
    // shows as a difference afterwards.
    read->sequence = ++readSequence_;
    read->session = sessionKey();
    read->changeCounter = changes.current();
    read->epoch = hintEpoch_.current();
    const auto watch = life_.watch();
    const auto current = [this, watch, read] { return watch.alive() && readIsCurrent(*read); };

    store::ConversationHintSnapshot snapshot;
    store::ContactMessageHints merged;
    for (int load = 1;; ++load) {
        auto loading = loadSnapshot();
        snapshot = co_await std::move(loading);
        // Only life is tested here; the merge itself asks current() before it does anything.
        if (!watch.alive()) co_return false;
        auto merging = mergePendingMessagePushHints(snapshot.hints(), current);
        merged = co_await std::move(merging);
        if (!current()) co_return false;
        if (changes.is(read->changeCounter) && hintEpoch_.is(read->epoch)) break;
        // If the store changes during every load, loads 1 and 2 are repeated and load 3 is
        // published as it is.
        if (load == maxLoadsPerRead) break;
        read->changeCounter = changes.current();
        read->epoch = hintEpoch_.current();
    }
    // Kept as of the last load's start, so a change during it still shows as one to the next reload.
    lastReadChangeCounter_ = read->changeCounter;
    co_return publish(snapshot, std::move(merged), read->notify);
}

bool MessageHints::publish(const store::ConversationHintSnapshot& snapshot, store::ContactMessageHints merged,
                           bool notify)
{
    // Compared before merged is moved into hints_. A change of previews alone notifies listeners
    // but still returns false.
    const bool hintsChanged = activityChanged(activity_, snapshot.activity()) || merged != hints_;
    const bool previewsMoved = previewsChanged(previews_, snapshot.previews());
    if (previewsMoved) previews_ = snapshot.previews();
    if (hintsChanged) {
        hints_ = std::move(merged);
        activity_ = snapshot.activity();
        if (notify) state_.notifyFeatureChange(StateSlice::hints);
        return true;
    }
    if (previewsMoved && notify) state_.notifyFeatureChange(StateSlice::hints);
    return false;
}

bool MessageHints::refreshAllowed() const
{
    return !state_.disposed() && !state_.locked() && state_.lock().foreground && state_.signedIn();
}

QCoro::Task<void> MessageHints::refreshLocalUnreadHints()
{
    if (!refreshAllowed()) co_return;
    const SessionKey key = sessionKey();
    // A refresh of the same session is joined and asked for one more pass, which covers a change
    // its current pass may have missed. For another session a new run starts, and the higher run
    // number ends the old one at its next check.
    if (refresh_.isValid() && !refresh_.isDone() && refreshKey_ == key) {
        rerun_ = true;
        const SharedTask<void> running = refresh_;
        co_await running.join();
        co_return;
    }
    const std::uint64_t run = ++refreshRun_;
    refreshKey_ = key;
    refresh_ = SharedTask<void>(runRefresh(run, key));
    const SharedTask<void> running = refresh_;
    co_await running.join();
}

void MessageHints::noteStoreChanged()
{
    fireAndForget(refreshLocalUnreadHints(), "message hint refresh");
}

QCoro::Task<void> MessageHints::settle()
{
    const auto watch = life_.watch();
    // Loops because other work may have started during a wait; life is tested again before members
    // are read.
    while (watch.alive()) {
        if (refresh_.isValid() && !refresh_.isDone()) {
            const SharedTask<void> running = refresh_;
            co_await running.join(); // never fails: a pass ignores its failures
            continue;
        }
        std::erase_if(runningReads_, finished);
        if (runningReads_.empty()) break;
        const SharedTask<bool> read = runningReads_.front();
        try {
            co_await read.join();
        } catch (...) {
            // Its caller hears the failure.
        }
    }
}

QCoro::Task<void> MessageHints::runRefresh(std::uint64_t run, SessionKey key)
{
    const auto watch = life_.watch();
    const auto current = [this, watch, run, key] {
        return watch.alive() && refreshAllowed() && refreshRun_ == run && sessionKey() == key;
    };
    do {
        // Cleared before the pass begins, so a request arriving during the pass sets it again and
        // is not lost.
        rerun_ = false;
        try {
            // The first reload shows the store's state without waiting for the notifications; the
            // second counts the hints collected in between. An exception in either skips the rest
            // of the pass, the badge included.
            auto first = reloadMessageHints(true);
            co_await std::move(first);
            if (!current()) break;
            auto delivered = readDeliveredMessagePushHints();
            co_await std::move(delivered);
            if (!current()) break;
            auto second = reloadMessageHints(true);
            co_await std::move(second);
            if (current() && services_.syncBadge) {
                auto badge = services_.syncBadge();
                co_await std::move(badge);
            }
        } catch (const std::exception&) {
            // A failed pass leaves the hints as they were; the next change refreshes them again.
        }
    } while (current() && rerun_);
    // Only the latest run clears the task; an older one ending late would otherwise drop its
    // successor's.
    if (watch.alive() && refreshRun_ == run) refresh_ = {};
}

int MessageHints::unreadMessageHintCount() const
{
    int total = 0;
    for (const auto& [peer, hint] : hints_) total += hint.unreadCount;
    return total;
}

QString MessageHints::messageHintLabel(int count) const
{
    const QString key = count == 1 ? QStringLiteral("newEncryptedMessage") : QStringLiteral("newEncryptedMessages");
    return state_.t().call(key).replace(QStringLiteral("{count}"), QString::number(count));
}

// The slot is read again after the wait, since its owner may have emptied it meanwhile. A failed
// reload reaches the caller, and the refresh is then not started.
QCoro::Task<void> presentReceived(std::shared_ptr<MessageHints*> hints)
{
    MessageHints* present = *hints;
    if (!present) co_return;
    auto reload = present->reloadMessageHints(true);
    (void)co_await std::move(reload);
    present = *hints;
    if (!present) co_return;
    auto refresh = present->refreshLocalUnreadHints();
    co_await std::move(refresh);
}

} // namespace kavo
