// Task cards: the card body, its message id, the card a message carries, and failure kinds.
#include "tasks/task_cards.h"

#include "base/api_exception.h"
#include "base/json.h"
#include "messaging/task_scope.h"
#include "model/chat_message.h"
#include "model/task_card_id.h"
#include "session/app_state.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace kavo {
namespace {

// Reads and writes the JSON card that announces a task, and decides whether a stored message
// carries one. taskCardFromMessage unwraps a group envelope if there is one, parses the card, then
// ties it to the message by id, conversation and sender. taskCardTitleInBody only parses, so its
// result says nothing about who sent the card or where it belongs. The last functions sort
// exceptions into the failure kinds.
constexpr qsizetype maxContextIdLength = 300;
constexpr qsizetype maxTitleLength = 160;
constexpr qsizetype maxAssigneeNameLength = 200;

// Absent or null is no due time; a text that does not parse is no card.
bool readDue(const Json& object, std::optional<Timestamp>& due)
{
    const Json* value = jsonMember(object, "due");
    if (!value || value->is_null()) return true;
    const std::optional<QString> text = jsonString(*value);
    if (!text) return false;
    due = Timestamp::tryParse(*text);
    return due.has_value();
}

// A missing member and one that is not text both give none, so callers refuse them alike.
std::optional<QString> cardTextMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value) : std::nullopt;
}

} // namespace

bool isValidTaskId(QStringView id)
{
    return id.size() >= 16 && isValidTaskScopeId(id);
}

QString taskDueText(Timestamp due)
{
    const std::int64_t micros = due.micros();
    // The second modulo keeps the fraction from 0 to 999'999 for times before 1970 too. For -1
    // microsecond it is 999'999, the whole second is -1'000'000, and the text ends in
    // 23:59:59.999999Z.
    const std::int64_t fraction = ((micros % 1'000'000) + 1'000'000) % 1'000'000;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch((micros - fraction) / 1000, Qt::UTC);
    const QString whole = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // A fraction of 5'000 is written as .005, and one of 5'001 as .005001, so no microsecond is
    // lost.
    if (fraction % 1000 != 0) return whole + u'.' + QString::number(fraction).rightJustified(6, u'0') + u'Z';
    return whole + u'.' + QString::number(fraction / 1000).rightJustified(3, u'0') + u'Z';
}

std::optional<TaskCardReference> TaskCardReference::parse(const Json& value)
{
    if (!value.is_object()) return std::nullopt;
    const Json* version = jsonMember(value, "v");
    if (!version || jsonInt64(*version) != 1) return std::nullopt;
    // An empty optional never equals the text, so a missing type is refused here as well.
    if (cardTextMember(value, "type") != QStringLiteral("kavos_task_card")) return std::nullopt;
    TaskCardReference card;
    const std::optional<QString> taskId = cardTextMember(value, "task_id");
    if (!taskId || !isValidTaskId(*taskId)) return std::nullopt;
    const std::optional<QString> contextId = cardTextMember(value, "context_id");
    if (!contextId || contextId->size() > maxContextIdLength) return std::nullopt;
    const std::optional<QString> creatorId = cardTextMember(value, "creator_id");
    if (!creatorId) return std::nullopt;
    const std::optional<QString> title = cardTextMember(value, "title");
    // The limit counts UTF-16 units of the untrimmed title, so surrounding spaces count and a
    // character outside the basic plane counts twice.
    if (!title || title->trimmed().isEmpty() || title->size() > maxTitleLength) return std::nullopt;
    const std::optional<QString> assignee = cardTextMember(value, "assignee_name");
    if (!assignee || assignee->size() > maxAssigneeNameLength) return std::nullopt;
    if (!readDue(value, card.due)) return std::nullopt;
    card.taskId = *taskId;
    card.contextId = *contextId;
    card.creatorId = *creatorId;
    card.title = *title;
    card.assigneeName = *assignee;
    return card;
}

Json TaskCardReference::toJson() const
{
    Json json = Json::object();
    json["v"] = 1;
    json["type"] = "kavos_task_card";
    json["task_id"] = taskId;
    json["context_id"] = contextId;
    json["creator_id"] = creatorId;
    json["title"] = title;
    json["assignee_name"] = assigneeName;
    // No due time is written as null, which parse reads back as none.
    json["due"] = due ? Json(taskDueText(*due)) : Json(nullptr);
    return json;
}

QString taskCardMessageId(const QString& taskId)
{
    // The id depends on the task id alone, so a reader can compute it again from a card and
    // compare it with the message's.
    const QByteArray digest = QCryptographicHash::hash(taskId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("task-card-") + QString::fromLatin1(digest.left(32));
}

std::optional<QString> taskCardTitleInBody(const QString& body)
{
    std::optional<TaskCardReference> card;
    try {
        card = TaskCardReference::parse(parseJson(body));
    } catch (const KavoError&) {
        return std::nullopt;
    }
    if (!card) return std::nullopt;
    QString title = card->title.trimmed();
    if (title.isEmpty()) return std::nullopt;
    return title;
}

std::optional<TaskCardReference> taskCardFromMessage(const ChatMessage& message, const AppState& state)
{
    const auto& session = state.session();
    // The checks need the user's own id, so without a signed-in user no message counts as a card.
    if (!session.user) return std::nullopt;
    return taskCardFromMessage(message, session.user->id);
}

std::optional<TaskCardReference> taskCardFromMessage(const ChatMessage& message, const QString& ownId)
{
    try {
        if (message.kind != MessageKind::text || message.isRecalled() || ownId.isEmpty()) return std::nullopt;
        if (!isTaskCardMessageId(message.id)) return std::nullopt;
        Json decoded = parseJson(message.body());
        std::optional<QString> candidateSender = message.senderId;
        const Json* groupId = jsonMember(decoded, "group_id");
        const Json* body = jsonMember(decoded, "body");
        // A group message wraps the card: its body member is a text that holds the card's JSON, so
        // it is parsed a second time. Anything else is taken as the card itself.
        if (groupId && !groupId->is_null() && body && body->is_string()) {
            const Json* sender = jsonMember(decoded, "sender_id");
            if (sender && !sender->is_null() && !sender->is_string()) return std::nullopt;
            // The envelope's sender replaces the message's, even when it is missing; a group
            // message from someone else is then refused below.
            candidateSender = sender && sender->is_string() ? jsonString(*sender) : std::nullopt;
            decoded = parseJson(*jsonString(*body));
        }
        const std::optional<TaskCardReference> card = TaskCardReference::parse(decoded);
        if (!card) return std::nullopt;
        const QString cardId = taskCardMessageId(card->taskId);
        // Only the part before the first colon is compared here, because a group copy's id goes on
        // with the user's id.
        if (message.id.section(u':', 0, 0) != cardId) return std::nullopt;
        const std::optional<TaskScope> scope = taskScopeFromContext(card->contextId, ownId);
        // The card must lie in the conversation its own context names, so one copied into another
        // chat is not shown as a card.
        if (!scope || message.peerId != scope->conversationId()) return std::nullopt;
        // For user u1 a group copy must end in ":u1", while a direct card has no suffix. This
        // settles what the comparison of the first part left open.
        const QString expectedId = scope->kind == TaskScope::Kind::group ? cardId + u':' + ownId : cardId;
        if (message.id != expectedId) return std::nullopt;
        std::optional<QString> sender;
        // The sender named in the content counts only for group messages from others; own and
        // direct messages take it from the conversation. The card's creator must be that sender.
        if (message.fromMe) sender = ownId;
        else if (scope->kind == TaskScope::Kind::direct) sender = message.peerId;
        else sender = candidateSender;
        if (!sender || card->creatorId != *sender) return std::nullopt;
        return card;
    } catch (const std::exception&) {
        // A malformed or forged card shows as an ordinary text message.
        return std::nullopt;
    }
}

QString toText(TaskFailureKind kind)
{
    // The switch has no default, so compilers can warn when a new kind is not handled.
    switch (kind) {
    case TaskFailureKind::authentication: return QStringLiteral("TaskFailureKind.authentication");
    case TaskFailureKind::forbidden: return QStringLiteral("TaskFailureKind.forbidden");
    case TaskFailureKind::unavailable: return QStringLiteral("TaskFailureKind.unavailable");
    case TaskFailureKind::conflict: return QStringLiteral("TaskFailureKind.conflict");
    case TaskFailureKind::service: return QStringLiteral("TaskFailureKind.service");
    case TaskFailureKind::other: break;
    }
    return QStringLiteral("TaskFailureKind.other");
}

TaskFailureKind taskFailureKind(const std::exception& error)
{
    const auto* api = dynamic_cast<const ApiException*>(&error);
    // An error that is no ApiException, or one without a status, has nothing to sort by.
    if (!api || !api->statusCode()) return TaskFailureKind::other;
    const int status = *api->statusCode();
    if (status == 401) return TaskFailureKind::authentication;
    if (status == 403) return TaskFailureKind::forbidden;
    if (status == 404) return TaskFailureKind::unavailable;
    // This must come before the test for 500 and above. A 503 with either message means the
    // feature is unavailable; with any other text it falls through and becomes service.
    if (status == 503) {
        const QString message = QString::fromStdString(api->message()).trimmed().toLower();
        if (message == QLatin1String("conversation tasks unavailable") || message == QLatin1String("task cards unavailable"))
            return TaskFailureKind::unavailable;
    }
    if (status == 409) return TaskFailureKind::conflict;
    if (status >= 500) return TaskFailureKind::service;
    return TaskFailureKind::other;
}

TaskFailureKind taskFailureKind(const std::exception_ptr& error)
{
    try {
        // A null pointer throws nothing and ends as other. A standard exception is caught by
        // reference, so the overload's dynamic_cast still sees its real type.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return taskFailureKind(failure);
    } catch (...) {
        // Not an error of ours.
    }
    return TaskFailureKind::other;
}

} // namespace kavo
