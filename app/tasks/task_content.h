// What the server stores of a task without reading it: the content and its sealed envelope, the roster's
// participants, the task record, the row checks, the decryption cache and the sealed copies of one write.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"
#include "messaging/task_scope.h"
#include "tasks/task_cards.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace kavo {

namespace crypto {
class CryptoService;
}

inline constexpr qsizetype maxTaskTitleLength = 160;
inline constexpr qsizetype maxTaskNotesLength = 1200;

struct TaskContent final {
    QString title;
    QString notes;
    std::optional<Timestamp> due;

    // "v", "task_id", "context_id", "creator_id", the trimmed "title" and "notes", "due".
    [[nodiscard]] Json envelope(const QString& taskId, const QString& contextId, const QString& creatorId) const;
    // The content of a plaintext envelope that belongs to the row; FormatError "Invalid encrypted task
    // content" otherwise.
    [[nodiscard]] static TaskContent decode(const QString& plaintext, const Json& row, const QString& contextId);
    // The same for a row already read: its task and creator ids.
    [[nodiscard]] static TaskContent decode(const QString& plaintext, const QString& taskId, const QString& creatorId,
                                            const QString& contextId);

    friend bool operator==(const TaskContent&, const TaskContent&) = default;
};

struct TaskParticipant final {
    QString id;
    QString name;
    QString publicKey;
    bool supportsCards = false;

    // FormatError "Invalid task participant" unless an object with texts "id" (not empty), "name" and
    // "public_key".
    [[nodiscard]] static TaskParticipant parse(const Json& value);

    friend bool operator==(const TaskParticipant&, const TaskParticipant&) = default;
};

struct ConversationTask final {
    QString id;
    QString creatorId;
    QString assigneeId;
    QString status;
    std::int64_t revision = 0;
    // None when this device cannot open the content: no change is made from here.
    std::optional<TaskContent> content;

    [[nodiscard]] bool closed() const;

    friend bool operator==(const ConversationTask&, const ConversationTask&) = default;
};

// "todo", "doing", "done" or "cancelled".
[[nodiscard]] bool isTaskStatus(const QString& status);

// What a cached content is valid for: the row's creator, context, ciphertext, author key and recipient key.
struct TaskFingerprint final {
    QString creatorId;
    QString contextId;
    // The UTF-8 text as the row carries it.
    QByteArray ciphertext;
    QString authorKey;
    QString recipientKey;

    friend bool operator==(const TaskFingerprint&, const TaskFingerprint&) = default;
};

// A task row as read, after its checks.
struct TaskRow final {
    QString id;
    QString contextId;
    QString creatorId;
    QString assigneeId;
    QString status;
    std::int64_t revision = 0;
    // The sealed envelope's UTF-8 text as it arrived: it is only compared and decrypted.
    QByteArray ciphertext;
    QString authorKey;
    QString recipientKey;

    // FormatError "Invalid task response" unless the row belongs to the context and has every field.
    [[nodiscard]] static TaskRow parse(const Json& row, const QString& contextId);
    [[nodiscard]] TaskFingerprint fingerprint() const;
};

// The UTF-8 text of a row's member as it arrived (for what is only compared and decrypted); none unless a
// text.
[[nodiscard]] std::optional<QByteArray> rowUtf8Member(const Json& row, const char* key);

// Opened contents by task id, each valid while its row's fingerprint is unchanged.
class TaskContentCache final {
public:
    [[nodiscard]] const TaskContent* find(const QString& taskId, const TaskFingerprint& fingerprint) const;
    void store(const QString& taskId, TaskFingerprint fingerprint, TaskContent content);
    void remove(const QString& taskId) { entries_.erase(taskId); }
    // Keeps only the entries whose ids pass.
    void retain(const std::function<bool(const QString& taskId)>& keep);
    void clear() { entries_.clear(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

private:
    std::map<QString, std::pair<TaskFingerprint, TaskContent>> entries_;
};

// What opening a row needs: the decryption of a peer envelope from an author's key, the own key, the key
// the creator is known by on this device (none: unknown), and the check run after every wait (it throws
// to end the work).
struct TaskOpening {
    std::function<QCoro::Task<QString>(QByteArray envelope, QString authorKey)> decrypt;
    QString ownKey;
    std::optional<QString> creatorKey;
    std::function<void()> check;
};

// The task of a checked row: its content from the cache, or opened and cached; none when the row is
// sealed for another key, written with a key other than the creator's, or does not open to its own task.
QCoro::Task<ConversationTask> openTaskRow(TaskRow row, TaskOpening opening, TaskContentCache* cache);

// The card that goes out with a new task, for every participant.
struct TaskCardPlan final {
    TaskScope scope;
    TaskCardReference card;
    // The title as entered, for the fallback text.
    QString enteredTitle;
    std::int64_t membershipRevision = 0;
    QString ownId;
    QString ownName;
    bool burnAfterRead = false;
    // "Tasks" and "Assigned to" in the sender's language.
    QString tasksLabel;
    QString assigneeLabel;
};

// The participant's card payload: the card JSON, or the two-line fallback for one without card support;
// for a group the inner envelope around it.
[[nodiscard]] QString taskCardPayload(const TaskCardPlan& plan, const TaskParticipant& participant);

struct TaskDeliveryInputs final {
    QString envelopeText;
    QList<TaskParticipant> participants;
    std::optional<TaskCardPlan> card;
    // Before each encryption, and after each.
    std::function<void()> before;
    std::function<void()> after;
};

// CryptoService::decryptUtf8From as an opening's decryption.
[[nodiscard]] std::function<QCoro::Task<QString>(QByteArray, QString)> decryptWith(crypto::CryptoService* crypto);

// One delivery record per participant in roster order.
QCoro::Task<Json> buildTaskDeliveries(crypto::CryptoService* crypto, TaskDeliveryInputs inputs);

} // namespace kavo
