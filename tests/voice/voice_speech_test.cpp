// The speech engine of this build: PocketSphinx on two recordings of pocketsphinx-testdata within a word
// error bound, "prepare" without the model files, a cancel while the audio is converted, and the road from
// the bubble's menu to the transcript line through the real channel and worker on a recorded voice message.
#include "base/workers.h"
#include "conversation/conversation_neighbours.h"
#include "platform/speech/speech_engine.h"
#include "platform/speech/speech_models.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/voice/speech_recordings.h"
#include "tests/voice/voice_fakes.h"
#include "verad/verad_overlay_host.h"
#include "voice/voice_neighbours.h"
#include "voice/voice_recognition_worker.h"
#include "voice/voice_transcription.h"
#include "voice/voice_transcription_ui.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Runs the feature on the linked speech engine instead of the fake channel, with a work folder of
// its own so that files left by a conversion can be seen.
class VoiceSpeechEngine : public VoiceTest {
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        // A skip in SetUp leaves the function here, but TearDown still runs. The base is already
        // set up by then, and resetting the window that was never made does nothing.
        if (!speechEngineLinked()) GTEST_SKIP() << "this build links no speech engine";
        work = file(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(work));
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        window->show();
        // Gives the conversation its way to the voice feature; the tests below that call
        // transcribe on the neighbours depend on it.
        registerVoiceNeighbours(*state);
    }
    void TearDown() override
    {
        window.reset();
        // Waits for work still queued, so no worker touches the state or the work folder while the
        // base takes them down.
        state->workers().drain();
        VoiceTest::TearDown();
    }
    // The feature over the engine's channel and recognisers; models from these folders.
    void useEngine(const QStringList& folders)
    {
        // The old feature goes before the new one is built, so two of them never sit on the same
        // state.
        delete feature.data();
        VoiceServices services;
        services.channel = speechTranscriptionChannel(folders, StandardFolders(folder()), state->services().workers, work);
        // The path is read when the coroutine runs and not when it is made, so a test may set
        // mediaPath after calling useEngine.
        services.ensureMediaAvailable = [this](ChatMessage) -> QCoro::Task<QString> { co_return mediaPath; };
        // Copied here because services is moved from two lines below. The recogniser gets the same
        // channel as the feature, so a cancel reaches the conversion that is running.
        engineChannel = services.channel;
        recognition = std::make_shared<OfflineVoiceRecognition>(services.channel, speechRecognizers(), clock, state->services().workers);
        feature = new VoiceFeature(*state, std::move(services), recognition);
    }
    // Lists plain files only. A file here is the sign that a conversion has begun, and an empty
    // list that it has cleaned up after itself.
    [[nodiscard]] QStringList workFiles() const { return QDir(work).entryList(QDir::Files); }
    ChatMessage voice(const QString& id) const
    {
        return uploadedVoiceMessage(id, QStringLiteral("peer"), false, clock.now());
    }

    QString work;
    std::shared_ptr<VoiceTranscriptionChannel> engineChannel;
    std::unique_ptr<QWidget> window;
};

TEST_F(VoiceSpeechEngine, TwoRecordingsAreRecognisedWithinTheWordErrorBound)
{
    const std::optional<QVariantMap> models = findSpeechModels(speechModelFolders());
    // Missing model files fail the test instead of skipping it: a build that links the engine is
    // expected to have them.
    ASSERT_TRUE(models) << "install pocketsphinx-en-us (scripts/install-deps)";
    for (const char* id : {"sense_and_sensibility_01_austen_64kb-0870", "sense_and_sensibility_01_austen_64kb-0920"}) {
        const QString name = QString::fromLatin1(id);
        const QString reference = speechTranscript(name);
        ASSERT_FALSE(reference.isEmpty()) << "install pocketsphinx-testdata (scripts/install-deps)";
        // The engine's full search, and the narrower one of energy saving.
        for (const bool conserveEnergy : {false, true}) {
            // The job is run directly in the test, without the channel or a worker, so a bad rate
            // here points at the recognition and not at the conversion of a message.
            VoiceRecognitionJob job;
            job.models = *models;
            job.wavPath = speechRecording(name);
            job.conserveEnergy = conserveEnergy;
            job.recognizers = speechRecognizers();
            // An answer without a text entry becomes an empty string and is then judged by its
            // error rate like any other.
            const QString text = runVoiceRecognition(job).value(QStringLiteral("text")).toString();
            const double rate = wordErrorRate(reference, text);
            std::printf("[ WER      ] %s%s: %.3f (bound %.2f)\n  heard: %s\n", id, conserveEnergy ? " saving energy" : "",
                        rate, kSpeechWordErrorBound, qPrintable(text));
            EXPECT_LE(rate, kSpeechWordErrorBound) << qPrintable(text);
        }
    }
}

TEST_F(VoiceSpeechEngine, PrepareWithoutTheModelFilesAsksConsentWithThePackageSize)
{
    // This folder is never created, so the search for models has nowhere to succeed.
    const auto channel = speechTranscriptionChannel({file(QStringLiteral("no-models"))}, StandardFolders(folder()),
                                                    state->services().workers, work);
    // The exception is caught by hand because its code and details matter as well as its type.
    try {
        (void)runSync(channel->invoke(QStringLiteral("prepare")));
        FAIL() << "prepare answered without models";
    } catch (const VoiceChannelError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("voice_models_consent"));
        EXPECT_EQ(error.details().value(QStringLiteral("bytes")).toLongLong(), kSpeechModelPackageBytes);
        EXPECT_EQ(error.details().value(QStringLiteral("package")).toString(), QStringLiteral("pocketsphinx-en-us"));
    }
    // Confirming gives false: this channel starts no download, and the user has to install the
    // package.
    EXPECT_EQ(runSync(channel->invoke(QStringLiteral("confirmModelsDownload"))), QVariant(false));
    // With the package's folder the answer is the map of its files.
    const QVariantMap models = runSync(speechTranscriptionChannel(speechModelFolders(), StandardFolders(folder()), state->services().workers, work)->invoke(QStringLiteral("prepare"))).toMap();
    // A key missing from the map gives an empty path, which does not exist either, so this loop
    // checks the keys as well as the files.
    for (const char* key : {"tokens", "encoder", "decoder"})
        EXPECT_TRUE(QFileInfo::exists(models.value(QString::fromLatin1(key)).toString())) << key;
}

TEST_F(VoiceSpeechEngine, WithoutTheModelsTheDialogSaysWhichPackageToInstall)
{
    useEngine({file(QStringLiteral("no-models"))});
    mediaPath = file(QStringLiteral("voice.m4a"));
    writeVoiceMessage(mediaPath, readVoiceWav(speechRecording(QStringLiteral("sense_and_sensibility_01_austen_64kb-0880")), 90));
    window->activateWindow();
    window->setFocus();
    const ChatMessage message = voice(QStringLiteral("m"));
    conversationNeighbours(*state).transcribe(*state, message, {});
    VeradOverlay* dialog = nullptr;
    // The host and the dialog appear some turns of the event loop later, so both are looked up
    // again on each pass. The name is compared so that another overlay on top is not taken for
    // this one.
    ASSERT_TRUE(pumpUntil([&] {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        dialog = host ? host->top() : nullptr;
        return dialog && dialog->objectName() == QLatin1String("voice-models-download");
    }));
    const QString body = dialog->findChild<QLabel*>(QStringLiteral("voice-models-body"))->text();
    EXPECT_TRUE(body.contains(QStringLiteral("apt install pocketsphinx-en-us"))) << qPrintable(body);
    EXPECT_TRUE(body.contains(QStringLiteral("about 23 MB"))) << qPrintable(body);
    // Without a download to offer, the button that would start one must be absent, not just
    // disabled.
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("voice-models-now")), nullptr) << "no download to start";
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("voice-models-close"));
    ASSERT_NE(close, nullptr);
    close->click();
    QCoreApplication::processEvents();
    // The dialog can still be asked, because processEvents does not carry out its deferred
    // deletion here.
    EXPECT_TRUE(dialog->isDismissed());
    // A request that ended at the dialog leaves no failed or loading entry in the store.
    EXPECT_EQ(store().size(), 0u);
}

TEST_F(VoiceSpeechEngine, ACancelWhileTheAudioIsConvertedLeavesNoEntryAndNoFile)
{
    useEngine(speechModelFolders());
    mediaPath = file(QStringLiteral("long.m4a"));
    // Eighty seconds of speech: a conversion that is still running when the app locks.
    writeVoiceMessage(mediaPath, readVoiceWav(speechRecording(QStringLiteral("sense_and_sensibility_01_austen_64kb-0870")), 90), 80);
    const ChatMessage message = voice(QStringLiteral("m"));
    // The task is not awaited: the test has to lock the app while it is still under way.
    fireAndForget(transcribeVoiceMessage(*state, message, {}, {}, {}), "test");
    // The lock must fall in the middle of the conversion, so the test waits for the first file in
    // the work folder and not for a fixed time.
    ASSERT_TRUE(pumpUntil([&] { return !workFiles().isEmpty(); }, 20'000)) << "the conversion began";
    lock();
    // All three are needed: the recogniser can be finished while a worker still writes, and the
    // folder can be empty for a moment before the worker has ended.
    ASSERT_TRUE(pumpUntil([&] { return !recognition->running() && state->workers().idle() && workFiles().isEmpty(); }, 60'000))
        << workFiles().join(u',').toStdString();
    EXPECT_EQ(store().size(), 0u);
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(VoiceSpeechEngine, TheMenuTurnsARecordedVoiceMessageIntoItsTranscript)
{
    useEngine(speechModelFolders());
    const QString id = QStringLiteral("sense_and_sensibility_01_austen_64kb-0880");
    mediaPath = file(QStringLiteral("voice.m4a"));
    writeVoiceMessage(mediaPath, readVoiceWav(speechRecording(id), 90));
    const ChatMessage message = voice(QStringLiteral("m"));
    // The line exists before the request, so it has to follow the store through loading to text.
    // As a local it is destroyed before the window that TearDown resets.
    VoiceTranscriptText line(*state, message, qRgb(20, 20, 20), {}, window.get());
    window->activateWindow();
    window->setFocus();
    conversationNeighbours(*state).transcribe(*state, message, {});
    // On a timeout the state that the line was stuck in is printed as a number.
    ASSERT_TRUE(pumpUntil([&] { return line.shown() == VoiceTranscriptText::Shown::text; }, 60'000))
        << int(line.shown());
    const QString text = line.findChild<QLabel*>(QStringLiteral("voice-transcript-body"))->accessibleName();
    const double rate = wordErrorRate(speechTranscript(id), text);
    std::printf("[ WER      ] through the m4a road: %.3f\n  heard: %s\n", rate, qPrintable(text));
    EXPECT_LE(rate, kSpeechWordErrorBound) << qPrintable(text);
    EXPECT_NE(line.findChild<QLabel*>(QStringLiteral("voice-transcript-language")), nullptr);
    // The converted audio is private speech, so it must not outlast the job that read it.
    EXPECT_TRUE(workFiles().isEmpty()) << "the WAV is deleted";
}

} // namespace
} // namespace kavo::test
