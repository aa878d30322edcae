// The group conversation's window on its own: the rows merged with the queued sends in conversation order
// and their index, the replies by group message id, the display forms, what running out takes, a reload's
// result, a sent message and the reset of another account, on a thread of group g1.
#include "tests/groups/group_page_fixture.h"

#include "groups/screens/group_window.h"

#include <memory>

namespace kavo::test {
namespace {

// Drives one GroupWindow over a real GroupThread of g1, with no page widget around it. SetUp gives
// the window callbacks that read the fixture's own fields, so a test steers the queued rows, their
// version and the reply being composed by changing those fields. Messages go in through show,
// setReplyTargets, apply or merge, and the tests read back the rows, the reply targets and what
// drop or reset reports. Many checks compare pointers instead of contents, because the window is
// expected to keep an object that did not change.
class GroupWindowTest : public GroupPageTest {
protected:
    void SetUp() override
    {
        // The base comes first: state_ is null until it has run, and the thread is built on it.
        GroupPageTest::SetUp();
        ChatGroup group;
        group.id = QStringLiteral("g1");
        // The thread is declared before the window built on it, so the window is destroyed first.
        thread = std::make_unique<GroupThread>(*state_, GroupPageServices{chat, groups}, group);
        GroupWindowPage page;
        // The written return type matters: without it the lambda would deduce a copy of the map
        // instead of a reference to the fixture's own.
        page.outboxRows = [this]() -> const std::map<QString, store::MessageRecord>& { return outboxRows; };
        page.outboxVersion = [this] { return outboxVersion; };
        page.userId = [] { return QStringLiteral("a"); };
        page.composing = [this] { return composing; };
        groupWindow = std::make_unique<GroupWindow>(*thread, std::move(page));
    }

    // The expectations rest on how ids come out: a message from b gets the id "m1:a", while one
    // from a keeps the bare "m1". The second sets its place in the conversation, and replyTo names
    // the group message it answers.
    store::MessageRecord record(const QString& messageId, const QString& sender, int second, const QString& body = {},
                                std::optional<QString> replyTo = std::nullopt) const
    {
        return std::make_shared<const ChatMessage>(groupMessage(messageId, sender, second, body, std::move(replyTo)));
    }

    // A queued send of a at the given second, as the outbox rows hold it.
    store::MessageRecord pending(const QString& clientId, int second) const
    {
        // The id is also the key the tests use in outboxRows, so pending("c2", 2) belongs under
        // "pending-c2".
        ChatMessage row = groupMessage(QStringLiteral("pending-") + clientId, QStringLiteral("a"), second);
        row.status = QStringLiteral("sending");
        return std::make_shared<const ChatMessage>(std::move(row));
    }

    // Each call makes a new list object, so the window's pointer changes even when the messages
    // are equal.
    void show(store::MessageList messages) { groupWindow->setWindow(std::make_shared<const store::MessageList>(std::move(messages))); }

    // Keeps the order of the rows, so a comparison checks the order as well as the contents.
    static QStringList idsOf(const store::MessageList& rows)
    {
        QStringList ids;
        for (const store::MessageRecord& row : rows) ids << row->id;
        return ids;
    }

    // The ids come in the container's own iteration order, and expected lists have to be written
    // in that order.
    [[nodiscard]] QStringList targetIds() const
    {
        QStringList ids;
        for (const auto& [id, message] : groupWindow->replyTargets()) ids << id;
        return ids;
    }

    std::unique_ptr<GroupThread> thread;
    std::map<QString, store::MessageRecord> outboxRows;
    // A test that changes outboxRows raises this too; the window learns of new rows through it.
    std::uint64_t outboxVersion = 0;
    std::optional<QString> composing;
    std::unique_ptr<GroupWindow> groupWindow;
};

TEST_F(GroupWindowTest, RowsMergeTheQueuedSendsInConversationOrderAndIndexThemFromTheNewest)
{
    // This read at version 0 comes before the outbox changes, so the later one shows that a new
    // version replaces rows already worked out.
    show({record(QStringLiteral("m1"), QStringLiteral("b"), 1), record(QStringLiteral("m3"), QStringLiteral("a"), 3)});
    EXPECT_EQ(idsOf(groupWindow->rows()), (QStringList{QStringLiteral("m1:a"), QStringLiteral("m3")}));

    // New rows of the outbox count once its version says so.
    outboxRows.emplace(QStringLiteral("pending-c2"), pending(QStringLiteral("c2"), 2));
    outboxRows.emplace(QStringLiteral("pending-c4"), pending(QStringLiteral("c4"), 4));
    ++outboxVersion;
    // The seconds 1, 2, 3 and 4 alternate between stored and queued messages, so appending the
    // queue at the end would fail here.
    EXPECT_EQ(idsOf(groupWindow->rows()), (QStringList{QStringLiteral("m1:a"), QStringLiteral("pending-c2"), QStringLiteral("m3"),
                                                  QStringLiteral("pending-c4")}));

    // A stored message sent from the page is indexed under the key of its queued send.
    thread->keepRowId(QStringLiteral("m3"), QStringLiteral("pending-c3"));
    // The newest row has index 0. From oldest to newest the rows are m1:a, pending-c2, m3 and
    // pending-c4, so m1:a has index 3. Once m3 is kept under pending-c3 its own id finds nothing,
    // just like m9, which was never shown.
    const struct {
        QString rowId;
        std::optional<int> index;
    } cases[] = {
        {QStringLiteral("pending-c4"), 0},
        {QStringLiteral("pending-c3"), 1},
        {QStringLiteral("pending-c2"), 2},
        {QStringLiteral("m1:a"), 3},
        {QStringLiteral("m3"), std::nullopt},
        {QStringLiteral("m9"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(groupWindow->rowIndexOf(c.rowId), c.index) << c.rowId.toStdString();
}

TEST_F(GroupWindowTest, AWindowMessageWinsOverALoadedReplyTargetOfTheSameGroupMessage)
{
    const store::MessageRecord inWindow = record(QStringLiteral("m1"), QStringLiteral("b"), 1, QStringLiteral("now"));
    const store::MessageRecord outside = record(QStringLiteral("m0"), QStringLiteral("b"), 0);
    show({inWindow});
    // The targets are keyed by stored id, such as "m1:a", but the replies by group message id,
    // such as "m1". The first target differs from the window's message in its body alone, so the
    // two collide on "m1".
    groupWindow->setReplyTargets({{QStringLiteral("m1:a"), record(QStringLiteral("m1"), QStringLiteral("b"), 1, QStringLiteral("before"))},
                             {QStringLiteral("m0:a"), outside}});
    const GroupWindow::RowCache& cache = groupWindow->rowCache();
    // One window message and two targets give two entries, because both records of m1 share a key.
    EXPECT_EQ(cache.replies.size(), 2);
    // Compares the records themselves, so the loaded copy with the body "before" cannot pass.
    EXPECT_EQ(cache.replies.value(QStringLiteral("m1")), inWindow);
    EXPECT_EQ(cache.replies.value(QStringLiteral("m0")), outside);
}

TEST_F(GroupWindowTest, TheFormsOfAFreedRecordAreNotTakenForANewOne)
{
    store::MessageRecord first = record(QStringLiteral("m1"), QStringLiteral("b"), 1, QStringLiteral("one"));
    EXPECT_EQ(groupWindow->formsOf(first).display.body(), QStringLiteral("one"));
    // The same address twice means the forms of a living record are kept, not built again on each
    // call.
    EXPECT_EQ(&groupWindow->formsOf(first), &groupWindow->formsOf(first));
    // Lets go of the test's only hold on the record, so its memory can be used again.
    first.reset();
    // Of the same size, the new record most often takes the freed one's address.
    const store::MessageRecord second = record(QStringLiteral("m2"), QStringLiteral("b"), 2, QStringLiteral("two"));
    // If the address was reused, a lookup by address alone would still answer "one" here.
    EXPECT_EQ(groupWindow->formsOf(second).display.body(), QStringLiteral("two"));
    EXPECT_EQ(groupWindow->formsOf(second).messageId, QStringLiteral("m2"));
}

TEST_F(GroupWindowTest, RunningOutTakesTheRowsAndTheTargetsOfTheHiddenIds)
{
    // Each case gives the hidden ids, then the window and targets that stay, then the message ids
    // and row keys that drop reports.
    const struct {
        const char* name;
        QSet<QString> hidden;
        QStringList window;
        QStringList targets;
        QSet<QString> ids;
        QSet<QString> rowIds;
    } cases[] = {
        {"none", {}, {"m1:a", "m2", "m3:a"}, {"m0:a", "m9:a"}, {}, {}},
        {"unknown", {"m7:a"}, {"m1:a", "m2", "m3:a"}, {"m0:a", "m9:a"}, {}, {}},
        {"a row under its send's key", {"m2"}, {"m1:a", "m3:a"}, {"m0:a", "m9:a"}, {"m2"}, {"pending-c2"}},
        {"a target only", {"m9:a"}, {"m1:a", "m2", "m3:a"}, {"m0:a"}, {}, {}},
        {"rows and a target", {"m1:a", "m3:a", "m0:a"}, {"m2"}, {"m9:a"}, {"m1:a", "m3:a"}, {"m1:a", "m3:a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is set up again for each case, because drop changes both the window and the
        // targets.
        show({record(QStringLiteral("m1"), QStringLiteral("b"), 1), record(QStringLiteral("m2"), QStringLiteral("a"), 2),
              record(QStringLiteral("m3"), QStringLiteral("b"), 3)});
        groupWindow->setReplyTargets({{QStringLiteral("m0:a"), record(QStringLiteral("m0"), QStringLiteral("b"), 0)},
                                 {QStringLiteral("m9:a"), record(QStringLiteral("m9"), QStringLiteral("b"), 9)}});
        thread->keepRowId(QStringLiteral("m2"), QStringLiteral("pending-c2"));
        const store::MessageWindow before = groupWindow->window();
        // Only window messages are reported. In the last case m0:a leaves the targets, yet ids
        // holds just m1:a and m3:a. For m2 the two sets differ, since its row goes by the key of
        // its send.
        const GroupWindow::Dropped dropped = groupWindow->drop(c.hidden);
        EXPECT_EQ(idsOf(*groupWindow->window()), c.window);
        EXPECT_EQ(targetIds(), c.targets);
        EXPECT_EQ(dropped.ids, c.ids);
        EXPECT_EQ(dropped.rowIds, c.rowIds);
        // A window nothing left stays the very window, so the rows hold.
        if (c.ids.isEmpty()) {
            EXPECT_EQ(groupWindow->window(), before);
        }
    }
}

TEST_F(GroupWindowTest, TheReplyLookupAsksForTargetsOutsideTheWindowAndTheComposersOnce)
{
    const store::MessageRecord known = record(QStringLiteral("m0"), QStringLiteral("b"), 0);
    groupWindow->setReplyTargets({{QStringLiteral("m0:a"), known}});
    composing = QStringLiteral("m5");
    // m2 answers a message in this list, m3 one that is already a known target, and m4 the same
    // one the composer answers.
    const store::MessageList loaded{record(QStringLiteral("m1"), QStringLiteral("b"), 1),
                                    record(QStringLiteral("m2"), QStringLiteral("b"), 2, {}, QStringLiteral("m1")),
                                    record(QStringLiteral("m3"), QStringLiteral("a"), 3, {}, QStringLiteral("m0")),
                                    record(QStringLiteral("m4"), QStringLiteral("b"), 4, {}, QStringLiteral("m5"))};
    const GroupReplyTargetLookup lookup = groupWindow->replyLookup(loaded);
    EXPECT_EQ(lookup.conversationId, QStringLiteral("group:g1"));
    EXPECT_EQ(lookup.userId, QStringLiteral("a"));
    // m1 is left out because the loaded list holds it. m0 is asked for although it is known, and
    // m5 appears once although both m4 and the composer want it.
    EXPECT_EQ(lookup.wanted, (QStringList{QStringLiteral("m0"), QStringLiteral("m5")}));
    ASSERT_TRUE(lookup.known);
    EXPECT_EQ(*lookup.known, store::MessageList{known});
}

TEST_F(GroupWindowTest, AReloadKeepsEqualTargetsAndTheFirstLoadCounts)
{
    const store::MessageRecord target = record(QStringLiteral("m0"), QStringLiteral("b"), 0);
    groupWindow->setReplyTargets({{QStringLiteral("m0:a"), target}});
    // Holding the old set keeps its address from being reused, so the later comparisons of
    // pointers can be relied on.
    const std::shared_ptr<const GroupReplyTargets> before = groupWindow->rowCache().replyTargets;
    // Setting reply targets does not count as a load; apply does.
    EXPECT_FALSE(groupWindow->firstWindowLoaded());

    groupWindow->apply(std::make_shared<const store::MessageList>(store::MessageList{record(QStringLiteral("m1"), QStringLiteral("b"), 1)}),
                  {{QStringLiteral("m0:a"), target}}, {});
    EXPECT_TRUE(groupWindow->firstWindowLoaded());
    EXPECT_EQ(idsOf(*groupWindow->window()), QStringList{QStringLiteral("m1:a")});
    EXPECT_EQ(groupWindow->rowCache().replyTargets, before);

    // The same window with no targets still has to clear the old ones, which needs a new set.
    groupWindow->apply(groupWindow->window(), {}, {});
    EXPECT_TRUE(targetIds().isEmpty());
    EXPECT_NE(groupWindow->rowCache().replyTargets, before);
}

TEST_F(GroupWindowTest, ASentMessageJoinsInOrderUnlessRecalled)
{
    show({record(QStringLiteral("m1"), QStringLiteral("b"), 1), record(QStringLiteral("m3"), QStringLiteral("b"), 3)});
    ChatMessage recalled = groupMessage(QStringLiteral("m4"), QStringLiteral("a"), 4);
    recalled.status = QStringLiteral("recalled");
    // Only the status keeps m4 out; by its second it would have come last.
    groupWindow->merge(recalled);
    groupWindow->merge(groupMessage(QStringLiteral("m2"), QStringLiteral("a"), 2));
    EXPECT_EQ(idsOf(*groupWindow->window()), (QStringList{QStringLiteral("m1:a"), QStringLiteral("m2"), QStringLiteral("m3:a")}));
}

TEST_F(GroupWindowTest, AResetForgetsTheWindowTargetsAndRowKeysOnce)
{
    // Nothing has been loaded yet, so there is nothing to forget and the answer is false.
    EXPECT_FALSE(groupWindow->reset());
    groupWindow->apply(std::make_shared<const store::MessageList>(store::MessageList{record(QStringLiteral("m2"), QStringLiteral("a"), 2)}),
                  {{QStringLiteral("m0:a"), record(QStringLiteral("m0"), QStringLiteral("b"), 0)}}, {});
    thread->keepRowId(QStringLiteral("m2"), QStringLiteral("pending-c2"));
    EXPECT_TRUE(groupWindow->reset());
    EXPECT_TRUE(groupWindow->window()->empty());
    EXPECT_TRUE(groupWindow->replyTargets().empty());
    EXPECT_FALSE(groupWindow->firstWindowLoaded());
    // The row keys live in the thread, so the reset has to reach beyond the window's own state.
    EXPECT_EQ(thread->rowIdCount(), 0);
    EXPECT_FALSE(groupWindow->reset());
}

} // namespace
} // namespace kavo::test
