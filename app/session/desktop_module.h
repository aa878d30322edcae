// The desktop module: the bridge to the native shell (tray, notifications, close-to-tray), the update
// checker and the intake of shared files. Without a messenger to the native host there is none of them.
#pragma once

#include "session/external_share.h"

#include "session/app_module.h"

#include <QString>

#include <functional>
#include <memory>

namespace kavo {

class AppState;
class Clock;
class DesktopShellBridge;
class DesktopUpdateChecker;
class ExternalShareIntake;
class ReceiveEvents;
struct AppKernel;

struct DesktopNeighbours {
    // Opens a conversation at a message from a clicked desktop notification.
    std::function<void(const QString& conversationId, const QString& messageId)> openConversation;
    // Messages another user sent that a receive loop stored: each raises a desktop notification.
    ReceiveEvents* received = nullptr;
    // What the share intake asks of the media and contact-card code.
    ExternalSharePorts share;
};

class DesktopModule final : public AppModule {
public:
    DesktopModule(const AppKernel& kernel, DesktopNeighbours neighbours);
    ~DesktopModule() override;

    // None without a messenger.
    [[nodiscard]] DesktopShellBridge* shell() const { return shell_.get(); }
    [[nodiscard]] ExternalShareIntake* share() const { return share_.get(); }
    // Made once init has opened the preferences, which carry its spacing across restarts; none before.
    [[nodiscard]] DesktopUpdateChecker* updates() const { return updates_.get(); }

    // After any change of the state: the installed version as init starts, the checker after it.
    void stateChanged();

    void sessionForgotten() override;

private:
    AppState& state_;
    Clock& clock_;
    std::shared_ptr<DesktopShellBridge> shell_;
    std::shared_ptr<DesktopUpdateChecker> updates_;
    std::shared_ptr<ExternalShareIntake> share_;
    bool versionAsked_ = false;
};

[[nodiscard]] std::unique_ptr<DesktopModule> installDesktopModule(const AppKernel& kernel, DesktopNeighbours neighbours);

} // namespace kavo
