// Task scopes, task cards, the task texts and the failure kinds.
#include "base/api_exception.h"
#include "base/json.h"
#include "messaging/task_scope.h"
#include "model/chat_message.h"
#include "tasks/task_cards.h"
#include "tasks/task_texts.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace kavo {
namespace {

// Checks the rules that tie a task card to its conversation, its message and its sender, along
// with the task texts and the sorting of failures. Most tests start from the valid card of
// cardJson(), change one thing and see whether it is still accepted. The message tests wrap that
// card with cardMessage(), and for groups first with groupEnvelope(). This one task id runs
// through them, because a card's message id is derived from it.
const QString kTaskId = QStringLiteral("task-1767225600000000-42");

// A card that Bob made in his conversation with Amy, without a due time. Each call returns a new
// value, so a test may change its copy freely.
Json cardJson()
{
    return TaskCardReference{kTaskId, QStringLiteral("direct:amy:bob"), QStringLiteral("bob"), QStringLiteral("Buy milk"),
                             QStringLiteral("Amy"), std::nullopt}
        .toJson();
}

// The status starts as "sent"; the recalled case overwrites it afterwards.
ChatMessage cardMessage(const QString& id, const QString& peer, bool fromMe, const QString& body)
{
    ChatMessage message(id, peer, fromMe, body, Timestamp::fromMicros(1), QStringLiteral("sent"), false);
    return message;
}

// The plaintext of a group message to Amy. The card goes into the body as JSON text, so it is a
// string inside the outer object and has to be parsed a second time. The sender's name stays "Cat"
// even when a case passes another sender id.
Json groupEnvelope(const QString& sender, const Json& card)
{
    Json inner = Json::object();
    inner["v"] = 1;
    inner["group_id"] = "g1";
    inner["message_id"] = taskCardMessageId(kTaskId);
    inner["revision"] = 1;
    inner["sender_id"] = sender;
    inner["sender_name"] = "Cat";
    inner["recipient_id"] = "amy";
    inner["burn_after_read"] = false;
    inner["body"] = dumpJsonText(card);
    return inner;
}

// A direct context names both users and a scope only the other one, so either order of the two ids
// must give Amy the same scope. Turning it back into a context gives "direct:amy:bob" even when it
// was read from "direct:bob:amy".
TEST(TaskCards, ContextIdsNameTheScopeForEitherUser)
{
    const std::optional<TaskScope> fromAmy = taskScopeFromContext(QStringLiteral("direct:bob:amy"), QStringLiteral("amy"));
    const std::optional<TaskScope> ordered = taskScopeFromContext(QStringLiteral("direct:amy:bob"), QStringLiteral("amy"));
    ASSERT_TRUE(fromAmy && ordered);
    EXPECT_EQ(*fromAmy, *ordered);
    EXPECT_EQ(fromAmy->id, QStringLiteral("bob"));
    EXPECT_EQ(fromAmy->contextId(QStringLiteral("amy")), QStringLiteral("direct:amy:bob"));
    EXPECT_EQ(fromAmy->path(), QStringLiteral("/collaboration/direct/bob/tasks"));
    EXPECT_EQ(fromAmy->conversationId(), QStringLiteral("bob"));
    const std::optional<TaskScope> group =
        taskScopeFromContext(QStringLiteral("group:g-1"), QStringLiteral("amy"), QStringLiteral("Trip"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name, QStringLiteral("Trip"));
    EXPECT_EQ(group->contextId(QStringLiteral("amy")), QStringLiteral("group:g-1"));
    EXPECT_EQ(group->conversationId(), QStringLiteral("group:g-1"));
    // The slash in the task id is escaped as %2F, so that it stays one segment of the path.
    EXPECT_EQ(group->taskPath(QStringLiteral("t/1")), QStringLiteral("/collaboration/group/g-1/tasks/t%2F1"));

    // In turn: the user with herself, three people, a conversation without Amy, a group id of 129
    // characters, and a group id with a dot.
    for (const QString& context : {QStringLiteral("direct:amy:amy"), QStringLiteral("direct:amy:bob:cat"),
                                   QStringLiteral("direct:bob:cat"), QString(QStringLiteral("group:") + QString(129, u'g')),
                                   QStringLiteral("group:g.1")}) {
        SCOPED_TRACE(context.toStdString());
        EXPECT_FALSE(taskScopeFromContext(context, QStringLiteral("amy")));
    }
}

TEST(TaskCards, CardBodiesAreCheckedInOrder)
{
    // Changes one field of a valid card, so a refusal can only come from that field.
    const auto with = [](const char* key, Json value) {
        Json card = cardJson();
        card[key] = std::move(value);
        return card;
    };
    struct Case {
        const char* name;
        Json card;
        bool accepted;
    };
    // The limits are tested from both sides: a title of 160 units passes and 161 fails, an
    // assignee of 200 passes and 201 fails, a task id of 16 passes and 15 fails.
    const std::vector<Case> cases{
        {"as made", cardJson(), true},
        {"title of spaces", with("title", "   "), false},
        {"title of 160", with("title", QString(160, u't')), true},
        {"title of 161", with("title", QString(161, u't')), false},
        {"assignee of 200", with("assignee_name", QString(200, u'a')), true},
        {"assignee of 201", with("assignee_name", QString(201, u'a')), false},
        {"context of 301", with("context_id", QString(301, u'c')), false},
        {"version 2", with("v", 2), false},
        {"another type", with("type", "kavos_note"), false},
        {"task id of 15", with("task_id", QString(15, u'x')), false},
        {"task id of 16", with("task_id", QString(16, u'x')), true},
        {"due that does not parse", with("due", "tomorrow"), false},
        {"due that parses", with("due", "2026-05-06T07:08:09.123Z"), true},
        {"creator not a text", with("creator_id", 7), false},
        {"not an object", Json::array(), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(TaskCardReference::parse(item.card).has_value(), item.accepted);
    }
}

// The title comes back only from a body that holds a whole valid card. Text that is no JSON, and
// an object that merely has a title, give none.
TEST(TaskCards, TheTitleInABodyIsTheCardsTrimmedTitleOrNone)
{
    Json card = cardJson();
    card["title"] = "  Buy milk ";
    EXPECT_EQ(taskCardTitleInBody(dumpJsonText(card)).value_or(QString()), QStringLiteral("Buy milk"));
    // Only white space, so trimming leaves nothing and the card counts as invalid.
    card["title"] = " \n ";
    EXPECT_FALSE(taskCardTitleInBody(dumpJsonText(card)));
    for (const char* body : {"", "Buy milk", "{\"title\":\"Buy milk\"}", "[", "{\"v\":1,\"type\":7}"})
        EXPECT_FALSE(taskCardTitleInBody(QString::fromUtf8(body))) << body;
}

TEST(TaskCards, DueTimesKeepMillisecondsUnlessMicrosecondsAreSet)
{
    TaskCardReference card = *TaskCardReference::parse(cardJson());
    EXPECT_TRUE(card.toJson()["due"].is_null());
    // Three digits are written, with the final zero kept.
    card.due = Timestamp::parse(u"2026-05-06T07:08:09.120Z");
    EXPECT_EQ(dumpJsonText(card.toJson()["due"]), QStringLiteral("\"2026-05-06T07:08:09.120Z\""));
    // The one microsecond does not fit in three digits, so six are written. The offset is taken
    // off as well: 09:08 at +02:00 becomes 07:08 in UTC.
    card.due = Timestamp::parse(u"2026-05-06T09:08:09.000001+02:00");
    EXPECT_EQ(dumpJsonText(card.toJson()["due"]), QStringLiteral("\"2026-05-06T07:08:09.000001Z\""));
    EXPECT_EQ(TaskCardReference::parse(card.toJson()), card);
    // Comparing the text rather than the values also fixes the order of the keys and the explicit
    // null for a missing due time.
    EXPECT_EQ(dumpJsonText(cardJson()),
              QStringLiteral("{\"v\":1,\"type\":\"kavos_task_card\",\"task_id\":\"%1\",\"context_id\":\"direct:amy:bob\","
                             "\"creator_id\":\"bob\",\"title\":\"Buy milk\",\"assignee_name\":\"Amy\",\"due\":null}")
                  .arg(kTaskId));
}

TEST(TaskCards, CardMessageIdsAreTheTaskIdsDigest)
{
    // SHA-256 gives 64 hex digits, of which the first 32 are used, so the whole id has 42
    // characters with its prefix.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(kTaskId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    EXPECT_EQ(taskCardMessageId(kTaskId), QStringLiteral("task-card-") + digest);
}

// Everything is read as Amy. The message id, the context and the creator must all agree with the
// message that carries the card; each refused case breaks one of these or the message itself.
TEST(TaskCards, MessagesCarryCardsOnlyForTheirOwnConversationAndSender)
{
    const QString cardId = taskCardMessageId(kTaskId);
    const QString direct = dumpJsonText(cardJson());
    // The group's card is made by Cat, who also sends it, so that the valid group case has a
    // matching creator and sender.
    Json groupCard = cardJson();
    groupCard["context_id"] = "group:g1";
    groupCard["creator_id"] = "cat";
    const QString group = dumpJsonText(groupEnvelope(QStringLiteral("cat"), groupCard));
    Json ownCard = cardJson();
    ownCard["creator_id"] = "amy";
    ChatMessage recalled = cardMessage(cardId, QStringLiteral("bob"), false, direct);
    recalled.status = QStringLiteral("recalled");
    // The body is a valid card, but the message id is the digest of a different task.
    ChatMessage otherTask = cardMessage(taskCardMessageId(QStringLiteral("task-other-000000001")), QStringLiteral("bob"), false, direct);
    struct Case {
        const char* name;
        ChatMessage message;
        bool card;
    };
    // An incoming direct card must come from the peer and an outgoing one from Amy. A group copy
    // needs the reader's own id as a suffix, ":amy" here, while a direct card must have no suffix.
    const std::vector<Case> cases{
        {"incoming direct card of the peer", cardMessage(cardId, QStringLiteral("bob"), false, direct), true},
        {"incoming direct card of another creator", cardMessage(cardId, QStringLiteral("bob"), false, dumpJsonText(ownCard)), false},
        {"outgoing card of the user", cardMessage(cardId, QStringLiteral("bob"), true, dumpJsonText(ownCard)), true},
        {"outgoing card of another creator", cardMessage(cardId, QStringLiteral("bob"), true, direct), false},
        {"card in another conversation", cardMessage(cardId, QStringLiteral("cat"), false, direct), false},
        {"recalled card", recalled, false},
        {"id of another task", otherTask, false},
        {"direct card with a member suffix", cardMessage(cardId + QStringLiteral(":amy"), QStringLiteral("bob"), false, direct), false},
        {"group card for the user", cardMessage(cardId + QStringLiteral(":amy"), QStringLiteral("group:g1"), false, group), true},
        {"group card without suffix", cardMessage(cardId, QStringLiteral("group:g1"), false, group), false},
        {"group card of another member", cardMessage(cardId + QStringLiteral(":bob"), QStringLiteral("group:g1"), false, group), false},
        {"group card whose sender is not the creator",
         cardMessage(cardId + QStringLiteral(":amy"), QStringLiteral("group:g1"), false,
                     dumpJsonText(groupEnvelope(QStringLiteral("bob"), groupCard))),
         false},
        {"not JSON", cardMessage(cardId, QStringLiteral("bob"), false, QStringLiteral("Tasks · Buy milk")), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(taskCardFromMessage(item.message, QStringLiteral("amy")).has_value(), item.card);
    }
}

// Korean gets the English text for this key, whereas Chinese and Japanese have texts of their own.
// An unknown key comes back as it is.
TEST(TaskCards, TextsFollowTheLanguageWithEnglishForTheOthers)
{
    EXPECT_EQ(taskText(AppLanguage::en, QStringLiteral("doing")), QStringLiteral("In progress"));
    EXPECT_EQ(taskText(AppLanguage::ko, QStringLiteral("doing")), QStringLiteral("In progress"));
    EXPECT_EQ(taskText(AppLanguage::zh, QStringLiteral("doing")), QStringLiteral("进行中"));
    EXPECT_NE(taskText(AppLanguage::ja, QStringLiteral("keyChanged")), taskText(AppLanguage::en, QStringLiteral("keyChanged")));
    EXPECT_EQ(taskText(AppLanguage::ja, QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
}

TEST(TaskCards, FailuresAreSortedIntoKinds)
{
    struct Case {
        std::optional<int> status;
        const char* message;
        TaskFailureKind kind;
    };
    // For status 503 the message decides: the two known texts mean unavailable, whatever their
    // case and surrounding spaces, and another text means a service failure. An error without a
    // status falls under other.
    const std::vector<Case> cases{
        {401, "Invalid token", TaskFailureKind::authentication},
        {403, "Forbidden", TaskFailureKind::forbidden},
        {404, "Not found", TaskFailureKind::unavailable},
        {503, "  Task Cards UNAVAILABLE ", TaskFailureKind::unavailable},
        {503, "conversation tasks unavailable", TaskFailureKind::unavailable},
        {503, "Maintenance", TaskFailureKind::service},
        {502, "Bad gateway", TaskFailureKind::service},
        {409, "Task revision changed", TaskFailureKind::conflict},
        {400, "Bad request", TaskFailureKind::other},
        {std::nullopt, "No answer", TaskFailureKind::other},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.message);
        EXPECT_EQ(taskFailureKind(ApiException(item.message, item.status)), item.kind);
    }
    // An error that is not an API failure is sorted too, not rethrown.
    EXPECT_EQ(taskFailureKind(FormatError("Invalid task list")), TaskFailureKind::other);
    EXPECT_EQ(toText(TaskFailureKind::unavailable), QStringLiteral("TaskFailureKind.unavailable"));
}

} // namespace
} // namespace kavo
