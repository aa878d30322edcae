// Every run binds to the session (generation, token, owner) and drops its results once that changed; a
// change of one conversation waits for the one before it; one clean-up run at a time.
#include "messaging/shared_pins.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "messaging/send_operations.h"
#include "model/send_diagnostics.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "store/local_store.h"
#include "store/shared_message_pins.h"

#include <QMetaObject>

#include <algorithm>

namespace kavo {
namespace {

constexpr std::int64_t kSecond = 1'000'000;

// Only an object whose "protocol" is the integer 1 passes; 1.0, "1", a missing member and an
// answer that is no object all fail.
bool protocolOne(const Json& value)
{
    const Json* protocol = value.is_object() ? jsonMember(value, "protocol") : nullptr;
    return protocol && protocol->is_number_integer() && protocol->get<std::int64_t>() == 1;
}

// The protocol is tested before the pin is parsed, so a server that doesn't speak it yields the
// caller's own message. stateError picks the kind: StateError for the read that precedes a change,
// FormatError for the answer to a post. A missing "pin" goes to the parser as JSON null, and an
// answer naming another peer is refused before it can be stored.
store::SharedMessagePin answeredPin(const Json& reply, const QString& peerId, const char* protocolError, bool stateError)
{
    if (!protocolOne(reply)) {
        if (stateError) throw StateError(protocolError);
        throw FormatError(protocolError);
    }
    const Json* pin = jsonMember(reply, "pin");
    store::SharedMessagePin parsed = store::SharedMessagePin::parse(pin ? *pin : Json());
    if (parsed.peerId != peerId) throw FormatError("Pin peer mismatch");
    return parsed;
}

QString pinPath(const QString& peerId) { return QStringLiteral("/messages/pins/") + apiPathSegment(peerId); }

} // namespace

SharedPins::SharedPins(AppState& state, Services services, QObject* parent)
    : QObject(parent), state_(state), services_(services)
{
    // Unlocking and a sign-in load the account's pins; the end of the session forgets them.
    state_.whenChanged(allStateSlices, this, [this] {
        const std::optional<Binding> now = binding();
        if (!now) {
            // Tested so that changes while signed out don't clear again and again; clear() empties
            // these fields before it notifies, so a nested call finds nothing left to do.
            if (loadedFor_ || !pins_.empty() || ready_) clear();
            return;
        }
        // After a switch from one account to another, clear() resets loadedFor_ and the next line
        // starts the new account's read in the same call. While locked nothing is read; the change
        // that unlocks comes through here again.
        if (loadedFor_ && !(*loadedFor_ == *now)) clear();
        if (!loadedFor_ && !state_.locked()) fireAndForget(loadPins(), "the conversation pins");
    });
}

// Suspended runs watch alive_ through weak pointers, and those expire when the member itself is
// destroyed. A run therefore tests expired() after a wait before it touches a member.
SharedPins::~SharedPins() { *alive_ = false; }

// None means there is no account to work for. Comparing generation and token besides the owner
// tells a second sign-in of the same account from the first.
std::optional<SharedPins::Binding> SharedPins::binding() const
{
    // The pins live in the account's own database: nothing is read before the store is bound to it.
    const SessionSlice& session = state_.session();
    if (state_.disposed() || !state_.signedIn() || !session.token || !session.user || session.boundAccountId != session.user->id)
        return std::nullopt;
    return Binding{state_.sessionGeneration().current(), state_.session().token, state_.session().user->id};
}

// Locking is not part of the binding, so a run may go on storing while the app is locked; that is
// why its notifications test locked() separately.
bool SharedPins::current(const Binding& bound) const
{
    const std::optional<Binding> now = binding();
    return now && *now == bound;
}

// The notification comes last and only if pins were shown, so listeners read the emptied state.
// flushing_ and pinUpdates_ are left alone because runs still under way use them; those notice the
// changed session by themselves.
void SharedPins::clear()
{
    const bool had = !pins_.empty();
    pins_.clear();
    loadedFor_.reset();
    ready_ = false;
    lastSnapshot_.reset();
    lastSnapshotVersion_ = 0;
    retryAt_.reset();
    failures_ = 0;
    if (had && !state_.disposed()) notifyChanged();
}

QCoro::Task<void> SharedPins::loadPins()
{
    const std::optional<Binding> bound = binding();
    if (!bound || !services_.store) co_return;
    // Set before the wait, so that a state change during the read doesn't start a second one.
    loadedFor_ = bound;
    const std::weak_ptr<bool> alive = alive_;
    QCoro::Task<bool> loading = reloadPins(*bound);
    bool changed = false;
    // The comparison in the catch matters: after an account switch loadedFor_ may already belong
    // to the new session's read, which an old failure must not undo.
    try {
        changed = co_await std::move(loading);
    } catch (...) {
        // A failed read leaves the pins unloaded, so the next change of the session reads them again.
        if (!alive.expired() && loadedFor_ && *loadedFor_ == *bound) loadedFor_.reset();
        throw;
    }
    if (alive.expired()) co_return;
    if (changed && !state_.locked()) notifyChanged();
}

// The reference must stay valid across the wait, so callers keep the binding in their own
// coroutine until this ends. False means an unchanged map, but also a changed session or a
// destroyed object, hence the callers' fresh test of alive before they go on.
QCoro::Task<bool> SharedPins::reloadPins(const Binding& bound)
{
    const std::weak_ptr<bool> alive = alive_;
    QCoro::Task<std::map<QString, QString>> loading = services_.store->pins().loadConversationPins(bound.owner);
    std::map<QString, QString> loaded = co_await std::move(loading);
    if (alive.expired() || !current(bound)) co_return false;
    if (loaded == pins_) co_return false;
    pins_ = std::move(loaded);
    co_return true;
}

void SharedPins::notifyChanged() { state_.notifyFeatureChange(StateSlice::messages); }

std::optional<QString> SharedPins::pinnedMessage(const QString& conversationId) const
{
    const auto found = pins_.find(conversationId);
    return found == pins_.end() ? std::nullopt : std::optional<QString>(found->second);
}

// False until a snapshot or a change has shown that the server speaks the pin protocol, even if
// the map already holds stored pins. The map is keyed by conversation, so finding a message means
// walking its values.
bool SharedPins::isSharedPin(const QString& messageId) const
{
    return ready_ && std::any_of(pins_.begin(), pins_.end(), [&](const auto& pin) { return pin.second == messageId; });
}

// Changes the memory copy alone; the stored pins are cleared separately, as clearPinForDeleted
// does. However many pins go, listeners are told once.
void SharedPins::forgetPinsOn(const QSet<QString>& messageIds)
{
    bool changed = false;
    for (auto it = pins_.begin(); it != pins_.end();) {
        if (messageIds.contains(it->second)) {
            it = pins_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) notifyChanged();
}

// Hands the messages to the store and posts nothing; the posting is left to flushSharedPinCleanup.
QCoro::Task<void> SharedPins::cancelSharedPinsForMessages(QSet<QString> messageIds)
{
    if (!services_.store || messageIds.isEmpty()) co_return;
    QCoro::Task<void> queueing = services_.store->pins().cancelSharedPinsForMessages(QStringList(messageIds.begin(), messageIds.end()));
    co_await std::move(queueing);
}

QCoro::Task<void> SharedPins::clearPinForDeleted(QStringList messageIds, bool cancelShared)
{
    if (!services_.store || messageIds.isEmpty()) co_return;
    const std::optional<Binding> bound = binding();
    if (!bound) co_return;
    const std::weak_ptr<bool> alive = alive_;
    const QSet<QString> ids(messageIds.begin(), messageIds.end());
    // The store comes before the memory copy: in the other order, a reload running in between
    // could read the pin back into the map.
    QCoro::Task<void> clearing = services_.store->pins().clearConversationPinsForMessages(ids);
    co_await std::move(clearing);
    if (alive.expired() || !current(*bound)) co_return;
    forgetPinsOn(ids);
    if (cancelShared) flushSharedPinCleanup();
}

// ---- the snapshot --------------------------------------------------------------------------------------------

QCoro::Task<void> SharedPins::applySharedPinSnapshot(Json snapshot, ApiClient client)
{
    // Another protocol leaves ready_ as it was, so such a server alone never turns on shared pins
    // or the clean-up.
    if (!protocolOne(snapshot)) co_return;
    const std::optional<Binding> bound = binding();
    if (!bound || !services_.store) co_return;
    // Set before the run, whose flushSharedPinCleanup would otherwise return at once. It stays set
    // when the snapshot turns out wrong, so the clean-up can still run later.
    ready_ = true;
    try {
        QCoro::Task<void> running = runSnapshot(std::move(snapshot), std::move(client), *bound);
        co_await std::move(running);
    } catch (const KavoError& failure) {
        // The server's snapshot was wrong; the store rolled it back. The synchronisation goes on without it.
        const QString line = QStringLiteral("shared pins: snapshot not applied: ") + QString::fromUtf8(failure.what());
        qWarning("Kavos: %s", qPrintable(line));
        if (services_.log) services_.log->record(line);
    }
}

QCoro::Task<void> SharedPins::runSnapshot(Json snapshot, ApiClient client, Binding bound)
{
    const std::weak_ptr<bool> alive = alive_;
    const std::uint64_t version = services_.store->historyVersion().current();
    const Json* first = jsonMember(snapshot, "next");
    const bool lastPage = !first || first->is_null();
    // Skipped only when the snapshot, the history version and the single page all match. With a
    // "next" cursor an equal first page says nothing about the later ones, so the chain is read
    // again. The clean-up is still tried, since its pause may have ended meanwhile.
    if (lastSnapshot_ && *lastSnapshot_ == snapshot && lastSnapshotVersion_ == version && lastPage) {
        flushSharedPinCleanup();
        co_return;
    }
    std::vector<store::SharedMessagePin> pins;
    QSet<QString> followed;
    Json page = snapshot;
    // The given page counts as the first: with a limit of 100, at most 99 more are fetched, and a
    // cursor still present on page 100 throws.
    for (int pages = 1;; ++pages) {
        store::PinSnapshotPage read = store::readPinSnapshotPage(page);
        pins.insert(pins.end(), read.pins.begin(), read.pins.end());
        if (!read.next) break;
        // A cursor seen before would loop; an endless chain of new ones stops at the page limit.
        if (followed.contains(*read.next) || pages >= maxSnapshotPages) throw FormatError("Invalid pin cursor");
        followed.insert(*read.next);
        QCoro::Task<Json> fetching = client.get(QStringLiteral("/messages/pins"), {{QStringLiteral("after"), *read.next}});
        page = co_await std::move(fetching);
        if (alive.expired() || !current(bound)) co_return;
    }
    // Applied in one call after the last page, so a bad or failed later page leaves the store
    // untouched. The whole list passes true here, the single pins of a change or a clean-up false.
    QCoro::Task<void> applying = services_.store->pins().applySharedMessagePins(bound.owner, std::move(pins), true);
    co_await std::move(applying);
    if (alive.expired() || !current(bound)) co_return;
    QCoro::Task<bool> reloading = reloadPins(bound);
    const bool changed = co_await std::move(reloading);
    if (alive.expired() || !current(bound)) co_return;
    lastSnapshot_ = std::move(snapshot);
    // Read again rather than reusing version, so that a move of the number during this run doesn't
    // make the same snapshot look new next time.
    lastSnapshotVersion_ = services_.store->historyVersion().current();
    if (changed && !state_.locked()) notifyChanged();
    flushSharedPinCleanup();
}

// ---- a change ------------------------------------------------------------------------------------------------

QCoro::Task<void> SharedPins::setConversationPin(QString peerId, std::optional<QString> messageId)
{
    QCoro::Task<void> updating = updateSharedMessagePin(std::move(peerId), std::move(messageId));
    co_await std::move(updating);
}

// With no turn under way, await_ready skips the suspension and await_resume marks the turn busy;
// otherwise this coroutine's handle joins the back of the queue, which endTurn takes from the
// front.
QCoro::Task<void> SharedPins::takeTurn(const QString& peerId)
{
    struct Wait {
        Turn& turn;
        bool await_ready() const noexcept { return !turn.busy; }
        void await_suspend(std::coroutine_handle<> handle) { turn.waiting.push_back(handle); }
        void await_resume() noexcept { turn.busy = true; }
    };
    Wait wait{pinUpdates_[peerId]};
    co_await wait;
}

void SharedPins::endTurn(const QString& peerId)
{
    const auto found = pinUpdates_.find(peerId);
    if (found == pinUpdates_.end()) return;
    Turn& turn = found->second;
    turn.busy = false;
    // With nobody waiting the entry goes, so the map doesn't grow with each conversation ever
    // changed.
    if (turn.waiting.empty()) {
        pinUpdates_.erase(found);
        return;
    }
    const std::coroutine_handle<> next = turn.waiting.front();
    turn.waiting.pop_front();
    // The next change goes on after this one has unwound.
    QMetaObject::invokeMethod(this, [next] { next.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<void> SharedPins::updateSharedMessagePin(QString conversationId, std::optional<QString> messageId)
{
    // Captures the state at the moment of the request and is tested after each wait. It is
    // stricter than Binding: the app must be unlocked and in the foreground, and a changed lock
    // generation fails it even if the app is unlocked again.
    const auto check = [this, generation = state_.sessionGeneration().current(), token = state_.session().token,
                        owner = state_.signedIn() ? state_.session().user->id : QString(),
                        lock = state_.lockGeneration().current()] {
        const bool same = !state_.disposed() && state_.signedIn() && state_.session().token == token && token
                          && state_.sessionGeneration().current() == generation && state_.session().user->id == owner
                          && !state_.locked() && state_.lock().foreground && state_.lockGeneration().current() == lock;
        if (!same) throw StateError("App locked or account changed");
    };
    // Outside the try on purpose: no turn is held yet, so a failure here has none to give back.
    check();
    const std::weak_ptr<bool> alive = alive_;
    QCoro::Task<void> waiting = takeTurn(conversationId);
    co_await std::move(waiting);
    if (alive.expired()) co_return;
    std::exception_ptr failure;
    try {
        check();
        const std::optional<Binding> bound = binding();
        // Clearing names no message, so there is no target to look up.
        if (messageId) {
            QCoro::Task<bool> asking = services_.store->pins().isSharedPinTarget(conversationId, *messageId);
            const bool target = co_await std::move(asking);
            if (alive.expired()) co_return;
            check();
            if (!target) throw StateError("Message unavailable in this conversation");
        }
        const ApiClient client = services_.session->sessionApi(bound->token);
        QCoro::Task<Json> reading = client.get(pinPath(conversationId));
        const Json read = co_await std::move(reading);
        if (alive.expired()) co_return;
        check();
        store::SharedMessagePin pin = answeredPin(read, conversationId, "Shared message pins unavailable", true);
        // When the server already has the wanted pin, or none is wanted and none is set, nothing
        // is posted; the answer is still stored below.
        if (pin.messageId != messageId) {
            Json body = Json::object();
            body["message_id"] = messageId ? Json(messageId->toStdString()) : Json();
            // The revision just read goes along, so the server can tell whether the pin changed
            // since. The operation id is new for each change, whereas the clean-up repeats the one
            // stored with its row.
            body["revision"] = pin.revision;
            body["operation_id"] = newClientId(QStringLiteral("pin"), *services_.clock).toStdString();
            QCoro::Task<Json> posting = client.post(pinPath(conversationId), std::move(body));
            const Json answered = co_await std::move(posting);
            if (alive.expired()) co_return;
            check();
            pin = answeredPin(answered, conversationId, "Pin protocol mismatch", false);
        }
        QCoro::Task<void> applying = services_.store->pins().applySharedMessagePins(bound->owner, {pin}, false);
        co_await std::move(applying);
        if (alive.expired()) co_return;
        check();
        QCoro::Task<bool> reloading = reloadPins(*bound);
        (void)co_await std::move(reloading);
        if (alive.expired()) co_return;
        check();
        ready_ = true;
        // Forgotten so that the next snapshot is applied even if it equals the last one: the
        // stored pins have changed since that one.
        lastSnapshot_.reset();
        notifyChanged();
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is held until here so that success and failure both give the turn back; endTurn
    // uses members, hence the test before it.
    if (alive.expired()) co_return;
    endTurn(conversationId);
    if (failure) std::rethrow_exception(failure);
}

// ---- the clean-up --------------------------------------------------------------------------------------------

void SharedPins::flushSharedPinCleanup()
{
    // Calling this often is harmless: it returns while a run is under way or the pause lasts.
    // Nothing is scheduled for the end of the pause, so a later call has to start the next run.
    if (!ready_ || flushing_ || !services_.store || !services_.session) return;
    if (retryAt_ && services_.clock->now().micros() < *retryAt_) return;
    const std::optional<Binding> bound = binding();
    if (!bound) return;
    flushing_ = true;
    fireAndForget(runCleanup(*bound), "the shared pin clean-up");
}

void SharedPins::cleanupFailed()
{
    failures_ = std::min(failures_ + 1, maxCleanupFailures);
    // The first failure gives 2 s, the second 4 s, the fifth 32 s; the sixth would give 64 s and
    // is cut to 60. The count stops at 6, so the shift can't overflow and the pause stays at 60 s.
    const std::int64_t pause = std::min<std::int64_t>(std::int64_t(1) << failures_, 60);
    retryAt_ = services_.clock->now().micros() + pause * kSecond;
}

// Works through the rows pending at the start: post the withdrawal, store the answered pin,
// acknowledge the row. The first real failure ends the loop, leaving that row and the later ones
// for another run.
QCoro::Task<void> SharedPins::runCleanup(Binding bound)
{
    const std::weak_ptr<bool> alive = alive_;
    bool failed = false;
    try {
        QCoro::Task<std::vector<store::SharedPinCleanup>> reading = services_.store->pins().pendingSharedPinCleanup(bound.owner);
        const std::vector<store::SharedPinCleanup> rows = co_await std::move(reading);
        if (alive.expired()) co_return;
        const ApiClient client = services_.session->sessionApi(bound.token);
        for (const store::SharedPinCleanup& row : rows) {
            if (!current(bound)) break;
            try {
                Json body = Json::object();
                // Null asks for no pin, and expected_message_id names the message whose pin is to
                // go; no revision is sent, as nothing was read first.
                body["message_id"] = Json();
                body["expected_message_id"] = row.messageId.toStdString();
                body["operation_id"] = row.operationId.toStdString();
                QCoro::Task<Json> posting = client.post(pinPath(row.peerId), std::move(body));
                const Json answered = co_await std::move(posting);
                if (alive.expired()) co_return;
                if (!current(bound)) break;
                store::SharedMessagePin pin;
                try {
                    pin = answeredPin(answered, row.peerId, "Pin protocol mismatch", false);
                } catch (const std::exception&) {
                    failed = true;
                    break;
                }
                QCoro::Task<void> applying = services_.store->pins().applySharedMessagePins(bound.owner, {pin}, false);
                co_await std::move(applying);
                if (alive.expired()) co_return;
            } catch (const ApiException& refusal) {
                // Gone or not ours at the server: nothing is left to withdraw.
                if (refusal.statusCode() != 403 && refusal.statusCode() != 404) {
                    // A 500, for example, ends the run with a pause, while 403 and 404 go on to
                    // the acknowledgement below.
                    failed = true;
                    break;
                }
            }
            if (!current(bound)) break;
            // Comes after the pin is stored: a run cut short before this leaves the row pending,
            // to be posted again under the same operation id.
            QCoro::Task<void> acknowledging = services_.store->pins().acknowledgeSharedPinCleanup(bound.owner, row.operationId);
            co_await std::move(acknowledging);
            if (alive.expired()) co_return;
            // One row done ends the series of failures: after three of them (8 s), a success
            // followed by a failure pauses 2 s, not 16.
            retryAt_.reset();
            failures_ = 0;
            lastSnapshot_.reset();
        }
    } catch (const std::exception& failure) {
        qWarning("Kavos: the shared pin clean-up stopped: %s", failure.what());
        failed = true;
    }
    if (alive.expired()) co_return;
    // A failure of an ended session must not delay the clean-up of the one that followed.
    if (failed && current(bound)) cleanupFailed();
    // Done after a failure too, since rows before it may have changed the stored pins.
    if (current(bound)) {
        QCoro::Task<bool> reloading = reloadPins(bound);
        const bool changed = co_await std::move(reloading);
        if (alive.expired()) co_return;
        if (changed && !state_.locked()) notifyChanged();
    }
    flushing_ = false;
}

} // namespace kavo
