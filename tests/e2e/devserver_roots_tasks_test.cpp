// The road of a shared task against the development server run as a program: ana opens the tasks of her
// conversation with ben from the attachment panel and gives him a task; both conversations then show its
// card, after the text ana sent before it, at the server's time of the card.
#include "model/task_card_id.h"
#include "tasks/screens/conversation_task_editor.h"
#include "tests/e2e/devserver_roots_fixture.h"

#include <QLineEdit>

namespace kavo::test {
namespace {

class DevServerRootsTasks : public DevServerRootsRoad {
protected:
    // The conversation's task card, or none.
    [[nodiscard]] static store::MessageRecord cardOf(ConversationPage* chat)
    {
        if (!chat) return nullptr;
        for (const store::MessageRecord& message : chat->rows())
            if (isTaskCardMessageId(message->id)) return message;
        return nullptr;
    }
    // Whether the card stands after the text in the conversation's rows, and not before it in time.
    [[nodiscard]] static bool cardFollows(ConversationPage* chat, const QString& text)
    {
        const store::MessageList& rows = chat->rows();
        const auto said = std::find_if(rows.begin(), rows.end(), [&](const auto& m) { return m->body() == text; });
        const auto card = std::find_if(rows.begin(), rows.end(), [](const auto& m) { return isTaskCardMessageId(m->id); });
        return said != rows.end() && card != rows.end() && said < card && (*said)->createdAt <= (*card)->createdAt;
    }
};

TEST_F(DevServerRootsTasks, ATaskAnaGivesBenShowsItsCardInBothConversationsAfterHerText)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ConversationPage* anaChat = openConversation(ana, ben);
    ASSERT_NE(anaChat, nullptr);
    ASSERT_NO_FATAL_FAILURE(type(ana, QStringLiteral("a task for you")));
    ASSERT_TRUE(later([&] { return holds(anaChat, QStringLiteral("a task for you")); }));
    ConversationPage* benChat = openConversation(ben, ana);
    ASSERT_NE(benChat, nullptr);
    ASSERT_TRUE(later([&] { return holds(benChat, QStringLiteral("a task for you")); })) << printed.toStdString();

    // Ana: the attachment panel's tasks, a new task, its title, ben as the assignee, saved.
    ASSERT_TRUE(later([&] { return anaChat->composer()->attachButton()->isEnabled(); }));
    QTest::mouseClick(anaChat->composer()->attachButton(), Qt::LeftButton);
    ASSERT_TRUE(later([&] { return ana.shown(QStringLiteral("chat-task-collaboration")) != nullptr; }, 5));
    QTest::mouseClick(ana.shown(QStringLiteral("chat-task-collaboration")), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("task-create")));
    ConversationTaskEditor* editor = nullptr;
    ASSERT_TRUE(later([&] { return (editor = ana.shown<ConversationTaskEditor>(QStringLiteral("task-editor"))) != nullptr; }, 5));
    QTest::keyClicks(editor->titleField(), QStringLiteral("Buy milk"));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("task-assignee")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("task-assignee-") + ben.id));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("task-save")));
    ASSERT_TRUE(later([&] { return ana.shown(QStringLiteral("task-editor")) == nullptr; })) << printed.toStdString();
    (void)ana.root->navigator()->pop();

    // Ben's card arrives through his inbox; ana's own comes back from the server as hers.
    EXPECT_TRUE(later([&] { return cardOf(benChat) != nullptr; })) << printed.toStdString();
    EXPECT_TRUE(later([&] { return cardOf(anaChat) != nullptr; })) << printed.toStdString();
    for (ConversationPage* chat : {anaChat, benChat}) {
        if (!cardOf(chat)) continue;
        EXPECT_TRUE(cardFollows(chat, QStringLiteral("a task for you")));
        EXPECT_GE(cardOf(chat)->createdAt, wallNow().plusMillis(-600'000));
    }
    if (const store::MessageRecord own = cardOf(anaChat)) EXPECT_TRUE(own->fromMe);
}

} // namespace
} // namespace kavo::test
