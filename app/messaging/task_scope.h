// The conversation a shared task belongs to, read from its context id.
#pragma once

#include <QString>

#include <optional>

namespace kavo {

struct TaskScope final {
    enum class Kind { group, direct };
    Kind kind = Kind::direct;
    // The group id, or the other user's id of a direct conversation.
    QString id;

    friend bool operator==(const TaskScope&, const TaskScope&) = default;
};

// "group:" and a valid id gives that group; "direct:" and two different valid ids joined by ":", one of
// them the user, gives the other user; anything else none. A valid id is 1 to 128 letters, digits, "_"
// or "-".
[[nodiscard]] std::optional<TaskScope> taskScopeFromContext(const QString& contextId, const QString& userId);

} // namespace kavo
