// The tasks module: the conversation tasks of the signed-in user over the kernel, joined to the inbox's
// task-card port and disposed at shut-down.
#pragma once

#include "session/app_module.h"

#include <memory>

namespace kavo {

class AppState;
class GroupState;
class NotificationsChannel;
class TaskCardsLink;
class TaskCardsPort;
class Tasks;
struct AppKernel;

struct TasksNeighbours {
    // The inbox's port the delivery service joins; must outlive the module.
    TaskCardsLink* cards = nullptr;
    std::weak_ptr<GroupState> groups;
    std::shared_ptr<NotificationsChannel> notifications;
};

class TasksModule final : public AppModule {
public:
    TasksModule(const AppKernel& kernel, TasksNeighbours neighbours);
    ~TasksModule() override;

    [[nodiscard]] Tasks& tasks() const { return *tasks_; }

    QCoro::Task<void> settle() override;
    QCoro::Task<void> shutdown() override;

private:
    std::unique_ptr<Tasks> tasks_;
    std::shared_ptr<TaskCardsPort> port_;
};

[[nodiscard]] std::unique_ptr<TasksModule> installTasksModule(const AppKernel& kernel, TasksNeighbours neighbours);

} // namespace kavo
