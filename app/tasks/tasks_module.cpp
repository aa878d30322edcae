// The tasks module and its join to the inbox.
#include "tasks/tasks_module.h"

#include "messaging/task_cards_link.h"
#include "platform/notifications_channel.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "tasks/task_delivery.h"
#include "tasks/tasks.h"

namespace kavo {

TasksModule::TasksModule(const AppKernel& kernel, TasksNeighbours neighbours)
{
    TaskServices services;
    services.session = &kernel.session;
    services.crypto = &kernel.crypto;
    services.store = &kernel.store;
    services.groups = std::move(neighbours.groups);
    services.notifications = neighbours.notifications ? neighbours.notifications : missingNotificationsChannel();
    services.diagnostics = kernel.diagnostics;
    tasks_ = std::make_unique<Tasks>(kernel.state, std::move(services));
    Tasks* tasks = tasks_.get();
    port_ = std::make_shared<TaskCardsPort>([tasks] { return tasks->taskDeliveryHandle(); });
    if (neighbours.cards) neighbours.cards->join(port_);
}

TasksModule::~TasksModule() = default;

QCoro::Task<void> TasksModule::settle()
{
    co_return;
}

QCoro::Task<void> TasksModule::shutdown()
{
    // A card sync from here on stores nothing; the service's runs end at their next check.
    tasks_->dispose();
    co_return;
}

} // namespace kavo

namespace kavo {

std::unique_ptr<TasksModule> installTasksModule(const AppKernel& kernel, TasksNeighbours neighbours)
{
    return std::make_unique<TasksModule>(kernel, std::move(neighbours));
}

} // namespace kavo
