// The selection of a conversation page: toggling what the thread lets select, the selected rows among
// those shown, what the selection allows, the ids of rows that are gone, and the keys of selection mode.
#include "tests/conversation/answering_thread.h"
#include "tests/conversation/conversation_messages.h"
#include "tests/support/virtual_clock.h"

#include "conversation/conversation_selection.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives a ConversationSelection over three shown rows and checks which ids it holds, what it
// offers for them and when its two shortcuts are live. The selection reads the rows through a
// callback and asks the thread what each row allows, so a test changes the outcome by editing
// either one between two calls. An entry in thread.actions decides for its own id; otherRows
// answers for the ids without one.
class ConversationSelectionTest : public ::testing::Test {
protected:
    ConversationSelectionTest()
    {
        thread.otherRows.select = thread.otherRows.forward = thread.otherRows.remove = true;
    }

    VirtualClock clock;
    AnsweringThread thread;
    store::MessageList shown{test::record(QStringLiteral("a"), 0), test::record(QStringLiteral("b"), 1), test::record(QStringLiteral("c"), 2)};
    // Members are built in declaration order, so thread, clock and shown exist before the
    // selection is given them and outlive it. The callback returns a reference to shown, so a row
    // replaced there is seen at the next call.
    ConversationSelection selection{thread, clock, [this]() -> const store::MessageList& { return shown; }};
};

TEST_F(ConversationSelectionTest, ATapTogglesWhatTheThreadLetsSelect)
{
    // Default actions forbid selecting c alone; a and b still fall under otherRows, which the
    // constructor opened.
    thread.actions.insert(QStringLiteral("c"), ThreadRowActions{});
    EXPECT_FALSE(selection.clear()) << "nothing was selected";
    EXPECT_TRUE(selection.toggle(*shown[1]));
    EXPECT_TRUE(selection.toggle(*shown[0]));
    EXPECT_FALSE(selection.toggle(*shown[2])) << "the thread does not let this row be selected";
    EXPECT_EQ(selection.ids(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // The second toggle of b takes it out again and still returns true: the result says that the
    // selection changed, not that the row is now selected.
    EXPECT_TRUE(selection.toggle(*shown[1]));
    EXPECT_EQ(selection.ids(), QSet<QString>{QStringLiteral("a")});
    EXPECT_TRUE(selection.clear());
    EXPECT_TRUE(selection.isEmpty());
}

TEST_F(ConversationSelectionTest, TheRowsAreTheShownOnesInTheirOrderWithoutSendsAndGoneRows)
{
    for (const store::MessageRecord& row : shown) selection.toggle(*row);
    // The selection accepts a row that is not shown, because it keeps ids. Only rows() leaves it
    // out, as no shown row has that id.
    selection.toggle(*test::record(QStringLiteral("elsewhere"), 5));
    EXPECT_EQ(storedIds(selection.rows()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // A selected row that went back to sending (a retry) is no longer one of them.
    shown[1] = test::record(QStringLiteral("b"), 1, QStringLiteral("sending"));
    EXPECT_EQ(storedIds(selection.rows()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // Dropping works on the ids, shown or not. Afterwards b is still in ids() while its row is
    // sending, so rows() is left with c alone.
    selection.drop({QStringLiteral("a"), QStringLiteral("elsewhere")});
    EXPECT_EQ(selection.ids(), (QSet<QString>{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(storedIds(selection.rows()), QStringList{QStringLiteral("c")});
}

TEST_F(ConversationSelectionTest, ForwardAndDeleteNeedARowAndEveryRowAllowingThem)
{
    struct Case {
        const char* name;
        ThreadRowActions second;
        bool forward;
        bool remove;
    };
    // Both variants keep select set. Without it the toggle of b would be refused and the case
    // would judge a alone.
    ThreadRowActions selectOnly;
    selectOnly.select = true;
    ThreadRowActions noForward = thread.otherRows;
    noForward.forward = false;
    const Case cases[] = {
        {"every row allows both", thread.otherRows, true, true},
        {"one row forbids forwarding", noForward, false, true},
        {"one row allows neither", selectOnly, false, false},
    };
    EXPECT_FALSE(selection.canForward()) << "nothing selected";
    EXPECT_FALSE(selection.canDelete()) << "nothing selected";
    for (const Case& c : cases) {
        // This replaces the entry of b from the round before, while a allows everything
        // throughout. The clear that follows is needed too: toggling a row that is still selected
        // would take it out.
        thread.actions.insert(QStringLiteral("b"), c.second);
        selection.clear();
        selection.toggle(*shown[0]);
        selection.toggle(*shown[1]);
        EXPECT_EQ(selection.canForward(), c.forward) << c.name;
        EXPECT_EQ(selection.canDelete(), c.remove) << c.name;
    }
    // Ids whose rows are not shown offer nothing.
    selection.clear();
    selection.toggle(*test::record(QStringLiteral("elsewhere"), 5));
    EXPECT_FALSE(selection.canForward());
    EXPECT_FALSE(selection.canDelete());
}

TEST_F(ConversationSelectionTest, EscAndDeleteActOnlyInSelectionMode)
{
    QWidget page;
    auto* row = new QWidget(&page);
    row->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(&page))->addWidget(row);
    int cancels = 0;
    int removals = 0;
    selection.installKeys(&page, [&] { ++cancels; }, [&] { ++removals; });
    page.show();
    // Shortcuts fire only in the active window, so the page is shown and activated and the events
    // are processed before the row takes the focus.
    page.activateWindow();
    QCoreApplication::processEvents();
    row->setFocus();
    const auto keys = page.findChildren<QShortcut*>();
    ASSERT_EQ(keys.size(), 2);
    // True when either shortcut is live, so a false result proves that both are off. The state
    // inside selection mode is checked with both at once.
    const auto enabled = [&] { return keys[0]->isEnabled() || keys[1]->isEnabled(); };
    EXPECT_FALSE(enabled()) << "outside selection mode the page's own keys stand";

    selection.toggle(*shown[0]);
    EXPECT_TRUE(keys[0]->isEnabled() && keys[1]->isEnabled());
    QTest::keyClick(row, Qt::Key_Delete);
    QTest::keyClick(row, Qt::Key_Escape);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(cancels, 1);

    // A selection that cannot be deleted does not ask.
    thread.actions.insert(QStringLiteral("a"), ThreadRowActions{true, true, true, false});
    QTest::keyClick(row, Qt::Key_Delete);
    EXPECT_EQ(removals, 1);

    selection.clear();
    EXPECT_FALSE(enabled());
    selection.toggle(*shown[1]);
    // The selection empties here without a call to clear(), and the shortcuts have to go off on
    // this path as well.
    selection.drop({QStringLiteral("b")});
    EXPECT_FALSE(enabled()) << "the last selected row went away";
}

} // namespace
} // namespace kavo::test
