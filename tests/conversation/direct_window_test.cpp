// The one-to-one conversation's history window over messages in memory: the rows merge the window with the
// queued sends in conversation order, a sent picture keeps the device's preview while its message stays in
// the window, an identical window changes nothing, a message added at the newest end goes straight in, and
// the references keep what the rows and the page still want.
#include "conversation/direct_window.h"
#include "model/chat_message.h"
#include "store/history_stream.h"
#include "tests/conversation/conversation_messages.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Feeds a DirectWindow with messages in memory and checks the views it keeps: the stored messages
// as they were read, the displayed ones, which may carry another preview, and the visible rows,
// which add the queued sends. The window reaches the outbox and the ids the page wants through
// callbacks over the fixture's members. The helper for a first load keeps to one order:
// takeStale(), adopt(), replaceVisible(), markLoaded(). Records are shared pointers compared by
// identity, so a test holds on to a record when the same one has to come back.
class DirectWindowTest : public ::testing::Test {
protected:
    DirectWindowTest()
        : window(QStringLiteral("peer"),
                 DirectWindowSources{[](const ChatMessage& message) -> QString { return QStringLiteral("row-") + message.id; },
                                     [this]() -> const std::map<QString, store::MessageRecord>& { return outbox; },
                                     [this] { return referenced; }})
    {
    }

    // As members so that the test units built together do not clash.
    static store::MessageRecord message(const QString& id, int seconds) { return record(id, seconds); }
    // The time is borrowed from a plain message with the same seconds, so replies and other
    // messages sort on one scale. The target goes in twice: in the text, and as the last argument,
    // the id of the answered message.
    static store::MessageRecord reply(const QString& id, int seconds, const QString& target)
    {
        return std::make_shared<const ChatMessage>(id, QStringLiteral("peer"), false, QStringLiteral("re ") + target,
                                                   message(id, seconds)->createdAt, QStringLiteral("sent"), false, target);
    }
    // Makes a new list at each call. Two calls with the same records give different lists with
    // identical rows, which is how the tests show that adopt() looks at the records and not at the
    // list.
    static store::MessageWindow list(store::MessageList messages)
    {
        return std::make_shared<const store::MessageList>(std::move(messages));
    }
    // Loads the window the way a first reload does.
    void load(store::MessageList messages, std::map<QString, store::MessageRecord> references = {})
    {
        // A new window starts out stale, and this call takes the mark away. The adoption after it
        // has to report a change, so the helper suits a window that has nothing loaded yet. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(window.takeStale());
        ASSERT_TRUE(window.adopt(list(std::move(messages)), std::move(references)));
        (void)window.replaceVisible(true);
        window.markLoaded();
    }

    std::map<QString, store::MessageRecord> outbox;
    QStringList referenced;
    // Declared last, so the outbox and the referenced ids its callbacks read are built before it
    // and outlive it.
    DirectWindow window;
};

TEST_F(DirectWindowTest, TheRowsMergeTheWindowWithTheQueuedSendsInConversationOrder)
{
    const store::MessageRecord queued = message(QStringLiteral("b"), 2);
    outbox = {{QStringLiteral("b"), queued}, {QStringLiteral("d"), message(QStringLiteral("d"), 4)}};
    // A queued row that the window holds too shows once, as the outbox has it.
    outbox[QStringLiteral("c")] = message(QStringLiteral("c"), 3);
    load({message(QStringLiteral("a"), 1), message(QStringLiteral("c"), 3), message(QStringLiteral("e"), 5)});

    EXPECT_EQ(storedIds(window.visible()), (QStringList{"a", "b", "c", "d", "e"}));
    // Compared by address: the window's own c has the same content, so only the pointer tells that
    // the outbox's record was taken.
    EXPECT_EQ(window.visible()[2], outbox[QStringLiteral("c")]);
    // Rows are counted from the newest end: of five, e has index 0 and a has index 4. The lookup
    // takes the row's key and not the message id, so the bare "a" finds nothing.
    EXPECT_EQ(window.rowIndexOf(QStringLiteral("row-e")), 0);
    EXPECT_EQ(window.rowIndexOf(QStringLiteral("row-a")), 4);
    EXPECT_EQ(window.rowIndexOf(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(window.message(QStringLiteral("b")), queued.get());

    // Only a new newest row, or the force, asks for the newest end.
    EXPECT_FALSE(window.replaceVisible(false));
    EXPECT_TRUE(window.replaceVisible(true));
    // f at second 6 is later than e at second 5 and becomes the newest row, so the call asks for
    // the newest end without being forced.
    outbox[QStringLiteral("f")] = message(QStringLiteral("f"), 6);
    EXPECT_TRUE(window.replaceVisible(false));
    EXPECT_EQ(window.rowIndexOf(QStringLiteral("row-f")), 0);
}

TEST_F(DirectWindowTest, AnIdenticalWindowChangesNothingAndANewRecordDoes)
{
    const store::MessageRecord target = message(QStringLiteral("x"), -10);
    const store::MessageList messages{message(QStringLiteral("a"), 1), message(QStringLiteral("b"), 2)};
    referenced = {QStringLiteral("x")};
    load(messages, {{QStringLiteral("x"), target}});
    const store::MessageWindow shown = window.displayed();

    // Another list, but the same two records and the same reference: no change, and the displayed
    // list stays the very one it was.
    EXPECT_FALSE(window.adopt(list(messages), {{QStringLiteral("x"), target}}));
    EXPECT_EQ(window.displayed(), shown);
    // The same content in another record counts as a change: the rows compare by identity.
    const store::MessageList renewed{messages[0], message(QStringLiteral("b"), 2)};
    EXPECT_TRUE(window.adopt(list(renewed), {{QStringLiteral("x"), target}}));
    EXPECT_NE(window.displayed(), shown);
    EXPECT_EQ(window.displayed()->back(), renewed.back());
    // So does a reference that was read again or went away.
    EXPECT_TRUE(window.adopt(list(renewed), {{QStringLiteral("x"), message(QStringLiteral("x"), -10)}}));
    EXPECT_TRUE(window.adopt(list(renewed), {}));
    // The references were already gone after the call before, so the same input is no change any
    // more.
    EXPECT_FALSE(window.adopt(list(renewed), {}));
}

TEST_F(DirectWindowTest, ASentPictureKeepsTheDevicePreviewUntilItsMessageLeavesTheWindow)
{
    auto stored = std::make_shared<ChatMessage>(*message(QStringLiteral("p"), 2));
    stored->kind = MessageKind::image;
    stored->mediaPreviewPath = QStringLiteral("/cache/remote.jpg");
    const store::MessageRecord picture = stored;
    const store::MessageRecord text = message(QStringLiteral("t"), 1);
    // The preview is given before its message is in the window. It has to wait there until the
    // load brings p.
    window.overridePreview(QStringLiteral("p"), QStringLiteral("/device/sent.jpg"));
    load({text, picture});

    ASSERT_EQ(window.displayed()->size(), 2U);
    EXPECT_EQ((*window.displayed())[1]->mediaPreviewPath, QStringLiteral("/device/sent.jpg"));
    // A row without another preview is passed on as the same record. The stored list below still
    // ends with the untouched picture, so the device's path sits on a separate record made for
    // display.
    EXPECT_EQ((*window.displayed())[0], text);
    EXPECT_EQ(window.stored()->back(), picture);
    // The adjusted row is made once per stored record, so the same window is no change.
    EXPECT_FALSE(window.adopt(list({text, picture}), {}));

    // The device's preview goes when p leaves the window. When p comes back in the next call, the
    // stored record itself is displayed, with its own preview path.
    EXPECT_TRUE(window.adopt(list({text}), {}));
    EXPECT_TRUE(window.adopt(list({text, picture}), {}));
    EXPECT_EQ((*window.displayed())[1], picture);
}

TEST_F(DirectWindowTest, AMessageAddedAtTheNewestEndGoesStraightIn)
{
    referenced = {QStringLiteral("x")};
    load({message(QStringLiteral("a"), 1), message(QStringLiteral("c"), 3)}, {{QStringLiteral("x"), message(QStringLiteral("x"), -10)}});

    struct Case {
        const char* name;
        store::MessageRecord added;
        bool inserted;
    };
    // At second 9 it would be the newest message, so only the other peer id can keep it out.
    auto stranger = std::make_shared<ChatMessage>(*message(QStringLiteral("s"), 9));
    stranger->peerId = QStringLiteral("someone-else");
    // The cases share one window and run in order, so an inserted message stays for the next case.
    // o at second 0 lies before a at second 1 and is refused; b at 2 goes between a and c, and d
    // at 4 goes behind c. x is known from the references given at the load, "unknown" is not.
    const std::vector<Case> cases{
        {"older than the window", message(QStringLiteral("o"), 0), false},
        {"a reply to an unknown message", reply(QStringLiteral("r"), 9, QStringLiteral("unknown")), false},
        {"another conversation's", stranger, false},
        {"already held", message(QStringLiteral("c"), 3), false},
        {"between the window's", message(QStringLiteral("b"), 2), true},
        {"a reply to a referenced message", reply(QStringLiteral("d"), 4, QStringLiteral("x")), true},
    };
    for (const Case& c : cases) {
        // Holds the list from before the call. After a refusal the pointer must be the same, so
        // the list was not even replaced by an equal one.
        const store::MessageWindow before = window.stored();
        EXPECT_EQ(window.insertAdded(c.added), c.inserted) << c.name;
        if (!c.inserted) {
            EXPECT_EQ(window.stored(), before) << c.name;
        }
    }
    EXPECT_EQ(storedIds(*window.stored()), (QStringList{"a", "b", "c", "d"}));

    // A stale window is read again instead.
    window.markStale();
    // e at second 5 would be the newest and belongs to this conversation; only the stale mark
    // keeps it out. The refusal leaves that mark set for the next reload, which takes it once.
    EXPECT_FALSE(window.insertAdded(message(QStringLiteral("e"), 5)));
    EXPECT_TRUE(window.takeStale());
    EXPECT_FALSE(window.takeStale());
}

TEST_F(DirectWindowTest, TheReferencesKeepWhatTheRowsAndThePageWant)
{
    const store::MessageRecord quoted = message(QStringLiteral("x"), -30);
    const store::MessageRecord pinned = message(QStringLiteral("z"), -20);
    // z is wanted by the page alone and x by the reply b. Neither wants y, so y is dropped
    // although the load brought it.
    referenced = {QStringLiteral("z")};
    load({message(QStringLiteral("a"), 1), reply(QStringLiteral("b"), 2, QStringLiteral("x"))},
         {{QStringLiteral("x"), quoted}, {QStringLiteral("y"), message(QStringLiteral("y"), -25)}, {QStringLiteral("z"), pinned}});

    QStringList kept;
    for (const auto& [id, held] : window.references()) kept << id;
    // The window's own a and b are held among the references too, next to the two messages from
    // outside it.
    EXPECT_EQ(kept, (QStringList{"a", "b", "x", "z"}));
    EXPECT_EQ(window.message(QStringLiteral("z")), pinned.get());
    EXPECT_EQ(window.message(QStringLiteral("y")), nullptr);

    // A hidden message leaves the windows and the references, and counts as a change made here.
    const std::uint64_t before = window.localChange();
    window.hide({QStringLiteral("x"), QStringLiteral("a")}, true);
    // Two messages were hidden but the count goes up by one: it counts the call, not the messages.
    EXPECT_EQ(window.localChange(), before + 1);
    EXPECT_EQ(storedIds(*window.displayed()), QStringList{"b"});
    EXPECT_EQ(storedIds(*window.stored()), QStringList{"b"});
    // b still answers x, but a quote does not keep a hidden message among the references.
    EXPECT_FALSE(window.references().contains(QStringLiteral("x")));
}

TEST_F(DirectWindowTest, AChangeToldByIdsConcernsTheWindowOnlyWhenItShowsOneOfThem)
{
    // Each of the three ids is known in another way: q as a queued send, x as a reference, a as a
    // message of the window. The cases below go through all three.
    outbox = {{QStringLiteral("q"), message(QStringLiteral("q"), 9)}};
    referenced = {QStringLiteral("x")};
    load({message(QStringLiteral("a"), 1)}, {{QStringLiteral("x"), message(QStringLiteral("x"), -5)}});

    // Leaves conversationId unset, so that a change made here is judged by its kind and ids alone.
    const auto byIds = [](store::HistoryChangeKind kind, QStringList ids) {
        store::HistoryChange change;
        change.kind = kind;
        change.ids = std::move(ids);
        return change;
    };
    store::HistoryChange other = byIds(store::HistoryChangeKind::added, {});
    other.conversationId = QStringLiteral("someone-else");
    // The id is not shown here, but the conversation's own name is enough for the change to
    // concern the window.
    store::HistoryChange mine = byIds(store::HistoryChangeKind::deleted, {QStringLiteral("elsewhere")});
    mine.conversationId = QStringLiteral("peer");
    struct Case {
        const char* name;
        store::HistoryChange change;
        bool concerns;
    };
    // For an id the window does not show, the kind decides: updated and deleted are ignored, while
    // edited still concerns it. A change that names neither a conversation nor an id cannot be
    // ruled out, so it counts as well.
    const std::vector<Case> cases{
        {"another conversation's", other, false},
        {"this conversation's by name", mine, true},
        {"an unshown message deleted", byIds(store::HistoryChangeKind::deleted, {QStringLiteral("elsewhere")}), false},
        {"an unshown message updated", byIds(store::HistoryChangeKind::updated, {QStringLiteral("elsewhere")}), false},
        {"a shown message updated", byIds(store::HistoryChangeKind::updated, {QStringLiteral("a")}), true},
        {"a referenced message deleted", byIds(store::HistoryChangeKind::deleted, {QStringLiteral("x")}), true},
        {"a queued message updated", byIds(store::HistoryChangeKind::updated, {QStringLiteral("q")}), true},
        {"an unshown message edited", byIds(store::HistoryChangeKind::edited, {QStringLiteral("elsewhere")}), true},
        {"any change without ids", byIds(store::HistoryChangeKind::deleted, {}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(window.concerns(c.change), c.concerns) << c.name;
}

} // namespace
} // namespace kavo::test
