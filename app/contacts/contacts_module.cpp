// The contacts module.
#include "contacts/contacts_module.h"

#include "base/async.h"
#include "crypto/crypto_service.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/contact_book.h"
#include "session/contact_book_ports.h"
#include "session/contact_key_pins.h"
#include "session/fresh_key_gate.h"
#include "session/linked_key_port.h"
#include "session/receive_events.h"
#include "session/session_lifecycle.h"

namespace kavo {

// Builds the contact side of an account in order of dependency: the key pins first, then the
// contact book and the fresh key gate, which are both given the pins. Reported key changes are
// passed on to the pins as background tasks. The constructor loads no account data itself;
// sessionStarted does that.
ContactsModule::ContactsModule(const AppKernel& kernel, ContactsNeighbours neighbours) : state_(kernel.state), session_(kernel.lifecycle)
{
    ContactKeyPins::Ports pinPorts;
    pinPorts.linked = std::move(neighbours.linkedKeys);
    crypto::CryptoService* crypto = &kernel.crypto;
    // Captures the address of the service, since the kernel reference need not outlast the
    // constructor. The service itself must outlive the pins.
    pinPorts.identityPublicKey = [crypto] { return crypto->ensurePublicKey(); };
    // Messages left unopened under a key that is now confirmed are fetched again.
    const std::shared_ptr<ContactMessagingPort> messaging = neighbours.messaging;
    if (messaging) pinPorts.syncMessagesSilently = [messaging] { messaging->syncMessagesSilently(); };
    keyPins_ = std::make_shared<ContactKeyPins>(kernel.state, kernel.lifecycle, kernel.store, std::move(pinPorts));
    ContactBook::Ports bookPorts;
    bookPorts.messaging = messaging;
    bookPorts.showcase = std::move(neighbours.showcase);
    book_ = std::make_unique<ContactBook>(kernel.state, kernel.lifecycle, kernel.store, *keyPins_, std::move(bookPorts));
    freshKeys_ = std::make_unique<FreshKeyGate>(*keyPins_);

    if (neighbours.received) {
        // The callback may be called after the module has gone, so it holds the pins weakly and
        // then does nothing.
        const std::weak_ptr<ContactKeyPins> pins = keyPins_;
        AppState* state = &kernel.state;
        neighbours.received->onContactKeyChange([pins, state](const QString& userId, const QString& pinned,
                                                              const QString& presented) {
            const auto live = pins.lock();
            if (!live) return;
            // Made when a change is reported, not when the callback is registered, so the check
            // passed along refers to the session of that moment.
            const auto reported = std::make_shared<SendSession>(*state);
            fireAndForget(live->noteContactKeyChange(userId, pinned, presented, [reported] { return reported->current(); }),
                          "the reported key change");
        });
    }
}

ContactsModule::~ContactsModule() = default;

void ContactsModule::sessionStarted()
{
    if (state_.disposed()) return;
    // Without a stored session nothing is asked of the server (the sign-in screen's start).
    if (state_.signedIn()) {
        // Both tasks are started without waiting, so neither may count on the other having
        // finished.
        fireAndForget(keyPins_->loadStoredKeyWarnings(), "the stored key warnings");
        fireAndForget(session_.refreshAll(true), "the account refresh after the start");
    }
    // Outside the condition, so the local key is refreshed whether or not someone is signed in.
    fireAndForget(keyPins_->refreshLocalIdentityKey(), "the local identity key");
}

std::unique_ptr<ContactsModule> installContactsModule(const AppKernel& kernel, ContactsNeighbours neighbours)
{
    return std::make_unique<ContactsModule>(kernel, std::move(neighbours));
}

} // namespace kavo
