// The linked-computer module.
#include "linked/linked_module.h"

#include "linked/linked_delivery_relay.h"
#include "linked/linked_device_controller.h"
#include "linked/linked_inbox_loop.h"
#include "linked/linked_key_directory.h"
#include "linked/linked_media_road.h"
#include "model/chat_message.h"
#include "model/send_diagnostics.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "store/local_store.h"

#include <QSysInfo>

namespace kavo {

// The hooks are filled first, because the controller takes them over by move; the relay comes
// next, because it is built on the finished controller.
LinkedModule::LinkedModule(const AppKernel& kernel, std::function<QCoro::Task<void>()> present)
    : events_(std::make_shared<ReceiveEvents>())
{
    // The hooks hold what they reach themselves: the controller may outlive this module in a task.
    LinkedDeviceHooks hooks;
    hooks.present = std::move(present);
    // A weak pointer, so that a controller outliving the module does not keep the events alive.
    // Once they are gone, lock() gives null and the two hooks below drop what they were told.
    const std::weak_ptr<ReceiveEvents> events = events_;
    hooks.messageArrived = [events](const ChatMessage& message) {
        if (const auto live = events.lock()) live->messageArrived(message);
    };
    hooks.noteContactKeyChange = [events](const QString& userId, const QString& pinned, const QString& presented) {
        if (const auto live = events.lock()) live->contactKeyChanged(userId, pinned, presented);
    };
    // Plain pointers to the store and the state are copied out, so no hook refers to the kernel
    // struct itself. Both objects must live as long as the controller can still call its hooks.
    store::LocalStore* store = &kernel.store;
    hooks.removeRecalled = [store](ChatMessage message) { return store->deletions().deleteMessage(message.id); };
    AppState* state = &kernel.state;
    hooks.displayContactName = [state](const Contact& contact) { return displayContactName(*state, contact); };
    hooks.hostName = [] { return QSysInfo::machineHostName(); };
    // Without a diagnostics recorder this hook stays empty.
    if (SendDiagnostics* diagnostics = kernel.diagnostics)
        hooks.recordDiagnostic = [diagnostics](const QString& line) { diagnostics->record(line); };
    controller_ = std::make_shared<LinkedDeviceController>(kernel.state, kernel.lifecycle, kernel.crypto, kernel.store,
                                                           std::move(hooks));
    relay_ = std::make_shared<LinkedDeliveryRelay>(*controller_);
    kernel.state.features().linkedDevices = controller_.get();
}

LinkedModule::~LinkedModule()
{
    events_->clear();
}

// Makes a new small adapter on each call. It refers to the controller without owning it, so
// whoever takes the port must let go of it before the controller ends; the same holds for the
// media road and the inbox loop.
std::shared_ptr<LinkedKeyPort> LinkedModule::keyDirectory() const
{
    return std::make_shared<LinkedKeyDirectory>(*controller_);
}

std::shared_ptr<DeliveryRelay> LinkedModule::relay() const
{
    return relay_;
}

// The same object as relay(), seen through its other interface, so deliveries and message changes
// go through one relay.
std::shared_ptr<MessageChangeRelay> LinkedModule::changeRelay() const
{
    return relay_;
}

std::shared_ptr<MediaRoadPort> LinkedModule::mediaRoad() const
{
    return std::make_shared<LinkedMediaRoad>(*controller_);
}

std::shared_ptr<InboxLinkedPort> LinkedModule::inboxLoop() const
{
    return std::make_shared<LinkedInboxLoop>(*controller_);
}

QCoro::Task<void> LinkedModule::shutdown()
{
    // Cleared before the wait, so that nothing the loop still reports while the session ends
    // reaches a listener.
    events_->clear();
    // The controller is held across the wait: the module may be gone when it ends.
    const std::shared_ptr<LinkedDeviceController> controller = controller_;
    auto ending = controller->endSession();
    co_await std::move(ending);
}

std::unique_ptr<LinkedModule> installLinkedModule(const AppKernel& kernel, std::function<QCoro::Task<void>()> present)
{
    return std::make_unique<LinkedModule>(kernel, std::move(present));
}

} // namespace kavo
