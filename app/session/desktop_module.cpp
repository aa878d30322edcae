// The desktop module.
#include "session/desktop_module.h"

#include "base/async.h"
#include "model/chat_message.h"
#include "platform/package_info.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "session/desktop_shell_bridge.h"
#include "session/desktop_update.h"
#include "session/external_share.h"
#include "session/receive_events.h"

namespace kavo {

// Builds the shell bridge and the share intake at construction and publishes raw pointers to the
// bridge and the update checker in the state's features. The checker comes later, from
// stateChanged, because it needs the opened preferences. Without a messenger the constructor
// returns early and the members stay empty, which the other methods test for.
DesktopModule::DesktopModule(const AppKernel& kernel, DesktopNeighbours neighbours)
    : state_(kernel.state), clock_(kernel.clock)
{
    if (!kernel.messenger) return;
    DesktopShellPorts shellPorts;
    AppState* state = &kernel.state;
    shellPorts.displayContactName = [state](const Contact& contact) { return displayContactName(*state, contact); };
    shellPorts.openConversation = std::move(neighbours.openConversation);
    shell_ = std::make_shared<DesktopShellBridge>(kernel.state, *kernel.messenger, kernel.clock, std::move(shellPorts));
    state_.features().desktopShell = shell_.get();
    if (neighbours.received) {
        // The listener holds the bridge weakly, so a message arriving after the module is gone is
        // ignored and the subscription does not keep the bridge alive.
        const std::weak_ptr<DesktopShellBridge> shell = shell_;
        neighbours.received->onMessageArrived([shell](const ChatMessage& message) {
            if (const auto live = shell.lock()) fireAndForget(live->messageArrived(message), "the desktop notification");
        });
    }
    share_ = std::make_shared<ExternalShareIntake>(kernel.state, *kernel.messenger, kernel.shareFolder, std::move(neighbours.share));
    share_->configure();
}

DesktopModule::~DesktopModule() = default;

void DesktopModule::sessionForgotten()
{
    // The pending shared content goes with the session.
    if (share_) share_->dropPendingContent();
}

// Runs after any state change, so both steps guard themselves to happen once: the first by
// versionAsked_, the second by updates_ being set.
void DesktopModule::stateChanged()
{
    if (state_.disposed() || !shell_) return;
    // As init starts: the installed version, from the runner or else the package.
    if (!versionAsked_ && state_.startup().running) {
        // Set before the load starts, because the load itself announces a state change and could
        // lead back here.
        versionAsked_ = true;
        fireAndForget(loadInstalledVersion(state_, *shell_, applicationPackageInfo), "the installed version");
    }
    // Only after a successful init: a retried init would open the preferences anew.
    if (!updates_ && state_.startup().finished && !state_.startup().failed && state_.preferences()) {
        DesktopShellBridge* bridge = shell_.get();
        auto installedBuild = [bridge] { return installedDesktopBuild(*bridge, applicationPackageInfo); };
        updates_ = std::make_shared<DesktopUpdateChecker>(clock_, DesktopUpdateSettings::builtIn(), installedBuild,
                                                          state_.preferences());
        state_.features().desktopUpdates = updates_.get();
    }
}

std::unique_ptr<DesktopModule> installDesktopModule(const AppKernel& kernel, DesktopNeighbours neighbours)
{
    return std::make_unique<DesktopModule>(kernel, std::move(neighbours));
}

} // namespace kavo
