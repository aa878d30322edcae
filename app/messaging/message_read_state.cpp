// Read marks, read-once countdowns, their deadline cache and the deletion of expired read-once messages.
#include "messaging/message_read_state.h"

#include "base/async.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "store/read_state.h"

#include <QSet>

#include <algorithm>
#include <chrono>

namespace kavo {

MessageReadState::MessageReadState(AppState& state, store::LocalStore& store, InboxPorts ports,
                                   SessionLifecycle* session)
    : state_(state), store_(store), ports_(std::move(ports)), session_(session), expiry_(state.clock())
{
}

MessageReadState::~MessageReadState() = default;

MessageReadState::Scope MessageReadState::capture() const
{
    Scope scope;
    scope.token = state_.session().token;
    if (state_.session().user) scope.userId = state_.session().user->id;
    scope.sessionGeneration = state_.sessionGeneration().current();
    scope.storeEpoch = store_.storeEpoch().current();
    scope.authentication = state_.session().authentication;
    return scope;
}

bool MessageReadState::owns(const Scope& scope) const
{
    if (state_.disposed() || (session_ && session_->clearing())) return false;
    if (!scope.token || !scope.userId) return false;
    const auto& user = state_.session().user;
    return state_.session().token == scope.token && user && user->id == *scope.userId
           && state_.sessionGeneration().is(scope.sessionGeneration) && store_.storeEpoch().is(scope.storeEpoch);
}

bool MessageReadState::current(const Scope& scope, const VisibilityTest& visible) const
{
    return owns(scope) && state_.session().authentication == scope.authentication && state_.lock().foreground
           && !state_.locked() && (!visible || visible());
}

bool MessageReadState::alive(const LifeGuard::Watch& watch, const Scope& scope) const
{
    return watch.alive() && owns(scope);
}

std::function<bool()> MessageReadState::currencyTest(const Scope& scope, VisibilityTest visible) const
{
    const LifeGuard::Watch watch = life_.watch();
    return [this, watch, scope, visible = std::move(visible)] { return watch.alive() && current(scope, visible); };
}

std::uint64_t MessageReadState::changeCounter() const
{
    return store_.historyVersion().current();
}

std::int64_t MessageReadState::visibleSeconds() const
{
    return std::max(0, state_.onboarding().readOnceSeconds);
}

QCoro::Task<void> MessageReadState::acknowledgeDisplayedMessages(store::MessageList messages, VisibilityTest visible)
{
    if (!state_.lock().foreground || state_.locked()) co_return;
    const Scope scope = capture();
    if (!current(scope, visible)) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t counter = changeCounter();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> marking = store_.readState().markMessagesRead(messages, currencyTest(scope, visible));
        co_await std::move(marking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    QCoro::Task<void> publishing = publishReadState(counter, scope, false, messages);
    co_await std::move(publishing);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> MessageReadState::startReadDeleteCountdowns(store::MessageList messages, VisibilityTest visible)
{
    if (messages.empty()) co_return;
    const Scope scope = capture();
    if (!current(scope, visible)) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t counter = changeCounter();
    const std::function<bool()> stillCurrent = currencyTest(scope, visible);
    bool notify = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> marking = store_.readState().markMessagesRead(messages, stillCurrent);
        co_await std::move(marking);
        if (watch.alive() && stillCurrent()) {
            store::MessageList uncached;
            for (const auto& message : messages)
                if (message && message->burnAfterRead && !deadlines_.contains(message->id)) uncached.push_back(message);
            if (!uncached.empty()) {
                QCoro::Task<std::map<QString, Timestamp>> asking =
                    store_.readState().ensureReadDeleteDeadlines(uncached, visibleSeconds(), stillCurrent);
                const std::map<QString, Timestamp> answered = co_await std::move(asking);
                if (watch.alive() && stillCurrent()) {
                    cacheDeadlines(answered);
                    notify = !answered.empty();
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    QCoro::Task<void> publishing = publishReadState(counter, scope, notify, messages);
    co_await std::move(publishing);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> MessageReadState::startMediaReadDeleteCountdown(store::MessageRecord message, VisibilityTest visible,
                                                                  int minimumVisibleSeconds)
{
    if (!message || !message->isMedia()) co_return;
    const Scope scope = capture();
    if (!current(scope, visible)) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t counter = changeCounter();
    const std::function<bool()> stillCurrent = currencyTest(scope, visible);
    store::MessageList one{message};
    QCoro::Task<void> marking = store_.readState().markMessagesRead(one, stillCurrent);
    co_await std::move(marking);
    if (!watch.alive() || !stillCurrent()) co_return;
    bool notify = false;
    if (message->burnAfterRead && !deadlines_.contains(message->id)) {
        const std::int64_t seconds = std::max<std::int64_t>(visibleSeconds(), minimumVisibleSeconds);
        Timestamp deadline;
        try {
            QCoro::Task<Timestamp> asking = store_.readState().ensureReadDeleteDeadline(*message, seconds, stillCurrent);
            deadline = co_await std::move(asking);
        } catch (const store::ReadOperationCancelled&) {
            co_return; // the screen or the store moved on; nothing to publish
        }
        if (!watch.alive() || !stillCurrent()) co_return;
        cacheDeadlines({{message->id, deadline}});
        notify = true;
    }
    QCoro::Task<void> publishing = publishReadState(counter, scope, notify, one);
    co_await std::move(publishing);
}

QCoro::Task<void> MessageReadState::publishReadState(std::uint64_t counterAtStart, Scope scope, bool notify,
                                                     store::MessageList messages)
{
    const LifeGuard::Watch watch = life_.watch();
    if (!alive(watch, scope)) co_return;
    bool hintsChanged = false;
    if (ports_.badge) {
        QCoro::Task<bool> reloading = ports_.badge->reloadMessageHints(true);
        hintsChanged = co_await std::move(reloading);
        if (!alive(watch, scope)) co_return;
    }
    if (hintsChanged || changeCounter() != counterAtStart) {
        QStringList incoming;
        for (const auto& message : messages)
            if (message && !message->fromMe) incoming << message->id;
        QCoro::Task<QStringList> asking = store_.receipts().dismissibleMessageNotificationIds(incoming);
        const QStringList settledIds = co_await std::move(asking);
        if (!alive(watch, scope)) co_return;
        const QSet<QString> settled(settledIds.begin(), settledIds.end());
        store::MessageList read;
        for (const auto& message : messages)
            if (message && settled.contains(message->id)) read.push_back(message);
        QCoro::Task<void> reconciling = reconcileReadMessageNotifications(std::move(read));
        co_await std::move(reconciling);
        if (!alive(watch, scope)) co_return;
    }
    if (!hintsChanged && notify) state_.notifyFeatureChange(StateSlice::messages | StateSlice::hints);
}

QCoro::Task<void> MessageReadState::reconcileReadMessageNotifications(store::MessageList messages)
{
    if (!ports_.badge) co_return;
    QStringList ids;
    for (const auto& message : messages)
        if (message && !message->fromMe) ids << message->id;
    QCoro::Task<void> syncing = ports_.badge->syncMessageNotificationBadge(ids, false);
    co_await std::move(syncing);
}

QCoro::Task<QStringList> MessageReadState::purgeExpiredReadDeleteMessages()
{
    const Scope scope = capture();
    if (!owns(scope)) co_return QStringList();
    const LifeGuard::Watch watch = life_.watch();
    QCoro::Task<QStringList> deleting = store_.readState().deleteExpiredReadDeleteMessages();
    const QStringList ids = co_await std::move(deleting);
    if (!alive(watch, scope) || ids.isEmpty()) co_return QStringList();
    if (ports_.media) ports_.media->invalidateMedia(QSet<QString>(ids.begin(), ids.end()));
    if (ports_.pins) fireAndForget(ports_.pins->clearPinForDeleted(ids, true), "clear pins of expired messages");
    forgetReadDeleteDeadlines(ids);
    if (ports_.badge) {
        QCoro::Task<bool> reloading = ports_.badge->reloadMessageHints(false);
        co_await std::move(reloading);
        if (!alive(watch, scope)) co_return QStringList();
        QCoro::Task<void> syncing = ports_.badge->syncMessageNotificationBadge(ids, false);
        co_await std::move(syncing);
        if (!watch.alive()) co_return QStringList();
    }
    // Screens drop the deleted messages on the change.
    state_.notifyFeatureChange(StateSlice::messages | StateSlice::hints);
    co_return QStringList(ids);
}

std::optional<Timestamp> MessageReadState::readDeleteDeadlineFor(const QString& messageId) const
{
    const auto found = deadlines_.find(messageId);
    if (found == deadlines_.end()) return std::nullopt;
    return found->second;
}

void MessageReadState::forgetReadDeleteDeadlines(const QStringList& messageIds)
{
    for (const QString& id : messageIds) deadlines_.erase(id);
    armExpiry();
}

void MessageReadState::clearReadDeleteDeadlines()
{
    deadlines_.clear();
    expiry_.stop();
}

void MessageReadState::cacheDeadlines(const std::map<QString, Timestamp>& deadlines)
{
    for (const auto& [id, at] : deadlines) deadlines_[id] = at;
    armExpiry();
}

void MessageReadState::armExpiry()
{
    expiry_.stop();
    if (deadlines_.empty()) return;
    Timestamp earliest = deadlines_.begin()->second;
    for (const auto& entry : deadlines_) earliest = std::min(earliest, entry.second);
    const std::chrono::microseconds delay(std::max<std::int64_t>(0, earliest.microsSince(state_.clock().now())));
    expiry_.start(delay, [this] { fireAndForget(expire(), "read-once expiry"); });
}

QCoro::Task<void> MessageReadState::expire()
{
    const LifeGuard::Watch watch = life_.watch();
    QCoro::Task<QStringList> purging = purgeExpiredReadDeleteMessages();
    co_await std::move(purging);
    if (!watch.alive()) co_return;
    // A passed deadline the store did not delete (the account moved meanwhile) must not re-arm the timer
    // at once again and again.
    const Timestamp now = state_.clock().now();
    for (auto it = deadlines_.begin(); it != deadlines_.end();)
        it = it->second <= now ? deadlines_.erase(it) : std::next(it);
    armExpiry();
}

} // namespace kavo
