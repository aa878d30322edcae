// The task card bubble: what it shows (as plain text, whatever the title holds), the tap that opens the
// tasks page on its task, and the taps it ignores: while the app is locked and for a card of a
// conversation that is not the user's.
#include "tasks/screens/conversation_tasks_page.h"
#include "tasks/screens/task_card_bubble.h"
#include "tasks/screens/task_text.h"
#include "tests/tasks/task_screens_fixture.h"

#include <QDateTime>

namespace kavo::test {
namespace {

// Shows a single card bubble in the fixture's window and checks its texts, its scope and what a
// click does to the navigator. Each test builds a card for a conversation, shows it as one user
// through showBubble(), and then looks up widgets by object name or clicks. The navigator's depth
// tells the outcome: 1 means the click opened nothing, 2 that the tasks page is on top. The class
// under test is written with its namespace because the fixture has the same name.
class TaskCardBubble : public TaskScreensTest {
protected:
    kavo::TaskCardBubble* showBubble(const QString& id, TaskCardReference card)
    {
        showWindow();
        auto* bubble = new kavo::TaskCardBubble(stateOf(id), std::move(card), [](const VeradTokens& t) { return t.ink; }, first_);
        bubble->setGeometry(20, 20, 320, 140);
        bubble->show();
        settle();
        return bubble;
    }

    // The due time is built in local time, so the expected "2031-05-17 18:45" holds in whatever
    // time zone the test runs.
    [[nodiscard]] TaskCardReference card(const QString& contextId, const QString& title = QStringLiteral("Book the train")) const
    {
        return TaskCardReference{QStringLiteral("task-1767225600000000-1"), contextId, QStringLiteral("amy"), title,
                                 QStringLiteral("Bob"),
                                 Timestamp::fromDateTime(QDateTime(QDate(2031, 5, 17), QTime(18, 45), Qt::LocalTime))};
    }
};

TEST_F(TaskCardBubble, ShowsTheCardAsPlainText)
{
    showBubble(QStringLiteral("bob"), card(direct, QStringLiteral("<img src=\"x\"> <b>bold</b>")));
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-card-title"))->text(), QStringLiteral("<img src=\"x\"> <b>bold</b>"));
    // Checks the lines as laid out, not just the stored text: had the markup been interpreted, the
    // tags would be missing here. Wrapped lines are joined with a space.
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-card-title"))->shownLines().join(QLatin1Char(' ')),
              QStringLiteral("<img src=\"x\"> <b>bold</b>"));
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-card-assignee"))->text(), QStringLiteral("Assigned to · Bob"));
    EXPECT_EQ(find<TaskText>(QStringLiteral("task-card-due"))->text(), QStringLiteral("2031-05-17 18:45"));
}

TEST_F(TaskCardBubble, ATapOpensTheTasksPageOnTheCardsTaskUnlessLocked)
{
    kavo::TaskCardBubble* bubble = showBubble(QStringLiteral("bob"), card(direct));
    ASSERT_TRUE(bubble->scope());
    // Seen by Bob, the direct conversation is named after the other person, Amy.
    EXPECT_EQ(bubble->scope()->id, QStringLiteral("amy"));
    EXPECT_EQ(bubble->scope()->name, QStringLiteral("Tasks"));
    // The lock is set after the bubble is shown, so the same widget has to follow the change both
    // ways.
    setLocked(QStringLiteral("bob"), true);
    EXPECT_FALSE(bubble->tappable());
    bubble->click();
    settle();
    EXPECT_EQ(navigator_->depth(), 1);
    setLocked(QStringLiteral("bob"), false);
    bubble->click();
    settle();
    ASSERT_EQ(navigator_->depth(), 2);
    auto* page = qobject_cast<ConversationTasksPage*>(navigator_->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->controller().focusTaskId(), QStringLiteral("task-1767225600000000-1"));
    EXPECT_EQ(page->scope().id, QStringLiteral("amy"));
}

TEST_F(TaskCardBubble, ACardOfAnotherConversationCannotBeTapped)
{
    // Bob is not part of this context, so no scope comes out of it. The click is still sent, to
    // show that it does nothing.
    kavo::TaskCardBubble* bubble = showBubble(QStringLiteral("bob"), card(QStringLiteral("direct:amy:cat")));
    EXPECT_FALSE(bubble->scope());
    EXPECT_FALSE(bubble->tappable());
    bubble->click();
    settle();
    EXPECT_EQ(navigator_->depth(), 1);
}

} // namespace
} // namespace kavo::test
