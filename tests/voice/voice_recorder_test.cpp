// The recorder sheet: takes shorter than 300 ms are refused, a minute stops by itself, a lock, the background
// or a call stop a take but a permission prompt does not, a take that outlived a sign-out is deleted, a
// blocked draft folder fails every start, and only Send keeps the file.
#include "platform/folders.h"
#include "tests/support/run_sync.h"
#include "tests/voice/voice_fakes.h"
#include "texts/local_text.h"
#include "voice/voice_draft_store.h"
#include "voice/voice_icon_button.h"
#include "voice/voice_level_meter.h"
#include "voice/voice_message_bar.h"
#include "voice/voice_recorder_sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// A bar drawn in one colour whatever the theme.
std::function<QRgb(const VeradTokens&)> fixedRecorderColor(QRgb color)
{
    return [color](const VeradTokens&) { return color; };
}

using namespace std::chrono_literals;

// Opens a recorder sheet in a real window over the fakes of the base fixture. Time moves only when
// a test advances the clock, so the lengths of takes are exact.
class VoiceRecorder : public VoiceTest {
protected:
    void SetUp() override
    {
        // The base comes first because the sheet is built on the state it prepares.
        VoiceTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        window->show();
        sheet = new VoiceRecorderSheet(window.get(), *state);
        // The task of the open overlay is kept in the fixture, so it lives until TearDown or until
        // a new sheet replaces it.
        result = std::make_unique<QCoro::Task<VeradOverlay::Result>>(VeradOverlayHost::of(window.get())->open(sheet));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The pointer is null when the test has already closed the sheet and its deletion was
        // carried out.
        if (sheet) sheet->dismiss();
        // Deferred deletes are not carried out by processEvents outside an event loop, so they are
        // sent by hand. The sheet has to go before its window and before the state that the base
        // takes down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        result.reset();
        window.reset();
        VoiceTest::TearDown();
    }

    void settle() { QCoreApplication::processEvents(); }
    // Starts a take and lets the given time pass, leaving it running unless the sheet stops it
    // itself, as it does at one minute. The ASSERT ends only this helper: after a failed start the
    // calling test still goes on.
    void record(std::chrono::microseconds length)
    {
        sheet->start();
        settle();
        ASSERT_TRUE(sheet->recording());
        clock.advance(length);
        settle();
    }
    void stopNow()
    {
        sheet->stop();
        settle();
    }
    // Gives null for an unknown name, and the callers use the result unchecked, so a renamed
    // button shows up as a crash of the test.
    [[nodiscard]] VoiceIconButton* button(const char* key) const
    {
        return sheet->findChild<VoiceIconButton*>(QString::fromLatin1(key));
    }

    std::unique_ptr<QWidget> window;
    // Qt clears this pointer when the sheet is deleted, which lets a test ask whether the sheet
    // still exists.
    QPointer<VoiceRecorderSheet> sheet;
    std::unique_ptr<QCoro::Task<VeradOverlay::Result>> result;
};

TEST_F(VoiceRecorder, AQuarterSecondIsRefusedAndThreeHundredMillisecondsAreSent)
{
    record(250ms);
    stopNow();
    // A take that is too short is still held as a recording; the refusal happens at Send, so the
    // user can see it and retry.
    ASSERT_TRUE(sheet->hasRecording());
    EXPECT_FALSE(button("voice-recorder-send")->isEnabled());
    // Calling send directly goes past the disabled button and shows that the sheet checks the
    // length itself.
    sheet->send();
    EXPECT_FALSE(sheet->isDismissed());

    // Retry gives up the short take along with its draft path, so the next take starts from
    // nothing.
    sheet->retry();
    EXPECT_FALSE(sheet->draftFile());
    record(300ms);
    stopNow();
    EXPECT_TRUE(button("voice-recorder-send")->isEnabled());
    // The path and the outcome are fetched before send, because the flush after it may delete the
    // sheet. The outcome is held by a pointer of its own and can be read afterwards.
    const QString file = *sheet->draftFile();
    const auto outcome = sheet->outcome();
    sheet->send();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->file, file);
    EXPECT_EQ((*outcome)->duration, 300ms);
    EXPECT_TRUE(QFileInfo::exists(file)) << "Send hands the file over";
}

TEST_F(VoiceRecorder, TheTakesLengthIsTheEncodedAudiosAndOtherwiseTheStopwatchEndsAtStop)
{
    // The take runs 7 s on the clock and the encoder's finish takes 11 s more; the microphone delivered
    // 6.49 s of audio, or the recorder tells no length.
    const std::pair<std::optional<std::chrono::microseconds>, std::chrono::microseconds> cases[] = {
        {6'490ms, 6'490ms},
        {std::nullopt, 7s},
    };
    for (const auto& [encoded, sent] : cases) {
        SCOPED_TRACE(sent.count());
        // While this gate is shut the recorder's stop stays pending, which stands for an encoder
        // that is slow to finish.
        Gate finishing;
        recorder->stopGate = &finishing;
        recorder->encoded = encoded;
        record(7s);
        stopNow();
        // These 11 s pass after the stop. A stopwatch that was still running would report 18 s
        // where the second case expects 7 s.
        clock.advance(11s);
        finishing.open();
        // The gate is a local of this round, so the recorder must not keep its address into the
        // next one.
        recorder->stopGate = nullptr;
        settle();
        ASSERT_TRUE(sheet->hasRecording());
        // The clock text cuts to whole seconds: 6.49 s reads 0:06, while the outcome keeps the
        // 6490 ms.
        EXPECT_EQ(sheet->clockText(), encoded ? QStringLiteral("0:06") : QStringLiteral("0:07"));
        const auto outcome = sheet->outcome();
        sheet->send();
        ASSERT_TRUE(outcome->has_value());
        EXPECT_EQ((*outcome)->duration, sent);
        // A fresh sheet for the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sheet = new VoiceRecorderSheet(window.get(), *state);
        result = std::make_unique<QCoro::Task<VeradOverlay::Result>>(VeradOverlayHost::of(window.get())->open(sheet));
        settle();
    }
}

TEST_F(VoiceRecorder, AMinuteStopsTheTakeWithTheClockAtOneMinuteAndSendEnabled)
{
    // 59.8 s must read 0:59 and not 1:00, so the clock does not round up. The next 200 ms reach
    // the minute exactly.
    record(59'800ms);
    EXPECT_TRUE(sheet->recording());
    EXPECT_EQ(sheet->clockText(), QStringLiteral("0:59"));
    clock.advance(200ms);
    settle();
    EXPECT_FALSE(sheet->recording());
    EXPECT_TRUE(sheet->hasRecording());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("voice-recorder-clock"))->text(), QStringLiteral("1:00"));
    EXPECT_TRUE(button("voice-recorder-send")->isEnabled());
    // The count shows that reaching the limit stops the recorder once and not again on a later
    // tick.
    EXPECT_EQ(recorder->stops, 1);
}

TEST_F(VoiceRecorder, WhileRecordingTheMeterShowsWhatTheMicrophoneHearsNewestLast)
{
    auto* meter = sheet->findChild<VoiceLevelMeter*>(QStringLiteral("voice-recorder-level"));
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->isVisibleTo(sheet)) << "no meter before a take";
    // One level for each step of 200 ms: record makes the first step and the loop the other two,
    // so the last three bars are 1.0, 0.0 and 0.05 in that order.
    recorder->levels = {1.0f, 0.0f, 0.05f};
    record(200ms);
    for (int tick = 0; tick < 2; ++tick) {
        clock.advance(200ms);
        settle();
    }
    EXPECT_TRUE(meter->isVisibleTo(sheet));
    const std::deque<double>& heights = meter->heights();
    // The meter holds its full number of bars even after three readings, so the new ones are
    // looked up from the end.
    ASSERT_EQ(heights.size(), std::size_t(VoiceLevelMeter::kBars));
    EXPECT_EQ(heights[heights.size() - 3], 1.0) << "full scale fills the meter";
    EXPECT_EQ(heights[heights.size() - 2], 0.0) << "silence";
    EXPECT_NEAR(heights.back(), VoiceLevelMeter::heightOf(0.05f), 1e-9);
    // 0.05 is about -26 dB. On a scale of 48 dB that is 1 - 26/48, about 0.46 of the height, where
    // a linear scale would show a twentieth.
    EXPECT_GT(heights.back(), 0.3) << "a quiet voice (-26 dB) still shows";
    stopNow();
    EXPECT_FALSE(meter->isVisibleTo(sheet)) << "the meter leaves with the take";
}

TEST(VoiceLevelMeterScale, PeaksReadInDecibels)
{
    // The scale is linear in decibels from -48 to 0: 0.0631 is -24 dB and gives one half, 0.00398
    // is -48 dB and gives zero. Zero and negative peaks have no logarithm and read as silence;
    // values above 1 stay at full height.
    const std::vector<std::pair<float, double>> cases = {
        {0.0f, 0.0}, {-1.0f, 0.0}, {0.001f, 0.0}, {0.00398f, 0.0}, {0.0631f, 0.5}, {1.0f, 1.0}, {2.0f, 1.0}};
    for (const auto& [peak, height] : cases) EXPECT_NEAR(VoiceLevelMeter::heightOf(peak), height, 0.01) << peak;
}

TEST_F(VoiceRecorder, ALockTheBackgroundOrACallStopTheTake)
{
    const std::vector<std::pair<const char*, std::function<void()>>> interruptions = {
        {"lock", [this] { lock(); }},
        {"background", [this] { background(); }},
        {"call", [this] { calls.setActive(true); }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        // Each round first undoes the interruption of the one before: unlocked, in front, no call.
        // Otherwise the next take would begin in a state that already forbids or ends it.
        state->lock().appLockEnabled = false;
        state->lock().unlocked = true;
        state->updateLifecycleState(AppLifecycleState::resumed);
        calls.setActive(false);
        // Drops the take kept by the previous round, so hasRecording below speaks of this round's
        // take.
        sheet->retry();
        record(2s);
        interrupt();
        settle();
        EXPECT_FALSE(sheet->recording()) << name;
        EXPECT_TRUE(sheet->hasRecording()) << name << ": the take is kept, the session did not change";
    }
}

TEST_F(VoiceRecorder, APermissionPromptThatTakesTheWindowOutOfFrontDoesNotStopTheStart)
{
    // The gate holds back the permission answer, so the window turns inactive while the start is
    // still waiting and no take is running yet.
    Gate prompt;
    recorder->permissionGate = &prompt;
    sheet->start();
    settle();
    state->updateLifecycleState(AppLifecycleState::inactive);
    settle();
    state->updateLifecycleState(AppLifecycleState::resumed);
    prompt.open();
    settle();
    EXPECT_TRUE(sheet->recording());
    // One start means that the waiting request was neither dropped nor repeated when the window
    // came back.
    EXPECT_EQ(recorder->starts, 1);
}

TEST_F(VoiceRecorder, ARefusedMicrophoneShowsItsTextAndKeepsNoFile)
{
    recorder->permission = false;
    sheet->start();
    settle();
    EXPECT_FALSE(sheet->recording());
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Microphone access is required to record."));
    // A refusal must not leave a draft path behind, or the sheet would point at a take that was
    // never recorded.
    EXPECT_FALSE(sheet->draftFile());
}

TEST_F(VoiceRecorder, SigningOutWhileRecordingDeletesTheTakeOnStop)
{
    record(3s);
    // Taken from the fake recorder while it still runs, since after the sign-out the sheet has no
    // recording to ask for its path.
    const QString file = *recorder->path;
    signOut();
    settle();
    EXPECT_FALSE(sheet->recording());
    // Unlike a lock, a sign-out ends the session the take was made in, so stopping does not turn
    // it into a recording that can be sent.
    EXPECT_FALSE(sheet->hasRecording());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(button("voice-recorder-send")->isEnabled());
    sheet->send();
    EXPECT_FALSE(sheet->isDismissed());
}

TEST_F(VoiceRecorder, ABlockedDraftFolderFailsEveryStartWithItsErrorText)
{
    // A plain file at the folder's own path keeps a directory from being made there, which works
    // whatever rights the test runs with.
    QFile blocker(voiceDraftFolder(folders().temporary()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The second attempt shows that a failed start leaves the sheet able to try again and that it
    // fails with the same text, not silently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sheet->start();
        settle();
        EXPECT_FALSE(sheet->recording());
        EXPECT_EQ(sheet->errorText(), state->t().error(VoiceDraftFolderError("Invalid voice draft directory")));
        // The folder is checked before the microphone is used, so the recorder is never started.
        EXPECT_EQ(recorder->starts, 0);
    }
}

TEST_F(VoiceRecorder, ClosingWithATakeAndWithoutSendDeletesIt)
{
    record(2s);
    stopNow();
    const QString file = *sheet->draftFile();
    ASSERT_TRUE(QFileInfo::exists(file));
    sheet->dismiss();
    // The deletion of the sheet is carried out here, after which the guarded pointer reads null
    // and the file must be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The recorder is released once, so neither the dismissal nor the destruction does it a second
    // time.
    EXPECT_EQ(recorder->releases, 1);
}

TEST_F(VoiceRecorder, StartingARecordingPausesAPlayingBar)
{
    mediaPath = file(QStringLiteral("in.m4a"));
    ChatMessage message(QStringLiteral("m1"), QStringLiteral("peer"), false, QString(), clock.now(), QStringLiteral("sent"), false);
    message.kind = MessageKind::file;
    message.mediaPreviewPath = mediaPath;
    // The bar is a local, so it is destroyed at the end of the test, before TearDown takes away
    // the state it refers to.
    VoiceMessageBar bar(*state, message, fixedRecorderColor(qRgb(0, 0, 0)));
    bar.show();
    bar.toggle();
    settle();
    ASSERT_TRUE(bar.playing());
    record(1s);
    EXPECT_FALSE(bar.playing());
    // The bar was stopped through one pause of the player, not merely redrawn as if it were idle.
    EXPECT_EQ(player->pauses, 1);
}

TEST_F(VoiceRecorder, TheButtonsAreInOrderWithTheirTooltipsAsNames)
{
    const std::vector<VoiceIconButton*> order = {button("voice-recorder-cancel"), button("voice-recorder-retry"),
                                                 button("voice-recorder-record"), button("voice-recorder-send")};
    // nextInFocusChain names the direct neighbour, so any other widget that slips in between two
    // of these buttons breaks the check too.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]);
    for (VoiceIconButton* b : order) EXPECT_EQ(b->toolTip(), b->accessibleName());
    EXPECT_EQ(button("voice-recorder-record")->accessibleName(), QStringLiteral("Record voice"));
    record(1s);
    // The record button changes its name with the state, so a screen reader announces what a press
    // would do now.
    EXPECT_EQ(button("voice-recorder-record")->accessibleName(), QStringLiteral("Stop recording"));
}

} // namespace
} // namespace kavo::test
