// Two and three users with real crypto: a task in Amy and Bob's conversation and one in the group of Amy,
// Bob and Cat; every copy opens for its own recipient alone, the cards arrive through each user's own
// inbox, the creator's echo becomes her outgoing card, and a status change shows in the creator's list.
#include "base/json.h"
#include "model/task_card_id.h"
#include "tasks/task_cards.h"
#include "tests/tasks/tasks_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using TaskUsers = TasksTest;

std::vector<ChatMessage> cardsIn(TestUser& user, const QString& conversation)
{
    std::vector<ChatMessage> cards;
    for (const ChatMessage& message : user.stored(conversation))
        if (isTaskCardMessageId(message.id)) cards.push_back(message);
    return cards;
}

TEST_F(TaskUsers, ADirectTaskReachesBobAndItsStatusComesBack)
{
    const QString taskId = create(QStringLiteral("amy"), directScope(QStringLiteral("bob")), QStringLiteral("Buy milk"),
                                  QStringLiteral("bob"));
    ASSERT_FALSE(taskId.isEmpty());
    (void)runSync(delivery(QStringLiteral("amy")).sync(api(QStringLiteral("amy"))));

    // Each copy opens with its recipient's key alone.
    const server::TaskRoutes::Task& stored = routes.context(direct).tasks.front();
    const QString amyKey = user(QStringLiteral("amy")).publicKey;
    const QString forBob = stored.copies.at(QStringLiteral("bob")).ciphertext;
    const QString forAmy = stored.copies.at(QStringLiteral("amy")).ciphertext;
    EXPECT_NO_THROW((void)runSync(user(QStringLiteral("bob")).crypto->decryptFrom(forBob, amyKey)));
    EXPECT_ANY_THROW((void)runSync(user(QStringLiteral("cat")).crypto->decryptFrom(forBob, amyKey)));
    EXPECT_ANY_THROW((void)runSync(user(QStringLiteral("bob")).crypto->decryptFrom(forAmy, amyKey)));

    // Amy's echo is her outgoing card.
    const std::vector<ChatMessage> own = cardsIn(user(QStringLiteral("amy")), QStringLiteral("bob"));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(own[0].fromMe);

    // Bob's inbox stores the card, and it reads as the card of Amy's task; the inbox counts it.
    inbox.extra["task_cards_available"] = true;
    user(QStringLiteral("bob")).syncInbox();
    const std::vector<ChatMessage> received = cardsIn(user(QStringLiteral("bob")), QStringLiteral("amy"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].fromMe);
    const std::optional<TaskCardReference> card = taskCardFromMessage(received[0], stateOf(QStringLiteral("bob")));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->taskId, taskId);
    EXPECT_EQ(card->creatorId, QStringLiteral("amy"));
    EXPECT_EQ(card->assigneeName, QStringLiteral("Bob"));
    EXPECT_TRUE(cardsIn(user(QStringLiteral("cat")), QStringLiteral("amy")).empty());

    ConversationTaskController& bobs = controller(QStringLiteral("bob"), directScope(QStringLiteral("amy")));
    ASSERT_EQ(bobs.tasks().size(), 1);
    runSync(bobs.setStatus(bobs.tasks().front(), QStringLiteral("doing")));
    EXPECT_EQ(bobs.tasks().front().status, QStringLiteral("doing"));
    ConversationTaskController& amys = controller(QStringLiteral("amy"), directScope(QStringLiteral("bob")));
    ASSERT_EQ(amys.tasks().size(), 1);
    EXPECT_EQ(amys.tasks().front().status, QStringLiteral("doing"));
    ASSERT_TRUE(amys.tasks().front().content);
    EXPECT_EQ(amys.tasks().front().content->title, QStringLiteral("Buy milk"));
}

TEST_F(TaskUsers, AGroupTaskReachesEachMemberThroughTheirOwnInbox)
{
    for (const QString& id : {QStringLiteral("bob"), QStringLiteral("cat")}) runSync(groups[id]->refreshGroups(true));
    const QString taskId = create(QStringLiteral("amy"), groupScope(), QStringLiteral("Pack the tent"), QStringLiteral("cat"));
    ASSERT_FALSE(taskId.isEmpty());
    (void)runSync(delivery(QStringLiteral("amy")).sync(api(QStringLiteral("amy"))));
    const QString cardId = taskCardMessageId(taskId);

    const std::vector<ChatMessage> own = cardsIn(user(QStringLiteral("amy")), QStringLiteral("group:g1"));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].id, cardId + QStringLiteral(":amy"));
    EXPECT_TRUE(taskCardFromMessage(own[0], stateOf(QStringLiteral("amy"))));

    const QString amyKey = user(QStringLiteral("amy")).publicKey;
    const server::TaskRoutes::Task& stored = routes.context(QStringLiteral("group:g1")).tasks.front();
    for (const QString& id : {QStringLiteral("bob"), QStringLiteral("cat")}) {
        SCOPED_TRACE(id.toStdString());
        user(id).syncInbox();
        const std::vector<ChatMessage> received = cardsIn(user(id), QStringLiteral("group:g1"));
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].id, cardId + u':' + id);
        const std::optional<TaskCardReference> card = taskCardFromMessage(received[0], stateOf(id));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->title, QStringLiteral("Pack the tent"));
        // The content copies open for their own recipient and for no one else.
        for (const QString& other : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")}) {
            const QString copy = stored.copies.at(other).ciphertext;
            if (other == id) EXPECT_NO_THROW((void)runSync(user(id).crypto->decryptFrom(copy, amyKey)));
            else EXPECT_ANY_THROW((void)runSync(user(id).crypto->decryptFrom(copy, amyKey)));
        }
        ConversationTaskController& list = controller(id, groupScope());
        ASSERT_EQ(list.tasks().size(), 1);
        ASSERT_TRUE(list.tasks().front().content);
    }
}

} // namespace
} // namespace kavo::test
