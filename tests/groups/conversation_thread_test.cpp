// The conversation thread port, asked the same questions of the one-to-one thread of contact b and the
// thread of group g1 (a, b and c), over the real store, outbox and group state: each reads and is
// concerned with its own conversation only, names the rows' senders, allows the actions of its kind, runs
// read-once messages out, queues its sends under its own conversation and removes messages from this device
// only.
#include "tests/groups/group_page_fixture.h"

#include "base/errors.h"
#include "conversation/direct_thread.h"
#include "groups/screens/group_thread.h"

#include <functional>

namespace kavo::test {
namespace {

// Puts the same questions to a direct thread and a group thread through the ConversationThread
// interface. SetUp fills the store with two messages for each conversation, one received and one
// our own, and cases() pairs a factory for each thread with the answers expected of it. Each test
// loops over those cases and builds the thread inside the loop, so both run against the same
// store, outbox and state. What one case queues or records is therefore cleared before the next
// can be misled by it.
class ThreadPortTest : public GroupPageTest {
protected:
    void SetUp() override
    {
        // The base must run first: the state, chat services and store used below belong to it.
        GroupPageTest::SetUp();
        listGroup(threeMembers());
        Contact bea;
        bea.id = QStringLiteral("b");
        bea.username = QStringLiteral("bea");
        state_->contacts().contacts.push_back(bea);
        // Reads go to the real local store under the contact's id, so the direct thread is tested
        // on stored rows. The parameters are taken by value because a coroutine may still need
        // them after it suspends, when a caller's references could be gone.
        chat->loadMessages = [this](Contact contact, store::ChatHistoryQuery query,
                                    store::MessageWindow known) -> QCoro::Task<store::MessageWindow> {
            QCoro::Task<store::MessageWindow> loading =
                localStore->messages().loadMessages(contact.id, std::move(query), std::move(known));
            store::MessageWindow window = co_await std::move(loading);
            co_return window;
        };
        // Answers an edit with the message and its new body, writing nothing to the store. The
        // message is a copy, so the caller's row keeps its old text.
        chat->editTextMessage = [](ChatMessage message, QString text) -> QCoro::Task<ChatMessage> {
            message.setBody(text);
            co_return message;
        };
        // A one-to-one message of b and one of a, then the same in the group.
        store(ChatMessage(QStringLiteral("d1"), QStringLiteral("b"), false, QStringLiteral("hi"), start.plusMicros(1'000'000),
                          QStringLiteral("received"), false));
        store(ChatMessage(QStringLiteral("d2"), QStringLiteral("b"), true, QStringLiteral("hello"), start.plusMicros(2'000'000),
                          QStringLiteral("sent"), false));
        store(groupMessage(QStringLiteral("m1"), QStringLiteral("b"), 1));
        store(groupMessage(QStringLiteral("m2"), QStringLiteral("a"), 2));
    }

    // Runs the load to its end and returns the rows. A null window becomes an empty list, so a
    // failed read shows up as a wrong size or wrong ids instead of a null dereference.
    store::MessageList read(ConversationThread& thread)
    {
        store::MessageWindow window = runSync(thread.loadWindow({}, {}));
        return window ? *window : store::MessageList();
    }

    static QStringList idsOf(const store::MessageList& rows)
    {
        QStringList ids;
        for (const store::MessageRecord& row : rows) ids << row->id;
        return ids;
    }
};

// One thread of each kind, with what it must answer.
struct ThreadCase {
    const char* name;
    // Takes the base fixture because the class with the accessors is declared further down; the
    // factories cast back to it.
    std::function<std::unique_ptr<ConversationThread>(ThreadPortTest&)> make;
    QString conversationId;
    QStringList stored;     // its conversation's stored ids, oldest first
    QString receivedAuthor; // the name on b's message
    ThreadHeading heading;
    // Compared in this order, so for the group it is the order of its member list.
    QStringList members;
    ThreadRowActions received;
    ThreadRowActions own;
    // Empty when the row goes under the outbox entry's key, which is known only once the send is
    // queued.
    QString pendingRowId; // the row of the queued send with client id "c1"
};

// Adds the table of cases to the fixture, with accessors through which the factories reach its
// state, services and groups.
class ConversationThreadPort : public ThreadPortTest {
public:
    AppState& appState() { return *state_; }
    std::shared_ptr<ChatScreenServices> services() { return chat; }
    std::shared_ptr<GroupState> groupState() { return groups; }

protected:
    std::vector<ThreadCase> cases()
    {
        const auto direct = [](ThreadPortTest& test) -> std::unique_ptr<ConversationThread> {
            // The cast holds because the tests that call cases() run on this very class.
            auto& port = static_cast<ConversationThreadPort&>(test);
            Contact known;
            known.id = QStringLiteral("b");
            // Deliberately out of date: the thread must show "bea" from the contacts in the state,
            // not the name it was built with.
            known.username = QStringLiteral("old-name");
            return std::make_unique<DirectThread>(port.appState(), port.services(), known);
        };
        const auto group = [](ThreadPortTest& test) -> std::unique_ptr<ConversationThread> {
            auto& port = static_cast<ConversationThreadPort&>(test);
            // SetUp has listed g1, so there is a group to point at when the result is dereferenced
            // below.
            const ChatGroup* listed = port.groupState()->slice().find(QStringLiteral("g1"));
            return std::make_unique<GroupThread>(port.appState(), GroupPageServices{port.services(), port.groupState()}, *listed);
        };
        // Actions not named here keep their default. Whole sets are compared later, so an action
        // allowed by mistake fails the test just as a missing one does.
        ThreadRowActions directReceived{.reply = true, .forward = true, .select = true, .remove = true, .pin = true};
        ThreadRowActions directOwn = directReceived;
        directOwn.recall = true;
        directOwn.edit = true;
        // Unlike the direct thread, the group offers no pin, and its own messages can be recalled
        // but not edited.
        ThreadRowActions groupReceived{.reply = true, .forward = true, .select = true, .remove = true};
        ThreadRowActions groupOwn = groupReceived;
        groupOwn.recall = true;
        // The conversation id is not the bare group id: g1 is stored and queued under "group:g1".
        // The received group message reads back as "m1:a", while our own stays "m2".
        return {
            {"direct", direct, QStringLiteral("b"), {QStringLiteral("d1"), QStringLiteral("d2")}, QStringLiteral("bea"),
             {QStringLiteral("bea"), QString()}, {QStringLiteral("b")}, directReceived, directOwn,
             QStringLiteral("pending-c1")},
            {"group", group, QStringLiteral("group:g1"), {QStringLiteral("m1:a"), QStringLiteral("m2")}, QStringLiteral("B"),
             {QStringLiteral("Trip"), QStringLiteral("3 members")}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
             groupReceived, groupOwn, QString()},
        };
    }
};

TEST_F(ConversationThreadPort, EachThreadReadsAndHearsOnlyItsOwnConversation)
{
    for (const ThreadCase& item : cases()) {
        SCOPED_TRACE(item.name);
        const std::unique_ptr<ConversationThread> thread = item.make(*this);
        EXPECT_EQ(thread->conversationId(), item.conversationId);
        EXPECT_EQ(idsOf(read(*thread)), item.stored);
        store::HistoryChange own;
        own.conversationId = item.conversationId;
        // A change that names another conversation must be ignored, or a thread would reload for
        // messages it does not show.
        store::HistoryChange other;
        other.conversationId = QStringLiteral("someone-else");
        EXPECT_TRUE(thread->concerns(own));
        EXPECT_FALSE(thread->concerns(other));
        // A change that names no conversation may be anyone's.
        EXPECT_TRUE(thread->concerns(store::HistoryChange{}));
    }
}

TEST_F(ConversationThreadPort, EachThreadNamesSendersAndAllowsTheActionsOfItsKind)
{
    // The time is passed in, so both threads are asked about the same moment of the test clock.
    const Timestamp now = clock.now();
    for (const ThreadCase& item : cases()) {
        SCOPED_TRACE(item.name);
        const std::unique_ptr<ConversationThread> thread = item.make(*this);
        const store::MessageList rows = read(*thread);
        // Stops here if a row is missing, because both are indexed below.
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(thread->authorOf(*rows[0]), item.receivedAuthor);
        EXPECT_EQ(thread->authorOf(*rows[1]), QStringLiteral("You"));
        EXPECT_EQ(thread->heading(), item.heading);
        EXPECT_EQ(thread->members(), item.members);
        EXPECT_EQ(thread->actionsFor(*rows[0], now), item.received);
        EXPECT_EQ(thread->actionsFor(*rows[1], now), item.own);
        // A message still on its way can be neither selected nor removed; a failed one can be retried.
        ChatMessage sending = *rows[1];
        sending.status = QStringLiteral("sending");
        EXPECT_FALSE(thread->actionsFor(sending, now).select);
        EXPECT_FALSE(thread->actionsFor(sending, now).remove);
        ChatMessage failed = *rows[1];
        failed.status = QStringLiteral("failed");
        // The group's failed rows are the outbox's, so only a queued failure is retried there.
        EXPECT_EQ(thread->actionsFor(failed, now).retry, item.conversationId == QLatin1String("b"));
    }
}

TEST_F(ConversationThreadPort, AReadOnceMessageRunsOutAtItsStoredDeadlineElseADayAfterItWasWritten)
{
    const Timestamp stored = start.plusMicros(60'000'000);
    // Stored by message id, so it has no effect until the message below takes the id "kept".
    deadlines[QStringLiteral("kept")] = stored;
    for (const ThreadCase& item : cases()) {
        SCOPED_TRACE(item.name);
        const std::unique_ptr<ConversationThread> thread = item.make(*this);
        // One message is changed step by step: a plain one has no deadline, a read-once one gets
        // the fallback, a stored deadline replaces that, and recalling it removes the deadline
        // although one is still stored.
        ChatMessage message(QStringLiteral("plain"), item.conversationId, false, QStringLiteral("x"), start,
                            QStringLiteral("received"), false);
        EXPECT_EQ(thread->readOnceDeadline(message), std::nullopt);
        message.burnAfterRead = true;
        // 24 * 3,600,000,000 microseconds is one day, counted from the time on the message and not
        // from the present.
        EXPECT_EQ(thread->readOnceDeadline(message), start.plusMicros(24LL * 3'600'000'000));
        message.id = QStringLiteral("kept");
        EXPECT_EQ(thread->readOnceDeadline(message), stored);
        message.status = QStringLiteral("recalled");
        EXPECT_EQ(thread->readOnceDeadline(message), std::nullopt);
    }
}

TEST_F(ConversationThreadPort, EachThreadQueuesItsSendsUnderItsOwnConversation)
{
    for (const ThreadCase& item : cases()) {
        SCOPED_TRACE(item.name);
        const std::unique_ptr<ConversationThread> thread = item.make(*this);
        // Comparing with the count before the send shows that exactly one entry was added under
        // this conversation's id.
        const std::size_t before = outbox->entriesFor(item.conversationId).size();
        thread->sendText(std::make_shared<TextSendOperation>(QStringLiteral("on its way"), false));
        const auto entries = outbox->entriesFor(item.conversationId);
        ASSERT_EQ(entries.size(), before + 1);
        // The text part is a pointer and is checked before its body is read.
        ASSERT_TRUE(entries.back()->text);
        EXPECT_EQ(entries.back()->text->body, QStringLiteral("on its way"));
        // Withdrawn before the account goes, so that no send outlives the test.
        runSync(outbox->discardConversation(item.conversationId));
        // Confirms that the withdrawal emptied the queue, so the next case does not start with
        // this one's entry.
        EXPECT_TRUE(outbox->entriesFor(item.conversationId).empty());
    }
}

TEST_F(ConversationThreadPort, EachThreadShowsAQueuedSendAsAPendingRowOfItsOwnWithUsAsItsAuthor)
{
    for (const ThreadCase& item : cases()) {
        SCOPED_TRACE(item.name);
        const std::unique_ptr<ConversationThread> thread = item.make(*this);
        // The second argument marks the message as read-once, which the row must carry over, and
        // "c1" is the client id from which the direct thread makes the row id "pending-c1".
        thread->sendText(std::make_shared<TextSendOperation>(QStringLiteral("on its way"), true, QStringLiteral("c1")));
        const auto entries = outbox->entriesFor(item.conversationId);
        ASSERT_FALSE(entries.empty());
        const store::MessageRecord row = thread->pendingRow(*entries.back());
        // The row is a pointer, so a null one must stop the test before the fields are read.
        ASSERT_TRUE(row);
        // The group's row goes under the outbox entry's own key.
        EXPECT_EQ(row->id, item.pendingRowId.isEmpty() ? entries.back()->key() : item.pendingRowId);
        EXPECT_EQ(row->peerId, item.conversationId);
        EXPECT_TRUE(row->fromMe);
        EXPECT_TRUE(row->burnAfterRead);
        // The send may already have been tried and failed by the time the row is built, so either
        // status is accepted.
        EXPECT_TRUE(row->status == QStringLiteral("sending") || row->status == QStringLiteral("failed")) << row->status.toStdString();
        // The last stored row is our own message, so a pending row must bear the same author name
        // as a sent one.
        EXPECT_EQ(thread->authorOf(*row), thread->authorOf(*read(*thread).back()));
        runSync(outbox->discardConversation(item.conversationId));
    }
}

TEST_F(ConversationThreadPort, RemovingDeletesTheMessagesFromThisDeviceOnly)
{
    for (const ThreadCase& item : cases()) {
        SCOPED_TRACE(item.name);
        const std::unique_ptr<ConversationThread> thread = item.make(*this);
        const store::MessageList rows = read(*thread);
        ASSERT_FALSE(rows.empty());
        // The record of deletions is shared by both cases; without clearing it, the group's
        // comparison would still hold the direct thread's id.
        deleted.clear();
        runSync(thread->remove({rows.front()}));
        EXPECT_EQ(deleted, QStringList{rows.front()->id});
        // Reading again shows that the row has left the store and that the later one is untouched:
        // mid(1) is the expected list without its first id.
        EXPECT_EQ(idsOf(read(*thread)), item.stored.mid(1));
    }
}

TEST_F(ConversationThreadPort, OnlyTheDirectThreadEditsAndEachKeepsTheRowIdsOfItsSends)
{
    for (const ThreadCase& item : cases()) {
        SCOPED_TRACE(item.name);
        const std::unique_ptr<ConversationThread> thread = item.make(*this);
        const store::MessageList rows = read(*thread);
        ASSERT_EQ(rows.size(), 2U);
        // The expected actions decide which half applies, so what a thread offers and what it
        // carries out are held together.
        if (item.own.edit) {
            EXPECT_EQ(runSync(thread->edit(*rows[1], QStringLiteral("changed"))).body(), QStringLiteral("changed"));
        } else {
            // runSync belongs inside the check, because an exception from a coroutine surfaces
            // when its task is awaited.
            EXPECT_THROW(runSync(thread->edit(*rows[1], QStringLiteral("changed"))), StateError);
        }
        EXPECT_EQ(thread->rowIdOf(*rows[1]), rows[1]->id);
        // Maps the stored message's id to the id its row had while pending, so the row can keep
        // its identity once the message is stored. Forgetting the mapping makes the row go by the
        // message's own id again.
        thread->keepRowId(rows[1]->id, QStringLiteral("pending-1"));
        EXPECT_EQ(thread->rowIdOf(*rows[1]), QStringLiteral("pending-1"));
        thread->forgetRowIds();
        EXPECT_EQ(thread->rowIdOf(*rows[1]), rows[1]->id);
    }
}

} // namespace
} // namespace kavo::test
