// The linked-device controller behind the sign-in screen's port.
#include "entry/desktop_pairing_port.h"

#include "base/errors.h"
#include "linked/linked_device_controller.h"
#include "session/app_state.h"

#include <QPointer>
#include <QSysInfo>

namespace kavo {

namespace {

// Forwards the port's calls to the linked-device controller of an AppState it does not own. The
// controller is looked up anew for each call and not cached, so a port may outlive the state: a
// start then throws, a cancel does nothing and pairing() is empty.
class LinkedPairing final : public DesktopPairingPort {
public:
    explicit LinkedPairing(AppState& state) : state_(&state) {}

    QCoro::Task<void> startDesktopLogin(QString account, QString password, QString computerName) override
    {
        LinkedDeviceController* controller = this->controller();
        // Thrown inside the coroutine, the error is stored in the returned task and surfaces when
        // the caller awaits it, as a failure of the controller's own start does.
        if (!controller) throw StateError("Signing in a computer is not available");
        auto start = controller->startDesktopLogin(std::move(account), std::move(password), std::move(computerName));
        co_await std::move(start);
    }

    void cancelDesktopLogin() override
    {
        if (LinkedDeviceController* controller = this->controller()) controller->cancelDesktopLogin();
    }

    [[nodiscard]] std::optional<DesktopPairing> pairing() const override
    {
        const LinkedDeviceController* controller = this->controller();
        return controller ? controller->pairing() : std::nullopt;
    }

    [[nodiscard]] QString hostName() const override { return QSysInfo::machineHostName(); }

private:
    [[nodiscard]] LinkedDeviceController* controller() const
    {
        // The QPointer turns null once the state is destroyed; disposed() covers the time when the
        // object still exists but has been shut down.
        return state_ && !state_->disposed() ? state_->features().linkedDevices : nullptr;
    }

    QPointer<AppState> state_;
};

} // namespace

std::shared_ptr<DesktopPairingPort> linkedDesktopPairing(AppState& state)
{
    return std::make_shared<LinkedPairing>(state);
}

} // namespace kavo
