// The group actions (accept, reject, invite, remove, rename, clear, leave, close), creation and key trust.
#include "groups/group_cache.h"
#include "groups/groups.h"

#include "base/errors.h"
#include "base/json.h"
#include "messaging/conversation_send_queue.h"
#include "messaging/send_errors.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "store/local_store.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>

#include <coroutine>
#include <utility>

namespace kavo {

namespace {

// Added to the clock's time when an invite has gone through: one sent at 12:00 counts as awaited
// through 12:09:59 and no longer at 12:10, as the comparison is strict.
constexpr std::chrono::minutes kInvitationAnswerWatch{10};

// Decides whether groupAction takes its two holds and whether runGroupAction deletes the group's
// history after the request.
bool destructive(const QString& action)
{
    return action == QLatin1String("clear") || action == QLatin1String("leave") || action == QLatin1String("close");
}

// A subset of destructive(): a clear deletes the history but the group stays listed, so it is
// refreshed instead of removed.
bool dropsGroup(const QString& action)
{
    return action == QLatin1String("leave") || action == QLatin1String("close");
}

// Occupies the conversation's turn in the send queue until released, so nothing of it goes out while a
// destructive action runs; a failed action releases it and the queue sends as before.
class DrainHold final {
public:
    DrainHold(const std::shared_ptr<SendGate>& gate, const QString& conversationId)
        : gate_(gate), operation_(std::make_shared<TextSendOperation>(QString(), false)),
          release_(std::make_shared<Release>())
    {
        // The closure holds its own pointer to the release, so the held turn does not depend on
        // the DrainHold object still existing.
        SendFunction hold = [release = release_](std::shared_ptr<const SendAbort>) -> QCoro::Task<ChatMessage> {
            // A named awaiter: this compiler destroys a temporary one with a shared pointer in it twice.
            Release::Wait wait{release};
            // The awaiter lives in the coroutine's frame with its own shared pointer, which keeps
            // the Release alive while the turn is suspended on it.
            co_await wait;
            // The turn has no message to return, so it ends with an exception, which swallow()
            // absorbs.
            throw QueuedSendInactive();
        };
        fireAndForget(swallow(gate->queue().run(conversationId, operation_.get(), std::move(hold), std::nullopt)),
                      "the drain hold");
    }
    DrainHold(const DrainHold&) = delete;
    DrainHold& operator=(const DrainHold&) = delete;
    // The held turn ends on the next pass of the event loop, outside whatever ends the hold; with the
    // gate gone its queue is gone too, and nothing is left to resume.
    ~DrainHold()
    {
        // Captures copies instead of this: the timer fires after the destructor has returned, when
        // the members no longer exist.
        QTimer::singleShot(0, [gate = gate_, release = release_] {
            if (!gate.expired()) release->end();
        });
    }

private:
    // Resumes the held turn once; a turn that starts after the end does not wait.
    struct Release {
        // The handle is stored on suspension and taken by end(); there is room for one waiter,
        // which is enough for the single turn a hold queues.
        struct Wait {
            std::shared_ptr<Release> release;
            [[nodiscard]] bool await_ready() const noexcept { return release->ended; }
            void await_suspend(std::coroutine_handle<> handle) { release->waiter = handle; }
            void await_resume() const noexcept {}
        };
        void end()
        {
            // Set before resuming, so a turn that starts later sees it in await_ready and passes
            // straight through. Emptying the handle first makes a second end() resume nothing.
            ended = true;
            if (const std::coroutine_handle<> waiting = std::exchange(waiter, {})) waiting.resume();
        }
        bool ended = false;
        std::coroutine_handle<> waiter;
    };

    static QCoro::Task<void> swallow(QCoro::Task<ChatMessage> held)
    {
        try {
            (void)co_await std::move(held);
        } catch (const std::exception&) {
            // The hold ends by failing its own turn.
        }
    }

    std::weak_ptr<SendGate> gate_;
    std::shared_ptr<TextSendOperation> operation_;
    std::shared_ptr<Release> release_;
};

// The id is percent-encoded so it stays one path segment: "a/b" with "leave" gives
// /groups/a%2Fb/leave. The action is appended unchanged and must already be fit for a path.
QString actionPath(const QString& groupId, const QString& action)
{
    return QStringLiteral("/groups/") + QString::fromUtf8(QUrl::toPercentEncoding(groupId)) + u'/' + action;
}

} // namespace

// One destructive action in progress: the synchronisation does nothing while any is held.
class GroupState::ClearHold final {
public:
    // A counter, not a flag, because actions on different groups can overlap: with two running it
    // stands at 2, and the end of the first leaves 1, which still holds the synchronisation.
    explicit ClearHold(GroupState& owner) : owner_(&owner), watch_(owner.life_.watch()) { ++owner.slice_.historyClearHolds; }
    ClearHold(const ClearHold&) = delete;
    ClearHold& operator=(const ClearHold&) = delete;
    ~ClearHold()
    {
        // The hold sits in a coroutine frame that may outlast the group state, so the owner is
        // touched only while the watch says it lives.
        if (watch_.alive()) --owner_->slice_.historyClearHolds;
    }

private:
    GroupState* owner_;
    LifeGuard::Watch watch_;
};

// True while some invitation is both inside its time and still shown as "invited" in the list. An
// answered invitation, a vanished member or a dropped group ends the wait early without its entry
// being erased.
bool GroupState::invitationAnswerAwaited() const
{
    const Timestamp now = state_.clock().now();
    return std::any_of(slice_.sentInvitations.begin(), slice_.sentInvitations.end(), [&](const auto& sent) {
        if (!(now < sent.second)) return false;
        const ChatGroup* group = slice_.find(sent.first.first);
        return group && std::any_of(group->members.begin(), group->members.end(), [&](const FrozenJson& member) {
                   return member && memberId(*member) == sent.first.second && memberStatus(*member) == u"invited";
               });
    });
}

// Returns false without asking the server when the app is not unlocked in front. Both holds live
// in this frame, so they span the whole of runGroupAction and end on a return as well as on an
// exception.
QCoro::Task<bool> GroupState::groupAction(ChatGroup group, QString action, Json body)
{
    if (!unlockedInFront()) co_return false;
    std::optional<ClearHold> hold;
    std::optional<DrainHold> drain;
    if (destructive(action)) {
        // Counted before runGroupAction waits for a running synchronisation, so no new pass does
        // any work between that wait and the deletion.
        hold.emplace(*this);
        drain.emplace(services_.gate, group.peerId());
    }
    auto running = runGroupAction(std::move(group), std::move(action), std::move(body));
    co_return co_await std::move(running);
}

// Only asks the server and changes nothing locally. Unlike groupAction, it throws when the session
// is missing or locked.
QCoro::Task<void> GroupState::recallGroupMessage(QString groupId, QString messageId)
{
    const std::optional<QString> token = state_.session().token;
    if (!token || state_.locked()) throw StateError("Group recall needs an unlocked session");
    const ApiClient api = services_.session->sessionApi(token);
    const QString path = apiPath({u"groups", groupId, u"recall"});
    const Json request{{"message_id", messageId.toStdString()}};
    auto posting = services_.session->clearingSession(token, [api, path, request] { return api.post(path, request); });
    (void)co_await std::move(posting);
}

// The server is asked before any local change, so a failed request throws with list, pins and
// history untouched. False means the action was abandoned because the state, session or lock
// changed on the way.
QCoro::Task<bool> GroupState::runGroupAction(ChatGroup group, QString action, Json body)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    // Read before the first wait, so the cache written later is that of the user who started the
    // action. The user is dereferenced unchecked: a signed-in session is a precondition.
    const QString userId = state_.session().user->id;
    const GenerationGuard session(life_, state_.sessionGeneration());
    const auto sameSession = [&] { return session.current() && state_.session().token == token; };
    const bool clears = destructive(action);

    // A pass already under way may still be storing messages; it has to finish before the history
    // is deleted, or its messages could land afterwards.
    if (clears && services_.syncCompletion) {
        auto syncing = services_.syncCompletion();
        co_await std::move(syncing);
        if (!watch.alive()) co_return false;
    }
    if (!sameSession() || state_.locked()) co_return false;

    // An archived group is not posted to the server: a clear goes on to the local deletion, and
    // any other action throws.
    if (group.archived()) {
        if (action != QLatin1String("clear")) throw StateError("Archived group is read-only");
    } else {
        const ApiClient api = services_.session->sessionApi(token);
        const QString path = actionPath(group.id, action);
        // A body that is no object, such as null, goes out as {}.
        const Json request = body.is_object() ? body : Json::object();
        auto posting = services_.session->clearingSession(token, [api, path, request] { return api.post(path, request); });
        (void)co_await std::move(posting);
    }
    // The watch is tested first because sameSession reads members of this object.
    if (!watch.alive() || !sameSession()) co_return false;

    const QString groupId = group.id;
    if (action == QLatin1String("invite")) {
        const QString invitee = jsonString(body.value("user_id", Json())).value_or(QString());
        if (!invitee.isEmpty())
            slice_.sentInvitations[{groupId, invitee}] =
                state_.clock().now().plusMicros(std::chrono::microseconds(kInvitationAnswerWatch).count());
    }
    const QString peer = group.peerId();
    if (dropsGroup(action)) {
        slice_.listGeneration.advance();
        slice_.groups.removeIf([&](const ChatGroup& each) { return each.id == groupId; });
        // The colon ends the id, so dropping "g1" matches "g1:..." but leaves the pins of
        // "g10:..." alone.
        const QString prefix = groupId + u':';
        std::erase_if(slice_.keyPins, [&](const auto& pin) { return pin.first.startsWith(prefix); });
        std::erase_if(slice_.heldKeys, [&](const auto& pin) { return pin.first.startsWith(prefix); });
        notify();
        const std::string id = groupId.toStdString();
        const std::string keyPrefix = prefix.toStdString();
        // Edits the stored entry when its turn in the write chain comes, hence the captured string
        // copies. Other groups and their pins pass through as stored.
        auto updating = updateGroupCache(userId, [id, keyPrefix](Json cache) {
            Json groups = Json::array();
            for (const Json& stored : cache.value("groups", Json::array()))
                if (!stored.is_object() || stored.value("id", Json()) != Json(id)) groups.push_back(stored);
            Json keys = Json::object();
            const Json pins = cache.value("keys", Json::object());
            for (const auto& [key, pin] : pins.items())
                if (!key.starts_with(keyPrefix)) keys[key] = pin;
            cache["groups"] = std::move(groups);
            cache["keys"] = std::move(keys);
            return cache;
        });
        co_await std::move(updating);
        if (!watch.alive() || !sameSession()) co_return false;
    }
    if (clears) {
        // Raised before the deletion starts: a media send that noted 3 at its start now finds 4
        // and either stops or removes the message it stored.
        ++slice_.historyClears[groupId];
        services_.gate->noteHistoryCleared(peer);
        if (services_.discardConversation) fireAndForget(services_.discardConversation(peer), "the group's outbox discard");
        auto deleting = deleteGroupHistory(groupId);
        co_await std::move(deleting);
        if (!watch.alive()) co_return false;
    }
    if (!state_.locked() && !dropsGroup(action)) {
        auto refreshing = refreshGroups(true);
        co_await std::move(refreshing);
        if (!watch.alive()) co_return false;
    }
    notify();
    co_return true;
}

// Deletes from the store first, so whatever reads again after the notification finds the messages
// gone. The two callbacks are optional and skipped when unset.
QCoro::Task<void> GroupState::deleteGroupHistory(QString groupId)
{
    const LifeGuard::Watch watch = life_.watch();
    auto deleting = services_.store->deletions().deleteMessagesForPeer(groupPeerId(groupId));
    const QStringList deleted = co_await std::move(deleting);
    if (!watch.alive()) co_return;
    if (services_.invalidateMedia) services_.invalidateMedia(QSet<QString>(deleted.begin(), deleted.end()));
    if (services_.reloadHints) services_.reloadHints();
    state_.notifyFeatureChange(StateSlice::messages);
}

// The new group is not built locally; it enters the list through the refresh that follows the
// request. The title loses its outer spaces, "  Trip " being sent as "Trip".
QCoro::Task<void> GroupState::createGroup(QString title)
{
    if (!unlockedInFront()) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    Json request = Json::object();
    request["id"] = newClientId(QStringLiteral("g"), state_.clock()).toStdString();
    request["title"] = title.trimmed().toStdString();
    const ApiClient api = services_.session->sessionApi(token);
    auto posting = services_.session->clearingSession(token, [api, request] { return api.post(QStringLiteral("/groups"), request); });
    (void)co_await std::move(posting);
    if (!watch.alive()) co_return;
    auto refreshing = refreshGroups(true);
    co_await std::move(refreshing);
}

// Pins the keys of the group handed in, not those of the current list, so what is trusted is what
// the caller held. Each pin replaces an earlier one and lifts the held key of that member.
QCoro::Task<void> GroupState::trustGroupKeys(ChatGroup group)
{
    for (const FrozenJson& member : group.members) {
        const QString pinKey = groupPinKey(group.id, memberId(*member));
        slice_.keyPins[pinKey] = memberPublicKey(*member);
        slice_.heldKeys.erase(pinKey);
    }
    emit changed();
    // Signed out there is no user to name the cache entry, so the pins change in memory only.
    if (!state_.signedIn()) co_return;
    auto saving = saveGroupCache(state_.session().user->id);
    co_await std::move(saving);
}

} // namespace kavo
