// Task content, participants, rows and the sealed copies of one write.
#include "tasks/task_content.h"

#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_errors.h"
#include "crypto/crypto_service.h"

namespace kavo {
namespace {

std::optional<QString> textMember(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value) : std::nullopt;
}

[[noreturn]] void invalidContent()
{
    throw FormatError("Invalid encrypted task content");
}

// The texts of a plaintext envelope; "due" none when missing or null.
struct EnvelopeTexts {
    QStringView taskId;
    QStringView contextId;
    QStringView creatorId;
    QStringView title;
    QStringView notes;
    std::optional<QStringView> due;
};

// A JSON text of the rest up to its closing quote, taken off the rest, when it needs no unescaping: no
// backslash, no control character and no lone surrogate, so the JSON reader would give the same units.
bool plainText(QStringView& rest, QStringView& text)
{
    const char16_t* units = rest.utf16();
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t unit = units[i];
        if (unit == u'"') {
            text = rest.first(i);
            rest = rest.sliced(i + 1);
            return true;
        }
        if (unit < 0x20 || unit == u'\\' || QChar::isLowSurrogate(unit)) return false;
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= rest.size() || !QChar::isLowSurrogate(units[i + 1])) return false;
            ++i;
        }
    }
    return false;
}

bool skip(QStringView& rest, QStringView literal)
{
    if (!rest.startsWith(literal)) return false;
    rest = rest.sliced(literal.size());
    return true;
}

// The envelope exactly as TaskContent::envelope writes it (its keys in order, no white space, texts without
// escapes), read without the general JSON reader; none for any other form, which that reader then reads.
std::optional<EnvelopeTexts> writerForm(QStringView rest)
{
    EnvelopeTexts texts;
    if (!skip(rest, u"{\"v\":1,\"task_id\":\"") || !plainText(rest, texts.taskId) || !skip(rest, u",\"context_id\":\"") ||
        !plainText(rest, texts.contextId) || !skip(rest, u",\"creator_id\":\"") || !plainText(rest, texts.creatorId) ||
        !skip(rest, u",\"title\":\"") || !plainText(rest, texts.title) || !skip(rest, u",\"notes\":\"") ||
        !plainText(rest, texts.notes) || !skip(rest, u",\"due\":"))
        return std::nullopt;
    if (rest == u"null}") return texts;
    QStringView due;
    if (!skip(rest, u"\"") || !plainText(rest, due) || rest != u"}") return std::nullopt;
    texts.due = due;
    return texts;
}

// The content of an envelope's texts when they belong to the row.
TaskContent contentOf(const EnvelopeTexts& texts, const QString& rowTaskId, const QString& rowCreatorId,
                      const QString& contextId)
{
    if (texts.taskId != rowTaskId || texts.contextId != contextId || texts.creatorId != rowCreatorId) invalidContent();
    if (texts.title.trimmed().isEmpty() || texts.title.size() > maxTaskTitleLength) invalidContent();
    if (texts.notes.size() > maxTaskNotesLength) invalidContent();
    TaskContent content;
    if (texts.due) {
        content.due = Timestamp::tryParse(*texts.due);
        if (!content.due) invalidContent();
    }
    content.title = texts.title.toString();
    content.notes = texts.notes.toString();
    return content;
}

} // namespace

Json TaskContent::envelope(const QString& taskId, const QString& contextId, const QString& creatorId) const
{
    Json json = Json::object();
    json["v"] = 1;
    json["task_id"] = taskId;
    json["context_id"] = contextId;
    json["creator_id"] = creatorId;
    json["title"] = title.trimmed();
    json["notes"] = notes.trimmed();
    json["due"] = due ? Json(taskDueText(*due)) : Json(nullptr);
    return json;
}

TaskContent TaskContent::decode(const QString& plaintext, const Json& row, const QString& contextId)
{
    const std::optional<QString> taskId = textMember(row, "id");
    const std::optional<QString> creatorId = textMember(row, "creator_id");
    if (!taskId || !creatorId) invalidContent();
    return decode(plaintext, *taskId, *creatorId, contextId);
}

TaskContent TaskContent::decode(const QString& plaintext, const QString& rowTaskId, const QString& rowCreatorId,
                                const QString& contextId)
{
    if (const std::optional<EnvelopeTexts> texts = writerForm(plaintext))
        return contentOf(*texts, rowTaskId, rowCreatorId, contextId);
    Json value;
    try {
        value = parseJson(plaintext);
    } catch (const FormatError&) {
        invalidContent();
    }
    if (!value.is_object()) invalidContent();
    const Json* version = jsonMember(value, "v");
    if (!version || jsonInt64(*version) != 1) invalidContent();
    const std::optional<QString> taskId = textMember(value, "task_id");
    const std::optional<QString> context = textMember(value, "context_id");
    const std::optional<QString> creatorId = textMember(value, "creator_id");
    const std::optional<QString> title = textMember(value, "title");
    const std::optional<QString> notes = textMember(value, "notes");
    if (!taskId || !context || !creatorId || !title || !notes) invalidContent();
    EnvelopeTexts texts{*taskId, *context, *creatorId, *title, *notes, std::nullopt};
    std::optional<QString> dueText;
    const Json* due = jsonMember(value, "due");
    if (due && !due->is_null()) {
        dueText = jsonString(*due);
        if (!dueText) invalidContent();
        texts.due = *dueText;
    }
    return contentOf(texts, rowTaskId, rowCreatorId, contextId);
}

TaskParticipant TaskParticipant::parse(const Json& value)
{
    const std::optional<QString> id = textMember(value, "id");
    const std::optional<QString> name = textMember(value, "name");
    const std::optional<QString> key = textMember(value, "public_key");
    if (!value.is_object() || !id || id->isEmpty() || !name || !key) throw FormatError("Invalid task participant");
    const Json* cards = jsonMember(value, "supports_cards");
    return TaskParticipant{*id, *name, *key, cards && cards->is_boolean() && cards->get<bool>()};
}

bool isTaskStatus(const QString& status)
{
    return status == QLatin1String("todo") || status == QLatin1String("doing") || status == QLatin1String("done") ||
           status == QLatin1String("cancelled");
}

bool ConversationTask::closed() const
{
    return status == QLatin1String("done") || status == QLatin1String("cancelled");
}

TaskRow TaskRow::parse(const Json& row, const QString& contextId)
{
    TaskRow parsed;
    const auto text = [&row](const char* key, QString& into) {
        const std::optional<QString> value = textMember(row, key);
        if (!value) throw FormatError("Invalid task response");
        into = *value;
    };
    text("context_id", parsed.contextId);
    if (parsed.contextId != contextId) throw FormatError("Invalid task response");
    text("id", parsed.id);
    text("creator_id", parsed.creatorId);
    text("assignee_id", parsed.assigneeId);
    text("status", parsed.status);
    if (!isTaskStatus(parsed.status)) throw FormatError("Invalid task response");
    const Json* revision = jsonMember(row, "revision");
    const std::optional<std::int64_t> number = revision && revision->is_number_integer() ? jsonInt64(*revision) : std::nullopt;
    if (!number || *number <= 0) throw FormatError("Invalid task response");
    parsed.revision = *number;
    text("ciphertext", parsed.ciphertext);
    text("author_key", parsed.authorKey);
    text("recipient_key", parsed.recipientKey);
    return parsed;
}

TaskFingerprint TaskRow::fingerprint() const
{
    return TaskFingerprint{creatorId, contextId, ciphertext, authorKey, recipientKey};
}

const TaskContent* TaskContentCache::find(const QString& taskId, const TaskFingerprint& fingerprint) const
{
    const auto found = entries_.find(taskId);
    if (found == entries_.end() || found->second.first != fingerprint) return nullptr;
    return &found->second.second;
}

void TaskContentCache::store(const QString& taskId, TaskFingerprint fingerprint, TaskContent content)
{
    entries_[taskId] = {std::move(fingerprint), std::move(content)};
}

void TaskContentCache::retain(const std::function<bool(const QString&)>& keep)
{
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (keep(entry->first)) ++entry;
        else entry = entries_.erase(entry);
    }
}

QCoro::Task<ConversationTask> openTaskRow(TaskRow row, TaskOpening opening, TaskContentCache* cache)
{
    ConversationTask task{row.id, row.creatorId, row.assigneeId, row.status, row.revision, std::nullopt};
    // Content written with any key but the creator's as this device knows it could be anyone's.
    const bool trusted = opening.creatorKey && !opening.creatorKey->isEmpty() && row.authorKey == *opening.creatorKey;
    if (row.recipientKey == opening.ownKey && trusted) {
        const TaskFingerprint fingerprint = row.fingerprint();
        if (const TaskContent* cached = cache ? cache->find(row.id, fingerprint) : nullptr) {
            task.content = *cached;
        } else {
            try {
                auto decrypting = opening.decrypt(row.ciphertext, row.authorKey);
                const QString plaintext = co_await std::move(decrypting);
                opening.check();
                task.content = TaskContent::decode(plaintext, row.id, row.creatorId, row.contextId);
                if (cache) cache->store(row.id, fingerprint, *task.content);
            } catch (const FormatError&) {
                // A damaged or foreign envelope: the task shows without content.
            } catch (const crypto::AuthenticationError&) {
                // Sealed with another key pair than the row names.
            }
        }
    }
    opening.check();
    co_return task;
}

std::function<QCoro::Task<QString>(QString, QString)> decryptWith(crypto::CryptoService* crypto)
{
    // Not a coroutine itself: the service's task holds what it needs.
    return [crypto](QString envelope, QString authorKey) { return crypto->decryptFrom(std::move(envelope), std::move(authorKey)); };
}

QString taskCardPayload(const TaskCardPlan& plan, const TaskParticipant& participant)
{
    const QString body = participant.supportsCards
                             ? dumpJsonText(plan.card.toJson())
                             : plan.tasksLabel + QStringLiteral(" · ") + plan.enteredTitle + u'\n' + plan.assigneeLabel +
                                   QStringLiteral(" · ") + plan.card.assigneeName;
    if (plan.scope.kind == TaskScope::Kind::direct) return body;
    Json inner = Json::object();
    inner["v"] = 1;
    inner["group_id"] = plan.scope.id;
    inner["message_id"] = taskCardMessageId(plan.card.taskId);
    inner["revision"] = plan.membershipRevision;
    inner["sender_id"] = plan.ownId;
    inner["sender_name"] = plan.ownName;
    inner["recipient_id"] = participant.id;
    inner["burn_after_read"] = plan.burnAfterRead;
    inner["body"] = body;
    return dumpJsonText(inner);
}

QCoro::Task<Json> buildTaskDeliveries(crypto::CryptoService* crypto, TaskDeliveryInputs inputs)
{
    Json deliveries = Json::array();
    for (const TaskParticipant& participant : inputs.participants) {
        inputs.before();
        auto sealing = crypto->encryptFor(inputs.envelopeText, participant.publicKey);
        const QString ciphertext = co_await std::move(sealing);
        inputs.after();
        Json record = Json::object();
        record["recipient_id"] = participant.id;
        record["recipient_public_key"] = participant.publicKey;
        record["ciphertext"] = ciphertext;
        if (inputs.card) {
            inputs.before();
            auto sealingCard = crypto->encryptFor(taskCardPayload(*inputs.card, participant), participant.publicKey);
            const QString cardCiphertext = co_await std::move(sealingCard);
            inputs.after();
            record["card_ciphertext"] = cardCiphertext;
        }
        deliveries.push_back(std::move(record));
    }
    co_return deliveries;
}

} // namespace kavo
