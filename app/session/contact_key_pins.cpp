// Contact key pinning: observations, warnings, the key of a received message, trust and the own key.
#include "session/contact_key_pins.h"

#include "base/async.h"
#include "base/errors.h"
#include "crypto/safety_code.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/linked_key_port.h"
#include "store/local_store.h"

namespace kavo {
namespace {

// Compares the keys seen for users with the keys pinned in the store and keeps the resulting
// warnings in the store and in the key notice slice. A received message enters at pinnedSenderKey;
// a key that matches neither the pin nor a linked computer goes through noteContactKeyChange and
// confirmReportedKey to the directory before recordWarning writes it. Accepting a change re-reads
// directory and pin before replacing the pin. The coroutines suspend at store, directory and port
// calls, so on resuming they test that the object lives and the work is still current before
// touching shared state. Warnings reach the store first, then the slice.
QCoro::Task<void> ignoringFailure(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception&) {
        // The code shows what is known; the next refresh tries again.
    }
}

} // namespace

// Token and generation are copied here, so later calls compare the live state with the moment of
// construction.
SendSession::SendSession(const AppState& state)
    : state_(state), token_(state.session().token), generation_(state.sessionGeneration().current())
{
}

// The state is held by reference. Lambdas that also hold a life watch test the watch first, so
// this is not reached once the pins object is gone.
bool SendSession::current() const
{
    return !state_.disposed() && state_.session().token == token_ && state_.sessionGeneration().is(generation_);
}

void SendSession::check() const
{
    if (!current()) throw SendSessionGone();
}

ContactKeyPins::ContactKeyPins(AppState& state, SessionLifecycle& session, store::LocalStore& store, Ports ports)
    : state_(state), store_(store), ports_(std::move(ports)), directory_(state, session)
{
}

ContactKeyPins::~ContactKeyPins() = default;

bool ContactKeyPins::isContact(const QString& userId) const
{
    const auto& contacts = state_.contacts().contacts;
    return std::any_of(contacts.begin(), contacts.end(), [&](const Contact& c) { return c.id == userId; });
}

// Both keys must match: a warning of B against pin A does not count as held when B is now seen
// against pin C.
bool ContactKeyPins::holdsWarning(const QString& userId, const QString& next, const QString& previous) const
{
    const auto& warnings = state_.keyNotices().keyWarnings;
    const auto found = warnings.find(userId);
    return found != warnings.end() && found->second == store::KeyWarning{next, previous};
}

// Sorts an observation by its source. With pin A, an empty key is ignored, A can only end a
// warning, B from the directory is recorded, and B merely reported goes to confirmReportedKey.
// That method may call back here with authoritative set, which cannot lead to another
// confirmation, so the mutual calls end. The parameters are values because they are used after
// suspensions.
QCoro::Task<void> ContactKeyPins::noteContactKeyChange(QString userId, QString pinnedKey, QString presentedKey,
                                                       StillCurrent stillCurrent, bool authoritative)
{
    if (presentedKey.isEmpty()) co_return;
    const LifeGuard::Watch watch = life_.watch();
    if (presentedKey == pinnedKey) {
        // A reported key equal to the pin says nothing; the directory showing the pin ends a warning.
        if (!authoritative || !state_.keyNotices().keyWarnings.contains(userId) || !stillCurrent()) co_return;
        // The slice follows only after the store has cleared its row; if the store throws, the
        // warning stays visible.
        co_await store_.contacts().clearKeyWarning(userId);
        if (watch.alive() && stillCurrent()) forgetContactKeyWarning(userId);
        co_return;
    }
    // Recording the same pair again would set contactKeyChanged once more and bring back a notice
    // the user dismissed. A reported key is not tested here, because the directory may by now show
    // the pin or a third key.
    if (authoritative && holdsWarning(userId, presentedKey, pinnedKey)) co_return;
    if (!stillCurrent()) co_return;
    if (authoritative)
        co_await recordWarning(userId, pinnedKey, presentedKey, stillCurrent);
    else
        co_await confirmReportedKey(userId, pinnedKey, presentedKey, stillCurrent);
}

QCoro::Task<void> ContactKeyPins::confirmReportedKey(QString userId, QString pinnedKey, QString presentedKey,
                                                     StillCurrent stillCurrent)
{
    const LifeGuard::Watch watch = life_.watch();
    const bool retired = co_await store_.contacts().isRetiredContactKey(userId, presentedKey);
    // An old key that shows up again is no change.
    if (!watch.alive() || retired || !stillCurrent()) co_return;
    // Taken just before the directory request, so an answer that arrives after a sign-out or a new
    // session is dropped even if the caller's own test does not notice.
    const SendSession session(state_);
    const StillCurrent live = [watch, session, stillCurrent] {
        return watch.alive() && session.current() && stillCurrent();
    };
    std::optional<QString> directoryKey;
    try {
        directoryKey = co_await directory_.keyOf(userId);
    } catch (const std::exception&) {
        // Unconfirmed: the message stays unopened and nothing is recorded.
        co_return;
    }
    // Without a directory key the report is neither confirmed nor refuted, so a warning already
    // held stays as it is.
    if (!live() || !directoryKey) co_return;
    // With pin A and reported key B, a directory answer of C records C against A, and an answer of
    // A drops the warning. B itself is not recorded in either case.
    if (*directoryKey != presentedKey) {
        // The directory decides: its key equal to the pin clears a warning, another key becomes it.
        co_await noteContactKeyChange(userId, pinnedKey, *directoryKey, live, true);
        co_return;
    }
    if (holdsWarning(userId, presentedKey, pinnedKey)) co_return;
    co_await recordWarning(userId, pinnedKey, presentedKey, stillCurrent);
}

QCoro::Task<void> ContactKeyPins::recordWarning(QString userId, QString pinnedKey, QString presentedKey,
                                                StillCurrent stillCurrent)
{
    const LifeGuard::Watch watch = life_.watch();
    if (!stillCurrent()) co_return;
    // The stored warning holds the new key and the pin it was seen against; a false result leaves
    // the slice and the notice untouched.
    const bool written = co_await store_.contacts().recordKeyWarning(userId, presentedKey, pinnedKey);
    // A change of a user who is not a contact stays in the store only.
    if (!watch.alive() || !written || !stillCurrent() || !isContact(userId)) co_return;
    // Assignment replaces an earlier entry, so a user has at most one warning, the latest.
    state_.keyNotices().keyWarnings[userId] = store::KeyWarning{presentedKey, pinnedKey};
    state_.keyNotices().contactKeyChanged = true;
    state_.notifyFeatureChange(StateSlice::keyNotices);
}

// Touches the slice only; callers clear the store themselves. The notice flag is shared by all
// contacts, so with two warnings held, forgetting one leaves it raised and forgetting the second
// lowers it.
void ContactKeyPins::forgetContactKeyWarning(const QString& userId)
{
    KeyNoticeSlice& notices = state_.keyNotices();
    if (notices.keyWarnings.erase(userId) == 0) return;
    if (notices.keyWarnings.empty()) notices.contactKeyChanged = false;
    state_.notifyFeatureChange(StateSlice::keyNotices);
}

// Does not notify, so the caller must. If B against A is held for a user, the same pair leaves the
// flag alone, C against A raises it, and an empty map lowers it. A smaller set with nothing new
// also leaves it alone.
void ContactKeyPins::applyContactKeyWarnings(std::map<QString, store::KeyWarning> warnings)
{
    KeyNoticeSlice& notices = state_.keyNotices();
    const bool raised = std::any_of(warnings.begin(), warnings.end(), [&](const auto& entry) {
        const auto known = notices.keyWarnings.find(entry.first);
        return known == notices.keyWarnings.end() || !(known->second == entry.second);
    });
    // An unchanged set leaves the flag alone, so a dismissed notice stays dismissed.
    if (raised)
        notices.contactKeyChanged = true;
    else if (warnings.empty())
        notices.contactKeyChanged = false;
    // Replaced last, because the comparison above needs the previous set.
    notices.keyWarnings = std::move(warnings);
}

QCoro::Task<std::optional<QString>> ContactKeyPins::pinnedSenderKey(QString senderId, QString presentedKey,
                                                                     StillCurrent stillCurrent)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> pinned = co_await store_.contacts().loadContactPublicKey(senderId);
    if (!watch.alive()) co_return std::optional<QString>();
    // Not pinned yet: the next contact refresh pins it.
    if (!pinned || pinned->isEmpty()) co_return std::optional<QString>(presentedKey);
    if (*pinned == presentedKey) co_return std::optional<QString>(pinned);
    bool linkedKey = false;
    // Asked before the key is treated as a change: a linked computer's key differs from the pin by
    // nature and would otherwise be reported as one.
    if (ports_.linked) linkedKey = co_await ports_.linked->isLinkedKeyOf(senderId, presentedKey);
    if (!watch.alive()) co_return std::optional<QString>();
    if (linkedKey) co_return stillCurrent() ? std::optional<QString>(presentedKey) : std::optional<QString>();
    // The result stays empty even when the directory confirms the key. A message under a changed
    // key opens only once trustContactPublicKey has moved the pin.
    if (stillCurrent()) co_await noteContactKeyChange(senderId, *pinned, presentedKey, stillCurrent, false);
    co_return std::optional<QString>();
}

QCoro::Task<bool> ContactKeyPins::trustContactPublicKey(SafetyKeyChangedException change)
{
    const LifeGuard::Watch watch = life_.watch();
    const SendSession session(state_);
    // Run after each suspension that is followed by more work. It throws instead of returning
    // false, so the caller can tell a lost session from a change that was not accepted.
    const auto check = [&] {
        if (!watch.alive()) throw SendSessionGone();
        session.check();
    };
    const QString id = change.contact().id;
    const QString key = co_await directory_.fetch(id);
    check();
    // Remembered only after the check, so a key fetched for a session that has ended does not
    // enter the directory's memory.
    directory_.remember(id, key);
    const std::optional<QString> pinned = co_await store_.contacts().loadContactPublicKey(id);
    check();
    const StillCurrent sameSession = [watch, session] { return watch.alive() && session.current(); };
    if (pinned) {
        // Brings the warning up to date before deciding. If the user accepted B against A but the
        // directory now shows C, the warning becomes C against A and the method ends with false.
        co_await noteContactKeyChange(id, *pinned, key, sameSession, true);
        check();
    }
    bool trusted = false;
    // Both ends must still match what the user saw: accepting A to B fails if the pin is no longer
    // A or the directory no longer shows B.
    if (pinned == change.previousKey() && key == change.newKey()) {
        trusted = co_await store_.contacts().trustContactPublicKey(id, change.previousKey(), change.newKey());
        check();
    }
    if (trusted) {
        // The contact list in memory carries its own copy of the key, which must follow the new
        // pin.
        for (Contact& contact : state_.contacts().contacts)
            if (contact.id == id) contact.publicKey = change.newKey();
        KeyNoticeSlice& notices = state_.keyNotices();
        notices.keyWarnings.erase(id);
        if (notices.keyWarnings.empty()) notices.contactKeyChanged = false;
        state_.notifyFeatureChange(StateSlice::keyNotices | StateSlice::contacts);
        if (ports_.syncMessagesSilently) ports_.syncMessagesSilently();
        co_return true;
    }
    if (pinned && key == *pinned) {
        // The change was undone: the directory shows the pin again.
        co_await store_.contacts().clearKeyWarning(id);
        check();
    }
    // Reached when nothing was trusted; reloading makes the slice agree with what the store holds
    // now.
    std::map<QString, store::KeyWarning> warnings = co_await store_.contacts().loadKeyWarnings();
    check();
    applyContactKeyWarnings(std::move(warnings));
    state_.notifyFeatureChange(StateSlice::keyNotices);
    co_return false;
}

std::optional<SafetyKeyChangedException> ContactKeyPins::pendingKeyChange(const Contact& contact) const
{
    const auto& warnings = state_.keyNotices().keyWarnings;
    const auto found = warnings.find(contact.id);
    if (found == warnings.end()) return std::nullopt;
    // The listed contact is preferred for its current data; the caller's copy serves when the user
    // is not in the list.
    Contact listed = contact;
    for (const Contact& known : state_.contacts().contacts)
        if (known.id == contact.id) listed = known;
    return SafetyKeyChangedException(listed, found->second.previous, found->second.next);
}

void ContactKeyPins::refreshSafetyCode(const QString& contactId)
{
    if (!ports_.linked) return;
    fireAndForget(ignoringFailure(ports_.linked->refreshForSafetyCode(contactId)), "the safety code refresh");
}

std::optional<QString> ContactKeyPins::safetyCodeWith(const QString& publicKey, const QString& contactId) const
{
    const KeyNoticeSlice& notices = state_.keyNotices();
    // A code formed from a local key that differs from the account's would not match what the
    // contact computes from the server's key.
    if (!notices.localIdentityKey || notices.ownKeyMismatch || publicKey.isEmpty()) return std::nullopt;
    if (ports_.linked) return ports_.linked->safetyCodeFor(*notices.localIdentityKey, contactId, publicKey);
    return crypto::safetyCode(*notices.localIdentityKey, publicKey);
}

int ContactKeyPins::safetyCodeComputers(const QString& contactId) const
{
    return ports_.linked ? ports_.linked->safetyCodeComputers(contactId) : 0;
}

bool ContactKeyPins::safetyCodePeerOutdated(const QString& contactId) const
{
    return ports_.linked && ports_.linked->safetyCodePeerOutdated(contactId);
}

QCoro::Task<void> ContactKeyPins::refreshLocalIdentityKey()
{
    if (!ports_.identityPublicKey) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const GenerationGuard session(state_.sessionGeneration());
    QCoro::Task<QString> reading = ports_.identityPublicKey();
    const QString key = co_await std::move(reading);
    if (!watch.alive() || state_.disposed() || !session.current()) co_return;
    // Compared before the assignment, and used twice: a changed key is announced once below, after
    // the mismatch is settled, and an unchanged one leaves noteOwnServerKey to announce a mismatch
    // that flipped.
    const bool changed = state_.keyNotices().localIdentityKey != key;
    state_.keyNotices().localIdentityKey = key;
    noteOwnServerKey(state_.session().user, !changed);
    if (changed) state_.notifyFeatureChange(StateSlice::keyNotices);
}

void ContactKeyPins::noteOwnServerKey(const std::optional<UserAccount>& account, bool notify)
{
    KeyNoticeSlice& notices = state_.keyNotices();
    if (!notices.localIdentityKey || !account) return;
    if (LinkedDeviceClaims::of(state_.session().token)) {
        // A linked computer has its own key; the account's is the phone's.
        notices.ownKeyMismatch = false;
        return;
    }
    // An empty account key counts as no mismatch, since there is nothing to compare.
    const bool mismatch = !account->publicKey.isEmpty() && account->publicKey != *notices.localIdentityKey;
    if (mismatch == notices.ownKeyMismatch) return;
    notices.ownKeyMismatch = mismatch;
    if (notify && !state_.disposed()) state_.notifyFeatureChange(StateSlice::keyNotices);
}

QCoro::Task<void> ContactKeyPins::recheckKeyWarnings()
{
    const LifeGuard::Watch watch = life_.watch();
    const SendSession session(state_);
    const StillCurrent sameSession = [watch, session] { return watch.alive() && session.current(); };
    // A copy, because noteContactKeyChange can erase or replace entries of the live map while this
    // loop is suspended.
    const std::map<QString, store::KeyWarning> warnings = state_.keyNotices().keyWarnings;
    for (const auto& [userId, warning] : warnings) {
        if (!sameSession()) co_return;
        std::optional<QString> key;
        try {
            key = co_await directory_.keyOf(userId);
        } catch (const std::exception&) {
            // This user is asked again at the next start.
            continue;
        }
        // A stale session also continues here; the test at the top of the next round ends the
        // loop.
        if (!sameSession() || !key) continue;
        // The warning's previous key stands in for the pin, which saves reading the store for each
        // user.
        co_await noteContactKeyChange(userId, warning.previous, *key, sameSession, true);
    }
}

QCoro::Task<void> ContactKeyPins::loadStoredKeyWarnings()
{
    const LifeGuard::Watch watch = life_.watch();
    const SendSession session(state_);
    std::map<QString, store::KeyWarning> warnings;
    try {
        warnings = co_await store_.contacts().loadKeyWarnings();
    } catch (const std::exception&) {
        // Unreadable warnings count as none; the next contact refresh reads them again.
    }
    // Also reached after a failed read, so the session test covers both paths before the slice is
    // replaced.
    if (!watch.alive() || !session.current()) co_return;
    applyContactKeyWarnings(std::move(warnings));
    state_.notifyFeatureChange(StateSlice::keyNotices);
    if (state_.keyNotices().keyWarnings.empty()) co_return;
    // Not awaited, so the start of the session does not wait for one directory request per
    // warning.
    fireAndForget(recheckKeyWarnings(), "the recheck of the stored key warnings");
}

} // namespace kavo
