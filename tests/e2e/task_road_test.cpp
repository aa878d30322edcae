// The road of a shared task between two users on one fake server, through the task views the conversation
// registers: Amy opens the tasks page from her conversation with Bob (the attachment panel's "Tasks") and
// creates a task for Bob due tomorrow in the editor, its date and time picked in their sheets; Bob's
// conversation shows the card bubble, whose tap opens the page on that task; Bob completes it from his
// pin; Amy's pin then shows no open task and her own card's page lists the task as completed.
#include "conversation/conversation_neighbours.h"
#include "tasks/screens/conversation_tasks_link.h"
#include "model/contact.h"
#include "model/task_card_id.h"
#include "tasks/screens/conversation_task_editor.h"
#include "tasks/screens/conversation_task_pin.h"
#include "tasks/screens/conversation_tasks_page.h"
#include "tasks/screens/task_card_bubble.h"
#include "tasks/screens/task_text.h"
#include "tests/tasks/task_screens_fixture.h"

#include "verad/verad_date_picker.h"
#include <QDateTime>
#include <QLineEdit>
#include "verad/verad_time_picker.h"
#include <QTest>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

class TaskRoad : public TaskScreensTest {
protected:
    void SetUp() override
    {
        TaskScreensTest::SetUp();
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")})
            linkConversationTasks(stateOf(id));
        inbox.extra["task_cards_available"] = true;
    }
    void TearDown() override
    {
        windows.clear();
        QCoreApplication::processEvents();
        TaskScreensTest::TearDown();
    }

    // The user's window: a navigator whose first page holds the conversation's pin over its messages.
    struct Window {
        std::unique_ptr<QWidget> root;
        VeradNavigator* navigator = nullptr;
        QWidget* conversation = nullptr;
        QWidget* pin = nullptr;
    };

    Window& open(const QString& id, const QString& peer)
    {
        Window& shown = windows[id];
        shown.root = std::make_unique<QWidget>();
        shown.root->resize(720, 900);
        shown.navigator = new VeradNavigator(shown.root.get());
        shown.navigator->setGeometry(0, 0, 720, 900);
        shown.conversation = new QWidget;
        shown.conversation->setObjectName(QStringLiteral("conversation"));
        auto* column = new QVBoxLayout(shown.conversation);
        Contact contact;
        contact.id = peer;
        contact.username = peer;
        contact.displayName = peer.left(1).toUpper() + peer.mid(1);
        shown.pin = conversationNeighbours(stateOf(id)).taskPin(stateOf(id), contact);
        column->addWidget(shown.pin);
        column->addStretch(1);
        fireAndForget(shown.navigator->pushPage(shown.conversation, QStringLiteral("/")), "the conversation");
        shown.root->show();
        navigator_ = shown.navigator;
        settleAll();
        showMessages(id, peer);
        return shown;
    }

    // The conversation's stored messages, as the conversation hands them to the pin and its bubbles.
    store::MessageList showMessages(const QString& id, const QString& peer)
    {
        store::MessageList messages;
        for (const ChatMessage& message : user(id).stored(peer)) messages.push_back(std::make_shared<const ChatMessage>(message));
        conversationNeighbours(stateOf(id)).taskPinMessages(windows[id].pin, messages);
        settleAll();
        return messages;
    }

    void settleAll()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            for (auto& [id, shown] : windows)
                if (shown.navigator) shown.navigator->finishTransition();
            VeradFrames::pump();
        }
    }

    // Until no controller of the window loads or saves.
    void idle(const QString& id)
    {
        QWidget* root = windows[id].root.get();
        EXPECT_TRUE(pumpUntil([&] {
            settleAll();
            for (auto* controller : root->findChildren<ConversationTaskController*>())
                if (controller->loading() || controller->saving()) return false;
            return true;
        }));
        settleAll();
    }

    // The shown widget of the key (a closed sheet may linger until its deletion), else any.
    template <typename T = QWidget>
    T* in(const QString& id, const QString& key) const
    {
        const QList<T*> all = windows.at(id).root->findChildren<T*>(key);
        for (T* each : all)
            if (each->isVisible()) return each;
        return all.isEmpty() ? nullptr : all.front();
    }

    void press(const QString& id, const QString& key)
    {
        auto* button = in<QAbstractButton>(id, key);
        ASSERT_TRUE(button) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        button->click();
        settleAll();
    }

    std::map<QString, Window> windows;
};

TEST_F(TaskRoad, ATaskForBobIsCompletedFromHisPinAndShowsAsCompletedForAmy)
{
    const QString amy = QStringLiteral("amy");
    const QString bob = QStringLiteral("bob");
    Window& amys = open(amy, bob);
    Contact bobContact;
    bobContact.id = bob;
    bobContact.username = bob;
    bobContact.displayName = QStringLiteral("Bob");
    ASSERT_TRUE(conversationNeighbours(stateOf(amy)).openTasks);
    conversationNeighbours(stateOf(amy)).openTasks(stateOf(amy), amys.conversation, bobContact);
    settleAll();
    idle(amy);
    auto* page = qobject_cast<ConversationTasksPage*>(amys.navigator->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->scope().name, QStringLiteral("Bob"));

    // The new task: its title typed, Bob chosen, tomorrow at 09:30 picked in the two sheets.
    press(amy, QStringLiteral("task-create"));
    auto* editor = in<ConversationTaskEditor>(amy, QStringLiteral("task-editor"));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->titleField(), QStringLiteral("Bring the map"));
    press(amy, QStringLiteral("task-assignee"));
    press(amy, QStringLiteral("task-assignee-bob"));
    press(amy, QStringLiteral("task-due"));
    const QDate tomorrow = clock.now().toDateTime().toLocalTime().date().addDays(1);
    in<VeradDatePicker>(amy, QStringLiteral("task-due-date-calendar"))->setSelectedDate(tomorrow);
    press(amy, QStringLiteral("task-due-date-ok"));
    in<VeradClockField>(amy, QStringLiteral("task-due-time-hour"))->setValue(9);
    in<VeradClockField>(amy, QStringLiteral("task-due-time-minute"))->setValue(30);
    press(amy, QStringLiteral("task-due-time-ok"));
    press(amy, QStringLiteral("task-save"));
    idle(amy);
    EXPECT_EQ(in(amy, QStringLiteral("task-editor")), nullptr);
    ASSERT_EQ(page->controller().tasks().size(), 1);
    const ConversationTask created = page->controller().tasks().front();
    EXPECT_EQ(created.assigneeId, bob);
    EXPECT_EQ(created.content->due, Timestamp::fromDateTime(QDateTime(tomorrow, QTime(9, 30), Qt::LocalTime)));
    (void)runSync(amys.navigator->maybePop());
    settleAll();

    // Bob's conversation receives the card and shows it as the card bubble.
    Window& bobs = open(bob, amy);
    user(bob).syncInbox();
    const store::MessageList messages = showMessages(bob, amy);
    const auto card = std::find_if(messages.begin(), messages.end(), [](const auto& m) { return isTaskCardMessageId(m->id); });
    ASSERT_NE(card, messages.end());
    QWidget* bubble = conversationNeighbours(stateOf(bob)).taskCardBubble(stateOf(bob), **card, [](const VeradTokens& t) { return t.ink; });
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->objectName(), QStringLiteral("task-card-") + created.id);
    bubble->setParent(bobs.conversation);
    bobs.conversation->layout()->addWidget(bubble);
    settleAll();
    idle(bob);
    ASSERT_TRUE(in(bob, QStringLiteral("conversation-task-pin")));
    EXPECT_EQ(in<TaskText>(bob, QStringLiteral("task-pin-title"))->text(), QStringLiteral("Bring the map"));

    // Its tap opens Bob's tasks page on that task.
    static_cast<QAbstractButton*>(bubble)->click();
    settleAll();
    idle(bob);
    auto* bobsPage = qobject_cast<ConversationTasksPage*>(bobs.navigator->currentPage());
    ASSERT_TRUE(bobsPage);
    EXPECT_EQ(bobsPage->shown().front().id, created.id);
    (void)runSync(bobs.navigator->maybePop());
    settleAll();
    // Back in the conversation the pin loads again.
    idle(bob);

    // Bob completes it from his pin.
    press(bob, QStringLiteral("task-pin-complete-") + created.id);
    idle(bob);
    EXPECT_EQ(in(bob, QStringLiteral("conversation-task-pin")), nullptr);

    // Amy's pin, refreshed by its timer, has no open task left; her card's page lists it as completed.
    const store::MessageList amysMessages = showMessages(amy, bob);
    clock.advance(ConversationTaskPin::kRefreshEvery);
    idle(amy);
    EXPECT_EQ(in(amy, QStringLiteral("conversation-task-pin")), nullptr);
    EXPECT_EQ(in(amy, QStringLiteral("task-pin-pending")), nullptr);
    const auto own = std::find_if(amysMessages.begin(), amysMessages.end(), [](const auto& m) { return isTaskCardMessageId(m->id); });
    ASSERT_NE(own, amysMessages.end());
    QWidget* amysBubble = conversationNeighbours(stateOf(amy)).taskCardBubble(stateOf(amy), **own, [](const VeradTokens& t) { return t.ink; });
    ASSERT_TRUE(amysBubble);
    amys.conversation->layout()->addWidget(amysBubble);
    settleAll();
    static_cast<QAbstractButton*>(amysBubble)->click();
    settleAll();
    idle(amy);
    auto* again = qobject_cast<ConversationTasksPage*>(amys.navigator->currentPage());
    ASSERT_TRUE(again);
    ASSERT_EQ(again->shown().size(), 1);
    EXPECT_EQ(again->shown().front().status, QStringLiteral("done"));
    EXPECT_EQ(in<TaskText>(amy, QStringLiteral("task-status-") + created.id)->text(), QStringLiteral("Completed"));
}

} // namespace
} // namespace kavo::test
