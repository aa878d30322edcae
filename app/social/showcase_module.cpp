// The showcase module and its port for the contact book.
#include "social/showcase_module.h"

#include "base/async.h"
#include "net/api_client.h"
#include "platform/notifications_channel.h"
#include "session/app_kernel.h"
#include "session/contact_book_ports.h"
#include "session/session_client.h"
#include "social/showcase_updates.h"

namespace kavo {
namespace {

// Forwards the contact book's calls to the updates object. Each call locks the weak pointer first,
// so once the module has released the updates, the port does nothing instead of keeping them
// alive.
class ShowcaseMarks final : public ShowcaseMarksPort {
public:
    explicit ShowcaseMarks(std::weak_ptr<ShowcaseUpdates> updates) : updates_(std::move(updates)) {}
    // Not a coroutine itself: it hands on the updates' own task, or an empty one, so the caller
    // can await the result either way.
    QCoro::Task<void> readMarksLoaded() override
    {
        if (const auto updates = updates_.lock()) return updates->loadShowcaseReads();
        return nothing();
    }
    void sendPendingReadMarks() override
    {
        // The port method returns void, so the sync runs detached and the caller learns nothing of
        // its outcome.
        if (const auto updates = updates_.lock()) fireAndForget(updates->syncShowcaseReads(), "the showcase read marks");
    }
    void applyShowcaseUpdates(const Json& value) override
    {
        if (const auto updates = updates_.lock()) updates->applyShowcaseUpdates(value);
    }

private:
    static QCoro::Task<void> nothing() { co_return; }
    // The module may go before the contact book that holds this port.
    std::weak_ptr<ShowcaseUpdates> updates_;
};

} // namespace

ShowcaseModule::ShowcaseModule(const AppKernel& kernel)
{
    // The lambda below captures this pointer, not the kernel reference, so the session client must
    // outlive the updates that keep the lambda.
    SessionClient* session = &kernel.session;
    ShowcaseUpdatePorts ports;
    ports.sessionApi = [session](std::optional<QString> token) { return session->sessionApi(std::move(token)); };
    // Stands in until setNotifications supplies a channel.
    ports.notifications = missingNotificationsChannel();
    updates_ = std::make_shared<ShowcaseUpdates>(kernel.state, std::move(ports));
    // Made after updates_, because the port takes its weak pointer from it.
    port_ = std::make_shared<ShowcaseMarks>(updates_);
}

ShowcaseModule::~ShowcaseModule() = default;

void ShowcaseModule::setNotifications(std::shared_ptr<NotificationsChannel> notifications)
{
    // A null channel is ignored and the current one stays.
    if (notifications) updates_->setNotifications(std::move(notifications));
}

void ShowcaseModule::sessionForgotten()
{
    updates_->sessionCleared();
}

void ShowcaseModule::wiped()
{
    updates_->sessionCleared();
}

std::unique_ptr<ShowcaseModule> installShowcaseModule(const AppKernel& kernel)
{
    return std::make_unique<ShowcaseModule>(kernel);
}

} // namespace kavo
