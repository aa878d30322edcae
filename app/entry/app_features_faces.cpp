// The account's features as the root and the screens reach them: the modules' public faces, the session's
// start, the state's changes and the shut-down joined once.
#include "entry/app_features.h"

#include "contacts/contacts_module.h"
#include "linked/linked_device_controller.h"
#include "linked/linked_module.h"
#include "messaging/messaging_module.h"
#include "session/app_state.h"
#include "session/desktop_module.h"
#include "session/settings_module.h"

namespace kavo {

void AppFeatures::listen()
{
    kernel_.state.whenChanged(StateSlice::startup | StateSlice::session | StateSlice::lock, this, [this] { stateChanged(); });
    // The state's listeners outlive these features (the root destroys them first): the pointer drops the call.
    const QPointer<AppFeatures> self(this);
    kernel_.state.addLifecycleListener([self](AppLifecycleState) {
        if (self) self->lifecycleChanged();
    });
    // A state disposed before the shut-down (a root destroyed without one) ends the modules' work as well.
    kernel_.state.addDisposer([self] {
        if (self) fireAndForget(self->shutdown(), "the features' shut-down");
    });
}

void AppFeatures::stateChanged()
{
    if (kernel_.state.disposed() || modules_.shutDown()) return;
    messaging_->stateChanged();
    desktop_->stateChanged();
}

void AppFeatures::lifecycleChanged()
{
    const bool foreground = kernel_.state.lock().foreground;
    if (foreground == wasForeground_) return;
    wasForeground_ = foreground;
    modules_.foregroundChanged(foreground);
}

void AppFeatures::sessionStarted()
{
    if (kernel_.state.disposed()) return;
    modules_.sessionStarted();
}

QCoro::Task<void> AppFeatures::shutdown()
{
    if (!shutdown_.isValid()) shutdown_ = SharedTask<void>(runShutdown(QPointer<AppFeatures>(this)));
    return shutdown_.join();
}

LinkedDeviceController& AppFeatures::linkedDevices() const
{
    return linked_->controller();
}

ContactKeyPins& AppFeatures::keyPins() const
{
    return contacts_->keyPins();
}

ContactBook& AppFeatures::contactBook() const
{
    return contacts_->book();
}

FreshKeyGate& AppFeatures::freshKeys() const
{
    return contacts_->freshKeys();
}

const Messaging& AppFeatures::messaging() const
{
    return messaging_->messaging();
}

const MessageNotices& AppFeatures::notices() const
{
    return messaging_->notices();
}

const Inbox& AppFeatures::inbox() const
{
    return messaging_->inbox();
}

ContactMediaSend& AppFeatures::mediaSend() const
{
    return messaging_->mediaSend();
}

MediaAvailability& AppFeatures::mediaAvailability() const
{
    return messaging_->mediaAvailability();
}

MediaPrefetch& AppFeatures::mediaPrefetch() const
{
    return messaging_->mediaPrefetch();
}

NotificationOpening& AppFeatures::notificationOpening() const
{
    return messaging_->notificationOpening();
}

ForegroundModuleNotificationCleanup& AppFeatures::notificationCleanup() const
{
    return messaging_->notificationCleanup();
}

ProfileSettings& AppFeatures::profile() const
{
    return settings_->profile();
}

AppearanceSettings& AppFeatures::appearance() const
{
    return settings_->appearance();
}

DesktopShellBridge* AppFeatures::desktopShell() const
{
    return desktop_->shell();
}

ExternalShareIntake* AppFeatures::externalShare() const
{
    return desktop_->share();
}

DesktopUpdateChecker* AppFeatures::desktopUpdates() const
{
    return desktop_->updates();
}

} // namespace kavo
