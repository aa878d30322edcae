// The tasks of one AppState and their delivery service.
#include "tasks/tasks.h"

#include "net/api_client.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "tasks/task_delivery.h"

namespace kavo {
namespace {

// Ties a Tasks object to its AppState through a small child object of the state, which is how
// screens find the tasks. The delivery service is made when first asked for and then kept.
// Accepted writes are announced through a counter and a state notification, and dispose() ends
// delivery for good.
const QString kAnchorName = QStringLiteral("kavo-conversation-tasks");

class TasksAnchor final : public QObject {
public:
    TasksAnchor(AppState& state, Tasks& tasks) : QObject(&state), tasks_(tasks)
    {
        setObjectName(kAnchorName);
        state.tables().tasksAnchor = this;
    }
    [[nodiscard]] Tasks& tasks() const { return tasks_; }

private:
    Tasks& tasks_;
};

} // namespace

Tasks::Tasks(AppState& state, TaskServices services)
    : state_(state), services_(std::move(services)), anchor_(new TasksAnchor(state, *this))
{
}

Tasks::~Tasks()
{
    dispose();
    // The state owns the anchor as its QObject child; if the state has already deleted it, the
    // QPointer is null and this does nothing.
    delete anchor_.data();
}

Tasks* Tasks::of(const AppState& state)
{
    // The latest made wins when a state has had several.
    auto* anchor = dynamic_cast<TasksAnchor*>(state.tables().tasksAnchor.data());
    return anchor ? &anchor->tasks() : nullptr;
}

ApiClient Tasks::sessionApi(const QString& token) const
{
    return services_.session->sessionApi(token);
}

void Tasks::noteTaskChange(const QString& contextId)
{
    taskChanges_.taskChangeContext = contextId;
    // The counter rises even when the context repeats, so two writes in the same conversation
    // still look different.
    ++taskChanges_.taskChangeCount;
    state_.notifyFeatureChange(StateSlice::messages);
}

TaskDeliveryService* Tasks::taskDelivery()
{
    return taskDeliveryHandle().get();
}

std::shared_ptr<TaskDeliveryService> Tasks::taskDeliveryHandle()
{
    // Nothing is made after dispose(), so a first request that comes later gets null.
    if (!delivery_ && !disposed_ && !state_.disposed()) delivery_ = std::make_shared<TaskDeliveryService>(state_, services_);
    return delivery_;
}

void Tasks::dispose()
{
    disposed_ = true;
    if (delivery_) delivery_->dispose();
}

} // namespace kavo
