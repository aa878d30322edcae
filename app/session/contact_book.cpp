// Contacts, requests and blocks against the server, stored through the local store.
#include "session/contact_book.h"

#include "base/clock.h"
#include "base/errors.h"
#include "model/json_values.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/contact_book_ports.h"
#include "session/contact_key_pins.h"
#include "session/contact_names.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"

#include <algorithm>
#include <chrono>

namespace kavo {
namespace {

// Fetches contacts and requests from the server, writes the contacts to the local store and
// publishes what the store returns in the contacts slice. A refresh goes from refreshContacts
// through runRefresh and refreshPasses to refreshPass, which may start settling the conversations
// of contacts that vanished. User actions post to the server, mostly inside clearingSession, and
// several then refresh. Since the book or the session can go away during any wait, methods take a
// life watch, and usually the session token, first and test them before touching members again.
Json member(const Json& answer, const char* name)
{
    const auto found = answer.find(name);
    return found == answer.end() ? Json() : *found;
}

// All or nothing: one bad element throws and no partial list is returned. A member the answer
// lacks arrives here as null and is refused as not being a list.
template <typename Record>
std::vector<Record> recordsOf(const Json& list, const char* what)
{
    if (!list.is_array()) throw FormatError(std::string("The ") + what + " are not a list");
    std::vector<Record> records;
    for (const Json& element : list) {
        if (!element.is_object()) throw FormatError(std::string("One of the ") + what + " is not an object");
        records.push_back(Record::fromJson(element));
    }
    return records;
}

Json text(const QString& value)
{
    return Json(value.toStdString());
}

// How long after a request its answer is watched for closely.
constexpr std::chrono::minutes kAnswerWatch{10};

// A known id decides alone. Without one the name is compared regardless of case, so a request for
// "anna" is met by the contact "Anna".
bool listsAsked(const QList<Contact>& contacts, const AskedContact& asked)
{
    return std::any_of(contacts.begin(), contacts.end(), [&](const Contact& contact) {
        return asked.targetId ? contact.id == *asked.targetId : contact.username.compare(asked.username, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

ContactBook::ContactBook(AppState& state, SessionLifecycle& session, store::LocalStore& store, ContactKeyPins& pins,
                         Ports ports)
    : state_(state), session_(session), store_(store), pins_(pins), ports_(std::move(ports))
{
}

ContactBook::~ContactBook() = default;

// Being signed in is tested besides the token because two absent tokens compare equal. The method
// reads members, so after a wait the caller must test its life watch first.
bool ContactBook::sessionIs(const std::optional<QString>& token) const
{
    return !state_.disposed() && state_.signedIn() && state_.session().token == token;
}

QCoro::Task<bool> ContactBook::refreshContacts(bool force, bool silent)
{
    if (!state_.signedIn()) co_return false;
    // The joining caller's silent flag has no effect: the running refresh keeps the one it was
    // started with.
    if (refresh_.isValid() && !refresh_.isDone()) {
        if (force) refreshAgain_ = true;
        const bool shared = co_await refresh_.join();
        co_return shared;
    }
    // Worked out before the run starts, since the run itself sets refreshedAt and fills the list.
    const bool firstLoad = !state_.contacts().refreshedAt && state_.contacts().contacts.isEmpty();
    refresh_ = SharedTask<bool>(runRefresh(state_.session().token, firstLoad, silent));
    // Waiting goes through a local copy, as a later call may put another run into refresh_ before
    // this one resumes.
    const SharedTask<bool> running = refresh_;
    const bool refreshed = co_await running.join();
    co_return refreshed;
}

// Wraps the passes so that the first load ends with a notification even after a failure, when
// refreshedAt is still unset.
QCoro::Task<bool> ContactBook::runRefresh(std::optional<QString> token, bool firstLoad, bool silent)
{
    const LifeGuard::Watch watch = life_.watch();
    const bool refreshed = co_await refreshPasses(token, silent);
    // Screens waiting for the first list stop waiting, even when it did not come.
    if (watch.alive() && firstLoad && !state_.contacts().refreshedAt && !state_.disposed())
        state_.notifyFeatureChange(StateSlice::contacts);
    co_return refreshed;
}

QCoro::Task<bool> ContactBook::refreshPasses(std::optional<QString> token, bool silent)
{
    const LifeGuard::Watch watch = life_.watch();
    // C++ allows no co_await inside a catch block, so the exception is kept here and dealt with
    // after it.
    std::exception_ptr failure;
    try {
        do {
            // Reset before the pass, not after it: a forced call arriving while the pass waits
            // sets the flag again, and the loop condition then sees it. Two forced calls during
            // one pass cause a single further pass.
            refreshAgain_ = false;
            const PassEnd end = co_await refreshPass(token);
            // A stale pass may mean the book is gone, so this returns before the loop condition
            // reads any member.
            if (end == PassEnd::stale) co_return false;
        } while (refreshAgain_ && sessionIs(token));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure that belongs to an ended session is dropped without a message. A forced caller
    // waiting on this run gets false as well, because a failure ends the loop without another
    // pass.
    if (!watch.alive() || !sessionIs(token)) co_return false;
    // A session error is acted on even in a silent refresh; silent only suppresses the status text
    // of other failures. The reason is put into words before the session is cleared.
    if (session_.isSessionError(failure)) {
        const QString reason = state_.t().error(failure);
        co_await session_.clearSession(reason);
        if (!watch.alive()) co_return false;
    } else if (!silent) {
        state_.setStatusText(state_.t().error(failure));
    }
    state_.notifyFeatureChange(StateSlice::contacts | StateSlice::status);
    co_return false;
}

// Fetches first, stores second and changes the slice last. Every wait is followed by a test, so an
// answer fetched for one session is not applied to the next.
QCoro::Task<ContactBook::PassEnd> ContactBook::refreshPass(std::optional<QString> token)
{
    const LifeGuard::Watch watch = life_.watch();
    // The watch comes first: sessionIs may run only while the book exists.
    const auto stale = [&] { return !watch.alive() || !sessionIs(token); };
    const ApiClient client = session_.sessionApi(token);
    const Json contactsAnswer = co_await client.get(QStringLiteral("/contacts"));
    if (stale()) co_return PassEnd::stale;
    const Json contactsValue = member(contactsAnswer, "contacts");
    // The directory gets the list as the server sent it, even when the pass later stops early for
    // a forced refresh.
    pins_.directory().rememberList(contactsValue);
    const Json requestsAnswer = co_await client.get(QStringLiteral("/contacts/requests"));
    // Only the book's life matters for reading ports_ next; the session is tested once the read
    // marks are loaded.
    if (!watch.alive()) co_return PassEnd::stale;
    if (ports_.showcase) co_await ports_.showcase->readMarksLoaded();
    if (stale()) co_return PassEnd::stale;
    if (ports_.showcase) ports_.showcase->sendPendingReadMarks();
    // A forced refresh arrived meanwhile: this answer may already be old.
    if (refreshAgain_) co_return PassEnd::done;

    ContactsSlice& slice = state_.contacts();
    // The positions are fixed: 0 contacts, 1 requests, 2 showcase updates. The parsing and the
    // showcase call below rely on them.
    Json snapshot = Json::array();
    snapshot.push_back(contactsValue);
    snapshot.push_back(member(requestsAnswer, "requests"));
    snapshot.push_back(member(contactsAnswer, "showcase_updates"));
    // An answer equal to the last applied one only renews the time, without store work or a
    // notification. A set contactsKnown forces the full way even then, and that way resets it.
    if (!slice.contactsKnown && slice.snapshot && sameJsonValue(snapshot, *slice.snapshot)) {
        slice.refreshedAt = state_.clock().now();
        co_return PassEnd::done;
    }
    // Both lists are parsed before the store is written, so a malformed request list leaves the
    // stored contacts as they were.
    std::vector<Contact> contacts = recordsOf<Contact>(snapshot[0], "contacts");
    const std::vector<ContactInvite> invites = recordsOf<ContactInvite>(snapshot[1], "contact requests");
    co_await store_.contacts().replaceContacts(contacts);
    if (stale()) co_return PassEnd::stale;
    // Read back instead of using the parsed list, so that memory shows the store's records in the
    // store's order.
    const std::vector<Contact> loaded = co_await store_.contacts().loadContacts();
    if (stale()) co_return PassEnd::stale;
    std::map<QString, store::KeyWarning> warnings = co_await store_.contacts().loadKeyWarnings();
    if (stale()) co_return PassEnd::stale;

    // Nothing in this method suspends from here on, so contacts, requests and snapshot change
    // together. The slice is fetched anew after the waits.
    ContactsSlice& current = state_.contacts();
    QSet<QString> loadedIds;
    for (const Contact& contact : loaded) loadedIds.insert(contact.id);
    // Compares the list still in memory with the loaded one, so it must run before
    // current.contacts is replaced.
    QSet<QString> removed;
    for (const Contact& contact : current.contacts)
        if (!loadedIds.contains(contact.id)) removed.insert(contact.id);
    // A list that suddenly loses every one of two or more contacts is stored, but nobody is settled.
    const bool allGone = current.contacts.size() >= 2 && removed.size() == current.contacts.size();
    // Must precede startSettling, which consults this list to spare contacts that are present
    // again.
    current.contacts = QList<Contact>(loaded.begin(), loaded.end());
    current.contactsKnown = false;
    // Losing 2 of 5 contacts settles both; losing 2 of 2 settles neither; losing an only contact
    // settles it, as the guard needs at least two. The other branch retries conversations left
    // pending by an earlier failure, with no new ids.
    if (!removed.isEmpty() && !allGone)
        startSettling(removed);
    else if (!current.pendingRemovedConversations.isEmpty())
        startSettling({});
    pins_.applyContactKeyWarnings(std::move(warnings));
    if (ports_.showcase) ports_.showcase->applyShowcaseUpdates(snapshot[2]);

    QSet<QString> inviteIds;
    for (const ContactInvite& invite : invites) inviteIds.insert(invite.id);
    // Requests that were in memory but are missing from the answer; their notifications are
    // withdrawn below. Collected before the list is replaced.
    QStringList dropped;
    for (const ContactInvite& invite : current.requests)
        if (!inviteIds.contains(invite.id)) dropped << invite.id;
    const qsizetype oldCount = current.requests.size();
    current.requests = QList<ContactInvite>(invites.begin(), invites.end());
    // Kept only now that everything is applied. Had the pass failed earlier, the old snapshot
    // would remain and the same answer would not be skipped next time.
    current.snapshot = immutableJsonValue(snapshot);
    current.refreshedAt = state_.clock().now();
    if (ports_.messaging) {
        // The badge depends on the count alone here: one request replaced by another clears the
        // old notification but does not reapply the badge.
        if (!dropped.isEmpty()) ports_.messaging->clearContactRequestNotifications(dropped);
        if (oldCount != current.requests.size()) ports_.messaging->reapplyNotificationBadge();
    }
    state_.notifyFeatureChange(StateSlice::contacts);
    co_return PassEnd::done;
}

// Not awaited, so the refresh completes without waiting for the messages to be marked.
void ContactBook::startSettling(QSet<QString> ids)
{
    fireAndForget(settleRemovedContactConversations(std::move(ids)), "settling removed contacts");
}

QCoro::Task<void> ContactBook::settleRemovedContactConversations(QSet<QString> ids)
{
    ContactsSlice& slice = state_.contacts();
    // New ids join those left over from failed attempts. Ids starting with "group:" are not
    // contacts and are left out.
    QSet<QString> pending = slice.pendingRemovedConversations;
    for (const QString& id : ids)
        if (!id.startsWith(QStringLiteral("group:"))) pending.insert(id);
    // A contact that came back is not settled.
    for (const Contact& contact : slice.contacts) pending.remove(contact.id);
    // Emptied before the first wait, so a settling started meanwhile does not pick up the same
    // ids. A failed marking puts them back.
    slice.pendingRemovedConversations.clear();
    if (pending.isEmpty() || !state_.signedIn() || !ports_.messaging) co_return;

    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const QString userId = state_.session().user->id;
    // Token and user id alone would miss a change of the store or account generation during a
    // wait, so the guard covers those too.
    const GenerationGuard scope(state_.sessionGeneration(), store_.accountGeneration(), store_.storeEpoch());
    const auto ownsAccount = [&] {
        return watch.alive() && !state_.disposed() && scope.current() && state_.session().token == token
               && state_.session().user && state_.session().user->id == userId;
    };
    // An own reference keeps the port alive through the waits, even if the book is destroyed.
    const std::shared_ptr<ContactMessagingPort> messaging = ports_.messaging;
    QStringList marked;
    bool markingFailed = false;
    try {
        marked = co_await messaging->markIncomingReadForPeers(pending);
    } catch (const std::exception&) {
        markingFailed = true;
    }
    if (markingFailed) {
        // The next refresh tries again.
        if (ownsAccount()) state_.contacts().pendingRemovedConversations.unite(pending);
        co_return;
    }
    if (!ownsAccount()) co_return;
    // Hints are dropped only after the messages are marked read; if marking fails, they stay
    // together with the pending ids.
    messaging->dropMessageHintsOf(pending);
    try {
        co_await messaging->reloadMessageHints();
    } catch (const std::exception&) {
        // The hints were dropped in memory already; a later reload catches up.
    }
    if (!ownsAccount()) co_return;
    // Uses the ids returned by the marking, so it has to come after it.
    messaging->resyncNotificationBadge(marked);
    state_.notifyFeatureChange(StateSlice::contacts | StateSlice::hints);
}

QCoro::Task<void> ContactBook::requestContact(QString username, std::optional<QString> targetId)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    // The coroutine captures by reference. This frame holds the lambda and all it refers to, and
    // it waits for the task to finish, so the references stay valid.
    const auto request = [&]() -> QCoro::Task<void> {
        Json body = Json::object();
        body["username"] = text(username.trimmed());
        // Without an id the field is sent as an explicit null, not left out.
        body["target_id"] = targetId ? text(*targetId) : Json(nullptr);
        const ApiClient client = session_.sessionApi(token);
        co_await client.post(QStringLiteral("/contacts/request"), body);
    };
    auto requesting = session_.clearingSession(token, request);
    co_await std::move(requesting);
    if (!watch.alive() || state_.disposed() || state_.session().token != token) co_return;
    // The deadline is now plus 10 minutes, 600,000,000 microseconds. The name is stored trimmed,
    // as it was sent, so that listsAsked can match it.
    state_.contacts().asked.push_back(
        AskedContact{username.trimmed(), targetId, state_.clock().now().plusMicros(std::chrono::microseconds(kAnswerWatch).count())});
    state_.setStatus(state_.t().call(QStringLiteral("contactRequestSent")));
    // Forced, because a refresh already running may have fetched its lists before the request
    // reached the server.
    fireAndForget(refreshContacts(true), "the contact refresh after a request");
}

// The deadline itself is excluded: asked at 12:00:00, the watch holds at 12:09:59 and is over at
// 12:10:00. Expired entries are passed over, not removed here.
bool ContactBook::answerAwaited() const
{
    const ContactsSlice& slice = state_.contacts();
    const Timestamp now = state_.clock().now();
    return std::any_of(slice.asked.begin(), slice.asked.end(), [&](const AskedContact& asked) {
        return now < asked.watchedUntil && !listsAsked(slice.contacts, asked);
    });
}

QCoro::Task<void> ContactBook::acceptRequest(QString requestId)
{
    return answerRequest(QStringLiteral("/contacts/accept"), std::move(requestId), true);
}

QCoro::Task<void> ContactBook::rejectRequest(QString requestId)
{
    return answerRequest(QStringLiteral("/contacts/reject"), std::move(requestId), false);
}

// Shared by accepting and rejecting; the flag decides the status text and whether messages are
// synced.
QCoro::Task<void> ContactBook::answerRequest(QString path, QString requestId, bool accepted)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const auto current = [&] { return watch.alive() && !state_.disposed() && state_.session().token == token; };
    const auto answer = [&]() -> QCoro::Task<void> {
        Json body = Json::object();
        body["request_id"] = text(requestId);
        const ApiClient client = session_.sessionApi(token);
        co_await client.post(path, body);
        if (current()) {
            // Taken out of memory at once, so the answered request is not shown while the refresh
            // is still running.
            state_.contacts().requests.removeIf([&](const ContactInvite& invite) { return invite.id == requestId; });
            state_.notifyFeatureChange(StateSlice::contacts);
            // The result is ignored: the server has taken the answer, so the status is set even if
            // this refresh fails. It can outlast the session, hence the second test.
            co_await refreshContacts(true);
            if (current()) {
                // Runs after the refresh, so a newly accepted contact can already be in the list
                // when the sync begins.
                if (accepted && ports_.messaging) ports_.messaging->syncMessagesSilently();
                state_.setStatus(state_.t().call(accepted ? QStringLiteral("contactAccepted")
                                                          : QStringLiteral("contactRejected")));
            }
        }
    };
    auto answering = session_.clearingSession(token, answer);
    co_await std::move(answering);
}

QCoro::Task<void> ContactBook::block(Contact contact)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const auto current = [&] { return watch.alive() && !state_.disposed() && state_.session().token == token; };
    const auto blocking = [&]() -> QCoro::Task<void> {
        const ApiClient client = session_.sessionApi(token);
        const QString path = apiPath({u"blocks", contact.id});
        co_await client.post(path, Json::object());
        if (current()) {
            // Refreshes the whole session instead of changing the contact list here; the status
            // follows only if the session is still the same.
            co_await session_.refreshAll(false);
            if (current()) state_.setStatus(state_.t().call(QStringLiteral("contactBlocked")));
        }
    };
    auto blocked = session_.clearingSession(token, blocking);
    co_await std::move(blocked);
}

// Nothing is changed locally apart from the status text, so no refresh follows.
QCoro::Task<void> ContactBook::report(Contact contact, QString reason)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const auto reporting = [&]() -> QCoro::Task<void> {
        Json body = Json::object();
        body["reported_user_id"] = text(contact.id);
        body["reason"] = text(reason);
        const ApiClient client = session_.sessionApi(token);
        co_await client.post(QStringLiteral("/reports"), body);
        if (watch.alive() && !state_.disposed() && state_.session().token == token)
            state_.setStatus(state_.t().call(QStringLiteral("reportSubmitted")));
    };
    auto reported = session_.clearingSession(token, reporting);
    co_await std::move(reported);
}

// The lock is tested once, before the request; afterwards only the session counts. The call does
// not go through clearingSession, so request errors reach the caller directly.
QCoro::Task<QString> ContactBook::restoreBlockedContact(Contact contact)
{
    if (!state_.lock().unlocked || !state_.lock().foreground) throw StateError("App is locked");
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const auto check = [&] {
        if (!watch.alive() || state_.disposed() || state_.session().token != token) throw StateError("Account changed");
    };
    const ApiClient client = session_.sessionApi(token);
    const QString path = apiPath({u"blocks", contact.id, u"restore"});
    const Json answer = co_await client.post(path, Json::object());
    // Tested both before and after the refresh, since each wait can end the session. "Account
    // changed" here does not mean that the server did nothing.
    check();
    co_await session_.refreshAll(false);
    check();
    const Json outcome = member(answer, "outcome");
    // The default covers a missing or unknown outcome as well: only "restored" and "requested"
    // choose another text.
    QString key = QStringLiteral("notRestored");
    if (outcome == "restored")
        key = QStringLiteral("restored");
    else if (outcome == "requested")
        key = QStringLiteral("requestSent");
    co_return personalText(state_.config().language(), key);
}

QCoro::Task<QList<Contact>> ContactBook::loadBlockedContacts()
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const ApiClient client = session_.sessionApi(token);
    const Json answer = co_await client.get(QStringLiteral("/blocks"));
    // A list that arrives after locking is discarded without an error, so an empty result does not
    // prove that nobody is blocked.
    if (!watch.alive() || state_.session().token != token || !state_.lock().unlocked) co_return QList<Contact>();
    const std::vector<Contact> blocked = recordsOf<Contact>(member(answer, "blocked"), "blocked contacts");
    co_return QList<Contact>(blocked.begin(), blocked.end());
}

QCoro::Task<Json> ContactBook::previewContact(QString username)
{
    Json body = Json::object();
    body["username"] = text(username.trimmed());
    return preview(std::move(body));
}

QCoro::Task<Json> ContactBook::previewContactById(QString targetId)
{
    Json body = Json::object();
    body["target_id"] = text(targetId);
    return preview(std::move(body));
}

// Takes a body with either a username or a target id. The session test sits inside the task given
// to clearingSession, so an answer for another session is thrown away, never returned.
QCoro::Task<Json> ContactBook::preview(Json body)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const auto previewing = [&]() -> QCoro::Task<Json> {
        const ApiClient client = session_.sessionApi(token);
        Json answer = co_await client.post(QStringLiteral("/contacts/preview"), body);
        if (!watch.alive() || state_.disposed() || state_.session().token != token)
            throw StateError("Account changed");
        co_return answer;
    };
    auto previewed = session_.clearingSession(token, previewing);
    co_return co_await std::move(previewed);
}

QCoro::Task<void> ContactBook::setContactNote(Contact contact, QString note)
{
    const LifeGuard::Watch watch = life_.watch();
    const QString trimmed = note.trimmed();
    // The store is written first; if that throws, the list in memory keeps the old note.
    co_await store_.contacts().updateContactNote(contact.id, trimmed);
    if (!watch.alive() || state_.disposed()) co_return;
    QList<Contact>& contacts = state_.contacts().contacts;
    // Matched by id in the current list, as a refresh may have replaced the records during the
    // wait. A contact no longer listed changes nothing here.
    for (Contact& known : contacts)
        if (known.id == contact.id) known.note = trimmed;
    // Until the next refresh the list keeps this order; a refresh brings back the store's.
    std::stable_sort(contacts.begin(), contacts.end(), [this](const Contact& a, const Contact& b) {
        // Lower-casing both names makes the order ignore case; names that are then equal keep
        // their relative order.
        return displayContactName(state_, a).toLower() < displayContactName(state_, b).toLower();
    });
    state_.setStatus(state_.t().call(trimmed.isEmpty() ? QStringLiteral("contactNoteCleared")
                                                       : QStringLiteral("contactNoteSaved")),
                     StateSlice::contacts);
}

} // namespace kavo
