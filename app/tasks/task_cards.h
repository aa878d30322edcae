// Task cards: the card that announces a task in its conversation (its JSON body, its message id and how
// a stored message is read as one), and the kinds of failure the task code tells apart.
#pragma once

#include "base/errors.h"
#include "base/json_fwd.h"
#include "base/timestamp.h"

#include <QString>

#include <exception>
#include <optional>

namespace kavo {

class AppState;
class ChatMessage;

struct TaskCardReference final {
    QString taskId;
    QString contextId;
    QString creatorId;
    QString title;
    QString assigneeName;
    std::optional<Timestamp> due;

    // None unless every field has its form, checked in order; texts are kept as given.
    [[nodiscard]] static std::optional<TaskCardReference> parse(const Json& value);
    // "v", "type", "task_id", "context_id", "creator_id", "title", "assignee_name", "due".
    [[nodiscard]] Json toJson() const;

    friend bool operator==(const TaskCardReference&, const TaskCardReference&) = default;
};

// A task's due time as sent: UTC with milliseconds, or six fractional digits when the microseconds are not
// zero, and "Z".
[[nodiscard]] QString taskDueText(Timestamp due);

// A task id: 16 to 128 letters, digits, "_" or "-".
[[nodiscard]] bool isValidTaskId(QStringView id);

// "task-card-" and the first 32 lower-case hexadecimal digits of SHA-256 of the task id.
[[nodiscard]] QString taskCardMessageId(const QString& taskId);

// The card a stored message carries for the signed-in user, or none (never fails).
[[nodiscard]] std::optional<TaskCardReference> taskCardFromMessage(const ChatMessage& message, const AppState& state);
// The same for the user with this id.
[[nodiscard]] std::optional<TaskCardReference> taskCardFromMessage(const ChatMessage& message, const QString& ownId);
// The trimmed title of the task card a message body holds as its JSON, as the one-line summaries show it;
// none for a body that is no card or a title of white space alone.
[[nodiscard]] std::optional<QString> taskCardTitleInBody(const QString& body);

enum class TaskFailureKind { authentication, forbidden, unavailable, conflict, service, other };

// "TaskFailureKind." and the member name.
[[nodiscard]] QString toText(TaskFailureKind kind);
[[nodiscard]] TaskFailureKind taskFailureKind(const std::exception& error);
[[nodiscard]] TaskFailureKind taskFailureKind(const std::exception_ptr& error);

} // namespace kavo

namespace kavo {

// The device's identity key is not the account's published key: nothing is sealed or registered with it.
class TaskIdentityChanged final : public StateError {
public:
    TaskIdentityChanged() : StateError("Task identity changed") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "TaskIdentityChanged"; }
};

} // namespace kavo
