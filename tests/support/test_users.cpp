// Several users on one fake server.
#include "tests/support/test_users.h"

#include "base/errors.h"
#include "messaging/chat_outbox.h"
#include "messaging/fresh_contact_key_gate.h"
#include "messaging/inbox_sync.h"
#include "messaging/media_send.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "net/app_config.h"
#include "net/closing_transport.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/fresh_key_gate.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "store/message_repository.h"
#include "tests/session/app_state_fakes.h"
#include "server/inbox_routes.h"
#include "server/message_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QCoreApplication>
#include <QDir>

namespace kavo::test {

// Builds complete signed-in users against one fake server and takes them apart again.
// TestUsers::add wires a user from the bottom up: secrets and crypto, state, session, store, key
// pins, then messaging and inbox. TestUsers::introduce must run after the users are added, since
// sendText finds its receiver in the contact list that it fills. The destructor of TestUser undoes
// the wiring in dependency order, because the parts hold raw pointers and references to one
// another.
QCoro::Task<std::shared_ptr<const RelayPlan>> PrimaryDeliveryRelay::deliveryPlan(QString)
{
    co_return std::shared_ptr<const RelayPlan>();
}

QCoro::Task<Json> PrimaryDeliveryRelay::send(RelayTextSend, std::shared_ptr<const RelayPlan>)
{
    throw StateError("A primary session has no device relay");
    // Never reached, but a co_return makes this function a coroutine: the exception is kept in the
    // task and surfaces where it is awaited, not at the call.
    co_return Json();
}

// The resets run from the users of a part to the part itself: inbox and messaging before the media
// send, the pins before the lifecycle and store, the state last. The transport, crypto and worker
// pools are members not reset here, so they outlive everything that was given their addresses.
TestUser::~TestUser()
{
    // What still waits on the server ends now, while its objects are alive.
    closeTransport(&http);
    // Work left on the workers ends, and what it asks next ends as aborted.
    drainWorkersAndLoop({workers.get()});
    if (messaging.outbox) messaging.outbox->dispose();
    inbox = {};
    messaging = {};
    mediaSend.reset();
    freshKeys.reset();
    keyPins.reset();
    lifecycle.reset();
    store.reset();
    state.reset();
}

// Only queues the text and returns without waiting for delivery. The receiver is looked up in the
// in-memory contacts, so an id that introduce() has not added throws StateError.
void TestUser::sendText(const QString& to, const QString& body)
{
    for (const Contact& contact : state->contacts().contacts)
        if (contact.id == to) {
            messaging.outbox->enqueueText(to, std::make_shared<TextSendOperation>(body, false), contact);
            return;
        }
    throw StateError("Not a contact");
}

void TestUser::syncInbox()
{
    runSync(inbox.sync->syncMessages(false));
}

std::vector<ChatMessage> TestUser::stored(const QString& conversationId)
{
    const store::MessageWindow window = runSync(store->messages().loadMessages(conversationId, {}));
    std::vector<ChatMessage> out;
    // Copies each message, so the result does not depend on the loaded window.
    for (const auto& record : *window) out.push_back(*record);
    return out;
}

TestUsers::TestUsers(FakeServer& server, server::InboxRoutes& inbox, VirtualClock& clock, QString folder)
    : server_(server), inbox_(inbox), clock_(clock), folder_(std::move(folder)),
      messages_(std::make_unique<server::MessageRoutes>(server, &inbox))
{
}

// Users are destroyed while the message routes still exist.
TestUsers::~TestUsers()
{
    users_.clear();
}

// Each id should be added once: a second add with the same id replaces the map entry and destroys
// the earlier user, leaving references to it dangling.
TestUser& TestUsers::add(const QString& id)
{
    auto made = std::make_unique<TestUser>();
    TestUser& user = *made;
    user.id = id;
    user.token = "tok-" + id.toUtf8();
    user.folder = QDir(folder_).filePath(QStringLiteral("user-") + id);
    QDir().mkpath(user.folder);
    user.crypto = std::make_unique<crypto::CryptoService>(*user.secrets);
    user.publicKey = runSync(user.crypto->ensurePublicKey());

    const QString preferences = QDir(user.folder).filePath(QStringLiteral("preferences.json"));
    // An installation of this version: init wipes no secret.
    Preferences(preferences).setBool(QStringLiteral("install_defaults_v71"), true);
    // The preferences are opened from the same file the flag was just written to, so that write
    // has to stay ahead of init().
    AppStateServices services;
    services.secureStorage = user.secrets;
    services.openPreferences = [preferences] { return std::make_unique<Preferences>(preferences); };
    services.localData = std::make_shared<FakeLocalData>();
    services.crypto = std::make_shared<FakeSessionCache>();
    services.account = std::make_shared<FakeAccountRestore>();
    // Runs the callback at once instead of waiting for a rendered frame.
    services.afterFrame = [](std::function<void()> callback) { callback(); };
    // The common root, not user.folder; the store below gets the same root and is told its account
    // by selectAccount.
    services.folders = StandardFolders(folder_);
    services.workers = user.workers;
    user.state = std::make_unique<AppState>(std::move(services), clock_);
    AppState& state = *user.state;
    runSync(state.init());
    state.saveConfig(AppConfig(server_.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
    // Signs in by filling the session directly, with no login request. The same token is then
    // registered with both route objects, so for id "ann" client and server agree on "tok-ann".
    UserAccount account;
    account.id = id;
    account.username = id;
    state.session().token = QString::fromUtf8(user.token);
    state.session().user = account;
    state.session().boundAccountId = id;
    state.session().localSessionStarted = true;
    inbox_.addToken(user.token);
    messages_->addSession(user.token, id);
    messages_->setPublicKey(id, user.publicKey);

    SessionLifecyclePorts ports;
    ports.apiTransport = &user.http;
    user.lifecycle = std::make_unique<SessionLifecycle>(state, std::move(ports));
    store::LocalStore::Services storeServices;
    storeServices.cipher = user.crypto.get();
    storeServices.folders = StandardFolders(folder_);
    storeServices.workers = user.workers;
    user.store = std::make_unique<store::LocalStore>(std::move(storeServices), clock_);
    runSync(user.store->selectAccount(id, false));
    user.keyPins = std::make_unique<ContactKeyPins>(state, *user.lifecycle, *user.store, ContactKeyPins::Ports{});
    user.freshKeys = std::make_unique<FreshKeyGate>(*user.keyPins);
    const auto relay = std::make_shared<PrimaryDeliveryRelay>();
    const auto keys = std::make_shared<FreshContactKeyGate>(*user.freshKeys);

    // One gate serves both the media send and the outbox, as do the relay and the keys.
    auto gate = std::make_shared<SendGate>(state);
    MediaSendServices media;
    media.road = std::make_shared<PrimaryMediaRoad>();
    media.relay = relay;
    media.keys = keys;
    media.crypto = user.crypto.get();
    media.cipher = &user.mediaCipher;
    media.store = user.store.get();
    media.session = user.lifecycle.get();
    media.documentsFolder = [folder = user.folder] { return QDir(folder).filePath(QStringLiteral("documents")); };
    user.mediaSend = std::make_shared<ContactMediaSend>(state, *gate, std::move(media));
    MessagingServices messaging;
    messaging.store = user.store.get();
    messaging.crypto = user.crypto.get();
    messaging.session = user.lifecycle.get();
    messaging.gate = gate;
    messaging.relay = relay;
    messaging.keys = keys;
    messaging.groups = user.groups;
    messaging.media = user.mediaSend;
    user.messaging = installMessaging(state, std::move(messaging));
    // The media send exists before the outbox, so its progress callback is attached afterwards.
    // The weak pointer keeps the callback from owning the outbox; progress reported once the
    // outbox is gone is dropped.
    const std::weak_ptr<ChatOutbox> outbox = user.messaging.outbox;
    user.mediaSend->services().noteProgress = [outbox](const std::shared_ptr<SendOperation>& operation) {
        if (const auto live = outbox.lock()) live->noteProgress(operation);
    };
    runSync(user.messaging.outbox->ensureLoaded());

    InboxServices inboxServices;
    inboxServices.store = user.store.get();
    inboxServices.crypto = user.crypto.get();
    inboxServices.session = user.lifecycle.get();
    inboxServices.keyPins = user.keyPins.get();
    // The same link objects go to messaging and inbox, so groups joined to the user reach both.
    inboxServices.ports.groups = user.groups;
    inboxServices.ports.taskCards = user.taskCards;
    user.inbox = installInbox(state, std::move(inboxServices));

    // Moving the pointer leaves the object in place, so the returned reference stays valid. A
    // setup step that throws earlier leaves no entry in the map.
    users_[id] = std::move(made);
    return user;
}

// Builds each list afresh: with users a, b and c, a gets b and c. Calling it again after a later
// add therefore gives everyone the full list.
void TestUsers::introduce()
{
    for (const auto& [id, user] : users_) {
        std::vector<Contact> contacts;
        for (const auto& [otherId, other] : users_) {
            if (otherId == id) continue;
            Contact contact;
            contact.id = otherId;
            contact.username = otherId;
            contact.publicKey = other->publicKey;
            contacts.push_back(contact);
        }
        runSync(user->store->contacts().replaceContacts(contacts));
        // The state gets the same list as the store, since sendText reads only the state.
        user->state->contacts().contacts = QList<Contact>(contacts.begin(), contacts.end());
        user->state->contacts().contactsKnown = true;
    }
}

} // namespace kavo::test
