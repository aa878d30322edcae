// The conversation a shared task belongs to: its context id, its server path and its conversation id.
#pragma once

#include <QString>

#include <optional>

namespace kavo {

struct TaskScope final {
    enum class Kind { group, direct };
    Kind kind = Kind::direct;
    // The group id, or the other user's id of a direct conversation (never the own user).
    QString id;
    // The conversation's display name; empty when not given.
    QString name;

    // "group:" and the id, or "direct:" and the two user ids in ascending code-unit order joined by ":".
    [[nodiscard]] QString contextId(const QString& ownerId) const;
    // "/collaboration/", the kind, "/", the id and "/tasks", the id percent-encoded.
    [[nodiscard]] QString path() const;
    // The path of one task below the list's.
    [[nodiscard]] QString taskPath(const QString& taskId) const;
    // The peer id of the conversation's messages: "group:" and the id, or the other user's id.
    [[nodiscard]] QString conversationId() const;
    [[nodiscard]] QString kindText() const;

    friend bool operator==(const TaskScope&, const TaskScope&) = default;
};

// 1 to 128 letters, digits, "_" or "-".
[[nodiscard]] bool isValidTaskScopeId(QStringView id);

// "group:" and a valid id gives that group; "direct:" and two different valid ids joined by ":", one of
// them the user, gives the other user; anything else none.
[[nodiscard]] std::optional<TaskScope> taskScopeFromContext(const QString& contextId, const QString& userId,
                                                            const QString& name = {});

} // namespace kavo
