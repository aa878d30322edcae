// The home's deep-open ports over the features.
#include "settings/home_deep_open_link.h"

#include "home/home_ports.h"
#include "linked/linked_device_controller.h"
#include "session/contact_book.h"
#include "session/session_lifecycle.h"
#include "settings/pairing_approval_page.h"

namespace kavo {

namespace {

// Fills the home's ports with calls into the features: two refreshes that await the feature's own
// coroutine and drop its result, and an approvals port over the linked device controller.
// pending() only looks at the waiting request, while take() removes it from the controller and
// wraps it in a function that opens its approval page. The ports keep plain pointers and a
// reference, so the features must outlive them.
class ControllerApprovals final : public HomeApprovalsPort {
public:
    explicit ControllerApprovals(LinkedDeviceController& controller) : controller_(controller) {}

    [[nodiscard]] bool pending() const override { return controller_.approvalRequest().has_value(); }

    [[nodiscard]] std::function<QCoro::Task<void>(const ScreenContext&)> take() override
    {
        std::optional<DevicePairingRequest> request = controller_.takeApprovalRequest();
        // An empty function means that nothing waits, so the caller tests it before calling.
        if (!request) return {};
        return [request = *request](const ScreenContext& context) { return openPairingApproval(context, request); };
    }

private:
    LinkedDeviceController& controller_;
};

} // namespace

LinkHold linkHomeDeepOpens(HomePorts& ports, ContactBook& contacts, LinkedDeviceController* linkedDevices, SessionLifecycle& lifecycle)
{
    SessionLifecycle* session = &lifecycle;
    ports.refreshAll = [session]() -> QCoro::Task<void> {
        auto refreshing = session->refreshAll();
        (void)co_await std::move(refreshing);
    };
    ContactBook* book = &contacts;
    ports.refreshContacts = [book](bool force) -> QCoro::Task<void> {
        auto refreshing = book->refreshContacts(force);
        (void)co_await std::move(refreshing);
    };
    if (linkedDevices) ports.approvals = std::make_shared<ControllerApprovals>(*linkedDevices);
    // Captures ports by reference, so ports must still exist when the hold runs this.
    return LinkHold([&ports] {
        ports.refreshContacts = {};
        ports.refreshAll = {};
        ports.approvals.reset();
    });
}

} // namespace kavo
