// Notification targets: taken from the notifications channel, a push or a desktop click, each bound to
// the sign-in it came for, resolved into open requests only for that sign-in.
#include "messaging/notification_open.h"

#include "base/async.h"
#include "platform/notifications_channel.h"
#include "messaging/task_scope.h"
#include "session/app_state.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace kavo {
namespace {

// Turns notification events into open requests and refreshes. A target is stored in pending_ with
// the NotificationBinding it came under; resolveColdNotificationTarget() later drops it, keeps it
// or moves it into requests_. Native events enter through handleNotificationBridgeCall(): a push
// goes to handlePushDeliveryEvent(), which starts ports but sets no target, while an opening makes
// takePendingNotificationOpen() fetch its target over the channel. Storing a new target clears the
// old ones first, so the latest opening wins.
const QString kSocialActivityPrefix = QStringLiteral("social_activity:");

bool matchesWhole(const QString& text, const QString& pattern)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

// Both patterns must match the whole id. A task id needs at least 16 characters, so one of 15 is
// refused, while an activity id may have just one.
bool validTaskId(const QString& id) { return matchesWhole(id, QStringLiteral("[A-Za-z0-9_-]{16,128}")); }
bool validActivityId(const QString& id) { return matchesWhole(id, QStringLiteral("[A-Za-z0-9_-]{1,128}")); }

// Checks the type first because QVariant::toString() would also convert other types: the number 5
// gives nullopt here, not "5".
std::optional<QString> textValue(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

} // namespace

NotificationOpening::NotificationOpening(AppState& state, NotificationOpenPorts ports)
    : state_(state), ports_(std::move(ports))
{
}

// A snapshot to compare with later. The token is not part of it, so takePendingNotificationOpen()
// checks that separately.
NotificationBinding NotificationOpening::currentBinding() const
{
    return NotificationBinding{state_.session().authentication, state_.sessionGeneration().current(),
                               state_.config().origin()};
}

bool NotificationOpening::valid(const NotificationBinding& binding) const
{
    return !state_.disposed() && binding == currentBinding();
}

bool NotificationOpening::signedIn() const { return state_.session().signedIn(); }

bool NotificationOpening::unlockedAndSignedIn() const { return !state_.locked() && signedIn(); }

// An unset port is skipped, so callers can pass any of them without a check.
void NotificationOpening::start(const std::function<void()>& refresh)
{
    if (refresh) refresh();
}

// Drops both the waiting targets and the requests already made from them. The serials and the
// revision stay, so they keep counting up across openings.
void NotificationOpening::clearPendingNotificationTargets()
{
    pending_ = PendingNotificationTargets{};
    requests_.conversationId.reset();
    requests_.conversationOwner.reset();
    requests_.taskId.reset();
    requests_.contactRequestsFor.reset();
    requests_.groupInvitationsFor.reset();
    requests_.socialActivityId.reset();
    requests_.socialActivityOwner.reset();
}

// A list, activity or message target is dropped if its binding no longer holds, kept while nobody
// is signed in, and otherwise turned into a request. Returns true only if a request was made, not
// when a target was merely dropped.
bool NotificationOpening::resolveColdNotificationTarget()
{
    const bool in = signedIn();
    const QString userId = in ? state_.session().user->id : QString();
    bool produced = false;

    // An invitation or request target opens its list for whoever is signed in under its binding.
    const auto resolveList = [&](std::optional<NotificationBinding>& target, std::optional<QString>& request) {
        if (!target) return;
        if (!valid(*target)) {
            target.reset();
        } else if (in) {
            target.reset();
            request = userId;
            produced = true;
        }
    };
    resolveList(pending_.groupInvitation, requests_.groupInvitationsFor);
    resolveList(pending_.contactRequest, requests_.contactRequestsFor);
    // Unlike the others, a task target waits for a sign-in before its binding is checked, and is
    // then used up whether or not it passes. It is copied first because the reset destroys the
    // stored one.
    if (pending_.task && in) {
        const PendingTaskOpen task = *pending_.task;
        pending_.task.reset();
        const std::optional<TaskScope> scope = taskScopeFromContext(task.context, userId);
        if (task.owner == userId && valid(task.binding) && scope) {
            // A group scope with id g7 becomes "group:g7"; any other scope uses its id as it
            // stands.
            requests_.conversationId = scope->kind == TaskScope::Kind::group ? QStringLiteral("group:") + scope->id : scope->id;
            requests_.conversationOwner = userId;
            requests_.taskId = task.id;
            // The serial changes even if the same conversation is opened twice, when the id alone
            // would look unchanged.
            ++requests_.conversationSerial;
            produced = true;
        }
    }
    if (pending_.socialActivity) {
        if (!valid(pending_.socialActivity->first)) {
            pending_.socialActivity.reset();
        } else if (in) {
            requests_.socialActivityId = pending_.socialActivity->second;
            requests_.socialActivityOwner = userId;
            pending_.socialActivity.reset();
            ++requests_.socialActivitySerial;
            // The serial counts openings only; the revision also rises when an activity push
            // arrives in handlePushDeliveryEvent().
            ++requests_.socialActivityRevision;
            produced = true;
        }
    }
    if (pending_.message) {
        if (!valid(pending_.message->first)) {
            pending_.message.reset();
        } else if (in) {
            requests_.conversationId = pending_.message->second.conversationId;
            requests_.conversationOwner = userId;
            // Without this, a task id left from an earlier request would stay attached to the
            // conversation of this message.
            requests_.taskId.reset();
            pending_.message.reset();
            ++requests_.conversationSerial;
            produced = true;
        }
    }
    return produced;
}

// Notifies even if nothing was resolved, because the callers have just cleared earlier requests.
void NotificationOpening::resolveAndNotify()
{
    resolveColdNotificationTarget();
    state_.notifyFeatureChange(StateSlice::notifications);
}

QCoro::Task<void> NotificationOpening::takePendingNotificationOpen()
{
    if (state_.disposed() || !state_.lock().foreground) co_return;
    // Targets held from before, such as a desktop click made in the background, are resolved
    // before the platform is asked for a new one.
    if (resolveColdNotificationTarget()) state_.notifyFeatureChange(StateSlice::notifications);

    const std::optional<QString> token = state_.session().token;
    const std::optional<QString> userId =
        state_.session().user ? std::optional<QString>(state_.session().user->id) : std::nullopt;
    // The binding, token and user are taken before the wait, so the answer is tied to the sign-in
    // that asked for it, not to one that began meanwhile.
    const NotificationBinding binding = currentBinding();
    const LifeGuard::Watch watch = life_.watch();
    if (!ports_.channel) co_return;

    QVariant payload;
    try {
        payload = co_await ports_.channel->invoke(QStringLiteral("takePendingNotificationOpen"), QVariant());
    } catch (const MissingPluginError&) {
        co_return; // no native side: nothing pending
    } catch (const PlatformChannelError&) {
        co_return;
    }
    // The watch is tested first, since the object may be gone after the wait and its members can't
    // be read then. If the app left the foreground or the binding changed, the answer is dropped.
    if (!watch.alive() || state_.disposed() || !state_.lock().foreground || binding != currentBinding()) co_return;
    // Compared only if there was a token at the start: one that appears during the wait is
    // accepted, a changed or lost one is not. The user id below follows the same rule.
    if (token && state_.session().token != token) co_return;
    if (userId && (!state_.session().user || state_.session().user->id != *userId)) co_return;

    const bool isMap = payload.typeId() == QMetaType::QVariantMap;
    const QVariantMap fields = isMap ? payload.toMap() : QVariantMap();
    // The payload may be a map with a "type" or the bare value itself, so {"type":
    // "group_invitation"} and "group_invitation" give the same kind. A plain true is handled like
    // an encrypted message.
    const QVariant kindValue = isMap ? fields.value(QStringLiteral("type")) : payload;
    const bool bareTrue = kindValue.typeId() == QMetaType::Bool && kindValue.toBool();
    const std::optional<QString> kind = textValue(kindValue);
    if ((!kind && !bareTrue) || !state_.lock().foreground) co_return;

    if (kind == u"task_due") {
        const std::optional<QString> taskId = textValue(fields.value(QStringLiteral("task_id")));
        const std::optional<QString> context = textValue(fields.value(QStringLiteral("task_context")));
        const std::optional<QString> owner = textValue(fields.value(QStringLiteral("task_owner")));
        // The fields are checked before anything is cleared, so a malformed task opening leaves
        // earlier targets in place.
        if (isMap && taskId && validTaskId(*taskId) && context && owner) {
            clearPendingNotificationTargets();
            pending_.task = PendingTaskOpen{*taskId, *context, *owner, binding};
            resolveAndNotify();
        }
        co_return;
    }
    if (kind && kind->startsWith(kSocialActivityPrefix)) {
        // "social_activity:ab12" gives ab12. With nothing after the colon the id is empty and
        // fails the check, as the pattern needs at least one character.
        const QString id = kind->mid(kSocialActivityPrefix.size());
        if (validActivityId(id)) {
            clearPendingNotificationTargets();
            pending_.socialActivity = std::make_pair(binding, id);
            resolveAndNotify();
        }
        co_return;
    }
    if (kind == u"incoming_encrypted_call") {
        start(ports_.syncCallSignals);
        co_return;
    }
    if (kind == u"group_invitation" || kind == u"contact_request") {
        const bool group = kind == u"group_invitation";
        clearPendingNotificationTargets();
        (group ? pending_.groupInvitation : pending_.contactRequest) = binding;
        resolveAndNotify();
        // The target is stored even while the app is locked or signed out; only the refresh of the
        // list needs both an unlocked app and a sign-in.
        if (unlockedAndSignedIn()) start(group ? ports_.refreshGroups : ports_.refreshContacts);
        co_return;
    }
    if (kind == u"showcase_update") {
        if (unlockedAndSignedIn()) start(ports_.refreshContacts);
        co_return;
    }
    if (bareTrue || kind == u"encrypted_message") {
        clearPendingNotificationTargets();
        if (ports_.rememberHint) ports_.rememberHint(payload);
        const std::optional<MessagePushHint> hint = ports_.parseHint ? ports_.parseHint(payload) : std::nullopt;
        // Without a hint there is no conversation to open, but the inbox is still marked and
        // refreshed. Earlier targets are gone in either case.
        if (hint) {
            pending_.message = std::make_pair(binding, *hint);
            resolveColdNotificationTarget();
        }
        start(ports_.markInboxRefreshPending);
        state_.notifyFeatureChange(StateSlice::notifications);
    }
    // Reached by message openings and also by text kinds not matched above, which set no target
    // and only refresh the inbox.
    refreshInboxAfterEvent();
}

void NotificationOpening::refreshInboxAfterEvent()
{
    if (state_.locked()) {
        fireAndForget(prepareInboxBeforeUnlock(true), "inbox before unlock");
        return;
    }
    if (!signedIn()) return;
    start(ports_.refreshLocalUnreadHints);
    start(ports_.syncMessagesAfterPush);
    start(ports_.refreshGroups);
}

QCoro::Task<void> NotificationOpening::prepareInboxBeforeUnlock(bool)
{
    co_return;
}

QCoro::Task<void> NotificationOpening::handleNotificationBridgeCall(QString method, QVariant arguments)
{
    if (state_.disposed()) co_return;
    if (method == u"pushTokenChanged") {
        start(ports_.refreshPushRegistration);
    } else if (method == u"pushReceived") {
        const QVariant type = arguments.typeId() == QMetaType::QVariantMap
                                  ? arguments.toMap().value(QStringLiteral("type"))
                                  : QVariant();
        // A missing or null type is passed on as no type and can still lead to a message sync. A
        // type that is present but not text, such as a number, drops the push.
        if (!type.isValid() || type.isNull()) {
            handlePushDeliveryEvent(arguments, std::nullopt);
        } else if (type.typeId() == QMetaType::QString) {
            handlePushDeliveryEvent(arguments, type.toString());
        }
    } else if (method == u"notificationOpened") {
        // The arguments of the call are not used; the target is fetched from the platform.
        co_await takePendingNotificationOpen();
    }
}

void NotificationOpening::handlePushDeliveryEvent(const QVariant& payload, const std::optional<QString>& type)
{
    if (state_.disposed() || !state_.lock().foreground) return;
    if (type == u"task_due") return;
    if (type == u"social_activity") {
        start(ports_.reconcileModuleNotifications);
        ++requests_.socialActivityRevision;
        state_.notifyFeatureChange(StateSlice::notifications);
        return;
    }
    if (type == u"encrypted_message") {
        start(ports_.resetSyncBackoff);
        if (ports_.rememberHint) ports_.rememberHint(payload);
        start(ports_.markInboxRefreshPending);
        state_.notifyFeatureChange(StateSlice::notifications);
        const bool parses = ports_.parseHint && ports_.parseHint(payload).has_value();
        // There is no return after this: a message push goes on to the last branches, which start
        // the message sync if the app is unlocked and signed in.
        if (unlockedAndSignedIn() && parses) start(ports_.refreshLocalUnreadHints);
    }
    if (type == u"showcase_update" || type == u"contact_request") {
        if (unlockedAndSignedIn()) start(ports_.refreshContacts);
        return;
    }
    if (type == u"group_invitation") {
        if (unlockedAndSignedIn()) start(ports_.refreshGroups);
        return;
    }
    // While signed in, a call push syncs call signals even if the app is locked, and starts no
    // message sync.
    if (type == u"incoming_encrypted_call" && signedIn()) {
        start(ports_.syncCallSignals);
    } else if (state_.locked()) {
        fireAndForget(prepareInboxBeforeUnlock(true), "inbox before unlock");
    } else if (signedIn()) {
        start(ports_.syncMessagesAfterPush);
    }
}

void NotificationOpening::openConversationFromDesktopNotification(const QString& conversationId, const QString& messageId)
{
    if (state_.disposed() || !signedIn()) return;
    QVariantMap payload;
    payload.insert(QStringLiteral("type"), QStringLiteral("encrypted_message"));
    payload.insert(QStringLiteral("conversation_id"), conversationId);
    payload.insert(QStringLiteral("message_id"), messageId);
    // The click is put into the form of a push payload so that the same parser judges it. If it
    // finds no hint, the function returns with earlier targets untouched.
    const std::optional<MessagePushHint> hint = ports_.parseHint ? ports_.parseHint(payload) : std::nullopt;
    if (!hint) return;
    clearPendingNotificationTargets();
    pending_.message = std::make_pair(currentBinding(), *hint);
    // In the background the target stays pending, and the next takePendingNotificationOpen() in
    // the foreground resolves it.
    if (state_.lock().foreground) resolveColdNotificationTarget();
    start(ports_.markInboxRefreshPending);
    state_.notifyFeatureChange(StateSlice::notifications);
}

QCoro::Task<void> NotificationOpening::clearContactRequestNotifications(QStringList requestIds)
{
    QStringList ids;
    for (const QString& id : requestIds)
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    // With only empty ids, or none, the platform isn't called at all.
    if (ids.isEmpty() || !ports_.channel) co_return;
    QVariantMap arguments;
    arguments.insert(QStringLiteral("requestIds"), ids);
    try {
        co_await ports_.channel->invoke(QStringLiteral("clearContactRequestNotifications"), arguments);
    } catch (const MissingPluginError&) {
        // No native side: nothing is shown to clear.
    } catch (const PlatformChannelError&) {
        // The platform keeps its list; a later clear takes the same ids.
    }
}

void NotificationOpening::discardResolvedSocialNotification(const QString& eventId)
{
    // The event may still be pending or already be a request, so both places are checked.
    // Listeners are notified only when a request goes, since dropping a pending target changes
    // nothing in requests_.
    if (pending_.socialActivity && pending_.socialActivity->second == eventId) pending_.socialActivity.reset();
    if (requests_.socialActivityId == eventId) {
        requests_.socialActivityId.reset();
        requests_.socialActivityOwner.reset();
        state_.notifyFeatureChange(StateSlice::notifications);
    }
}

} // namespace kavo
