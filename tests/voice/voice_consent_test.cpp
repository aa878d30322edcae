// The consent to download the speech models and the transcript line: the size shown, Later and a tap
// outside, Now with the platform's answer, a hidden transcript still copied, a passed read-once deadline,
// the three languages of the table, and the road of this build's own channel.
#include "conversation/conversation_neighbours.h"
#include "conversation/message_bubble.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/voice/voice_fakes.h"
#include "verad/verad_overlay_host.h"
#include "voice/voice_neighbours.h"
#include "voice/voice_transcription.h"
#include "voice/voice_transcription_ui.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Runs the consent flow in a real window against the scripted channel and reads its effects back.
// refuseModels makes prepare throw, ask starts a transcription, dialog finds the overlay on the
// window's host, answer clicks a button in it, and entry reads what the store kept. The tests then
// compare call counts, overlays, menu labels and store entries. The state, clock, channel, log and
// feature belong to the base fixture. ask does not wait for a transcript, so a test that expects
// one pumps events until the entry has text.
class VoiceConsent : public VoiceTest {
protected:
    void SetUp() override
    {
        // The base goes first: the registration below works on its state.
        VoiceTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        window->show();
        registerVoiceNeighbours(*state);
    }
    void TearDown() override
    {
        // The window goes while the state is still there, since the flow and the widgets on the
        // window were given that state.
        window.reset();
        VoiceTest::TearDown();
    }

    ChatMessage voice(const QString& id, bool readOnce = false) const
    {
        return uploadedVoiceMessage(id, QStringLiteral("peer"), false, clock.now(), std::nullopt, readOnce);
    }
    // Puts a refusal in front of the prepare answer already set; once the refusals are used up,
    // calls go on to that answer, so one must exist. A second refuseModels wraps the first, whose
    // spent count then lets calls through.
    void refuseModels(int times, QVariantMap details = {})
    {
        // The count is on the heap because a std::function may be copied, and its copies must
        // share one count.
        auto left = std::make_shared<int>(times);
        auto models = channel->answers[QStringLiteral("prepare")];
        channel->answers[QStringLiteral("prepare")] = [left, models, details](const QVariant& arguments) -> QVariant {
            // With times 1 the first call sees 1 and throws, and the next sees 0 and gets the
            // earlier answer.
            if ((*left)-- > 0) throw VoiceChannelError(QStringLiteral("voice_models_consent"), details);
            return models(arguments);
        };
    }
    void ask(const ChatMessage& message)
    {
        // Nobody awaits the coroutine: it runs to its first suspension here, and later steps need
        // the event loop to turn.
        fireAndForget(transcribeVoiceWithModelConsent(window.get(), *state, message), "test");
        QCoreApplication::processEvents();
    }
    // Looks at the host's top overlay alone. The result is null without a host, when another
    // overlay such as the snack bar is on top, or when the dialog is dismissed but still on the
    // host.
    [[nodiscard]] VeradOverlay* dialog() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        VeradOverlay* top = host ? host->top() : nullptr;
        return top && top->objectName() == QLatin1String("voice-models-download") && !top->isDismissed() ? top : nullptr;
    }
    void answer(const char* key)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(dialog(), nullptr);
        auto* button = dialog()->findChild<QPushButton*>(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        button->click();
        QCoreApplication::processEvents();
    }
    [[nodiscard]] bool snackShown() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        VeradOverlay* top = host ? host->top() : nullptr;
        return top && top->objectName() == QLatin1String("verad-snack-bar");
    }
    std::optional<StoredVoiceTranscript> entry(const ChatMessage& message) const
    {
        // The lookup takes the content key besides the id, so the same message must be passed that
        // was transcribed.
        return store().lookup(message.id, voiceMessageContentKey(message));
    }
    // Builds the message's menu afresh from the current state on each call, so a label read before
    // and after a step shows the change. It gives none when the menu has no such entry.
    static std::optional<VeradMenuAction> menuEntry(const AppState& state, const ChatMessage& m, const char* id)
    {
        MessageBubbleInputs inputs{m};
        for (const VeradMenuAction& action : messageMenuActions(state, inputs))
            if (action.id == QLatin1String(id)) return action;
        return std::nullopt;
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(VoiceConsent, TheSizeIsShownInWholeMegabytesOfAtLeastOne)
{
    // Half a megabyte and a single byte both give 1, so a small download is not shown as 0 MB.
    EXPECT_EQ(voiceModelsMegabytes(500'000), 1);
    EXPECT_EQ(voiceModelsMegabytes(1), 1);
    EXPECT_EQ(voiceModelsMegabytes(VoiceModelsNeedDownload::kDefaultBytes), 99);
    // This refusal carries no details, and the dialog then names the same 99 MB that kDefaultBytes
    // gives.
    refuseModels(1);
    ask(voice(QStringLiteral("a")));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->findChild<QLabel*>(QStringLiteral("voice-models-body"))->text().contains(QStringLiteral("about 99 MB")));
}

TEST_F(VoiceConsent, LaterShowsTheWaitingNoteAndStartsNothing)
{
    refuseModels(1);
    const ChatMessage message = voice(QStringLiteral("a"));
    ask(message);
    answer("voice-models-later");
    EXPECT_TRUE(snackShown());
    // The one prepare is the refused call itself: Later neither confirms nor tries again.
    EXPECT_EQ(channel->count(QStringLiteral("prepare")), 1);
    EXPECT_EQ(channel->count(QStringLiteral("confirmModelsDownload")), 0);
    EXPECT_FALSE(entry(message));
}

TEST_F(VoiceConsent, ATapOutsideDoesNothingAtAll)
{
    refuseModels(1);
    ask(voice(QStringLiteral("a")));
    ASSERT_NE(dialog(), nullptr);
    // The click goes to the overlay itself, near its corner and away from the dialog's buttons.
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog(), nullptr);
    // This is where a tap outside differs from Later, which leaves the waiting note.
    EXPECT_FALSE(snackShown());
    EXPECT_EQ(channel->count(QStringLiteral("confirmModelsDownload")), 0);
    EXPECT_EQ(channel->count(QStringLiteral("prepare")), 1);
}

TEST_F(VoiceConsent, NowStartsAgainAtOnceWhenTheDownloadStartedAndEndsWhenItDidNot)
{
    refuseModels(1);
    const ChatMessage message = voice(QStringLiteral("a"));
    ask(message);
    answer("voice-models-now");
    ASSERT_TRUE(pumpUntil([&] { return entry(message) && entry(message)->text; }));
    // One prepare was refused and the other followed the confirmed download, without a second ask
    // from the test.
    EXPECT_EQ(channel->count(QStringLiteral("prepare")), 2);

    // From here the platform answers that no download started.
    channel->answers[QStringLiteral("confirmModelsDownload")] = [](const QVariant&) { return QVariant(false); };
    refuseModels(1);
    const ChatMessage other = voice(QStringLiteral("b"));
    ask(other);
    answer("voice-models-now");
    // Two calls came from the first message and one is the new refusal; a false answer brings no
    // further prepare.
    EXPECT_EQ(channel->count(QStringLiteral("prepare")), 3);
    EXPECT_FALSE(entry(other));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(VoiceConsent, TheDialogsButtonsGoByTabAndEnter)
{
    // The first refusal opens the dialog and the second meets the start that follows Now, so no
    // transcription runs on as the test ends.
    refuseModels(2);
    ask(voice(QStringLiteral("a")));
    ASSERT_NE(dialog(), nullptr);
    auto* later = dialog()->findChild<QPushButton*>(QStringLiteral("voice-models-later"));
    auto* now = dialog()->findChild<QPushButton*>(QStringLiteral("voice-models-now"));
    later->setFocus();
    // The key goes to whichever widget holds the focus, so the step to the other button is Qt's
    // own focus order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), now);
    QTest::keyClick(now, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(channel->count(QStringLiteral("confirmModelsDownload")), 1);
}

TEST_F(VoiceConsent, AHiddenTranscriptStillOffersCopyAndShowsNoLine)
{
    const ChatMessage message = voice(QStringLiteral("a"));
    // The line exists before the transcription starts, so it has to follow the state rather than
    // read it once.
    VoiceTranscriptText line(*state, message, qRgb(0, 0, 0));
    ask(message);
    ASSERT_TRUE(pumpUntil([&] { return entry(message) && entry(message)->text; }));
    EXPECT_EQ(line.shown(), VoiceTranscriptText::Shown::text);
    EXPECT_EQ(menuEntry(*state, message, "transcribe")->label, QStringLiteral("Hide text"));
    // Hiding changes what the line shows but leaves the store's entry, which is why the menu can
    // still offer the copy below.
    conversationNeighbours(*state).hideTranscript(*state, message);
    EXPECT_EQ(line.shown(), VoiceTranscriptText::Shown::nothing);
    EXPECT_TRUE(menuEntry(*state, message, "copyTranscript"));
    EXPECT_EQ(menuEntry(*state, message, "transcribe")->label, QStringLiteral("Convert to text"));
}

TEST_F(VoiceConsent, TheMenusTranscriptEntriesSpeakTheAppsLanguage)
{
    const ChatMessage message = voice(QStringLiteral("a"));
    // The language changes with the state already running; the menu has to read it from the
    // configuration each time it is built.
    state->saveConfig(state->config().copyWith(AppLanguage::ja));
    EXPECT_EQ(menuEntry(*state, message, "transcribe")->label, voiceTranscriptionText(AppLanguage::ja, QStringLiteral("transcribe")));
    ask(message);
    ASSERT_TRUE(pumpUntil([&] { return entry(message) && entry(message)->text; }));
    EXPECT_EQ(menuEntry(*state, message, "transcribe")->label, voiceTranscriptionText(AppLanguage::ja, QStringLiteral("hide")));
    EXPECT_EQ(menuEntry(*state, message, "copyTranscript")->label, voiceTranscriptionText(AppLanguage::ja, QStringLiteral("copy")));
    // The checks above compare with the table, and would also pass if its Japanese entry were the
    // English text; this one would not.
    EXPECT_NE(menuEntry(*state, message, "copyTranscript")->label, QStringLiteral("Copy transcript"));
}

TEST_F(VoiceConsent, TheLineShowsLoadingAndRetryAndHidesPastAReadOnceDeadline)
{
    Gate decoding;
    // Holding decode keeps the run between its start and its result, where the loading state can
    // be seen.
    channel->gates[QStringLiteral("decode")] = &decoding;
    const ChatMessage message = voice(QStringLiteral("r"), true);
    VoiceTranscriptText line(*state, message, qRgb(0, 0, 0));
    EXPECT_EQ(line.shown(), VoiceTranscriptText::Shown::nothing);
    ask(message);
    EXPECT_EQ(line.shown(), VoiceTranscriptText::Shown::loading);
    // Set before the gate opens, so this run's windows give empty text, and a run without words
    // ends in retry.
    log->text = [](std::size_t) { return QString(); };
    decoding.open();
    ASSERT_TRUE(pumpUntil([&] { return line.shown() == VoiceTranscriptText::Shown::retry; }));
    // The channel keeps a bare pointer to the local gate, so it is dropped before the gate goes
    // out of scope.
    channel->gates.clear();
    log->text = [](std::size_t index) { return QStringLiteral("word%1").arg(index); };
    auto* retry = line.findChild<QAbstractButton*>(QStringLiteral("voice-transcript-retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(pumpUntil([&] { return line.shown() == VoiceTranscriptText::Shown::text; }));
    // The transcription opened it: a deadline of at least 10 s.
    clock.advance(std::chrono::seconds(11));
    // Moving the clock tells nobody; the line looks at the deadline again on this notice. 11 s is
    // past the 10 s minimum.
    state->notifyFeatureChange(StateSlice::messages);
    EXPECT_EQ(line.shown(), VoiceTranscriptText::Shown::nothing);
    EXPECT_TRUE(entry(message)) << "the store keeps it until the message goes";
}

TEST_F(VoiceConsent, TheTableReadsEnglishJapaneseAndChineseAndEnglishForTheRest)
{
    EXPECT_EQ(voiceTranscriptionText(AppLanguage::en, QStringLiteral("transcribe")), QStringLiteral("Convert to text"));
    EXPECT_EQ(voiceTranscriptionText(AppLanguage::ko, QStringLiteral("transcribe")), QStringLiteral("Convert to text"));
    EXPECT_EQ(voiceTranscriptionText(AppLanguage::ru, QStringLiteral("modelsNow")), QStringLiteral("Download now"));
    EXPECT_NE(voiceTranscriptionText(AppLanguage::ja, QStringLiteral("transcribe")), QStringLiteral("Convert to text"));
    EXPECT_NE(voiceTranscriptionText(AppLanguage::zh, QStringLiteral("transcribe")), QStringLiteral("Convert to text"));
    // A text equal to its own key counts as missing, so each key needs a real text in the three
    // languages.
    for (const char* key : {"transcribe", "hide", "loading", "retry", "copy", "modelsTitle", "modelsBody", "modelsNow", "modelsLater",
                            "modelsWaiting", "modelsInstallTitle", "modelsInstall", "modelsClose"})
        for (AppLanguage language : {AppLanguage::en, AppLanguage::ja, AppLanguage::zh})
            EXPECT_NE(voiceTranscriptionText(language, QString::fromLatin1(key)), QString::fromLatin1(key)) << key;
    // The size is filled in when the dialog is shown, so a translation that loses the placeholder
    // would show no size.
    for (AppLanguage language : {AppLanguage::en, AppLanguage::ja, AppLanguage::zh})
        EXPECT_TRUE(voiceTranscriptionText(language, QStringLiteral("modelsBody")).contains(QStringLiteral("{size}")));
    for (AppLanguage language : {AppLanguage::en, AppLanguage::ja, AppLanguage::zh})
        EXPECT_TRUE(voiceTranscriptionText(language, QStringLiteral("modelsInstall")).contains(QStringLiteral("{package}")));
    // The note on the recogniser's one language reads in each of the nine languages.
    QSet<QString> notes;
    // A language that fell back to another's note would add a duplicate, and the set would come
    // out smaller than the list of languages.
    for (AppLanguage language : allAppLanguages) notes.insert(voiceTranscriptionText(language, QStringLiteral("languageNote")));
    EXPECT_EQ(notes.size(), qsizetype(allAppLanguages.size()));
    EXPECT_FALSE(notes.contains(QStringLiteral("languageNote")));
    // Desktop wording: no phone store, no Wi-Fi, no mobile data.
    for (const char* key : {"modelsBody", "modelsNow", "modelsLater", "modelsWaiting"}) {
        const QString text = voiceTranscriptionText(AppLanguage::en, QString::fromLatin1(key));
        EXPECT_FALSE(text.contains(QStringLiteral("Wi-Fi")) || text.contains(QStringLiteral("mobile")) || text.contains(QStringLiteral("Google Play")))
            << key;
    }
}

TEST_F(VoiceConsent, ThisBuildsChannelShowsTheDialogAndNowEndsWithNoEntry)
{
    // The fixture's feature goes before the channel it was made with, and both make room for the
    // ones built below.
    delete feature.data();
    channel.reset();
    VoiceServices services;
    services.channel = desktopVoiceTranscriptionChannel();
    services.ensureMediaAvailable = [this](ChatMessage) -> QCoro::Task<QString> { co_return file(QStringLiteral("a.m4a")); };
    // An empty recogniser factory is enough, as the run ends at the consent and does not come to a
    // recogniser.
    auto production = std::make_shared<OfflineVoiceRecognition>(services.channel, SpeechRecognizerFactory{}, clock,
                                                                state->services().workers);
    feature = new VoiceFeature(*state, std::move(services), production);
    const ChatMessage message = voice(QStringLiteral("a"));
    const std::optional<VeradMenuAction> convert = menuEntry(*state, message, "transcribe");
    ASSERT_TRUE(convert);
    EXPECT_EQ(convert->label, QStringLiteral("Convert to text"));
    // The call below goes through the neighbours and is handed no window, so the test's own is
    // made active and focused first.
    window->activateWindow();
    window->setFocus();
    conversationNeighbours(*state).transcribe(*state, message, {});
    QCoreApplication::processEvents();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->findChild<QLabel*>(QStringLiteral("voice-models-body"))->text().contains(QStringLiteral("about 99 MB")));
    answer("voice-models-now");
    // With this channel Now closes the dialog and does not open it again, although no models
    // arrived.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(entry(message));
    EXPECT_EQ(store().size(), 0u);
    // The menu is back where it began, so the user can ask again.
    EXPECT_EQ(menuEntry(*state, message, "transcribe")->label, QStringLiteral("Convert to text"));
    EXPECT_FALSE(menuEntry(*state, message, "copyTranscript"));
}

} // namespace
} // namespace kavo::test
