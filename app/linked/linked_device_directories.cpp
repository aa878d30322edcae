// Device directories of the linked-computer road: the request and its cache, the computer notices, the
// check of a sender's key and the safety codes that cover computers.
#include "linked/linked_device_directories.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/device_envelope_rejected.h"
#include "crypto/safety_code.h"
#include "linked/linked_device_context.h"
#include "linked/linked_device_strings.h"
#include "model/contact.h"
#include "net/api_client.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "store/local_store.h"

#include <algorithm>

namespace kavo {
namespace {

// Asks the server which devices an account has, keeps the answers in a cache, and answers key and
// safety code questions from that cache. ensureDirectories makes the request and hands the parsed
// reply to storeDirectories, which fills the cache and starts observeNotices in the background.
// That step compares each contact's fingerprints with those saved in the preferences and records
// an added or removed notice. The const methods read what is cached and start no request, so their
// callers depend on an earlier refresh. After a suspension the coroutines test a life watch before
// touching members, and the session or owner where a stale result could be stored.
constexpr std::int64_t kKeyRefreshPauseMicros = 10'000'000;

// The account id is part of the key, so two accounts that sign in on one computer keep separate
// baselines.
QString seenKey(const QString& me)
{
    return QStringLiteral("linked_devices_seen_v2:") + me;
}

QString noticeKey(const QString& me)
{
    return QStringLiteral("linked_devices_notice_v1:") + me;
}

// Returns an empty object for null preferences, an absent key, text that does not parse and JSON
// that is not an object, so callers can iterate the result without checks.
Json readObject(const Preferences* preferences, const QString& key)
{
    if (!preferences) return Json::object();
    const std::optional<QString> text = preferences->getString(key);
    if (!text) return Json::object();
    try {
        Json json = parseJson(*text);
        if (json.is_object()) return json;
    } catch (const std::exception&) {
        // An unreadable value counts as empty; the next observation writes it anew.
    }
    return Json::object();
}

} // namespace

LinkedDeviceDirectories::LinkedDeviceDirectories(LinkedDeviceContext& context) : context_(context) {}

// Coroutines already under way are not stopped here. They notice the change themselves:
// ensureDirectories by comparing tokens, observeNotices because noticeOwner_ no longer equals its
// account.
void LinkedDeviceDirectories::reset()
{
    forcedRefreshAt_.clear();
    noticeOwner_.reset();
    noticeLoad_ = SharedTask<void>();
    seenFingerprints_.clear();
    pendingNotices_.clear();
    directories_.clear();
}

// Brings the cache up to date for the given users and for the signed-in account, which is added
// even when the list is empty. Throws StateError when signed out or when the session changed
// during the request; request errors pass through to the caller.
QCoro::Task<void> LinkedDeviceDirectories::ensureDirectories(QStringList userIds, bool force)
{
    const std::optional<QString> me = context_.signedInUserId();
    if (!me) throw StateError("Signed out");
    const std::optional<QString> token = context_.state.session().token;
    // The set drops duplicates, and empty ids are skipped. With account A and the list B, B, "",
    // the set holds A and B, and the query names B alone.
    QSet<QString> due{*me};
    for (const QString& id : userIds)
        if (!id.isEmpty()) due.insert(id);
    if (!force) {
        const std::int64_t now = context_.state.clock().monotonicMicros();
        // erase returns the iterator after the removed element, so the loop must not advance again
        // in that case.
        for (auto it = due.begin(); it != due.end();)
            it = directories_.isFresh(*it, now) ? due.erase(it) : std::next(it);
    }
    if (due.isEmpty()) co_return;
    QStringList others;
    for (const QString& id : due)
        if (id != *me) others.append(id);
    // A QSet has no defined order; sorting gives the same query text for the same users.
    others.sort();
    const LifeGuard::Watch watch = life_.watch();
    const ApiClient client = context_.api(token);
    QueryParameters query{{QStringLiteral("user_ids"), others.join(u',')}};
    const Json reply = co_await client.get(QStringLiteral("/devices/directory"), std::move(query));
    // The watch comes first because the other tests read members. The token test keeps a reply
    // requested under one session out of the cache of the next.
    if (!watch.alive() || context_.state.disposed() || context_.state.session().token != token)
        throw StateError("Session changed");
    const Json* listed = jsonMember(reply, "directories");
    storeDirectories(DeviceDirectory::parseAll(listed ? *listed : Json(), context_.state.clock().now()));
    // Runs after the store, so an id that is both listed and missing ends up removed. The own
    // directory is kept even if the server names it here.
    if (const Json* missing = jsonMember(reply, "missing"); missing && missing->is_array())
        for (const Json& id : *missing)
            if (const std::optional<QString> text = jsonString(id); text && *text != *me) directories_.remove(*text);
}

void LinkedDeviceDirectories::storeDirectories(const QMap<QString, DeviceDirectory>& directories)
{
    // The comparison has to happen before putAll, which would otherwise leave the new entries
    // compared with themselves. Listeners are woken for a user not cached before or a changed key
    // summary, not for every repeat fetch.
    bool changed = false;
    for (const DeviceDirectory& directory : directories) {
        const DeviceDirectory* cached = directories_.find(directory.userId);
        if (!cached || cached->safetyKeySummary() != directory.safetyKeySummary()) changed = true;
    }
    directories_.putAll(directories, context_.state.clock().monotonicMicros());
    if (changed) context_.notify();
    const std::optional<QString> me = context_.signedInUserId();
    if (!me) return;
    // The own directory is stored like the others but raises no notice.
    QList<DeviceDirectory> contacts;
    for (const DeviceDirectory& directory : directories)
        if (directory.userId != *me) contacts.append(directory);
    if (!contacts.isEmpty()) fireAndForget(observeNotices(*me, contacts), "the computer notice observation");
}

// Rebuilds both maps from the preferences, replacing what they held. It is a coroutine without a
// suspension of its own, so that observeNotices can share one run of it through a SharedTask.
QCoro::Task<void> LinkedDeviceDirectories::loadNoticeState(QString me)
{
    const Json seen = readObject(context_.state.preferences(), seenKey(me));
    const Json notices = readObject(context_.state.preferences(), noticeKey(me));
    seenFingerprints_.clear();
    pendingNotices_.clear();
    for (auto it = seen.begin(); it != seen.end(); ++it) {
        if (!it.value().is_object()) continue;
        QStringList prints;
        // An object without a list under "k" still makes the user known, with no fingerprints; the
        // next directory that has some then counts as added. An entry that is no object is skipped
        // above and leaves the user unknown.
        if (const Json* list = jsonMember(it.value(), "k"); list && list->is_array())
            for (const Json& print : *list)
                if (const std::optional<QString> text = jsonString(print)) prints.append(*text);
        seenFingerprints_.insert(QString::fromStdString(it.key()), prints);
    }
    for (auto it = notices.begin(); it != notices.end(); ++it) {
        const std::optional<QString> notice = jsonString(it.value());
        // Other texts are dropped, because deviceNoticeFor shows whatever is not "removed" as an
        // added computer.
        if (notice == QLatin1String("added") || notice == QLatin1String("removed"))
            pendingNotices_.insert(QString::fromStdString(it.key()), *notice);
    }
    co_return;
}

QCoro::Task<void> LinkedDeviceDirectories::observeNotices(QString me, QList<DeviceDirectory> directories)
{
    const LifeGuard::Watch watch = life_.watch();
    // Observations for the same account join one load. A second load would clear the maps and lose
    // what an earlier observation had put there.
    if (noticeOwner_ != me || !noticeLoad_.isValid()) {
        noticeOwner_ = me;
        noticeLoad_ = SharedTask<void>(loadNoticeState(me));
    }
    // The local copy keeps the task usable while this coroutine waits, even if reset() or another
    // account replaces the member.
    const SharedTask<void> load = noticeLoad_;
    co_await load.join();
    // The account may have changed during the wait, and the maps would then belong to someone
    // else. No suspension follows, so from here on the maps are changed and saved in one go.
    if (!watch.alive() || noticeOwner_ != me || context_.signedInUserId() != me) co_return;
    bool dirty = false;
    for (const DeviceDirectory& directory : directories) {
        const QStringList prints = directory.fingerprints();
        const auto previous = seenFingerprints_.constFind(directory.userId);
        const bool known = previous != seenFingerprints_.constEnd();
        // Copied out before the insert below, which overwrites the stored list.
        const QStringList before = known ? previous.value() : QStringList();
        seenFingerprints_.insert(directory.userId, prints);
        // The first sight of a contact is only the baseline: it is saved, but no notice is raised
        // for computers that were already there.
        if (!known) {
            dirty = true;
            continue;
        }
        // Compared as sets, so a different order or a repeated fingerprint is no change.
        const QSet<QString> oldSet(before.begin(), before.end());
        QSet<QString> newSet(prints.begin(), prints.end());
        if (oldSet == newSet) continue;
        // subtract changes newSet itself, so this must follow the equality test. From a, b to a
        // nothing new remains, which gives "removed"; from a, b to a, c the c remains, which gives
        // "added" although b went too.
        const bool onlyRemoved = newSet.subtract(oldSet).isEmpty();
        pendingNotices_.insert(directory.userId, onlyRemoved ? QStringLiteral("removed") : QStringLiteral("added"));
        dirty = true;
    }
    if (!dirty) co_return;
    if (Preferences* preferences = context_.state.preferences()) {
        try {
            Json seen = Json::object();
            for (auto it = seenFingerprints_.begin(); it != seenFingerprints_.end(); ++it) {
                Json prints = Json::array();
                for (const QString& print : it.value()) prints.push_back(print.toStdString());
                seen[it.key().toStdString()] = Json{{"k", prints}};
            }
            Json notices = Json::object();
            for (auto it = pendingNotices_.begin(); it != pendingNotices_.end(); ++it)
                notices[it.key().toStdString()] = it.value().toStdString();
            preferences->setString(seenKey(me), dumpJsonText(seen));
            preferences->setString(noticeKey(me), dumpJsonText(notices));
        } catch (const std::exception&) {
            // Notices are a courtesy: a failed write shows them again after the next observation.
        }
    }
    context_.notify();
}

// Reading a notice does not use it up: it stays pending until dismissDeviceNotice removes it or a
// later change replaces it.
std::optional<QString> LinkedDeviceDirectories::deviceNoticeFor(const Contact& contact) const
{
    const auto found = pendingNotices_.constFind(contact.id);
    if (found == pendingNotices_.constEnd()) return std::nullopt;
    const QString key =
        found.value() == QLatin1String("removed") ? QStringLiteral("peerComputerRemoved") : QStringLiteral("peerComputerAdded");
    const auto& displayName = context_.hooks.displayContactName;
    const QString name = displayName ? displayName(contact) : contact.name();
    return linkedDeviceText(context_.state, key).replace(QStringLiteral("{name}"), name);
}

// Only the notice goes; the seen fingerprints stay, so the same set of computers does not raise it
// again. Without a pending notice nothing is written and no listener is woken.
QCoro::Task<void> LinkedDeviceDirectories::dismissDeviceNotice(QString userId)
{
    if (!pendingNotices_.remove(userId)) co_return;
    const std::optional<QString> me = context_.signedInUserId();
    if (!me) co_return;
    context_.notify();
    if (Preferences* preferences = context_.state.preferences()) {
        try {
            Json notices = Json::object();
            for (auto it = pendingNotices_.begin(); it != pendingNotices_.end(); ++it)
                notices[it.key().toStdString()] = it.value().toStdString();
            preferences->setString(noticeKey(*me), dumpJsonText(notices));
        } catch (const std::exception&) {
            // The notice is gone for this run; it may come back after a restart.
        }
    }
}

// Answers from the cache if it already lists the key, otherwise after one forced refresh. A failed
// refresh and one skipped by the pause both answer false, so false can also mean that the key
// could not be checked.
QCoro::Task<bool> LinkedDeviceDirectories::isLinkedKeyOf(QString userId, QString key)
{
    if (key.isEmpty() || !context_.state.session().token) co_return false;
    if (const DeviceDirectory* cached = directories_.find(userId); cached && cached->isLinkedKey(key)) co_return true;
    const std::int64_t now = context_.state.clock().monotonicMicros();
    const auto last = forcedRefreshAt_.constFind(userId);
    // After a refresh at second 100, an unknown key at second 105 is refused without a request,
    // while one at second 110 refreshes again, since the difference is no longer below the pause.
    if (last != forcedRefreshAt_.constEnd() && now - last.value() < kKeyRefreshPauseMicros) co_return false;
    // Noted before the request, so that parallel calls for this user and calls after a failed
    // refresh also keep the pause.
    forcedRefreshAt_.insert(userId, now);
    const LifeGuard::Watch watch = life_.watch();
    try {
        const QStringList users{userId};
        co_await ensureDirectories(users, true);
    } catch (const std::exception&) {
        co_return false;
    }
    if (!watch.alive()) co_return false;
    const DeviceDirectory* fresh = directories_.find(userId);
    const bool linked = fresh && fresh->isLinkedKey(key);
    // A key accepted only after a refresh is a computer the user has not been told about yet.
    if (linked && context_.signedInUserId() != userId && pendingNotices_.value(userId) != QLatin1String("added")) {
        // Changes the map in memory only; the next observation or dismissal that writes the
        // notices saves it as well.
        pendingNotices_.insert(userId, QStringLiteral("added"));
        context_.notify();
    }
    co_return linked;
}

void LinkedDeviceDirectories::observePeer(const QString& peerId)
{
    if (!context_.active() || !context_.signedInUserId()) return;
    // The lambda captures nothing and takes its values as parameters, which are kept in the
    // coroutine frame. Captures would live in the lambda object, which is gone once observePeer
    // returns.
    auto refresh = [](LinkedDeviceDirectories* self, QString peer) -> QCoro::Task<void> {
        try {
            const QStringList users{peer};
            co_await self->ensureDirectories(users);
        } catch (const std::exception&) {
            // A background refresh; the next send asks again.
        }
    };
    fireAndForget(refresh(this, peerId), "the peer directory refresh");
}

// An uncached peer gives false: an unknown directory is not taken for an outdated one.
bool LinkedDeviceDirectories::peerNeedsUpdate(const QString& peerId) const
{
    if (!context_.active()) return false;
    const DeviceDirectory* directory = directories_.find(peerId);
    return directory && !directory->multiDevice;
}

// Forces the request so that the code is built from current directories. Unlike observePeer it
// lets errors reach the caller.
QCoro::Task<void> LinkedDeviceDirectories::refreshForSafetyCode(QString peerId)
{
    if (!context_.active() || !context_.signedInUserId()) co_return;
    const QStringList users{peerId};
    co_await ensureDirectories(users, true);
}

// Builds the code from cached directories without a request; refreshForSafetyCode fills them
// beforehand. No value means that no code can be shown, because a directory is absent or the own
// keys disagree.
std::optional<QString> LinkedDeviceDirectories::safetyCodeFor(const QString& ownKey, const QString& peerId,
                                                              const QString& peerKey) const
{
    if (!context_.active()) {
        try {
            return crypto::safetyCode(ownKey, peerKey);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const std::optional<QString> me = context_.signedInUserId();
    if (!me || peerId == *me) return std::nullopt;
    const DeviceDirectory* own = directories_.find(*me);
    const DeviceDirectory* peer = directories_.find(peerId);
    if (!own || !peer) return std::nullopt;
    const std::optional<QString> ownPhone = own->keyOf(QStringLiteral("p"));
    // The key this computer uses must be the one the directory lists for its endpoint; otherwise
    // the code would cover a different set of devices than the one in use.
    if (!ownPhone || own->keyOf(context_.endpoint()) != ownKey) return std::nullopt;
    const QString accountKey = context_.state.session().user ? context_.state.session().user->publicKey : QString();
    // An account without a public key skips this comparison; one that has a key must agree with
    // the directory.
    if (!accountKey.isEmpty() && accountKey != *ownPhone) return std::nullopt;
    crypto::SafetyCodeParty mine{*ownPhone, {}};
    for (const DeviceEndpoint& device : own->linkedEndpoints()) mine.computerKeys.append(device.publicKey);
    // The peer's main key comes from the caller, not from the peer's directory, which contributes
    // the computers alone.
    crypto::SafetyCodeParty theirs{peerKey, {}};
    for (const DeviceEndpoint& device : peer->linkedEndpoints()) theirs.computerKeys.append(device.publicKey);
    try {
        return crypto::safetyCodeForDevices(mine, theirs);
    } catch (const ArgumentError&) {
        return std::nullopt;
    }
}

// One own computer and two of the peer give 3. For the own account as peer the directory is
// counted once, and a directory that is not cached adds nothing.
int LinkedDeviceDirectories::safetyCodeComputers(const QString& peerId) const
{
    const std::optional<QString> me = context_.signedInUserId();
    if (!context_.active() || !me) return 0;
    int count = 0;
    if (const DeviceDirectory* own = directories_.find(*me)) count += int(own->linkedEndpoints().size());
    if (peerId != *me)
        if (const DeviceDirectory* peer = directories_.find(peerId)) count += int(peer->linkedEndpoints().size());
    return count;
}

bool LinkedDeviceDirectories::safetyCodePeerOutdated(const QString& peerId) const
{
    if (safetyCodeComputers(peerId) <= 0) return false;
    const DeviceDirectory* peer = directories_.find(peerId);
    return peer && !peer->multiDevice;
}

// Three outcomes: the presented key when it is accepted, no value when the copy must wait, and
// DeviceEnvelopeRejected when it is refused for good. The caller's refreshed map must outlive the
// coroutine.
QCoro::Task<std::optional<QString>> LinkedDeviceDirectories::verifiedSenderKey(QString token, bool fromOther,
                                                                               QString senderId,
                                                                               PageRefreshes* refreshed,
                                                                               QString senderEndpoint,
                                                                               QString presentedKey)
{
    if (presentedKey.isEmpty()) throw crypto::DeviceEnvelopeRejected(crypto::rejection::senderKey);
    const LifeGuard::Watch watch = life_.watch();
    if (fromOther && senderEndpoint == QLatin1String("p")) {
        const std::optional<QString> pinned = co_await context_.store.contacts().loadContactPublicKey(senderId);
        if (!watch.alive()) co_return std::optional<QString>();
        // A pinned key decides alone, and the directory is not asked. A different key is reported
        // through the hook and the copy waits; without a pin the directory check below applies.
        if (pinned && !pinned->isEmpty()) {
            if (*pinned == presentedKey) co_return std::optional<QString>(presentedKey);
            const auto& noteKeyChange = context_.hooks.noteContactKeyChange;
            if (context_.live(token) && noteKeyChange) noteKeyChange(senderId, *pinned, presentedKey);
            co_return std::optional<QString>();
        }
    }
    // Looks the directory up on each call, because the refresh between the two calls can replace
    // or remove the entry.
    const auto matches = [&] {
        const DeviceDirectory* directory = directories_.find(senderId);
        return directory && directory->keyOf(senderEndpoint) == presentedKey;
    };
    if (matches()) co_return std::optional<QString>(presentedKey);
    if (!refreshed->contains(senderId)) {
        // Entered as failed before the request and set to true only after it succeeded. Several
        // copies from one sender in a page thus cause at most one request, and an error leaves the
        // false in place.
        refreshed->insert(senderId, false);
        try {
            QStringList others;
            // The own id need not be passed, since ensureDirectories adds it itself.
            if (senderId != context_.signedInUserId()) others.append(senderId);
            co_await ensureDirectories(others, true);
        } catch (const std::exception&) {
            co_return std::optional<QString>();
        }
        if (!watch.alive()) co_return std::optional<QString>();
        refreshed->insert(senderId, true);
    }
    // The sender's refresh failed earlier in this page: a stale cache must not refuse the copy, it waits.
    if (!refreshed->value(senderId)) co_return std::optional<QString>();
    if (!matches()) throw crypto::DeviceEnvelopeRejected(crypto::rejection::senderKey);
    co_return std::optional<QString>(presentedKey);
}

} // namespace kavo
