// Task content, participants, rows and the sealed copies of one write.
#include "tasks/task_content.h"

#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_errors.h"
#include "crypto/crypto_service.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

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

// The units of a JSON text up to its closing quote, taken off the rest, when they need no unescaping: no
// backslash, no control character and no lone surrogate, so the JSON reader would give the same units.
bool exactText(QStringView& rest, QStringView& text)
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

constexpr std::uint64_t lanes(std::uint64_t unit)
{
    return unit * 0x0001000100010001ULL;
}

// Whether any of four UTF-16 units packed in a word is a control character, a backslash or a surrogate:
// per lane, the top bit of (v - n) & ~v is set for a value below n (a borrow only follows a lane that is).
bool unusualUnits(std::uint64_t units)
{
    constexpr std::uint64_t top = lanes(0x8000);
    const std::uint64_t control = (units - lanes(0x20)) & ~units;
    const std::uint64_t notBackslash = units ^ lanes(u'\\');
    const std::uint64_t backslash = (notBackslash - lanes(1)) & ~notBackslash;
    const std::uint64_t notSurrogate = (units & lanes(0xF800)) ^ lanes(0xD800);
    const std::uint64_t surrogate = (notSurrogate - lanes(1)) & ~notSurrogate;
    return ((control | backslash | surrogate) & top) != 0;
}

// As exactText, at the speed of plain text: the closing quote is found by the library and the units before
// it are looked at four at a time; only a text with a unit that needs a second look (a backslash, a control
// character, a surrogate) goes through the exact walk.
bool plainText(QStringView& rest, QStringView& text)
{
    const qsizetype end = rest.indexOf(QChar(u'"'));
    if (end < 0) return false;
    const char16_t* units = rest.utf16();
    bool unusual = false;
    qsizetype i = 0;
    for (; i + 4 <= end && !unusual; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, units + i, sizeof word);
        unusual = unusualUnits(word);
    }
    for (; i < end && !unusual; ++i) unusual = units[i] < 0x20 || units[i] == u'\\' || (units[i] & 0xF800) == 0xD800;
    if (unusual) return exactText(rest, text);
    text = rest.first(end);
    rest = rest.sliced(end + 1);
    return true;
}

bool skip(QStringView& rest, QStringView literal)
{
    // The units compared in place: the literals are short and ASCII.
    if (rest.size() < literal.size() || std::memcmp(rest.utf16(), literal.utf16(), std::size_t(literal.size()) * 2) != 0)
        return false;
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

namespace {

// The four status names a row may carry; a parsed row shares its name's storage.
const QString kTaskStatuses[] = {QStringLiteral("todo"), QStringLiteral("doing"), QStringLiteral("done"),
                                 QStringLiteral("cancelled")};

// The members a task row must have, found in one walk over it (an object holds each key once).
struct RowMembers {
    const Json* contextId = nullptr;
    const Json* id = nullptr;
    const Json* creatorId = nullptr;
    const Json* assigneeId = nullptr;
    const Json* status = nullptr;
    const Json* revision = nullptr;
    const Json* ciphertext = nullptr;
    const Json* authorKey = nullptr;
    const Json* recipientKey = nullptr;
};

// Each member's key in a row.
constexpr std::pair<std::string_view, const Json* RowMembers::*> kRowMemberKeys[] = {
    {"context_id", &RowMembers::contextId}, {"id", &RowMembers::id},
    {"creator_id", &RowMembers::creatorId}, {"assignee_id", &RowMembers::assigneeId},
    {"status", &RowMembers::status},        {"revision", &RowMembers::revision},
    {"ciphertext", &RowMembers::ciphertext}, {"author_key", &RowMembers::authorKey},
    {"recipient_key", &RowMembers::recipientKey},
};

RowMembers rowMembers(const Json& row)
{
    RowMembers members;
    if (!row.is_object()) return members;
    for (const auto& [key, value] : row.get_ref<const Json::object_t&>()) {
        for (const auto& [name, slot] : kRowMemberKeys) {
            if (key == name) {
                members.*slot = &value;
                break;
            }
        }
    }
    return members;
}

[[noreturn]] void invalidRow()
{
    throw FormatError("Invalid task response");
}

std::optional<QByteArray> utf8BytesOf(const Json* value)
{
    if (!value || !value->is_string()) return std::nullopt;
    const std::string& text = value->get_ref<const std::string&>();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The UTF-8 of a text member, without a copy.
QUtf8StringView utf8Of(const Json* value)
{
    if (!value || !value->is_string()) invalidRow();
    const std::string& text = value->get_ref<const std::string&>();
    return QUtf8StringView(text.data(), qsizetype(text.size()));
}

QString textOf(const Json* value)
{
    std::optional<QString> text = value ? jsonString(*value) : std::nullopt;
    if (!text) invalidRow();
    return std::move(*text);
}

} // namespace

std::optional<QByteArray> rowUtf8Member(const Json& row, const char* key)
{
    return utf8BytesOf(jsonMember(row, key));
}

TaskRow TaskRow::parse(const Json& row, const QString& contextId)
{
    const RowMembers members = rowMembers(row);
    TaskRow parsed;
    // The context and the status are compared where they stand and then shared, not converted.
    if (!QAnyStringView::equal(utf8Of(members.contextId), contextId)) invalidRow();
    parsed.contextId = contextId;
    parsed.id = textOf(members.id);
    parsed.creatorId = textOf(members.creatorId);
    parsed.assigneeId = textOf(members.assigneeId);
    const QUtf8StringView status = utf8Of(members.status);
    const auto known = std::find_if(std::begin(kTaskStatuses), std::end(kTaskStatuses),
                                    [status](const QString& name) { return QAnyStringView::equal(status, name); });
    if (known == std::end(kTaskStatuses)) invalidRow();
    parsed.status = *known;
    const Json* revision = members.revision;
    const std::optional<std::int64_t> number = revision && revision->is_number_integer() ? jsonInt64(*revision) : std::nullopt;
    if (!number || *number <= 0) invalidRow();
    parsed.revision = *number;
    std::optional<QByteArray> ciphertext = utf8BytesOf(members.ciphertext);
    if (!ciphertext) invalidRow();
    parsed.ciphertext = std::move(*ciphertext);
    parsed.authorKey = textOf(members.authorKey);
    parsed.recipientKey = textOf(members.recipientKey);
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

std::function<QCoro::Task<QString>(QByteArray, QString)> decryptWith(crypto::CryptoService* crypto)
{
    // Not a coroutine itself: the service's task holds what it needs.
    return [crypto](QByteArray envelope, QString authorKey) {
        return crypto->decryptUtf8From(std::move(envelope), std::move(authorKey));
    };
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
