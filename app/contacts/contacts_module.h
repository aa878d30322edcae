// The contacts module: the pinned contact keys with their warnings, the contact book and the fresh-key
// gate of sends.
#pragma once

#include "session/app_module.h"

#include <memory>

namespace kavo {

class AppState;
class ContactBook;
class ContactKeyPins;
class ContactMessagingPort;
class FreshKeyGate;
class LinkedKeyPort;
class ReceiveEvents;
class SessionLifecycle;
class ShowcaseMarksPort;
struct AppKernel;

struct ContactsNeighbours {
    // The linked computer's key directory.
    std::shared_ptr<LinkedKeyPort> linkedKeys;
    // Read marks, hints, the badge and the inbox's silent sync of the messaging engine.
    std::shared_ptr<ContactMessagingPort> messaging;
    // The receive loop's reports of changed contact keys; none: no such reports.
    ReceiveEvents* received = nullptr;
    // The showcase's read marks and notices around a refresh; none: no showcase.
    std::shared_ptr<ShowcaseMarksPort> showcase;
};

class ContactsModule final : public AppModule {
public:
    ContactsModule(const AppKernel& kernel, ContactsNeighbours neighbours);
    ~ContactsModule() override;

    [[nodiscard]] ContactKeyPins& keyPins() const { return *keyPins_; }
    [[nodiscard]] ContactBook& book() const { return *book_; }
    [[nodiscard]] FreshKeyGate& freshKeys() const { return *freshKeys_; }

    // The stored key warnings, the account refresh and the device's own identity key.
    void sessionStarted() override;

private:
    AppState& state_;
    SessionLifecycle& session_;
    std::shared_ptr<ContactKeyPins> keyPins_;
    std::unique_ptr<ContactBook> book_;
    std::unique_ptr<FreshKeyGate> freshKeys_;
};

[[nodiscard]] std::unique_ptr<ContactsModule> installContactsModule(const AppKernel& kernel, ContactsNeighbours neighbours);

} // namespace kavo
