// The conversation pages' services over the account's modules: the history window made over the store and
// the read state's purge, and the modules' read state, outbox, sync, computers and pins.
#pragma once

#include <memory>

namespace kavo {

class AppState;
class Clock;
class ContactsModule;
class ExternalShareIntake;
class GroupState;
class LinkedDeviceController;
class MessagingModule;
struct ChatScreenServices;
namespace store {
class LocalStore;
}

// What the conversation pages reach; every part outlives the services made over it.
struct ChatScreenNeighbours {
    store::LocalStore& store;
    Clock& clock;
    MessagingModule& messaging;
    LinkedDeviceController& devices;
    ContactsModule& contacts;
    std::weak_ptr<GroupState> groups;
    // None without a messenger.
    ExternalShareIntake* share = nullptr;
};

[[nodiscard]] std::shared_ptr<const ChatScreenServices> chatScreenServices(AppState& state,
                                                                          const ChatScreenNeighbours& neighbours);

} // namespace kavo
