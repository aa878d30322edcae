// The one send road of both conversation pages, over a thread that keeps what it is handed: refusals told by
// the page's rule (the one-to-one page's tells an empty text and does not repeat a standing limit notice,
// the group page's ignores an empty text and spaces the limit notice), a text queued with the answered
// message, which ends, the page told before and after, a failed queue told or passed on, and media that
// wait for the outbox with the sender gone meanwhile.
#include "conversation/chat_text_limit.h"
#include "conversation/composer_send_request.h"
#include "conversation/conversation_sender.h"
#include "messaging/chat_outbox.h"
#include "messaging/send_operations.h"
#include "platform/haptics.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "tests/conversation/answering_thread.h"
#include "tests/conversation/chat_screen_fixture.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace kavo::test {
namespace {

// Sends texts, refusals and media through a ConversationSender and records what comes out: the
// thread keeps the operations, steps the order in which the page's callbacks ran, notices and
// haptics what the user is told and feels. One helper builds the sender with either page's rules
// over the same state, clock and thread. A test steers it through mayQueue, standing and
// replyTarget, which the callbacks read at each call, so a change takes effect without a new
// sender.
class ConversationSenderTest : public ::testing::Test {
protected:
    ConversationSenderTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // The path is captured by value, as the function may be called when the constructor's
        // local is gone.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        state = std::make_unique<AppState>(std::move(services), clock);
        state->devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
        outbox = std::make_unique<ChatOutbox>(*state, OutboxServices{});
    }

    // A sender of the one-to-one page's rules or the group page's, with or without an outbox.
    ConversationSender& make(bool group, bool withOutbox = true)
    {
        ConversationSenderPage page;
        page.mayQueue = [this] { return mayQueue; };
        page.replyTarget = [this] { return replyTarget; };
        page.clearReplyTarget = [this] {
            steps << QStringLiteral("reply ended");
            replyTarget.reset();
        };
        page.before = [this] { steps << QStringLiteral("before"); };
        // The number counts everything the thread was handed so far, texts and media together.
        // "queued 1" therefore shows that the thread already had the first operation when the page
        // was told; told too early, the step would read "queued 0".
        page.queued = [this] { steps << QStringLiteral("queued ") + QString::number(thread.texts.size() + thread.mediaSends); };
        page.notice = [this](const QString& text) { notices << text; };
        // Only the one-to-one page can say whether a notice still stands; the group page leaves
        // this callback unset and relies on the spacing in its rules. The same text must be the
        // newest notice, and standing lets a test take it down.
        if (!group) page.showing = [this](const QString& text) { return !notices.isEmpty() && standing && notices.back() == text; };
        // The first value decides whether an empty text is told, the second how long a limit
        // notice holds back the next one. The empty braces give a duration of zero, so no spacing.
        const ConversationSendRules rules = group ? ConversationSendRules{false, std::chrono::seconds(4)} : ConversationSendRules{true, {}};
        // A further call destroys the sender made before, so a reference kept from that one must
        // not be used after this line. The thread, the steps and the notices carry on across both.
        sender = std::make_unique<ConversationSender>(*state, clock, thread, withOutbox ? outbox.get() : nullptr, rules,
                                                      std::move(page));
        return *sender;
    }

    static ComposerSendRequest refused(ComposerSendRequest::Refusal refusal) { return {refusal, {}}; }
    static ComposerSendRequest text(const QString& body) { return {ComposerSendRequest::Refusal::none, body}; }

    QTemporaryDir folder;
    VirtualClock clock;
    // Members are destroyed in reverse order, so the sender goes before the thread, the outbox,
    // the state and the clock it was built with.
    std::unique_ptr<AppState> state;
    std::unique_ptr<ChatOutbox> outbox;
    AnsweringThread thread;
    std::unique_ptr<ConversationSender> sender;
    bool mayQueue = true;
    bool standing = true;
    std::optional<QString> replyTarget = QStringLiteral("m1");
    QStringList steps;
    QStringList notices;
    std::vector<HapticKind> haptics;
};

TEST_F(ConversationSenderTest, AnEmptyTextIsFeltAndToldOnlyWhereThePageSaysSoAndKeepsTheReplyTarget)
{
    struct Case {
        const char* name;
        bool group;
        QStringList notices;
        std::vector<HapticKind> haptics;
    };
    const Case cases[] = {
        {"one-to-one", false, {QStringLiteral("Enter a message first.")}, {HapticKind::warning}},
        {"group", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        haptics.clear();
        make(c.group).request(refused(ComposerSendRequest::Refusal::empty));
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(haptics, c.haptics);
        EXPECT_EQ(replyTarget, QStringLiteral("m1"));
        EXPECT_TRUE(thread.texts.empty());
        EXPECT_TRUE(steps.isEmpty());
    }
}

TEST_F(ConversationSenderTest, ATextGoesOutWithTheAnsweredMessageWhichEndsAndThePageIsToldBeforeAndAfter)
{
    // Read-once is switched on in the app state, not in the request, so the sender itself has to
    // carry it into the operation as burnAfterRead.
    state->onboarding().readOnceEnabled = true;
    make(false).request(text(QStringLiteral("yes")));
    ASSERT_EQ(thread.texts.size(), 1u);
    const TextSendOperation& sent = *thread.texts.front();
    EXPECT_EQ(sent.body, QStringLiteral("yes"));
    EXPECT_EQ(sent.replyToId, QStringLiteral("m1"));
    EXPECT_TRUE(sent.burnAfterRead);
    EXPECT_FALSE(replyTarget.has_value());
    // The answer ends before the page hears "before", yet the operation above carries m1. The id
    // therefore has to be read before the target is cleared, or the text would answer nothing.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("reply ended"), QStringLiteral("before"), QStringLiteral("queued 1")}));
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::lightImpact});

    // Without a reply target the text answers nothing; a page that may not queue now loses the text but
    // still ends the answer, as the text was taken from the composer.
    make(true).request(text(QStringLiteral("plain")));
    ASSERT_EQ(thread.texts.size(), 2u);
    EXPECT_FALSE(thread.texts.back()->replyToId.has_value());
    replyTarget = QStringLiteral("m2");
    mayQueue = false;
    steps.clear();
    // The sender made above is used again, since it asks mayQueue at the time of the request.
    // Neither "before" nor "queued" follows when the page says no.
    sender->request(text(QStringLiteral("late")));
    EXPECT_EQ(thread.texts.size(), 2u);
    EXPECT_EQ(steps, QStringList{QStringLiteral("reply ended")});
}

TEST_F(ConversationSenderTest, WithoutAnOutboxNothingIsQueuedAndAFailedQueueIsToldOrPassedOnWithNothingAfterIt)
{
    // Without an outbox a text is dropped without a word, while media fail with SendSessionGone
    // for whoever awaits them. Neither gets as far as the "before" step.
    make(false, false).sendText(std::make_shared<TextSendOperation>(QStringLiteral("a"), false));
    EXPECT_THROW(runSync(sender->sendMedia({})), SendSessionGone);
    EXPECT_TRUE(thread.texts.empty());
    EXPECT_EQ(thread.mediaSends, 0);
    EXPECT_TRUE(steps.isEmpty());

    // The composer's text is told; a text made elsewhere leaves the failure to its maker.
    thread.textSend = [] { throw SendSessionGone(); };
    make(true).request(text(QStringLiteral("a")));
    // The failure comes after the answer ended and "before" ran, so both steps stay; only "queued"
    // is missing, as the thread took nothing.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("reply ended"), QStringLiteral("before")}));
    EXPECT_EQ(notices, QStringList{state->t().error(SendSessionGone())});
    steps.clear();
    EXPECT_THROW(sender->sendText(std::make_shared<TextSendOperation>(QStringLiteral("b"), false)), SendSessionGone);
    EXPECT_EQ(steps, QStringList{QStringLiteral("before")});
    // Still the one notice from the composer's text: the second failure reached the caller as an
    // exception and was not told on the page too.
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(ConversationSenderTest, TheLimitNoticeWaitsWhileItStandsOnTheOneToOnePageAndFourSecondsOnTheGroupPage)
{
    const QString limit = chatTextLimitNotice(AppLanguage::en);
    ConversationSender& direct = make(false);
    direct.request(refused(ComposerSendRequest::Refusal::tooLong));
    // A text refused as too long and a composer that reached its limit lead to the same notice, so
    // the second call is held back while the first notice stands.
    direct.limitReached();
    EXPECT_EQ(notices, QStringList{limit});
    standing = false;
    direct.limitReached();
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(haptics, (std::vector<HapticKind>{HapticKind::warning, HapticKind::warning}));

    notices.clear();
    haptics.clear();
    ConversationSender& group = make(true);
    group.limitReached();
    // The first notice comes at 0 ms. The request at 3999 ms is held back, the call at 4000 ms is
    // told. The held request must not start the wait anew, or the last call would stay silent as
    // well.
    clock.advance(std::chrono::milliseconds(3999));
    group.request(refused(ComposerSendRequest::Refusal::tooLong));
    EXPECT_EQ(notices, QStringList{limit});
    clock.advance(std::chrono::milliseconds(1));
    group.limitReached();
    EXPECT_EQ(notices.size(), 2);
    // Two and not three: a notice that is held back is not felt either.
    EXPECT_EQ(haptics.size(), 2u);
    EXPECT_TRUE(thread.texts.empty());
    EXPECT_EQ(replyTarget, QStringLiteral("m1"));
}

TEST_F(ConversationSenderTest, MediaTellThePageOnceTheOutboxHasThemAndNothingOnceTheSenderIsGone)
{
    LoadGate gate;
    gate.held = true;
    // The captured reference lives in the closure, not in the coroutine's frame, so mediaSend must
    // stay set until the tasks made from it have ended.
    thread.mediaSend = [&gate]() -> QCoro::Task<void> { co_await gate.wait(); };
    // The task runs up to the closed gate without being awaited. That is why "before" is there at
    // once and "queued" only after the gate opens.
    QCoro::Task<void> queuing = make(true).sendMedia({});
    EXPECT_EQ(steps, QStringList{QStringLiteral("before")});
    gate.open();
    runSync(std::move(queuing));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("before"), QStringLiteral("queued 1")}));

    gate.held = true;
    steps.clear();
    QCoro::Task<void> orphaned = sender->sendMedia({});
    // The sender goes while its send waits at the gate. Once resumed, the send has to notice this
    // before it reaches for the page's callbacks, which went with the sender. The thread had been
    // handed the media by then, so it counts two sends.
    sender.reset();
    gate.open();
    runSync(std::move(orphaned));
    EXPECT_EQ(steps, QStringList{QStringLiteral("before")});
    EXPECT_EQ(thread.mediaSends, 2);
}

} // namespace
} // namespace kavo::test
