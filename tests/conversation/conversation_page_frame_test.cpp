// The frame of both conversation pages: its parts under the page's keys, the overlays' place after each
// resize of the transcript's area, the list's place beyond the readable inset and its rows, the empty state
// and the keyboard's order.
#include "conversation/conversation_page_frame.h"

#include "conversation/chat_history_window.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/verad_conversation.h"
#include "tests/conversation/conversation_messages.h"
#include "tests/verad/verad_widget_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace kavo::test {
namespace {

// Builds a ConversationPageFrame on a bare widget and checks its part names, geometry, rows and
// focus order. A test chooses keys, calls make() to create the page and its frame, and usually
// calls showAt() so that real sizes exist before geometry is read. The frame calls back into the
// fixture, which supplies the inset and counts placements, row builds and keyboard dismissals.
// Later resizes and row changes settle in the event loop, so tests process events before they read
// those results. A blank empty-state key yields a frame without that part.
ConversationFrameKeys keysWithPrefix(const QString& prefix, bool empty)
{
    ConversationFrameKeys keys;
    keys.body = prefix + QStringLiteral("body");
    keys.taskPin = prefix + QStringLiteral("task-pin");
    keys.transcriptArea = prefix + QStringLiteral("area");
    keys.transcript = prefix + QStringLiteral("transcript");
    if (empty) keys.emptyState = prefix + QStringLiteral("empty");
    keys.latest = prefix + QStringLiteral("latest");
    keys.newer = prefix + QStringLiteral("newer");
    keys.replyHolder = prefix + QStringLiteral("reply");
    return keys;
}

class ConversationPageFrameTest : public VeradWidgetTest {
protected:
    // Can be called several times in one test, each time giving a fresh page and frame; the
    // counters carry on, so a test that loops resets the one it checks.
    void make(ConversationFrameKeys keys, bool tapDismisses = false, int margin = 0)
    {
        page = std::make_unique<QWidget>();
        // Made without a parent: the frame places it in its body column, which lies inside the
        // page, so the page's widget tree owns it and the member only borrows it.
        above = new QWidget;
        ConversationFramePage framePage;
        framePage.widget = page.get();
        framePage.rowsAbove = {above};
        // Counts every request for a row, including those answered with a recycled widget, so
        // built measures build passes and not widgets created.
        framePage.buildRow = [this](int, QWidget* recycled) {
            ++built;
            if (recycled != nullptr) return recycled;
            auto* row = new QWidget;
            row->setMinimumHeight(40);
            return row;
        };
        // Read at the time of each placement, so a test can set inset after make() and before the
        // page is shown.
        framePage.readableInset = [this] { return inset; };
        framePage.placed = [this] { ++placed; };
        framePage.loadNewer = [] {};
        framePage.dismissKeyboard = [this] { ++dismissed; };
        framePage.tapDismissesKeyboard = tapDismisses;
        framePage.emptyTitle = QStringLiteral("No messages yet");
        framePage.transcriptMargin = margin;
        frame = std::make_unique<ConversationPageFrame>(clock, AppLanguage::en, std::move(keys), std::move(framePage));
        frame->placeViewport(metrics);
    }
    // The size is set before the page is exposed, so it is first shown at the width under test.
    void showAt(QSize size)
    {
        page->resize(size);
        showExposed(*page);
    }

    ChatWindowMetrics metrics;
    QWidget* above = nullptr;
    // Declared before frame, so the frame is destroyed while the page's widgets still exist.
    std::unique_ptr<QWidget> page;
    std::unique_ptr<ConversationPageFrame> frame;
    double inset = 0;
    int placed = 0;
    int dismissed = 0;
    int built = 0;
};

TEST_F(ConversationPageFrameTest, ThePartsCarryThePagesKeysAndTheRowsOverTheTranscriptComeFirst)
{
    make(keysWithPrefix(QStringLiteral("p-"), true));
    // Stops the test here on null, because the table below is used to call objectName() on each
    // part.
    ASSERT_NE(frame->emptyState(), nullptr);
    const std::pair<QWidget*, const char*> parts[] = {
        {frame->body(), "p-body"},         {frame->taskPinHolder(), "p-task-pin"}, {frame->transcriptArea(), "p-area"},
        {frame->transcript(), "p-transcript"}, {frame->emptyState(), "p-empty"},  {frame->jumpButton(), "p-latest"},
        {frame->newerButton(), "p-newer"}, {frame->replyHolder(), "p-reply"},
    };
    for (const auto& [part, key] : parts) {
        EXPECT_EQ(part->objectName(), QLatin1String(key));
        // Looking the name up from the page also proves that the part sits in the page's widget
        // tree and that the name leads to it.
        EXPECT_EQ(page->findChild<QWidget*>(QLatin1String(key)), part) << key;
    }
    QVBoxLayout* column = frame->bodyColumn();
    EXPECT_EQ(column->indexOf(above), 0);
    EXPECT_EQ(column->indexOf(frame->taskPinHolder()), 1);
    EXPECT_EQ(column->indexOf(frame->transcriptArea()), 2);
    // Only the relative order is required, so other items may stand between these two.
    EXPECT_LT(column->indexOf(frame->newerButton()), column->indexOf(frame->replyHolder()));
}

TEST_F(ConversationPageFrameTest, APagesPrefixNamesTheSharedPartsAndLeavesTheRestUnnamed)
{
    // The jump buttons' names get "history" in the middle, as in "group-history-latest". The three
    // blank keys include the empty state's, so a page using these keys as they are has no empty
    // state.
    const ConversationFrameKeys keys = ConversationFrameKeys::named(QStringLiteral("group"));
    EXPECT_EQ(keys.transcript, QLatin1String("group-transcript"));
    EXPECT_EQ(keys.taskPin, QLatin1String("group-task-pin"));
    EXPECT_EQ(keys.latest, QLatin1String("group-history-latest"));
    EXPECT_EQ(keys.newer, QLatin1String("group-history-newer"));
    EXPECT_EQ(keys.replyHolder, QLatin1String("group-reply"));
    EXPECT_TRUE(keys.body.isEmpty());
    EXPECT_TRUE(keys.transcriptArea.isEmpty());
    EXPECT_TRUE(keys.emptyState.isEmpty());
}

TEST_F(ConversationPageFrameTest, WithoutAnEmptyKeyThePageHasNoEmptyStateAndTheListStaysShown)
{
    ConversationFrameKeys keys = keysWithPrefix(QStringLiteral("g-"), false);
    // A blank body key only leaves the part unnamed, whereas a blank empty-state key leaves the
    // part out altogether.
    keys.body.clear();
    make(std::move(keys));
    showAt({480, 700});
    EXPECT_EQ(frame->emptyState(), nullptr);
    EXPECT_TRUE(frame->body()->objectName().isEmpty());
    // With nothing to show in its place, the list must stay visible or the area would be blank.
    frame->showEmpty(true);
    EXPECT_TRUE(frame->transcript()->isVisible());
}

TEST_F(ConversationPageFrameTest, TheEmptyStateStandsInsteadOfTheListOverTheWholeArea)
{
    make(keysWithPrefix(QStringLiteral("d-"), true));
    showAt({480, 700});
    frame->showEmpty(true);
    EXPECT_TRUE(frame->emptyState()->isVisible());
    EXPECT_FALSE(frame->transcript()->isVisible());
    // The empty state fills the full rectangle, without the side distances and margin the list
    // keeps.
    EXPECT_EQ(frame->emptyState()->geometry(), frame->transcriptArea()->rect());
    frame->showEmpty(false);
    EXPECT_FALSE(frame->emptyState()->isVisible());
    EXPECT_TRUE(frame->transcript()->isVisible());
}

TEST_F(ConversationPageFrameTest, AfterAResizeTheJumpButtonKeepsToTheEndCornerBeyondTheInsetAndThePageRefreshes)
{
    make(keysWithPrefix(QStringLiteral("d-"), true));
    inset = 20;
    showAt({480, 700});
    // Showing may place the parts more than once, so the count is saved and later compared for
    // growth, not for an exact number.
    const int before = placed;
    EXPECT_GT(before, 0);
    page->resize(640, 600);
    QCoreApplication::processEvents();
    EXPECT_GT(placed, before);
    const QRect area = frame->transcriptArea()->rect();
    const QRect jump = frame->jumpButton()->geometry();
    // QRect::right() is the last pixel inside, hence the extra 1. In an area 640 wide, a button
    // whose right() is 605 leaves 640 - 605 - 1 = 34, which is 14 plus the inset of 20. bottom()
    // works the same way below.
    EXPECT_EQ(area.width() - jump.right() - 1, 14 + 20);
    EXPECT_EQ(area.height() - jump.bottom() - 1, 12);
    EXPECT_EQ(frame->emptyState()->geometry(), area);

    // In a right-to-left layout the end corner is the left one, so the same 34 pixels are counted
    // from x = 0. The resize that follows brings a new placement under the changed direction.
    page->setLayoutDirection(Qt::RightToLeft);
    page->resize(600, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->jumpButton()->geometry().left(), 14 + 20);
}

TEST_F(ConversationPageFrameTest, TheListKeeps28PixelsBeyondTheInsetWhenWideAnd14WhenNarrow)
{
    struct Case {
        int width;
        double inset;
        int margin;
        // The expected distance on each side, inset included. 720 with insets of 60 leaves 600,
        // which is wide: 28 + 60 = 88. 700 with the same insets leaves 580, which is narrow: 14 +
        // 60 = 74.
        int side;
    };
    // Narrow or wide counts the width left between the two insets.
    const Case cases[] = {{700, 0, 0, 28}, {720, 60, 12, 88}, {700, 60, 12, 74}, {640, 20, 0, 48}, {400, 0, 12, 14}};
    for (const Case& c : cases) {
        make(keysWithPrefix(QStringLiteral("x-"), false), false, c.margin);
        showAt({c.width, 600});
        const QRect area = frame->transcriptArea()->rect();
        // Passes the case's inset directly, after showing, because the fixture's own inset is
        // still 0 and the placement made on showing used that.
        frame->placeTranscript(c.inset);
        // The side distance applies left and right, the margin above and below; adjusted() adds to
        // each edge, so the far edges take negative values.
        EXPECT_EQ(frame->transcript()->geometry(), area.adjusted(c.side, c.margin, -c.side, -c.margin)) << c.width << ' ' << c.inset;
    }
}

TEST_F(ConversationPageFrameTest, ATapOnTheAreaTakesTheKeyboardAwayOnlyWhereThePageAsks)
{
    for (const bool asks : {false, true}) {
        dismissed = 0;
        make(keysWithPrefix(QStringLiteral("t-"), false), asks);
        showAt({480, 700});
        // The list lies over the area; hiding it leaves the clicked centre uncovered.
        frame->transcript()->hide();
        QTest::mouseClick(frame->transcriptArea(), Qt::LeftButton, {}, frame->transcriptArea()->rect().center());
        EXPECT_EQ(dismissed, asks ? 1 : 0) << asks;
    }
}

TEST_F(ConversationPageFrameTest, TheListShowsTheRowsNewestFirstAndBuildsThemAgainOnlyWhenTheyChange)
{
    make(keysWithPrefix(QStringLiteral("r-"), false));
    showAt({480, 700});
    // Row keys come from this function and not straight from the message ids; the "id-" prefix
    // makes a mix-up visible.
    const auto rowId = [](const ChatMessage& message) -> QString { return QStringLiteral("id-") + message.id; };
    // Given oldest first and shown reversed: a, b becomes id-b, id-a, with the key for earlier
    // messages last.
    store::MessageList rows = {record(QStringLiteral("a"), 1), record(QStringLiteral("b"), 2)};
    frame->showRows(rows, rowId, QStringLiteral("r-earlier"));
    EXPECT_EQ(frame->transcript()->keys(), QStringList({QStringLiteral("id-b"), QStringLiteral("id-a"), QStringLiteral("r-earlier")}));
    // Lets pending building finish, so that its count can serve as the baseline.
    QCoreApplication::processEvents();
    const int first = built;
    EXPECT_GT(first, 0);

    frame->showRows(rows, rowId, QStringLiteral("r-earlier"));
    QCoreApplication::processEvents();
    EXPECT_EQ(built, first);

    // The same ids with a changed message, and a forced pass, build the rows again under the same keys.
    rows[1] = record(QStringLiteral("b"), 2, QStringLiteral("failed"));
    // The replaced record has the same id and time and differs in status, so comparing keys alone
    // would leave a stale row on screen.
    frame->showRows(rows, rowId, QStringLiteral("r-earlier"));
    QCoreApplication::processEvents();
    const int changed = built;
    EXPECT_GT(changed, first);
    // Nothing in the list differs this time; the last argument alone causes the build.
    frame->showRows(rows, rowId, QStringLiteral("r-earlier"), true);
    QCoreApplication::processEvents();
    EXPECT_GT(built, changed);

    // An empty key means there is no row for earlier messages, so the list ends with the oldest
    // message.
    frame->showRows(rows, rowId, QString());
    EXPECT_EQ(frame->transcript()->keys(), QStringList({QStringLiteral("id-b"), QStringLiteral("id-a")}));
}

TEST_F(ConversationPageFrameTest, TheKeyboardGoesFromTheHeaderThroughTheTranscriptToTheComposer)
{
    make(keysWithPrefix(QStringLiteral("f-"), false));
    // Made in another order than the keyboard's.
    auto* send = new QLineEdit(page.get());
    // Qt adds new widgets to the focus chain in creation order, which here is send, field, action,
    // title. The expected order can therefore come only from chainFocus().
    auto* field = new QLineEdit(page.get());
    auto* action = new QLineEdit(page.get());
    auto* title = new QLineEdit(page.get());
    // The first list goes before the transcript and the second after it.
    frame->chainFocus({title, action}, {field, send});
    const QList<QWidget*> expected = {title, action, frame->transcript(), field, send};
    QList<QWidget*> met;
    QWidget* at = title;
    // The focus chain is a ring that also holds the frame's other widgets, so the walk keeps only
    // the expected ones and ends on returning to title. The test comes after the step because the
    // walk also starts at title.
    do {
        if (expected.contains(at)) met << at;
        at = at->nextInFocusChain();
    } while (at != title);
    EXPECT_EQ(met, expected);
}

} // namespace
} // namespace kavo::test
