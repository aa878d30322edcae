// The group list, its refresh and derived views, the member key pins and the text send to a group.
#include "groups/groups.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "groups/group_cache.h"
#include "groups/group_text_seal.h"
#include "groups/group_texts.h"
#include "messaging/inbox_ports.h"
#include "messaging/send_errors.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "platform/notifications_channel.h"
#include "platform/secret_store.h"
#include "session/app_state.h"
#include "session/safety_key_changed.h"
#include "session/session_client.h"
#include "store/local_store.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"
#include "texts/plural_text.h"

#include "base/loop_turn.h"
#include "base/workers.h"
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <chrono>

namespace kavo {

namespace {

// Envelopes built between two yields to the event loop.
constexpr int kEnvelopesPerYield = 8;

// Between batches of envelopes this hands control back to the event loop, where a lock or a
// history clear can run, so the caller has to check its state again afterwards.
QCoro::Task<void> yieldToLoop()
{
    co_await kavo::nextLoopTurn();
}

// Whether an id is written in JSON as it is, between quotes: nothing in it is escaped.
bool quotedAsItIs(const QString& id)
{
    // An empty id passes. An id such as a"b does not, and the caller then has the JSON writer
    // escape it.
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() >= 0x20 && c != u'"' && c != u'\\'; });
}

// Whether a member is active, read where its status stands.
bool memberActive(const Json& member)
{
    // The string is compared in place, without a QString copy for each member. A missing status,
    // or one that is not a string, counts as not active.
    const Json* status = jsonMember(member, "status");
    return status && status->is_string() && status->get_ref<const std::string&>() == "active";
}

} // namespace

GroupState::GroupState(AppState& state, GroupServices services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services))
{
    // The member is tested, not the parameter, which the initializer list has already moved from.
    if (!services_.texts) throw ArgumentError("The groups are given no texts");
}

GroupState::~GroupState()
{
    // Ending the life makes each watch taken earlier report not alive. A coroutine of this object
    // that resumes later must ask its watch before it touches a member.
    life_.end();
}

void GroupState::notify()
{
    emit changed();
    state_.notifyFeatureChange(StateSlice::hints);
}

void GroupState::raiseKeyNotice()
{
    // The flag is set before the signal goes out, so a listener that reads the notices in its
    // handler already finds it.
    state_.keyNotices().groupKeyChanged = true;
    emit changed();
    state_.notifyFeatureChange(StateSlice::keyNotices | StateSlice::hints);
}

bool GroupState::unlockedInFront() const
{
    return !state_.locked() && state_.lock().foreground && state_.signedIn();
}

bool GroupState::mayRefresh() const
{
    // A linked computer never loads groups: its route guard refuses "/groups".
    return unlockedInFront() && !LinkedDeviceClaims::of(state_.session().token);
}

// An unforced call joins a running refresh, or returns early when the last answer is recent. A
// forced call waits for a running refresh and then makes its own request, because the running one
// may have asked before this call.
QCoro::Task<void> GroupState::refreshGroups(bool force)
{
    // Even a forced call returns here without an error, so a normal return does not prove that the
    // list is fresh. Callers check the slice afterwards.
    if (!mayRefresh()) co_return;
    const LifeGuard::Watch watch = life_.watch();
    if (refresh_.isValid() && !refresh_.isDone()) {
        // The copy keeps the task joinable while this call is suspended, even if refresh_ is
        // replaced by a newer one in the meantime.
        SharedTask<void> running = refresh_;
        try {
            co_await running.join();
        } catch (const std::exception&) {
            // Its own caller hears of it; a forced caller asks again below.
        }
        if (!watch.alive() || !force) co_return;
        // The call starts from the top again: another waiter may have resumed first and begun a
        // new refresh, which then has to be waited for as well.
        auto again = refreshGroups(true);
        co_await std::move(again);
        co_return;
    }
    // With an answer applied at 10.0 s, a call at 13.9 s returns here and one at 14.0 s makes a
    // request. A failed request leaves refreshedAt as it was, so it does not hold back the next
    // attempt.
    if (!force && slice_.refreshedAt
        && state_.clock().now().microsSince(*slice_.refreshedAt) < refreshSpacingMicros)
        co_return;
    // The token, the user and both generations are taken now and passed by value. They are what
    // the refresh compares with after each wait to see whether its answer still belongs to this
    // session.
    refresh_ = SharedTask<void>(runRefresh(*state_.session().token, state_.session().user->id,
                                           state_.lockGeneration().current(), slice_.listGeneration.current()));
    SharedTask<void> mine = refresh_;
    try {
        co_await mine.join();
    } catch (const std::exception&) {
        if (force) throw;
    }
}

// Loads the user's cache if it is not loaded yet, asks the server, pins keys seen for the first
// time, and only then replaces the list, saves it and tells the listeners. The cached pins must
// come first, or a changed key from the server would pass for a first one.
QCoro::Task<void> GroupState::runRefresh(QString token, QString userId, std::uint64_t lockGeneration,
                                         std::uint64_t listGeneration)
{
    const LifeGuard::Watch watch = life_.watch();
    // The watch is asked first, because the rest reads members of this object. The generation
    // catches a lock and unlock that both happened during the wait, when locked() reads false
    // again.
    const auto current = [&] {
        return watch.alive() && state_.session().token == token && !state_.locked()
               && state_.lockGeneration().is(lockGeneration) && slice_.listGeneration.is(listGeneration);
    };
    // A lock resets cacheUser, so the first refresh after it comes through here and brings the
    // pins back.
    if (slice_.cacheUser != userId) {
        const std::optional<QString> stored = services_.secrets ? services_.secrets->read(groupCacheKey(userId))
                                                                : std::nullopt;
        if (stored) {
            auto decoding = decodeGroupCache(*stored, state_.workers().pool("json"));
            const Json cache = co_await std::move(decoding);
            // Leaving before cacheUser is set means the next refresh reads the cache again.
            if (!current()) co_return;
            GroupCacheReading cached = readGroupCache(cache);
            slice_.groups = std::move(cached.groups);
            for (auto& [key, pin] : cached.keyPins) slice_.keyPins[key] = std::move(pin);
            notify();
        }
        // Set only once the pins are in place, or when nothing was stored: sealCopies takes this
        // as the sign that a missing pin really means a member not seen before.
        slice_.cacheUser = userId;
    }

    const ApiClient api = services_.session->sessionApi(token);
    auto asking = services_.session->clearingSession(token, [api] { return api.get(QStringLiteral("/groups")); });
    const Json answer = co_await std::move(asking);
    // A leave or close during the request has bumped the list generation. Applying this older
    // answer would put the group back into the list.
    if (!current()) co_return;

    const Json* listed = jsonMember(answer, "groups");
    const QList<ChatGroup> fresh = reconcileGroupHistory(parseGroupList(listed ? *listed : Json()));
    bool pinned = false;
    for (const ChatGroup& group : fresh)
        for (const FrozenJson& member : group.members) {
            if (memberStatus(*member) != QLatin1String("active")) continue;
            const QString key = memberPublicKey(*member);
            // Skipped before the map is indexed, since indexing would create an empty pin for this
            // member.
            if (key.isEmpty()) continue;
            // An empty pin is a member trusted before it had a key: its first key is first seen.
            QString& pin = slice_.keyPins[groupPinKey(group.id, memberId(*member))];
            // An existing pin stays even when the server now lists another key. The difference is
            // left for sealCopies and memberSenderKey to find, which hold the new key until the
            // user confirms it.
            if (!pin.isEmpty()) continue;
            pin = key;
            pinned = true;
        }
    // Compared before slice_.groups is overwritten below, as are the invitations that have gone.
    const bool listChanged = !sameJsonValue(groupListJson(slice_.groups), groupListJson(fresh));
    QStringList goneInvitations;
    for (const ChatGroup& old : slice_.groups) {
        if (!old.invited()) continue;
        // An invitation is gone when its group is missing from the answer or is no longer invited.
        // With a and b invited before, and a now active, only a's notification is removed.
        const bool stays = std::any_of(fresh.begin(), fresh.end(),
                                       [&](const ChatGroup& group) { return group.id == old.id && group.invited(); });
        if (!stays) goneInvitations << old.id;
    }
    slice_.groups = fresh;
    slice_.refreshedAt = state_.clock().now();
    if (!listChanged) {
        // New pins alone still reach the cache and those waiting for a member's key.
        if (!pinned) co_return;
        QCoro::Task<void> saving = saveGroupCache(userId);
        notify();
        co_await std::move(saving);
        co_return;
    }
    // The save is begun before the listeners are told and awaited last, so they need not wait for
    // the store. If the write throws, a forced refresh fails although the new list is already in
    // the slice.
    QCoro::Task<void> saving = saveGroupCache(userId);
    notify();
    if (!goneInvitations.isEmpty()) fireAndForget(clearGroupInvitationNotifications(goneInvitations), "the invitation notices' removal");
    if (services_.resyncBadge) services_.resyncBadge();
    co_await std::move(saving);
}

QCoro::Task<void> GroupState::clearGroupInvitationNotifications(QStringList groupIds)
{
    if (!services_.notifications) co_return;
    // The refresh does not await this task, so it holds its own reference to the channel and uses
    // no member after the wait.
    const std::shared_ptr<NotificationsChannel> channel = services_.notifications;
    QVariantMap arguments;
    arguments.insert(QStringLiteral("groupIds"), groupIds);
    try {
        auto invoking = channel->invoke(QStringLiteral("clearGroupInvitationNotifications"), arguments);
        (void)co_await std::move(invoking);
    } catch (const std::exception&) {
        // The Windows build has no native side for it.
    }
}

QList<ChatGroup> GroupState::listedGroups() const
{
    QList<ChatGroup> listed;
    // Without an unread counter, groupListed is given 0 for each group.
    for (const ChatGroup& group : slice_.groups)
        if (groupListed(group, services_.unreadCount ? services_.unreadCount(group.peerId()) : 0)) listed.push_back(group);
    return listed;
}

int GroupState::groupInvitationCount() const
{
    return int(std::count_if(slice_.groups.begin(), slice_.groups.end(), [](const ChatGroup& group) { return group.invited(); }));
}

QString GroupState::groupInvitationLabel() const
{
    const AppLanguage language = state_.config().language();
    return countedText(language, groupsText(language, QStringLiteral("pendingGroupInvitations")), groupInvitationCount());
}

int GroupState::chatActivityCount() const
{
    int unread = 0;
    // Contacts are counted by their id and groups by their peer id. With 3 unread from contacts, 2
    // from groups, 1 invitation and 1 request the badge shows 7; without a counter it shows 2.
    if (services_.unreadCount) {
        for (const Contact& contact : state_.contacts().contacts) unread += services_.unreadCount(contact.id);
        for (const ChatGroup& group : slice_.groups) unread += services_.unreadCount(group.peerId());
    }
    return unread + groupInvitationCount() + int(state_.contacts().requests.size());
}

bool GroupState::isGroupUnavailable(const QString& groupId) const
{
    if (state_.locked() || !state_.signedIn()) return false;
    // A group missing from the cached list proves nothing, so the server must have answered since
    // the last lock. Until then the result is false, which here means not known to be gone.
    if (slice_.cacheUser != state_.session().user->id || !slice_.refreshedAt) return false;
    return slice_.find(groupId) == nullptr;
}

std::optional<ChatGroup> GroupState::activeGroup(const QString& groupId) const
{
    const ChatGroup* group = slice_.find(groupId);
    if (!group || !group->active()) return std::nullopt;
    // Returned as a copy, because a pointer into the list would dangle once a refresh replaces it.
    return *group;
}

void GroupState::appLocked()
{
    // Resetting cacheUser along with the pins is what makes the next refresh reload them. Clearing
    // the pins alone would make known members look first seen.
    slice_.keyPins.clear();
    slice_.cacheUser.reset();
    slice_.refreshedAt.reset();
}

void GroupState::sessionEnded()
{
    // The history clear counts and the list generation are not reset, so work begun before the end
    // can still compare against them.
    appLocked();
    slice_.groups.clear();
    slice_.heldKeys.clear();
    slice_.partialSends.clear();
    slice_.sentInvitations.clear();
    state_.keyNotices().groupKeyChanged = false;
    emit changed();
}

QCoro::Task<ChatMessage> GroupState::inSendTurn(const QString& peerId, std::shared_ptr<SendOperation> operation,
                                                std::function<QCoro::Task<ChatMessage>(GroupState&)> send)
{
    // The turn may come long after this call, when the object may be gone. The send then fails
    // with QueuedSendInactive instead of running on a dead object.
    const QPointer<GroupState> self(this);
    SendFunction turn = [self, send = std::move(send)](std::shared_ptr<const SendAbort>) -> QCoro::Task<ChatMessage> {
        if (!self) throw QueuedSendInactive();
        return send(*self);
    };
    QCoro::Task<ChatMessage> queued = services_.gate->serializeSend(peerId, std::move(operation), std::move(turn));
    return queued;
}

QCoro::Task<ChatMessage> GroupState::sendGroupText(ChatGroup group, std::shared_ptr<TextSendOperation> operation)
{
    const QString peerId = group.peerId();
    // The group and the operation are captured by value because the turn runs later.
    // sendGroupTextNow takes them by value too, so its coroutine keeps its own copies.
    return inSendTurn(peerId, operation, [group, operation](GroupState& self) { return self.sendGroupTextNow(group, operation); });
}

// Refreshes the list, seals the text for the members as they are now, posts it and stores the
// sender's copy. Of the group handed in only the id is used, since its members and revision may
// have aged in the queue.
QCoro::Task<ChatMessage> GroupState::sendGroupTextNow(ChatGroup handed, std::shared_ptr<TextSendOperation> operation)
{
    if (!unlockedInFront()) throw StateError("App locked");
    const std::shared_ptr<SendGate> gate = services_.gate;
    const SessionBinding binding = gate->bindSendSession(operation);
    const LifeGuard::Watch watch = life_.watch();
    const QString token = *state_.session().token;
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    const UserAccount own = *state_.session().user;
    const QString groupId = handed.id;
    // Read before the first wait. If it is 2 here and 3 later, the user cleared the history in
    // between, and the text must not reappear in it.
    const std::uint64_t clears = slice_.historyClearsOf(groupId);
    AppState& state = state_;
    // The gate is a local, so the session can be checked even if this object is gone. The watch
    // comes before slice_, which belongs to the object.
    const auto requireSending = [&] {
        gate->checkSendSession(binding);
        if (!watch.alive()) throw QueuedSendInactive();
        if (state.locked() || !state.lock().foreground || !state.lockGeneration().is(lockGeneration))
            throw StateError("App locked");
        if (slice_.historyClearsOf(groupId) != clears) throw HistoryCleared();
    };

    auto refreshing = refreshGroups(true);
    co_await std::move(refreshing);
    requireSending();
    const std::optional<ChatGroup> found = activeGroup(groupId);
    if (!found) throw StateError("Group is not active");
    const ChatGroup group = *found;

    // The check refers to locals of this coroutine. That holds because the sealing is awaited to
    // its end here.
    auto sealing = sealGroupText(group, operation, own, requireSending);
    SealedGroupText sealed = co_await std::move(sealing);
    requireSending();
    const Json inner = std::move(sealed.inner);
    const Json request = std::move(sealed.request);
    const QStringList held = std::move(sealed.held);
    const ApiClient api = services_.session->sessionApi(token);
    // Percent-encoding keeps the id one path segment: a/b becomes a%2Fb.
    const QString path = QStringLiteral("/groups/") + QString::fromUtf8(QUrl::toPercentEncoding(group.id)) + QStringLiteral("/send");
    auto posting = services_.session->clearingSession(token, [api, path, request] { return api.post(path, request); });
    const Json answer = co_await std::move(posting);
    // From here the server has accepted the text, so requireSending no longer applies: a lock or a
    // history clear must not turn a delivered message into a failed one. Only a changed session or
    // the end of this object stops the rest.
    gate->checkSendSession(binding);
    if (!watch.alive()) throw QueuedSendInactive();

    const QString messageId = jsonString(answer.value("message_id", Json())).value_or(QString());
    if (messageId.isEmpty()) throw FormatError("Group send answer has no message id");
    const std::optional<QString> sentAt = jsonString(answer.value("sent_at", Json()));
    // A value that is not a boolean counts as not recalled.
    const bool recalled = answer.value("recalled", Json(false)).is_boolean() && answer.value("recalled", false);
    ChatMessage message(messageId, group.peerId(), true, dumpJsonText(inner),
                        sentAt ? Timestamp::parse(*sentAt) : state_.clock().now(),
                        recalled ? QStringLiteral("recalled") : QStringLiteral("sent"), operation->burnAfterRead);
    // Recorded before the store is written, so the members left out stay known even if that write
    // fails.
    if (!held.isEmpty()) slice_.partialSends[messageId] = held;
    // A recalled message, or one whose history was cleared meanwhile, is still returned as sent
    // but is not written to the store.
    if (!recalled && slice_.historyClearsOf(groupId) == clears) {
        store::LocalStore* localStore = services_.store;
        std::exception_ptr storeFailure;
        try {
            auto storing = localStore->messages().saveMessage(message);
            co_await std::move(storing);
        } catch (const std::exception&) {
            // C++ allows no co_await inside a catch handler, so the failure is carried out of it
            // and the second write happens below.
            storeFailure = std::current_exception();
        }
        if (storeFailure) {
            // A lock during the write (the store's key went and came back) while the session stayed: the
            // accepted text is written once more, else it would be missing from the sender's history. Any
            // other failure passes on, and the outbox's retry gets the server's same answer.
            const bool onlyRelocked = watch.alive() && !state.lockGeneration().is(lockGeneration)
                                      && state.session().token == token;
            if (!onlyRelocked) std::rethrow_exception(storeFailure);
            gate->checkSendSession(binding);
            // Counted again, because the history may have been cleared while the first write was
            // failing.
            if (slice_.historyClearsOf(groupId) == clears) {
                auto storingAgain = localStore->messages().saveMessage(message);
                co_await std::move(storingAgain);
                if (!watch.alive()) throw QueuedSendInactive();
            }
        }
        gate->checkSendSession(binding);
        if (!watch.alive()) throw QueuedSendInactive();
        // A clear that ran during the write may have deleted the rows before this one landed, so
        // the message is removed again.
        if (slice_.historyClearsOf(groupId) != clears) {
            auto removing = localStore->deletions().deleteMessage(message.id);
            co_await std::move(removing);
            if (!watch.alive()) throw QueuedSendInactive();
        }
    }
    if (!state_.locked()) {
        emit changed();
        state_.notifyFeatureChange(StateSlice::messages);
    }
    if (services_.sentFeedback) services_.sentFeedback(*operation);
    co_return message;
}

// Builds the inner envelope once, has sealCopies encrypt it for each recipient, and wraps the
// result in the request. The message id and the revision stand both in the envelope and in the
// request and must agree.
QCoro::Task<SealedGroupText> GroupState::sealGroupText(ChatGroup group, std::shared_ptr<TextSendOperation> operation,
                                                      UserAccount own, std::function<void()> check)
{
    SealedGroupText sealed;
    Json inner = Json::object();
    inner["v"] = 1;
    inner["group_id"] = group.id.toStdString();
    inner["message_id"] = operation->clientMessageId.toStdString();
    inner["sender_id"] = own.id.toStdString();
    inner["sender_name"] = own.name().toStdString();
    inner["revision"] = group.revision;
    inner["body"] = operation->body.toStdString();
    if (operation->replyToId) inner["reply_to"] = operation->replyToId->toStdString();
    inner["burn_after_read"] = operation->burnAfterRead;

    auto sealing = sealCopies(group, inner, Json(), own.id, check, &sealed.held);
    Json envelopes = co_await std::move(sealing);
    // With no copy at all, the error depends on the reason. If the only other member has a changed
    // key, the send fails for that key; if that member is merely invited, the text says there are
    // no recipients.
    if (envelopes.empty()) {
        if (!sealed.held.isEmpty()) throw StateError("Group member key changed");
        throw ApiException(services_.texts->text(state_.config().language(), QStringLiteral("noRecipients")).toStdString(),
                           std::nullopt, std::nullopt, true);
    }
    sealed.request = Json::object();
    sealed.request["revision"] = group.revision;
    sealed.request["message_id"] = operation->clientMessageId.toStdString();
    sealed.request["burn_after_read"] = operation->burnAfterRead;
    sealed.request["envelopes"] = std::move(envelopes);
    sealed.inner = std::move(inner);
    co_return sealed;
}

// Goes through the members and, for each recipient, compares the key with the pin before
// encrypting. A changed key leaves that member out, while a missing key or a failed check ends the
// whole sealing.
QCoro::Task<Json> GroupState::sealCopies(ChatGroup group, Json inner, Json attachment, QString ownId,
                                         std::function<void()> check, QStringList* held)
{
    Json envelopes = Json::array();
    envelopes.get_ref<Json::array_t&>().reserve(std::size_t(group.members.size()));
    // The copies differ only in what follows the inner envelope's members, so it is written once: its text
    // without the closing brace, then per copy the recipient and the attachment, as the members added last.
    QString opening = dumpJsonText(inner);
    // For example {"v":1} becomes {"v":1 and, for u2, the copy ends as
    // {"v":1,"recipient_id":"u2"}. The comma added later needs an inner envelope with at least one
    // member.
    opening.chop(1);
    const QString closing = attachment.is_null() ? QStringLiteral("}")
                                                 : QStringLiteral(",\"attachment\":") + dumpJsonText(attachment) + u'}';
    int built = 0;
    // The loop runs over this coroutine's own copy of the group, so a refresh that replaces the
    // list during a wait does not disturb it.
    for (const FrozenJson& member : group.members) {
        check();
        const QString id = memberId(*member);
        if (id == ownId || !memberActive(*member) || !memberReachable(*member)) continue;
        // The count is of copies built, not of members visited: after 8 copies the loop yields
        // before it makes the ninth, and a group with 8 recipients or fewer is done without a
        // pause.
        if (built > 0 && built % kEnvelopesPerYield == 0) {
            auto yielding = yieldToLoop();
            co_await std::move(yielding);
            check();
        }
        const QString key = memberPublicKey(*member);
        if (key.isEmpty()) throw ApiException("User key is unavailable");
        const QString pinKey = groupPinKey(group.id, id);
        // Looked up after the pause above, in which a refresh or a lock may have changed the pins.
        const auto pin = slice_.keyPins.find(pinKey);
        const bool firstSeen = pin == slice_.keyPins.end() || pin->second.isEmpty();
        if (firstSeen || pin->second != key) {
            // A key the user has not confirmed gets no copy: the others go out, this member waits.
            if (!firstSeen) {
                // The new key is kept apart and the pin stays, so later sends keep leaving this
                // member out as long as the two differ.
                slice_.heldKeys[pinKey] = key;
                *held << id;
                raiseKeyNotice();
                continue;
            }
            // Without the stored pins (emptied by a lock) a member only looks first seen: whatever key the
            // server now presents would be taken.
            if (slice_.cacheUser != ownId) throw StateError("Group member keys are not loaded");
            // A member first seen now (no key pinned yet) is pinned as the refresh would.
            slice_.keyPins[pinKey] = key;
            // The new pin is saved before anything is encrypted to it. If the write throws, the
            // sealing ends here and nothing is posted.
            auto saving = saveGroupCache(ownId);
            co_await std::move(saving);
            check();
        }
        // The recipient ends the copy's inner envelope; an id with anything to escape goes through the writer.
        const QString recipient = quotedAsItIs(id) ? QString(u'"' + id + u'"') : dumpJsonText(Json(id.toStdString()));
        QString copy = opening + QStringLiteral(",\"recipient_id\":") + recipient + closing;
        auto encrypting = services_.crypto->encryptFor(std::move(copy), key);
        const QString ciphertext = co_await std::move(encrypting);
        check();
        Json entry = Json::object();
        // Its three members laid out once, not grown member by member.
        entry.get_ref<Json::object_t&>().reserve(3);
        entry["receiver_id"] = id.toStdString();
        entry["receiver_public_key"] = key.toStdString();
        entry["ciphertext"] = ciphertext.toStdString();
        envelopes.push_back(std::move(entry));
        ++built;
    }
    co_return envelopes;
}

// Returns the pinned key only when the sender is an active member and presents that same key. A
// presented key is never pinned here: for a new sender the refresh pins the key the server lists,
// and the presented one must then match it.
QCoro::Task<std::optional<QString>> GroupState::memberSenderKey(QString groupId, QString senderId, QString presentedKey,
                                                                std::function<bool()> stillCurrent,
                                                                std::shared_ptr<GroupListRefreshOnce> pass)
{
    const LifeGuard::Watch watch = life_.watch();
    const QString pinKey = groupPinKey(groupId, senderId);
    // Searches the list anew on each call, since the refresh below replaces it.
    const auto activeMember = [&]() -> bool {
        const ChatGroup* group = slice_.find(groupId);
        if (!group) return false;
        return std::any_of(group->members.begin(), group->members.end(), [&](const FrozenJson& member) {
            return memberId(*member) == senderId && memberStatus(*member) == QLatin1String("active");
        });
    };
    const auto pinned = [&] {
        const auto pin = slice_.keyPins.find(pinKey);
        return pin != slice_.keyPins.end() && !pin->second.isEmpty();
    };
    // Of five deliveries from a departed member in one pass, the first asks for the list and the
    // other four go straight to the check below and get none.
    if ((!pinned() || !activeMember()) && !(pass && pass->asked)) {
        // The pass's one refresh: a departed member's deliveries would otherwise ask for the list each.
        if (pass) pass->asked = true;
        try {
            auto refreshing = refreshGroups(true);
            co_await std::move(refreshing);
        } catch (const std::exception&) {
            // A failed refresh gives no key instead of an error. The pass stays marked as asked,
            // so its later deliveries do not repeat the request.
            co_return std::nullopt;
        }
        if (!watch.alive() || (stillCurrent && !stillCurrent())) co_return std::nullopt;
    }
    if (!activeMember() || !pinned()) co_return std::nullopt;
    const auto pin = slice_.keyPins.find(pinKey);
    if (pin->second == presentedKey && !presentedKey.isEmpty()) co_return std::optional<QString>(pin->second);
    // Only a mismatch comes this far. The presented key is held, which makes the user's
    // confirmation necessary, and the delivery gets no key to be opened with.
    slice_.heldKeys[pinKey] = presentedKey;
    raiseKeyNotice();
    co_return std::nullopt;
}

} // namespace kavo
