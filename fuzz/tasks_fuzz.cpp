// Fuzzes the task readers of server and peer bytes: the first byte chooses the task card of a message, a
// participant of the roster, a task row, an opened task envelope or the task card title of a message body;
// the rest is its JSON (the envelope's and the body's text). What reads writes a form that reads back the same.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "tasks/task_cards.h"
#include "tasks/task_content.h"

namespace {

using namespace kavo;

// Runs one input through the reader its first byte picks and checks what the parsed value
// promises. The three ids stand for the task being read: rows are parsed under contextId,
// envelopes are decoded against all three, and the seeds carry the same ids so that they match.
// Cards and contents are also written out and parsed again, while a body title is compared with
// the card parsed from the same body.
const QString taskId = QStringLiteral("task-0123456789abcdef");
const QString creatorId = QStringLiteral("amy");
const QString contextId = QStringLiteral("direct:amy:bo");

void readCard(const Json& value)
{
    const std::optional<TaskCardReference> card = TaskCardReference::parse(value);
    if (!card) return;
    fuzz::check(isValidTaskId(card->taskId), "a card with a bad task id");
    // Compares optionals, so a written card that parse turns down fails here as well as one that
    // reads back different.
    fuzz::check(TaskCardReference::parse(card->toJson()) == card, "a task card round trip");
    (void)taskCardMessageId(card->taskId);
    if (card->due) (void)taskDueText(*card->due);
}

void readParticipant(const Json& value)
{
    const TaskParticipant participant = TaskParticipant::parse(value);
    fuzz::check(!participant.id.isEmpty(), "a participant without id");
}

void readRow(const Json& value)
{
    const TaskRow row = TaskRow::parse(value, contextId);
    // The context comes from the argument, so whatever context_id the JSON carries, a returned row
    // must hold this one.
    fuzz::check(row.contextId == contextId, "a row of another context");
    fuzz::check(isTaskStatus(row.status), "a row with an unknown status");
    (void)row.fingerprint();
    (void)rowUtf8Member(value, "ciphertext");
}

void readContent(const QByteArray& bytes)
{
    const TaskContent content = TaskContent::decode(QString::fromUtf8(bytes), taskId, creatorId, contextId);
    fuzz::check(content.title.size() <= maxTaskTitleLength && content.notes.size() <= maxTaskNotesLength,
                "task content over its limits");
    // Mind the argument order: decode takes the creator before the context, envelope the context
    // before the creator. All are strings, so a swap still compiles.
    const TaskContent again =
        TaskContent::decode(dumpJsonText(content.envelope(taskId, contextId, creatorId)), taskId, creatorId, contextId);
    const TaskContent third =
        TaskContent::decode(dumpJsonText(again.envelope(taskId, contextId, creatorId)), taskId, creatorId, contextId);
    // The first content is left out of the comparison: reading may change its form once, but from
    // the first written envelope on it must stay the same.
    fuzz::check(again == third, "a task content round trip");
}

// The title a one-line summary shows for a message body: the card's own title trimmed, never white space.
void readBodyTitle(const QByteArray& bytes)
{
    const QString body = QString::fromUtf8(bytes);
    const std::optional<QString> title = taskCardTitleInBody(body);
    if (!title) return;
    fuzz::check(!title->isEmpty() && *title == title->trimmed(), "a task title with white space around it");
    const std::optional<TaskCardReference> card = TaskCardReference::parse(parseJson(body));
    fuzz::check(card && card->title.trimmed() == *title, "a body title that is not its card's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The position in this list is the reader's number: a first byte of 3 runs readContent. A
    // reader put in the middle would shift the seeds below to other readers.
    fuzz::readWithOneOf(
        data, size, [](const QByteArray& bytes) { readCard(parseJson(bytes)); },
        [](const QByteArray& bytes) { readParticipant(parseJson(bytes)); },
        [](const QByteArray& bytes) { readRow(parseJson(bytes)); }, readContent, readBodyTitle);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    TaskCardReference card;
    card.taskId = taskId;
    card.contextId = contextId;
    card.creatorId = creatorId;
    card.title = QStringLiteral("Buy rope");
    card.assigneeName = QStringLiteral("Bo");
    card.due = Timestamp::fromMicros(1'767'225'600'123'000);
    TaskContent content;
    content.title = QStringLiteral("Buy rope");
    content.notes = QStringLiteral("Blue, 20 m");
    content.due = card.due;
    const QByteArray row = dumpJson(Json{{"id", taskId.toStdString()}, {"context_id", contextId.toStdString()},
                                         {"creator_id", "amy"}, {"assignee_id", "bo"}, {"status", "doing"},
                                         {"revision", 3}, {"ciphertext", "sealed"}, {"author_key", "ka"},
                                         {"recipient_key", "kb"}});
    // The count-and-character constructor keeps a zero byte, which a plain string literal would
    // lose as its terminator. The doubled backslashes reach the JSON as tab and newline escapes,
    // so that title parses with white space around it and has to come out trimmed.
    return {
        QByteArray(1, '\0') + dumpJson(card.toJson()),
        QByteArray(1, '\1') + R"({"id":"bo","name":"Bo","public_key":"pk-b","supports_cards":true})",
        QByteArray(1, '\2') + row,
        QByteArray(1, '\3') + dumpJson(content.envelope(taskId, contextId, creatorId)),
        QByteArray(1, '\3') + fuzz::tooDeepJson(),
        QByteArray(1, '\4') + dumpJson(card.toJson()).replace("Buy rope", " \\tBuy rope\\n "),
        QByteArray(1, '\4') + "Buy rope",
    };
}
