// The fixture of a state after init with its voice feature over the device fakes.
#pragma once

#include "model/chat_message.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "tests/voice/voice_device_fakes.h"
#include "voice/offline_voice_recognition.h"
#include "voice/voice_feature.h"
#include "voice/voice_transcript_store.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

namespace kavo::test {

// A state after init with its voice feature over the fakes above; the channel answers "prepare" with model
// paths and "decode" with a WAV the test made (or 25 s at 16 kHz).
class VoiceTest : public AppStateTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because state points at what initialisedState() returns
        // and install() builds the feature over *state.
        AppStateTest::SetUp();
        state = &initialisedState();
        state->session().token = QStringLiteral("token-1");
        channel->answers[QStringLiteral("prepare")] = [](const QVariant&) {
            return QVariant(QVariantMap{{QStringLiteral("tokens"), QStringLiteral("/m/tokens.txt")},
                                        {QStringLiteral("encoder"), QStringLiteral("/m/encoder.onnx")},
                                        {QStringLiteral("decoder"), QStringLiteral("/m/decoder.onnx")}});
        };
        // The counter goes up before it names the file, so the first WAV is job-1.wav and wavs
        // stays the number of the last one made. Rate and length are read at the call, so a test
        // can change them between two recognitions.
        channel->answers[QStringLiteral("decode")] = [this](const QVariant&) {
            const QString wav = file(QStringLiteral("job-%1.wav").arg(++wavs));
            EXPECT_TRUE(writeWav(wav, wavRate, wavSamples));
            return QVariant(wav);
        };
        channel->answers[QStringLiteral("cancel")] = [](const QVariant&) { return QVariant(); };
        channel->answers[QStringLiteral("confirmModelsDownload")] = [](const QVariant&) { return QVariant(true); };
        install();
    }
    void TearDown() override
    {
        // The feature was built over *state, so it goes before the base fixture is torn down. If
        // it was destroyed earlier, the QPointer is null and the delete does nothing.
        delete feature.data();
        AppStateTest::TearDown();
    }

    void install()
    {
        VoiceServices services;
        services.calls = &calls;
        // Players made here share one script, and so do recorders: what a test sets or counts
        // there holds across the instances.
        services.players = [this] { return std::make_unique<FakeAudioPlayer>(player); };
        services.recorders = [this] { return std::make_unique<FakeAudioRecorder>(recorder); };
        services.channel = channel;
        // The id is noted before the gate, so a request still held by mediaGate already shows in
        // ensured. mediaPath is read after the gate.
        services.ensureMediaAvailable = [this](ChatMessage message) -> QCoro::Task<QString> {
            ensured.append(message.id);
            if (mediaGate) co_await mediaGate->wait();
            co_return mediaPath;
        };
        services.startMediaReadDeleteCountdown = [this](ChatMessage message, VoiceServices::StillCurrent current,
                                                        int seconds) -> QCoro::Task<void> {
            // A caller that is no longer current leaves neither a countdown nor a deadline behind.
            if (current && !current()) co_return;
            countdowns.emplace_back(message.id, seconds);
            // The first deadline of a message stays, so opening it again does not extend it. The
            // longer time wins: 15 s gives 15,000,000 µs from now, while 3 s would be raised to
            // the 7 s of readOnceSeconds.
            if (message.burnAfterRead && !deadlines.count(message.id))
                deadlines[message.id] = state->clock().now().plusMicros(std::int64_t(std::max(seconds, readOnceSeconds)) * 1'000'000);
            co_return;
        };
        services.readDeleteDeadline = [this](const QString& id) -> std::optional<Timestamp> {
            const auto found = deadlines.find(id);
            return found == deadlines.end() ? std::nullopt : std::optional<Timestamp>(found->second);
        };
        services.mediaInvalidated = [this](const QString& id) { return invalidated.contains(id); };
        recognition = std::make_shared<OfflineVoiceRecognition>(channel, countingRecognizers(log), clock, state->services().workers);
        // The feature and the test share one recognition client, so a test can watch or cancel
        // what the feature started.
        feature = new VoiceFeature(*state, std::move(services), recognition);
    }

    [[nodiscard]] VoiceTranscriptStore& store() const { return feature->transcripts(); }

    void lock()
    {
        // Flags and caches change before the notification, so that a listener finds the state
        // already locked.
        state->lock().appLockEnabled = true;
        state->lock().unlocked = false;
        state->clearUnlockedCaches();
        state->notifyFeatureChange(StateSlice::lock);
    }
    void background() { state->updateLifecycleState(AppLifecycleState::paused); }
    void signOut()
    {
        // The generation moves on before the listeners hear of it; the token from SetUp stays as
        // it is.
        state->sessionGeneration().advance();
        state->notifyFeatureChange(StateSlice::session);
    }

    AppState* state = nullptr;
    FakeCalls calls;
    std::shared_ptr<RecorderScript> recorder = std::make_shared<RecorderScript>();
    std::shared_ptr<PlayerScript> player = std::make_shared<PlayerScript>();
    std::shared_ptr<ScriptedVoiceChannel> channel = std::make_shared<ScriptedVoiceChannel>();
    std::shared_ptr<RecognizerLog> log = std::make_shared<RecognizerLog>();
    std::shared_ptr<OfflineVoiceRecognition> recognition;
    QPointer<VoiceFeature> feature;
    QString mediaPath;
    // Not owned; null means the media is answered without waiting.
    Gate* mediaGate = nullptr;
    QStringList ensured;
    std::vector<std::pair<QString, int>> countdowns;
    std::map<QString, Timestamp> deadlines;
    QSet<QString> invalidated;
    int readOnceSeconds = 7;
    int wavRate = 16'000;
    // A count of samples, not a duration: 400,000 are 25 s at 16 kHz, but would be 50 s if wavRate
    // alone were set to 8,000.
    std::int64_t wavSamples = 25 * 16'000;
    int wavs = 0;
};

} // namespace kavo::test
