// What a conversation page counts as read, over a page the test describes: the first measure of its place
// raises nothing and coming back into view does, the lifecycle states that end and restore attention, and
// the read pass, which acknowledges the window (counting down only read-once calls while the user is away),
// reconciles notifications on the first load only, runs again only when its key changed and does nothing
// once the page is no longer current.
#include "base/async.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/direct_thread.h"
#include "tests/conversation/chat_screen_fixture.h"

namespace kavo::test {
namespace {

class ConversationReadPassTest : public ChatScreenTest {
protected:
    ConversationReadPassTest() : thread(*state, services_, peer)
    {
        ConversationReadPassPage page;
        page.canCompose = [this] { return composing; };
        page.inView = [this] { return inView; };
        page.transcript = [] { return nullptr; };
        page.visible = [this]() -> const store::MessageList& { return *displayed; };
        page.displayed = [this] { return displayed; };
        page.windowGeneration = [] { return std::uint64_t(0); };
        page.localChange = [this] { return localChange; };
        page.countdownsStarted = [this] { ++tickers; };
        readPass = std::make_unique<ConversationReadPass>(*state, services_, thread, std::move(page));
    }

    // One pass that waits for no frame, run to its end.
    void pass(bool firstLoad = false)
    {
        fireAndForget(readPass->run(false, firstLoad, [this] { return current; }), "the read pass");
        settle();
    }

    DirectThread thread;
    bool composing = true;
    bool inView = true;
    bool current = true;
    std::uint64_t localChange = 0;
    int tickers = 0;
    store::MessageWindow displayed;
    std::unique_ptr<ConversationReadPass> readPass;
};

TEST_F(ConversationReadPassTest, TheFirstMeasureRaisesNothingAndComingBackIntoViewDoes)
{
    EXPECT_FALSE(readPass->outOfView());
    EXPECT_FALSE(readPass->measureShown());
    EXPECT_EQ(readPass->attentionEpoch(), 0u);
    EXPECT_FALSE(readPass->measureShown());

    inView = false;
    EXPECT_FALSE(readPass->measureShown());
    EXPECT_TRUE(readPass->outOfView());
    EXPECT_EQ(readPass->attentionEpoch(), 1u);
    EXPECT_FALSE(readPass->canAcknowledgeVisibleMessages());

    inView = true;
    EXPECT_TRUE(readPass->measureShown());
    EXPECT_FALSE(readPass->outOfView());
    EXPECT_EQ(readPass->attentionEpoch(), 2u);
    EXPECT_EQ(readPass->capture().attentionEpoch, 2u);
}

TEST_F(ConversationReadPassTest, HiddenPausedAndDetachedEndAttentionInactiveKeepsItAndResumedRestoresIt)
{
    struct Case {
        AppLifecycleState state;
        bool attended;
    };
    const Case cases[] = {
        {AppLifecycleState::inactive, true},
        {AppLifecycleState::hidden, false},
        {AppLifecycleState::paused, false},
        {AppLifecycleState::detached, false},
    };
    std::uint64_t epoch = readPass->attentionEpoch();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        readPass->attend();
        readPass->lifecycleChanged(c.state);
        EXPECT_EQ(readPass->attended(), c.attended);
        EXPECT_EQ(readPass->shouldStartReadDeleteCountdown(), c.attended);
        EXPECT_EQ(readPass->attentionEpoch(), ++epoch);
    }
    // Resumed restores attention only where the page may acknowledge; it raises no epoch.
    composing = false;
    readPass->lifecycleChanged(AppLifecycleState::resumed);
    EXPECT_FALSE(readPass->attended());
    composing = true;
    readPass->lifecycleChanged(AppLifecycleState::resumed);
    EXPECT_TRUE(readPass->attended());
    EXPECT_EQ(readPass->attentionEpoch(), epoch);
}

TEST_F(ConversationReadPassTest, ThePassAcknowledgesTheWindowAndRunsAgainOnlyWhenItsKeyChanged)
{
    ChatMessage call = message(QStringLiteral("c1"), false, 2, QStringLiteral("received"), true);
    call.kind = MessageKind::call;
    displayed = std::make_shared<const store::MessageList>(store::MessageList{
        std::make_shared<const ChatMessage>(message(QStringLiteral("m1"), false, 1)), std::make_shared<const ChatMessage>(call)});

    // Away from the page: everything is acknowledged and only the read-once call counts down.
    readPass->lifecycleChanged(AppLifecycleState::hidden);
    pass(true);
    EXPECT_EQ(readPass->passes(), 1u);
    EXPECT_EQ(reads.started, (std::vector<QStringList>{{QStringLiteral("c1")}}));
    EXPECT_EQ(reads.acknowledged, (std::vector<QStringList>{{QStringLiteral("m1"), QStringLiteral("c1")}}));
    EXPECT_EQ(reads.reconciled, 1);
    EXPECT_EQ(tickers, 1);

    // Nothing it depends on changed: no pass.
    pass();
    EXPECT_EQ(readPass->passes(), 1u);
    // A local change of the window, or attention again, is a new key; a later load reconciles nothing.
    ++localChange;
    pass();
    EXPECT_EQ(readPass->passes(), 2u);
    readPass->lifecycleChanged(AppLifecycleState::resumed);
    pass();
    EXPECT_EQ(readPass->passes(), 3u);
    // Attended, no row was seen on screen (there is no transcript): nothing counts down.
    EXPECT_EQ(reads.started.size(), 2u);
    EXPECT_EQ(reads.acknowledged.back(), (QStringList{QStringLiteral("m1"), QStringLiteral("c1")}));
    EXPECT_EQ(reads.reconciled, 1);

    // No longer current: nothing at all.
    ++localChange;
    current = false;
    pass();
    EXPECT_EQ(readPass->passes(), 3u);
}

} // namespace
} // namespace kavo::test
