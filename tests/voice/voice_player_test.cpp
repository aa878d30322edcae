// The voice message bar: one bar plays at a time, a read-once message opens with a countdown of its
// duration plus 2 s, an uploaded message without a duration fails, and a lock, the background, a call or a
// covering page pause it and cancel its transcription; the recorder's draft bar plays without countdown.
#include "tests/support/pump_until.h"
#include "tests/voice/voice_fakes.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_navigator.h"
#include "verad/verad_theme_scope.h"
#include "voice/voice_icon_button.h"
#include "voice/voice_message_bar.h"
#include "voice/voice_transcription.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// A bar drawn in one colour whatever the theme.
std::function<QRgb(const VeradTokens&)> fixedColor(QRgb color)
{
    // The tokens are ignored, so bars made with this keep their colour when the theme changes.
    return [color](const VeradTokens&) { return color; };
}

using namespace std::chrono_literals;

class VoicePlayer : public VoiceTest {
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        // The fake ensureMediaAvailable reads this path at each call, so setting it after the base
        // set-up is early enough.
        mediaPath = file(QStringLiteral("decrypted.m4a"));
    }
    void TearDown() override
    {
        // The bars were built over *state, so they go before the base fixture deletes the feature
        // and tears the state down.
        bars.clear();
        VoiceTest::TearDown();
    }

    ChatMessage uploaded(const QString& id, std::optional<std::int64_t> durationMs = 4000, bool readOnce = false)
    {
        return uploadedVoiceMessage(id, QStringLiteral("peer"), false, clock.now(), durationMs, readOnce);
    }
    VoiceMessageBar& bar(const ChatMessage& message)
    {
        // Each bar lives behind its own pointer, so the references handed out stay valid while the
        // vector grows.
        bars.push_back(std::make_unique<VoiceMessageBar>(*state, message, fixedColor(qRgb(20, 20, 20))));
        bars.back()->show();
        return *bars.back();
    }
    static void press(VoiceMessageBar& bar)
    {
        bar.toggle();
        // Lets what toggle() left in the event queue run, so that a test can check the bar
        // straight after the press.
        QCoreApplication::processEvents();
    }

    std::vector<std::unique_ptr<VoiceMessageBar>> bars;
};

TEST_F(VoicePlayer, ASecondBarPausesTheFirstAndTheFirstTakesItsTurnBack)
{
    VoiceMessageBar& first = bar(uploaded(QStringLiteral("a")));
    VoiceMessageBar& second = bar(uploaded(QStringLiteral("b")));
    press(first);
    EXPECT_TRUE(first.playing());
    press(second);
    EXPECT_TRUE(second.playing());
    EXPECT_FALSE(first.playing());
    press(first);
    EXPECT_TRUE(first.playing());
    EXPECT_FALSE(second.playing());
    // Three presses, but two players and two media requests: the third press goes on with the
    // player the first bar already has.
    EXPECT_EQ(player->made, 2) << "each bar keeps its player";
    EXPECT_EQ(ensured, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(VoicePlayer, AReadOnceMessageOfTwelvePointThreeSecondsOpensWithAtLeastFifteen)
{
    player->duration = 12'300;
    int opened = 0;
    bars.push_back(std::make_unique<VoiceMessageBar>(*state, uploaded(QStringLiteral("r"), 12'300, true), fixedColor(qRgb(0, 0, 0)),
                                                     [&opened] { ++opened; }));
    bars.back()->show();
    press(*bars.back());
    ASSERT_EQ(countdowns.size(), 1u);
    // 12.3 s are rounded up to 13 and 2 s are added, which makes 15. This is above the 7 s of
    // readOnceSeconds, so the deadline is 15,000,000 µs away.
    EXPECT_EQ(countdowns[0].second, 15);
    EXPECT_GE(deadlines.at(QStringLiteral("r")).microsSince(clock.now()), 15'000'000);
    EXPECT_EQ(opened, 1);
}

TEST_F(VoicePlayer, AnUploadedMessageWithoutAnyKnownDurationShowsTheFailure)
{
    // The player must not know the duration either, or the bar could take it from there.
    player->duration = std::nullopt;
    VoiceMessageBar& b = bar(uploaded(QStringLiteral("n"), std::nullopt));
    press(b);
    EXPECT_FALSE(b.playing());
    EXPECT_FALSE(b.hasPlayer()) << "the failed play released its player";
    // The player was made and released again without a play, and no countdown began: the failure
    // comes before both.
    EXPECT_EQ(player->releases, 1);
    EXPECT_TRUE(countdowns.empty());
    EXPECT_EQ(player->plays, 0);
}

TEST_F(VoicePlayer, ALockTheBackgroundACallOrACoveringPagePauseItAndCancelItsTranscription)
{
    QWidget window;
    VeradNavigator navigator(&window);
    window.resize(400, 600);
    auto* page = new QWidget;
    auto* covering = new QWidget;
    bool pagePushed = false;
    // The covering page has to stay last. The start of each round undoes the lock, the background
    // and the call, but nothing takes that page away again, so a later round would find the bar
    // still covered.
    const std::vector<std::pair<const char*, std::function<void()>>> interruptions = {
        {"lock", [this] { lock(); }},
        {"background", [this] { background(); }},
        {"call", [this] { calls.setActive(true); }},
        {"page", [&] { (void)navigator.pushPage(covering, QStringLiteral("covering")); navigator.finishTransition(); }},
    };
    (void)navigator.pushPage(page, QStringLiteral("conversation"));
    navigator.finishTransition();
    pagePushed = true;
    window.show();
    // The bar is a child of the page, unlike those made by bar(), because only a bar inside a page
    // can be covered by another. The page's widget tree also owns it, so it is not kept in bars.
    auto* b = new VoiceMessageBar(*state, uploaded(QStringLiteral("p")), fixedColor(qRgb(0, 0, 0)), {}, page);
    b->show();
    for (const auto& [name, interrupt] : interruptions) {
        state->lock().appLockEnabled = false;
        state->lock().unlocked = true;
        state->updateLifecycleState(AppLifecycleState::resumed);
        calls.setActive(false);
        press(*b);
        ASSERT_TRUE(b->playing()) << name;
        // A transcription of the message runs meanwhile.
        Gate decoding;
        // Holds the transcription in its conversion, so that it is certain to be running when the
        // interruption comes.
        channel->gates[QStringLiteral("decode")] = &decoding;
        fireAndForget(transcribeVoiceMessage(*state, b->message(), {}, {}, {}), "test");
        QCoreApplication::processEvents();
        ASSERT_TRUE(store().runningKey()) << name;
        interrupt();
        QCoreApplication::processEvents();
        EXPECT_FALSE(b->playing()) << name;
        // Checked while the decode is still held: the entry has to vanish through the interruption
        // itself, not because the work ended.
        EXPECT_FALSE(store().lookup(b->message().id, voiceMessageContentKey(b->message()))) << name;
        decoding.open();
        // The channel keeps a pointer to a gate that ends with this round, so the entry must be
        // gone before the next one.
        channel->gates.clear();
        // Only one recognition may run at a time, so the next round could not start its own before
        // this one has ended. The wait also keeps the gate alive until then.
        ASSERT_TRUE(pumpUntil([&] { return !recognition->running(); })) << name;
    }
    EXPECT_TRUE(pagePushed);
}

TEST_F(VoicePlayer, TheRecordersDraftBarPlaysWithoutCountdownOrDuration)
{
    ChatMessage draft(file(QStringLiteral("voice-1-2.voice.m4a")), QString(), true, QString(), clock.now(), QStringLiteral("draft"), false);
    draft.kind = MessageKind::file;
    // The draft's id is the path of its file. The bar plays that path directly, which is why no
    // media is requested below.
    draft.mediaPreviewPath = draft.id;
    VoiceMessageBar& b = bar(draft);
    EXPECT_EQ(b.findChild<QLabel*>(QStringLiteral("voice-bar-duration")), nullptr);
    press(b);
    EXPECT_TRUE(b.playing());
    EXPECT_TRUE(countdowns.empty());
    EXPECT_TRUE(ensured.isEmpty());
    EXPECT_EQ(player->paths, QStringList{draft.id});
}

TEST_F(VoicePlayer, TheBarShowsTheDurationRoundedUpAndSpacePlaysIt)
{
    VoiceMessageBar& b = bar(uploaded(QStringLiteral("s"), 4100));
    // 4.1 s are shown as 5, since the length is rounded up.
    EXPECT_EQ(b.findChild<QLabel*>(QStringLiteral("voice-bar-duration"))->text(), QStringLiteral("5″"));
    auto* button = b.findChild<VoiceIconButton*>(QStringLiteral("voice-bar-play"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Play"));
    EXPECT_EQ(button->toolTip(), button->accessibleName());
    // The key goes to the button itself, so the test does not depend on which widget has the
    // focus.
    QTest::keyClick(button, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(b.playing());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Pause"));
}

TEST_F(VoicePlayer, WhilePlayingTheBarCountsThePlayedSecondsBeforeTheLength)
{
    VoiceMessageBar& b = bar(uploaded(QStringLiteral("p"), 4100));
    auto* duration = b.findChild<QLabel*>(QStringLiteral("voice-bar-duration"));
    press(b);
    ASSERT_TRUE(b.playing());
    EXPECT_EQ(duration->text(), QStringLiteral("0″ / 5″"));
    ASSERT_TRUE(player->moveTo);
    // The played time is rounded down while the length is rounded up: 2,600 ms show as 2 and 4,100
    // ms as 5.
    player->moveTo(2600);
    EXPECT_EQ(duration->text(), QStringLiteral("2″ / 5″"));
    press(b);
    EXPECT_FALSE(b.playing());
    EXPECT_EQ(duration->text(), QStringLiteral("2″ / 5″")) << "a pause keeps the place";
}

TEST_F(VoicePlayer, TheBarTakesItsColourFromTheThemeItIsShownIn)
{
    QWidget host;
    auto* scope = new VeradThemeScope(&host, std::make_shared<const VeradAppTheme>(veradThemeData(VeradTokens::light(), KavoThemeAccents{})));
    // Built before it has a place, as a message bubble builds it.
    auto* bar = new VoiceMessageBar(*state, uploaded(QStringLiteral("c")), [](const VeradTokens& t) { return t.ink; });
    // Looks the label up and reads its palette at each call, so the same check serves before and
    // after the change of theme.
    const auto titleColour = [bar] {
        return bar->findChild<QLabel*>()->palette().color(QPalette::WindowText).rgba();
    };
    // Only now can the bar find the scope, through its parent. No events are processed before the
    // check, so the colour has to be taken at the change of parent.
    bar->setParent(&host);
    EXPECT_EQ(titleColour(), VeradTokens::light().ink);
    // The same bar has to follow, without being built again or moved.
    scope->setTheme(std::make_shared<const VeradAppTheme>(veradThemeData(VeradTokens::dark(), KavoThemeAccents{})));
    EXPECT_EQ(titleColour(), VeradTokens::dark().ink);
}

} // namespace
} // namespace kavo::test
