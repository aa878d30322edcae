// A signed-in AppState with its contact list, key pins and fresh-key gate over a real local store in a
// temporary folder and the fake server's contact routes; recording fakes of the messaging engine, the
// showcase and the linked-computer controller.
#pragma once

#include "base/json.h"
#include "crypto/safety_code.h"
#include "session/contact_book.h"
#include "session/contact_book_ports.h"
#include "session/contact_key_pins.h"
#include "session/fresh_key_gate.h"
#include "session/linked_key_port.h"
#include "store/local_store.h"
#include "tests/session/session_fakes.h"
#include "tests/support/fake_contact_routes.h"
#include "tests/support/pump_until.h"

#include <QSignalSpy>

namespace kavo::test {

// Each call adds one line of text to calls, arguments included, so a test can check both what was
// asked and in which order.
struct FakeContactMessaging final : ContactMessagingPort {
    QCoro::Task<QStringList> markIncomingReadForPeers(QSet<QString> peers) override
    {
        QStringList sorted(peers.begin(), peers.end());
        // A QSet has no defined order. Sorting keeps the recorded text stable, so the set u3, u1
        // is recorded as "markRead u1,u3".
        sorted.sort();
        calls << QStringLiteral("markRead ") + sorted.join(u',');
        // The call is recorded before the throw, so a failed attempt still shows up in calls. In a
        // coroutine the error reaches whoever awaits the task, not the place of the call.
        if (markFailure) throw StateError("database busy");
        co_return QStringList{QStringLiteral("m1")};
    }
    void dropMessageHintsOf(const QSet<QString>& peers) override
    {
        // The number of peers is recorded, not their ids.
        calls << QStringLiteral("dropHints %1").arg(peers.size());
    }
    QCoro::Task<void> reloadMessageHints() override
    {
        calls << QStringLiteral("reloadHints");
        co_return;
    }
    void resyncNotificationBadge(const QStringList& read) override
    {
        calls << QStringLiteral("resyncBadge ") + read.join(u',');
    }
    void clearContactRequestNotifications(const QStringList& ids) override
    {
        calls << QStringLiteral("clearRequestNotifications ") + ids.join(u',');
    }
    void reapplyNotificationBadge() override { calls << QStringLiteral("reapplyBadge"); }
    void syncMessagesSilently() override { calls << QStringLiteral("syncMessages"); }

    QStringList calls;
    bool markFailure = false;
};

struct FakeShowcaseMarks final : ShowcaseMarksPort {
    QCoro::Task<void> readMarksLoaded() override
    {
        calls << QStringLiteral("readMarksLoaded");
        co_return;
    }
    void sendPendingReadMarks() override { calls << QStringLiteral("sendPendingReadMarks"); }
    void applyShowcaseUpdates(const Json& updates) override
    {
        // The updates are kept as serialized text, so an expected value has to match what dumpJson
        // writes.
        calls << QStringLiteral("showcaseUpdates ") + QString::fromUtf8(dumpJson(updates));
    }
    QStringList calls;
};

// The linked-computer controller as the contact keys see it: keys of computers per user and a count.
struct FakeLinkedKeys final : LinkedKeyPort {
    QCoro::Task<bool> isLinkedKeyOf(QString userId, QString key) override
    {
        // A user without an entry yields an empty list, so the answer is false.
        co_return computerKeys.value(userId).contains(key);
    }
    QCoro::Task<void> refreshForSafetyCode(QString userId) override
    {
        refreshed << userId;
        co_return;
    }
    // The code comes from the two keys alone; the contact id plays no part in it.
    std::optional<QString> safetyCodeFor(const QString& ownKey, const QString& contactId,
                                         const QString& contactKey) override
    {
        (void)contactId;
        return crypto::safetyCode(ownKey, contactKey);
    }
    // A contact without an entry counts as having 0 computers.
    int safetyCodeComputers(const QString& contactId) override { return computers.value(contactId); }
    bool safetyCodePeerOutdated(const QString& contactId) override { return outdated.contains(contactId); }

    QMap<QString, QStringList> computerKeys;
    QMap<QString, int> computers;
    QSet<QString> outdated;
    QStringList refreshed;
};

class ContactTest : public SessionTest {
protected:
    void extendPorts(SessionLifecyclePorts& ports) override
    {
        // The book is looked up when the port is called, not when it is set, so the port follows
        // the book of the latest begin(). It may be called only while a book exists.
        ports.refreshContacts = [this](bool silent) { return book->refreshContacts(true, silent); };
    }

    // Signed in as u1 ("tok-1" or the token given) with the store bound to the account.
    AppState& begin(const QString& token = QStringLiteral("tok-1"))
    {
        // A test may call begin() twice. The services of the earlier call go first, because they
        // were built on the earlier state and store.
        dropServices();
        AppState& state = start();
        signIn(token);
        // The served account has the id the store is bound to below and the key that identityKey
        // starts with, so by default both copies of the own key agree.
        server.route("GET", QStringLiteral("/users/me"),
                     FakeReply::json(R"({"user":{"id":"u1","username":"me","public_key":"OWN"}})"));
        store::LocalStore::Services storeServices;
        storeServices.folders = folders();
        store = std::make_unique<store::LocalStore>(std::move(storeServices), clock);
        runSync(store->selectAccount(QStringLiteral("u1"), false));
        ContactKeyPins::Ports pinPorts;
        pinPorts.linked = linked;
        // Reads identityKey at each call, so a test can change it after begin().
        pinPorts.identityPublicKey = [this]() -> QCoro::Task<QString> { co_return QString(identityKey); };
        pinPorts.syncMessagesSilently = [this] { messaging->syncMessagesSilently(); };
        // Order matters here: the pins need the store, the book needs store and pins, and the gate
        // needs the pins.
        pins = std::make_unique<ContactKeyPins>(state, *lifecycle, *store, pinPorts);
        book = std::make_unique<ContactBook>(state, *lifecycle, *store, *pins, ContactBook::Ports{messaging, showcase});
        gate = std::make_unique<FreshKeyGate>(*pins);
        // Created last, so signals from sign-in and set-up are not counted.
        changes = std::make_unique<QSignalSpy>(&state, &AppState::changed);
        return state;
    }

    // The server lists these contacts and the store holds them after one refresh.
    void refreshWith(std::initializer_list<Json> listed)
    {
        routes.contacts = Json::array();
        for (const Json& c : listed) routes.contacts.push_back(c);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(finish(book->refreshContacts(true)));
    }

    // The id doubles as the username. Without a key argument publicKey stays empty, so a key found
    // on the gate's result was filled in by the gate.
    static Contact person(const QString& id, const QString& key = {})
    {
        Contact c;
        c.id = id;
        c.username = id;
        c.publicKey = key;
        return c;
    }

    // Still current for the whole test.
    static bool always() { return true; }

    // Destroys in reverse order of creation, users before what they use. Resetting an empty
    // pointer does nothing, so this may run before the first begin() or twice.
    void dropServices()
    {
        changes.reset();
        gate.reset();
        book.reset();
        pins.reset();
        store.reset();
    }

    void TearDown() override
    {
        dropServices();
        SessionTest::TearDown();
    }

    FakeContactRoutes routes{server};
    // The fakes are shared with the ports and outlive dropServices(), so their records add up over
    // several begin() calls in one test.
    std::shared_ptr<FakeContactMessaging> messaging = std::make_shared<FakeContactMessaging>();
    std::shared_ptr<FakeShowcaseMarks> showcase = std::make_shared<FakeShowcaseMarks>();
    std::shared_ptr<FakeLinkedKeys> linked = std::make_shared<FakeLinkedKeys>();
    QString identityKey = QStringLiteral("OWN");
    std::unique_ptr<store::LocalStore> store;
    std::unique_ptr<ContactKeyPins> pins;
    std::unique_ptr<ContactBook> book;
    std::unique_ptr<FreshKeyGate> gate;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace kavo::test
