// The showcase module: the account's showcase notices and read marks over the kernel, handed to the
// contact refresh through its port and emptied when a session ends.
#pragma once

#include "session/app_module.h"

#include <memory>

namespace kavo {

class NotificationsChannel;
class ShowcaseMarksPort;
class ShowcaseUpdates;
struct AppKernel;

class ShowcaseModule final : public AppModule {
public:
    explicit ShowcaseModule(const AppKernel& kernel);
    ~ShowcaseModule() override;

    [[nodiscard]] ShowcaseUpdates& updates() const { return *updates_; }
    // For the contact book: the marks load, their upload and the notices of a refresh.
    [[nodiscard]] std::shared_ptr<ShowcaseMarksPort> marksPort() const { return port_; }
    // The messaging engine's channel, once it is there.
    void setNotifications(std::shared_ptr<NotificationsChannel> notifications);

    void sessionForgotten() override;
    void wiped() override;

private:
    std::shared_ptr<ShowcaseUpdates> updates_;
    std::shared_ptr<ShowcaseMarksPort> port_;
};

[[nodiscard]] std::unique_ptr<ShowcaseModule> installShowcaseModule(const AppKernel& kernel);

} // namespace kavo
