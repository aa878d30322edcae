// The hub's activity half: fetching and paging the activity, read marks on the server and here, the
// clearing of system notifications of read events, read batches of a circle page, and the noticing of
// new game invitations.
#include "social/social_controller.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/timestamp.h"
#include "model/json_values.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"
#include "social/social_items.h"
#include "social/social_quietly.h"
#include "verad/kavo_feedback.h"

#include <QSet>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace kavo {
namespace {

// Shared by the refresh cycles and by the paging in readCircleEvents; both add "before" to it to
// reach older events.
const QString kActivityPath = QStringLiteral("/social/activity");
// Upper bound on the read marks readCircleEvents has under way at once.
constexpr std::size_t kReadGroup = 4;

// A missing read_at and a null one both mean unread; any other value, such as the true set by
// readMark, means read.
bool unreadEvent(const Json& event)
{
    const Json* readAt = jsonMember(event, "read_at");
    return readAt == nullptr || readAt->is_null();
}

std::optional<QString> textId(const Json& event)
{
    const Json* id = jsonMember(event, "id");
    return id ? jsonString(*id) : std::nullopt;
}

// A minimal event that passes the filter of clearReadNotifications, which skips unread events, so
// an id alone is enough to have its notification cleared.
Json readMark(const QString& id)
{
    Json event = Json::object();
    event["id"] = id.toStdString();
    event["read_at"] = true;
    return event;
}

// The number under "unread", truncated; 0 when missing or not a number.
std::int64_t unreadCount(const Json& answer)
{
    const Json* value = jsonMember(answer, "unread");
    const std::optional<double> number = value ? jsonDouble(*value) : std::nullopt;
    if (!number) return 0;
    // Drops the fraction toward zero, so 3.7 gives 3. Casting a double outside the int64 range is
    // undefined, hence the limit of 9.0e18, a little under 2^63: values at or past it are pinned
    // to the ends of the type.
    const double truncated = std::trunc(*number);
    constexpr double limit = 9.0e18;
    if (truncated >= limit) return std::numeric_limits<std::int64_t>::max();
    if (truncated <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(truncated);
}

// Both counts, integers of at least 0 that add up to the total; else none.
std::optional<std::map<QString, std::int64_t>> unreadKinds(const Json& answer, std::int64_t total)
{
    const Json* kinds = jsonMember(answer, "unread_by_kind");
    if (kinds == nullptr || !kinds->is_object()) return std::nullopt;
    std::map<QString, std::int64_t> counts;
    std::int64_t sum = 0;
    for (const char* kind : {"channel", "community"}) {
        const Json* value = jsonMember(*kinds, kind);
        const std::optional<std::int64_t> count = value ? jsonInt64(*value) : std::nullopt;
        // Comparing against max - sum tests for overflow without causing it, since sum is never
        // negative here.
        if (!count || *count < 0 || *count > std::numeric_limits<std::int64_t>::max() - sum) return std::nullopt;
        sum += *count;
        counts.emplace(QString::fromLatin1(kind), *count);
    }
    // With a total of 5, channel 2 and community 3 are accepted; channel 2 and community 2 add up
    // to 4 and the whole split is dropped.
    if (sum != total) return std::nullopt;
    return counts;
}

std::optional<QString> cursorOf(const Json& answer)
{
    const Json* next = jsonMember(answer, "next");
    if (next == nullptr || next->is_null()) return std::nullopt;
    return socialIdText(*next);
}

// Order counts: the same events in another sequence are a change.
bool sameEvents(const std::vector<Json>& a, const std::vector<Json>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t index = 0; index < a.size(); ++index)
        if (!sameJsonValue(a[index], b[index])) return false;
    return true;
}

} // namespace

// One load runs at a time and later callers join it. A plain refresh that joins also asks for one
// more cycle, because the running request may predate what its caller wants to see; a paging call
// only waits.
QCoro::Task<void> SocialController::refreshActivity(bool more)
{
    if (!active() || socialEnabled_ != true) co_return;
    if (activityLoad_.isValid()) {
        if (!more) refreshAgain_ = true;
        // The local copy keeps the shared task in hand while waiting, as the first caller empties
        // activityLoad_ once the load ends.
        const SharedTask<void> running = activityLoad_;
        co_await running.join();
        co_return;
    }
    const SharedTask<void> load(runRefreshCycles(more));
    activityLoad_ = load;
    const LifeGuard::Watch alive = life_.watch();
    try {
        co_await load.join();
    } catch (...) {
        // The slot is emptied only while it still holds this load, so a newer one is not
        // forgotten. The life check comes first because the controller may be gone after the wait.
        if (alive.alive() && activityLoad_ == load) activityLoad_ = {};
        throw;
    }
    if (alive.alive() && activityLoad_ == load) activityLoad_ = {};
}

QCoro::Task<void> SocialController::runRefreshCycles(bool more)
{
    const LifeGuard::Watch alive = life_.watch();
    bool older = more;
    for (;;) {
        refreshAgain_ = false;
        // Remembers the generation before the request goes out. sendReadMark advances it, and an
        // answer fetched earlier would show the event as unread again if it were applied.
        const GenerationGuard activity(life_, activityGeneration_);
        QueryParameters query;
        if (older && nextCursor_) query.append({QStringLiteral("before"), *nextCursor_});
        Json answer;
        bool dropped = false;
        try {
            answer = co_await get(kActivityPath, std::move(query));
        } catch (const StateError&) {
            // While the hub is still alive and active, a StateError counts as a dropped request
            // and leads to another cycle; otherwise the caller gets it.
            if (!alive.alive() || !active()) throw;
            dropped = true;
        }
        if (!alive.alive()) co_return;
        // Fetched before a read was acknowledged or the session changed: asked again.
        if (dropped || !activity.current()) {
            refreshAgain_ = true;
        } else {
            applyActivity(answer, older);
        }
        if (!active() || !refreshAgain_) co_return;
        // Repeats always ask for the newest page. A paging call whose answer was dropped therefore
        // goes on as a plain refresh, without "before".
        older = false;
    }
}

// The newest page replaces the list, while an older one is merged into it. The counts and the
// cursor come from the latest answer in both cases.
void SocialController::applyActivity(const Json& answer, bool more)
{
    const Json* listed = jsonMember(answer, "events");
    const std::vector<Json> page = socialItems(listed ? *listed : Json());
    std::vector<Json> events = more ? socialMerge(events_, page) : page;
    const std::int64_t unread = unreadCount(answer);
    std::optional<std::map<QString, std::int64_t>> byKind = unreadKinds(answer, unread);
    std::optional<QString> cursor = cursorOf(answer);
    // Only the newest page can announce an invitation; paging back would otherwise signal old
    // ones.
    if (!more) noticeIncomingGameInvites(page);

    // Compared before the fields are overwritten, and emitted only after all four are set, so
    // listeners never see new counts beside old events.
    const bool change = unread != unread_ || byKind != unreadByKind_ || cursor != nextCursor_ || !sameEvents(events, events_);
    unread_ = unread;
    unreadByKind_ = std::move(byKind);
    nextCursor_ = std::move(cursor);
    events_ = std::move(events);
    if (change && !disposed_) emit changed();

    // Runs even when nothing changed, as a notification may still be showing for an event that was
    // already read. Unread events on the page are skipped by the clearing itself.
    startClearing(page);
    // These are bare ids without a read_at, so each is wrapped as a read mark to get through the
    // clearing's filter.
    std::vector<Json> moduleClears;
    if (const Json* ids = jsonMember(answer, "module_clear_events"); ids && ids->is_array())
        for (const Json& id : *ids)
            if (const std::optional<QString> text = jsonString(id)) moduleClears.push_back(readMark(*text));
    startClearing(std::move(moduleClears));
}

void SocialController::noticeIncomingGameInvites(const std::vector<Json>& page)
{
    bool fresh = false;
    for (const Json& event : page) {
        const Json* kind = jsonMember(event, "kind");
        const std::optional<QString> id = textId(event);
        if (!kind || jsonString(*kind) != u"game_invite" || !unreadEvent(event) || !id || noticedInvites_.contains(*id))
            continue;
        // Recorded even if no feedback follows, so an invitation that arrives while energy is
        // conserved is not signalled later. Several new ones on a page give a single signal.
        noticedInvites_.add(*id);
        fresh = true;
    }
    // Set on the first pass even if the page held no invitation; from then on a new one counts as
    // arriving.
    const bool primed = std::exchange(invitesPrimed_, true);
    // The first pass after a reset only records what is already there.
    if (primed && fresh && !state_.resources().conserveEnergy && active()) KavoFeedback::invite(state_.devices());
}

// Marks one event read on the server and then refetches. A failed acknowledgement reaches the
// caller and no refresh is started.
QCoro::Task<void> SocialController::readEvent(QString eventId)
{
    if (eventId.isEmpty()) throw ArgumentError("Activity event id is empty");
    // Refuses an id that would change the route before anything starts.
    static_cast<void>(apiPath({u"social", u"activity", eventId, u"read"}));
    std::vector<Json> mark{readMark(eventId)};
    // QCoro tasks start when called, so the notification is being cleared while the
    // acknowledgement is still under way; the task is awaited further down, together with the
    // refresh.
    QCoro::Task<void> clearing = clearReadNotifications(std::move(mark));
    const LifeGuard::Watch alive = life_.watch();
    co_await acknowledgeEvent(eventId);
    if (!alive.alive()) co_return;
    std::vector<QCoro::Task<void>> tasks;
    tasks.push_back(refreshActivity());
    tasks.push_back(std::move(clearing));
    co_await whenAll(std::move(tasks));
}

// Updates the local event and its notification only: unlike readEvent it posts nothing and fetches
// nothing.
QCoro::Task<void> SocialController::recordEventRead(QString eventId)
{
    markReadLocally(eventId);
    std::vector<Json> mark{readMark(eventId)};
    QCoro::Task<void> clearing = clearReadNotifications(std::move(mark));
    co_await std::move(clearing);
}

// Each event id has at most one request under way. A second caller joins it and shares its
// outcome, including a failure.
QCoro::Task<void> SocialController::acknowledgeEvent(QString eventId)
{
    if (const auto running = acknowledgements_.find(eventId); running != acknowledgements_.end()) {
        const SharedTask<void> request = running->second;
        co_await request.join();
        co_return;
    }
    const SharedTask<void> request(sendReadMark(eventId));
    acknowledgements_[eventId] = request;
    const LifeGuard::Watch alive = life_.watch();
    // Erases the entry only if it is still this request. It also runs after a failure, so a later
    // call posts again instead of joining a finished task.
    const auto forget = [this, &alive, &eventId, &request] {
        if (!alive.alive()) return;
        const auto recorded = acknowledgements_.find(eventId);
        if (recorded != acknowledgements_.end() && recorded->second == request) acknowledgements_.erase(recorded);
    };
    try {
        co_await request.join();
    } catch (...) {
        forget();
        throw;
    }
    forget();
}

QCoro::Task<void> SocialController::sendReadMark(QString eventId)
{
    const QString path = apiPath({u"social", u"activity", eventId, u"read"});
    // If this throws, the event stays unread here and the generation stays as it was.
    co_await post(path, Json::object());
    // The answer landed: the hub is active under the session it marked the event in.
    activityGeneration_.advance();
    markReadLocally(eventId);
}

void SocialController::markReadLocally(const QString& eventId)
{
    const auto found = std::find_if(events_.begin(), events_.end(), [&eventId](const Json& event) {
        const Json* id = jsonMember(event, "id");
        return id != nullptr && socialIdText(*id) == eventId;
    });
    // An event that is not loaded or already read changes nothing, which keeps the counts from
    // dropping twice when both recordEventRead and sendReadMark handle the same id.
    if (found == events_.end() || !unreadEvent(*found)) return;
    (*found)["read_at"] = state_.clock().now().toIso().toStdString();
    if (unread_ > 0) --unread_;
    const Json* space = jsonMember(*found, "space_kind");
    const std::optional<QString> kind = space ? jsonString(*space) : std::nullopt;
    // Keeps the split in step with the total: 3 unread as channel 1 and community 2 becomes 2 as 1
    // and 1 after a community event. If the event's kind is not in the map, the split can no
    // longer be kept right and is dropped until an answer brings a new one.
    if (unreadByKind_) {
        const auto entry = kind ? unreadByKind_->find(*kind) : unreadByKind_->end();
        if (entry == unreadByKind_->end())
            unreadByKind_.reset();
        else if (entry->second > 0)
            --entry->second;
    }
    notifyRead();
}

// Inside a read batch the signal is only noted; readCircleEvents sends one for the whole batch
// when the depth returns to 0.
void SocialController::notifyRead()
{
    if (readBatchDepth_ >= 1) {
        readNotifyPending_ = true;
        return;
    }
    if (!disposed_) emit changed();
}

void SocialController::startClearing(std::vector<Json> events)
{
    if (!events.empty()) runQuietly(clearReadNotifications(std::move(events)));
}

QCoro::Task<void> SocialController::clearReadNotifications(std::vector<Json> events)
{
    // Holding the pointer locally keeps the channel alive across the waits in the loop.
    const std::shared_ptr<NotificationsChannel> channel =
        ports_.notifications ? ports_.notifications : missingNotificationsChannel();
    const LifeGuard::Watch alive = life_.watch();
    for (const Json& event : events) {
        if (!alive.alive()) co_return;
        const std::optional<QString> id = textId(event);
        if (!id) co_return;
        if (!active() || unreadEvent(event) || clearedNotifications_.contains(*id)) continue;
        // Recorded before the call, so an overlapping pass does not send the same id again while
        // this one waits.
        clearedNotifications_.add(*id);
        QVariantMap arguments;
        arguments.insert(QStringLiteral("event_id"), *id);
        try {
            co_await channel->invoke(QStringLiteral("clearSocialNotification"), arguments);
        } catch (const MissingPluginError&) {
            // Taken back so a later pass can try again. The remaining ids would meet the same
            // missing plugin, so the pass ends here.
            if (alive.alive()) clearedNotifications_.remove(*id);
            co_return;
        } catch (const PlatformChannelError&) {
            // This failure concerns one id; the loop goes on with the next.
            if (alive.alive()) clearedNotifications_.remove(*id);
        }
    }
}

// Collects the unread events, paging back as needed, keeps those of the circle or of one post,
// then acknowledges them in groups. It works on its own copies, so events_ and nextCursor_ are not
// moved by the paging.
QCoro::Task<void> SocialController::readCircleEvents(std::function<bool()> isCurrent, std::optional<QString> postId)
{
    const GenerationGuard session(life_, sessionGeneration_);
    // An empty isCurrent counts as not current, so such a call does nothing.
    const auto current = [this, &session, &isCurrent] { return session.current() && active() && isCurrent && isCurrent(); };
    if (!current()) co_return;

    // QHash has no stable order, so the order of the listing is kept separately.
    std::vector<QString> order;
    QHash<QString, Json> pending;
    const auto addUnread = [&order, &pending](const std::vector<Json>& events) {
        for (const Json& event : events) {
            const std::optional<QString> id = textId(event);
            if (!id || !unreadEvent(event) || pending.contains(*id)) continue;
            order.push_back(*id);
            pending.insert(*id, event);
        }
    };
    addUnread(events_);
    const std::int64_t target = unread_;
    std::optional<QString> cursor = nextCursor_;
    QSet<QString> usedCursors;
    // With unread_ at 5 and 3 unread events loaded, pages are fetched until 5 are collected or the
    // cursor ends. A cursor seen before also stops the loop, which could otherwise circle forever.
    while (current() && static_cast<std::int64_t>(pending.size()) < target && cursor && !usedCursors.contains(*cursor)) {
        usedCursors.insert(*cursor);
        QueryParameters query{{QStringLiteral("before"), *cursor}};
        const Json answer = co_await get(kActivityPath, std::move(query));
        if (!current()) co_return;
        const Json* listed = jsonMember(answer, "events");
        addUnread(socialItems(listed ? *listed : Json()));
        cursor = cursorOf(answer);
    }

    QStringList ids;
    for (const QString& id : order) {
        const Json& event = pending[id];
        const Json* circle = jsonMember(event, "circle");
        if (!circle || jsonInt64(*circle) != 1) continue;
        if (postId) {
            const Json* post = jsonMember(event, "post_id");
            if (!post || socialIdText(*post) != *postId) continue;
        }
        ids << id;
    }

    const LifeGuard::Watch alive = life_.watch();
    ++readBatchDepth_;
    std::exception_ptr failure;
    std::vector<Json> noted;
    bool started = false;
    try {
        // Ten ids go out as 4, 4 and 2, each group finishing before the next. When the page is no
        // longer current, no further group starts.
        for (qsizetype first = 0; first < ids.size(); first += kReadGroup) {
            if (!current()) break;
            started = true;
            const QStringList group = ids.mid(first, kReadGroup);
            std::vector<QCoro::Task<void>> acknowledgements;
            for (const QString& id : group) acknowledgements.push_back(acknowledgeEvent(id));
            co_await whenAll(std::move(acknowledgements));
            // Reached only if the whole group succeeded; after a failure none of its ids are noted
            // for clearing.
            for (const QString& id : group) noted.push_back(readMark(id));
        }
    } catch (...) {
        // Kept rather than thrown on, so the batch depth is lowered and the refresh still runs for
        // the marks that did land.
        failure = std::current_exception();
    }
    if (!alive.alive()) {
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    // With overlapping batches only the last one to end sends the signal.
    if (--readBatchDepth_ == 0 && readNotifyPending_) {
        readNotifyPending_ = false;
        if (!disposed_) emit changed();
    }
    if (started && active() && session.current()) {
        std::vector<QCoro::Task<void>> after;
        after.push_back(refreshActivity());
        after.push_back(clearReadNotifications(std::move(noted)));
        try {
            co_await whenAll(std::move(after));
        } catch (...) {
            // The first failure is the one reported; one from the follow-up work counts only if
            // the marks themselves succeeded.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace kavo
