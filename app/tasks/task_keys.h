// The key a task's creator is known by on this device: the account's own key for the user's tasks, the
// contact's pinned key in a direct conversation, the creator's pin in a group.
#pragma once

#include "messaging/task_scope.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kavo {

class AppState;
struct TaskServices;

// None when this device knows no key for the creator.
QCoro::Task<std::optional<QString>> knownCreatorKey(const AppState& state, const TaskServices& services,
                                                    TaskScope scope, QString creatorId);

} // namespace kavo
