// The showcase notices and read marks.
#include "social/showcase_updates.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "net/linked_device_claims.h"
#include "platform/notifications_channel.h"
#include "platform/preferences.h"
#include "session/app_state.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace kavo {
namespace {

// Keeps, for the signed-in account, which contacts' showcase revisions are new, which were seen,
// and which seen marks the server has not yet received. Marks are loaded from the preferences once
// per account, raised by markSeen, saved, and posted by syncReads; a mark leaves the pending list
// once its post succeeded. The coroutines hold one Shared object by shared pointer, so it can
// outlive its owner, and upload and markSeen check after a wait that the session is still theirs.
// An anchor object in the state's tables lets other code find the instance from the state alone.
const QString kAnchorName = QStringLiteral("kavo-showcase-updates");

class ShowcaseAnchor final : public QObject {
public:
    ShowcaseAnchor(AppState& state, ShowcaseUpdates& updates) : QObject(&state), updates_(updates)
    {
        setObjectName(kAnchorName);
        state.tables().showcaseAnchor = this;
    }
    [[nodiscard]] ShowcaseUpdates& updates() const { return updates_; }

private:
    // A plain reference, valid because the destructor of ShowcaseUpdates deletes the anchor.
    ShowcaseUpdates& updates_;
};

// The token and account id an operation started under.
struct SessionMark {
    std::optional<QString> token;
    QString userId;
};

// Only positive integers written as integers count: 3.0, "3", 0 and -1 are dropped.
std::optional<std::int64_t> positiveRevision(const Json& value)
{
    if (!value.is_number_integer()) return std::nullopt;
    const std::optional<std::int64_t> revision = jsonInt64(value);
    if (!revision || *revision <= 0) return std::nullopt;
    return revision;
}

void readRevisions(const Json& record, const char* key, ShowcaseRevisions& into)
{
    const Json* member = jsonMember(record, key);
    if (!member || !member->is_object()) return;
    // A bad revision is dropped on its own and the rest of the record still counts. A member that
    // is missing or no object leaves the target as it was.
    for (auto it = member->begin(); it != member->end(); ++it)
        if (const std::optional<std::int64_t> revision = positiveRevision(it.value()))
            into.set(QString::fromStdString(it.key()), *revision);
}

} // namespace

std::int64_t ShowcaseRevisions::value(const QString& owner) const
{
    for (const Entry& entry : entries_)
        if (entry.first == owner) return entry.second;
    // Accepted marks are positive, so 0 stands below all of them and callers can compare without
    // asking contains() first.
    return 0;
}

bool ShowcaseRevisions::contains(const QString& owner) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.first == owner; });
}

void ShowcaseRevisions::set(const QString& owner, std::int64_t revision)
{
    for (Entry& entry : entries_)
        if (entry.first == owner) {
            // Replacing in place keeps one entry per owner.
            entry.second = revision;
            return;
        }
    entries_.emplace_back(owner, revision);
}

void ShowcaseRevisions::remove(const QString& owner)
{
    std::erase_if(entries_, [&](const Entry& entry) { return entry.first == owner; });
}

Json ShowcaseRevisions::toJson() const
{
    Json object = Json::object();
    for (const Entry& entry : entries_) object[entry.first.toStdString()] = entry.second;
    return object;
}

struct ShowcaseUpdates::Shared {
    // Becomes null when the state is destroyed or when the owner's destructor resets it; live()
    // covers both.
    QPointer<AppState> state;
    ShowcaseUpdatePorts ports;
    ShowcaseSlice slice;
    // Raised by every upload start, so an upload that ends after a newer one began leaves the mark alone.
    std::uint64_t uploads = 0;

    [[nodiscard]] bool live() const { return state && !state->disposed(); }
    [[nodiscard]] std::optional<SessionMark> mark() const
    {
        // An operation needs both a token and a user, as the marks are stored under the user's id.
        if (!live() || !state->session().token || !state->session().user) return std::nullopt;
        return SessionMark{state->session().token, state->session().user->id};
    }
    [[nodiscard]] bool same(const SessionMark& mark) const
    {
        return live() && state->session().token == mark.token && state->session().user
               && state->session().user->id == mark.userId;
    }
    // Looks at the token alone, while same() also asks for the same user.
    [[nodiscard]] bool sameToken(const SessionMark& mark) const { return live() && state->session().token == mark.token; }
    // Viewing counts only under this condition: markSeen ignores calls made in the background or
    // behind the lock.
    [[nodiscard]] bool frontAndUnlocked() const { return live() && state->lock().foreground && !state->locked(); }
};

namespace {

using Shared = ShowcaseUpdates::Shared;

QCoro::Task<void> loadReads(std::shared_ptr<Shared> shared)
{
    const std::optional<SessionMark> mark = shared->mark();
    // The marks of an account are read once; later calls return here, so marks raised in memory
    // are not overwritten by the stored ones.
    if (!mark || shared->slice.showcaseReadsUser == mark->userId) co_return;
    Preferences* preferences = shared->state->preferences();
    if (!preferences) co_return;
    if (!shared->same(*mark) || shared->slice.showcaseReadsUser == mark->userId) co_return;
    ShowcaseSlice& slice = shared->slice;
    // Emptied before reading, so that the marks of a former account do not mix with this one's.
    slice.showcaseSeen.clear();
    slice.showcasePending.clear();
    try {
        const QString stored =
            preferences->getString(QString::fromLatin1(ShowcaseUpdates::kPreferencePrefix) + mark->userId).value_or(QStringLiteral("{}"));
        const Json record = parseJson(stored);
        if (record.is_object()) {
            readRevisions(record, "seen", slice.showcaseSeen);
            readRevisions(record, "pending", slice.showcasePending);
        }
    } catch (const std::exception&) {
        // A damaged record: this account starts without marks, and it is not read again.
        slice.showcaseSeen.clear();
        slice.showcasePending.clear();
    }
    // Set last, also when nothing was stored. Without preferences the function has returned
    // earlier and left it unset, so a later call tries again.
    slice.showcaseReadsUser = mark->userId;
}

void saveReads(const std::shared_ptr<Shared>& shared, const SessionMark& mark)
{
    if (!shared->live()) return;
    Preferences* preferences = shared->state->preferences();
    // After a change of account the slice may hold other marks, which would then be written under
    // the old account's key.
    if (!preferences || !shared->same(mark)) return;
    Json record = Json::object();
    record["seen"] = shared->slice.showcaseSeen.toJson();
    record["pending"] = shared->slice.showcasePending.toJson();
    try {
        preferences->setString(QString::fromLatin1(ShowcaseUpdates::kPreferencePrefix) + mark.userId, dumpJsonText(record));
    } catch (const std::exception&) {
        // The marks stay in memory; the next save writes them again.
    }
}

QCoro::Task<void> upload(std::shared_ptr<Shared> shared, SessionMark mark, ApiClient client)
{
    // A copy, because markSeen can change the pending list while a post is awaited, which would
    // invalidate an iteration over the list itself.
    const std::vector<ShowcaseRevisions::Entry> entries = shared->slice.showcasePending.entries();
    for (const ShowcaseRevisions::Entry& entry : entries) {
        if (!shared->same(mark)) co_return;
        Json body = Json::object();
        body["revision"] = entry.second;
        const QString path = apiPath({u"showcase", u"users", entry.first, u"read"});
        // A failed post only leaves its own mark pending; the loop goes on with the next owner.
        bool posted = false;
        try {
            auto post = client.post(path, std::move(body));
            co_await std::move(post);
            posted = true;
        } catch (const std::exception&) {
            // Stays pending for the next sync.
        }
        if (!shared->same(mark)) co_return;
        // The mark goes only if it is still the one that was posted. When 5 was sent and markSeen
        // raised it to 7 during the wait, 7 stays pending for the next sync.
        if (posted && shared->slice.showcasePending.value(entry.first) == entry.second)
            shared->slice.showcasePending.remove(entry.first);
    }
    saveReads(shared, mark);
}

QCoro::Task<void> syncReads(std::shared_ptr<Shared> shared)
{
    ShowcaseSlice& slice = shared->slice;
    // One upload runs at a time. A mark added during a run is not in its copy of the list and
    // waits for the next sync.
    if (!shared->live() || slice.showcaseReadSync || slice.showcasePending.empty()) co_return;
    // For a token with linked device claims nothing is posted, and the marks stay pending.
    if (LinkedDeviceClaims::of(shared->state->session().token)) co_return;
    const std::optional<SessionMark> mark = shared->mark();
    if (!mark || !shared->ports.sessionApi) co_return;
    const ApiClient client = shared->ports.sessionApi(mark->token);
    slice.showcaseReadSync = true;
    const std::uint64_t run = ++shared->uploads;
    std::exception_ptr failure;
    try {
        auto running = upload(shared, *mark, client);
        co_await std::move(running);
    } catch (...) {
        // Held back until the flag below is lowered; thrown straight away, it would leave the flag
        // raised and block later syncs.
        failure = std::current_exception();
    }
    if (shared->uploads == run) slice.showcaseReadSync = false;
    if (failure) std::rethrow_exception(failure);
}

// Takes its own share of the channel, so a call under way keeps it alive when setNotifications()
// puts another in its place. Before a channel is set, the call does nothing.
QCoro::Task<void> invokeQuietly(std::shared_ptr<NotificationsChannel> channel, QString method, QVariant arguments)
{
    if (!channel) co_return;
    try {
        auto call = channel->invoke(std::move(method), std::move(arguments));
        co_await std::move(call);
    } catch (const std::exception&) {
        // No native side (the desktop) or a refusal: the notifications stay as they are.
    }
}

QCoro::Task<void> markSeen(std::shared_ptr<Shared> shared, QString owner, std::int64_t revision)
{
    if (revision <= 0 || !shared->frontAndUnlocked()) co_return;
    const std::optional<SessionMark> mark = shared->mark();
    if (!mark) co_return;
    auto loading = loadReads(shared);
    co_await std::move(loading);
    // Loading may have waited, so the token, the lock and the foreground are tested again before a
    // mark is set.
    if (!shared->sameToken(*mark) || !shared->frontAndUnlocked()) co_return;
    ShowcaseSlice& slice = shared->slice;
    // A mark never goes back: with 5 already seen, viewing revision 3 leaves it at 5.
    slice.showcaseSeen.set(owner, std::max(slice.showcaseSeen.value(owner), revision));
    slice.showcasePending.set(owner, std::max(slice.showcasePending.value(owner), revision));
    // The notice goes once the viewed revision reaches it: a notice for 7 stays after viewing 6
    // and goes after 7 or 8.
    if (revision >= slice.newShowcases.value(owner)) slice.newShowcases.remove(owner);
    // Announced before the save and the waits below, so the screens need not wait for the server.
    shared->state->notifyFeatureChange(StateSlice::contacts);
    // Saved before the native call and the upload, so the mark is kept on the device even when the
    // upload fails.
    saveReads(shared, *mark);
    if (!shared->sameToken(*mark)) co_return;
    QVariantMap arguments;
    arguments.insert(QStringLiteral("ownerId"), owner);
    arguments.insert(QStringLiteral("revision"), QVariant::fromValue<qint64>(revision));
    auto clearing = invokeQuietly(shared->ports.notifications, QStringLiteral("clearShowcaseNotifications"), arguments);
    co_await std::move(clearing);
    if (!shared->sameToken(*mark)) co_return;
    try {
        auto syncing = syncReads(shared);
        co_await std::move(syncing);
    } catch (const std::exception&) {
        // The marks stay pending for the next contact refresh.
    }
}

} // namespace

ShowcaseUpdates::ShowcaseUpdates(AppState& state, ShowcaseUpdatePorts ports)
    : shared_(std::make_shared<Shared>()), anchor_(new ShowcaseAnchor(state, *this))
{
    shared_->state = &state;
    shared_->ports = std::move(ports);
}

ShowcaseUpdates::~ShowcaseUpdates()
{
    // Coroutines still running see a gone state and stop at their next check.
    shared_->state = nullptr;
    delete anchor_;
}

ShowcaseUpdates* ShowcaseUpdates::of(const AppState& state)
{
    // An empty entry casts to null, so callers get null when no instance is attached to this state
    // and have to test for it.
    auto* anchor = dynamic_cast<ShowcaseAnchor*>(state.tables().showcaseAnchor.data());
    return anchor ? &anchor->updates() : nullptr;
}

const ShowcaseSlice& ShowcaseUpdates::slice() const
{
    return shared_->slice;
}

void ShowcaseUpdates::setNotifications(std::shared_ptr<NotificationsChannel> notifications)
{
    shared_->ports.notifications = std::move(notifications);
}

ApiClient ShowcaseUpdates::sessionApi(const std::optional<QString>& token) const
{
    // Callers have to expect this error: the viewer turns it into its failed state, and a tile
    // keeps its thumbnail.
    if (!shared_->ports.sessionApi) throw StateError("The showcase has no server client");
    return shared_->ports.sessionApi(token);
}

QCoro::Task<void> ShowcaseUpdates::loadShowcaseReads()
{
    return loadReads(shared_);
}

void ShowcaseUpdates::applyShowcaseUpdates(const Json& value)
{
    // A value that is no list leaves the present notices untouched, whereas an empty list removes
    // them all.
    if (!value.is_array() || !shared_->live()) return;
    QSet<QString> contacts;
    for (const Contact& contact : shared_->state->contacts().contacts) contacts.insert(contact.id);
    ShowcaseRevisions fresh;
    for (const Json& element : value) {
        const Json* owner = jsonMember(element, "owner_id");
        const Json* revision = jsonMember(element, "revision");
        // A malformed element is skipped without losing the others.
        if (!owner || !owner->is_string() || !revision || !revision->is_number_integer()) continue;
        const QString ownerId = QString::fromStdString(owner->get<std::string>());
        const std::optional<std::int64_t> number = jsonInt64(*revision);
        if (!number || !contacts.contains(ownerId)) continue;
        // Only a revision above the seen one is news: with 4 seen, 4 is dropped and 5 kept. For an
        // owner without a mark the seen value is 0. If an owner is listed twice, the later
        // accepted revision replaces the earlier.
        if (shared_->slice.showcaseSeen.value(ownerId) < *number) fresh.set(ownerId, *number);
    }
    // The list replaces the notices as a whole, so an owner it no longer names loses the notice.
    shared_->slice.newShowcases = std::move(fresh);
}

QCoro::Task<void> ShowcaseUpdates::markShowcaseSeen(QString ownerId, std::int64_t revision)
{
    return markSeen(shared_, std::move(ownerId), revision);
}

QCoro::Task<void> ShowcaseUpdates::syncShowcaseReads()
{
    return syncReads(shared_);
}

QCoro::Task<void> ShowcaseUpdates::resetShowcaseNotifications()
{
    return invokeQuietly(shared_->ports.notifications, QStringLiteral("resetShowcaseNotifications"), QVariant());
}

void ShowcaseUpdates::sessionCleared()
{
    ShowcaseSlice& slice = shared_->slice;
    slice.newShowcases.clear();
    slice.showcaseSeen.clear();
    slice.showcasePending.clear();
    // Only memory is emptied; the stored record stays in the preferences. With no user set here,
    // the next loadReads reads it again, even for the same account.
    slice.showcaseReadsUser.reset();
    fireAndForget(resetShowcaseNotifications(), "the showcase notifications reset");
}

} // namespace kavo
