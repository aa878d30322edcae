/*
 * Gives each screen name a size and a builder that fills a sheet widget from an AppState; nothing
 * is built until its builder is called. The builders first make a ScreenVoice, which replaces the
 * state's voice feature with one over scripted devices, and then add message rows or open a sheet
 * or dialog above them. Message times count back from the state's clock. The bar and transcript
 * builders finish by running the event loop, so that queued work lands before they return.
 */
#include "voice_screens.h"

#include "attachment_screens.h"

#include "base/async.h"
#include "base/clock.h"
#include "model/chat_message.h"
#include "platform/speech/speech_engine.h"
#include "platform/speech/speech_models.h"
#include "session/app_state.h"
#include "tests/voice/speech_recordings.h"
#include "tests/voice/voice_device_fakes.h"
#include "verad/verad_overlay_host.h"
#include "voice/offline_voice_recognition.h"
#include "voice/voice_feature.h"
#include "voice/voice_message_bar.h"
#include "voice/voice_neighbours.h"
#include "voice/voice_level_meter.h"
#include "voice/voice_recorder_sheet.h"
#include "voice/voice_transcript_store.h"
#include "voice/voice_transcription.h"
#include "voice/voice_transcription_ui.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace kavo::tools {
namespace {

constexpr std::int64_t kMinute = 60'000;

// Creates the folder on every call, so callers can write into it at once. The name is fixed, so a
// file written by one screen is found by the next.
QString voiceScreenFolder()
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kavo-voice-screens"));
    QDir().mkpath(folder);
    return folder;
}

// What the transcript line is brought to: loading holds the channel's "prepare" back, failed makes
// the recognizer return an empty text, and text yields a sentence, scripted or from the real
// engine.
enum class Recognition { loading, failed, text };

// A voice message recorded from a reading of pocketsphinx-testdata, written once per run; none without it.
std::optional<QString> recordedVoiceMessage()
{
    const QString m4a = QDir(voiceScreenFolder()).filePath(QStringLiteral("recorded.m4a"));
    // A file already in the folder is returned as it is, without looking for the reading or
    // encoding it again.
    if (QFileInfo(m4a).isFile()) return m4a;
    const QString wav = test::speechRecording(QStringLiteral("sense_and_sensibility_01_austen_64kb-0920"));
    if (!QFileInfo(wav).isFile()) return std::nullopt;
    test::writeVoiceMessage(m4a, readVoiceWav(wav, 90));
    return m4a;
}

// The state's voice feature over scripted devices for one screen. Left to the end of the run: a gated
// channel never answers, and the screen's views may still hold their requests while the root goes.
struct ScreenVoice {
    std::shared_ptr<test::RecorderScript> recorder = std::make_shared<test::RecorderScript>();
    std::shared_ptr<test::PlayerScript> player = std::make_shared<test::PlayerScript>();
    std::shared_ptr<test::ScriptedVoiceChannel> channel = std::make_shared<test::ScriptedVoiceChannel>();
    std::shared_ptr<test::RecognizerLog> log = std::make_shared<test::RecognizerLog>();
    // The channel keeps this gate's address and the lambdas below keep this, so the object has to
    // outlive the feature that uses them. Nothing here opens the gate.
    test::Gate never;
    // Numbers the decoded files, job-1.wav, job-2.wav and so on, so that a second decode does not
    // write over the first one's file.
    int wavs = 0;

    ScreenVoice(AppState& state, Recognition recognition)
    {
        // The state's earlier feature goes before the new one is made. The new one is not kept in
        // a member; code that needs it asks VoiceFeature::of(state).
        delete VoiceFeature::of(state);
        registerVoiceNeighbours(state);
        channel->answers[QStringLiteral("prepare")] = [](const QVariant&) {
            return QVariant(QVariantMap{{QStringLiteral("tokens"), QStringLiteral("t")}, {QStringLiteral("encoder"), QStringLiteral("e")},
                                        {QStringLiteral("decoder"), QStringLiteral("d")}});
        };
        // Every decode writes a fresh file of 16'000 * 6 = 96'000 samples, six seconds at 16 kHz,
        // which matches the 6'000 ms of the message being transcribed.
        channel->answers[QStringLiteral("decode")] = [this](const QVariant&) {
            const QString wav = QDir(voiceScreenFolder()).filePath(QStringLiteral("job-%1.wav").arg(++wavs));
            test::writeWav(wav, 16'000, 16'000 * 6);
            return QVariant(wav);
        };
        channel->answers[QStringLiteral("cancel")] = [](const QVariant&) { return QVariant(); };
        if (recognition == Recognition::loading) channel->gates[QStringLiteral("prepare")] = &never;
        log->text = [recognition](std::size_t) {
            return recognition == Recognition::failed
                       ? QString()
                       : QStringLiteral("Running ten minutes late, the tram stopped at the bridge. Order for me, I'll have the soup.");
        };
        VoiceServices services;
        services.players = [this] { return std::make_unique<test::FakeAudioPlayer>(player); };
        services.recorders = [this] { return std::make_unique<test::FakeAudioRecorder>(recorder); };
        services.channel = channel;
        services.ensureMediaAvailable = [](ChatMessage) -> QCoro::Task<QString> {
            co_return QDir(voiceScreenFolder()).filePath(QStringLiteral("voice.m4a"));
        };
        // Returns at once, so no countdown runs behind a screen.
        services.startMediaReadDeleteCountdown = [](ChatMessage, VoiceServices::StillCurrent, int) -> QCoro::Task<void> { co_return; };
        // A transcript is the engine's own when this build links one and its model and recordings are here.
        const std::optional<QString> recorded = recognition == Recognition::text && speechEngineLinked() &&
                                                        findSpeechModels(speechModelFolders())
                                                    ? recordedVoiceMessage()
                                                    : std::nullopt;
        // Only the channel, the media path and the recognizers become real here; the players and
        // recorders stay scripted. The tests above run in order, so the recording is made only for
        // a text screen with a linked engine and a model found. Otherwise the scripted recognizer
        // below serves.
        if (recorded) {
            services.channel = speechTranscriptionChannel(speechModelFolders(), state.folders(), state.services().workers,
                                                         voiceScreenFolder());
            // The path is copied into the closure because recorded ends with the constructor,
            // while the feature calls this later.
            services.ensureMediaAvailable = [m4a = *recorded](ChatMessage) -> QCoro::Task<QString> { co_return m4a; };
            // Has to come before the next statement, which moves services, and the channel with
            // it, into the feature.
            auto engine = std::make_shared<OfflineVoiceRecognition>(services.channel, speechRecognizers(), state.clock(),
                                                                    state.services().workers);
            new VoiceFeature(state, std::move(services), std::move(engine));
            return;
        }
        auto recognizer = std::make_shared<OfflineVoiceRecognition>(channel, test::countingRecognizers(log), state.clock(),
                                                                   state.services().workers);
        new VoiceFeature(state, std::move(services), std::move(recognizer));
    }
};

// A larger minutesAgo is an older message: 12 gives the clock's now less 720'000 ms. The lists
// below therefore run from the largest value to the smallest, oldest first.
ChatMessage voiceMessage(const AppState& state, const QString& id, bool fromMe, std::int64_t durationMs, std::int64_t minutesAgo)
{
    return test::uploadedVoiceMessage(id, QStringLiteral("noor"), fromMe, state.clock().now().plusMillis(-kMinute * minutesAgo),
                                      durationMs);
}

ChatMessage textMessage(const AppState& state, const QString& id, bool fromMe, const QString& body, std::int64_t minutesAgo)
{
    return ChatMessage(id, QStringLiteral("noor"), fromMe, body, state.clock().now().plusMillis(-kMinute * minutesAgo),
                       QStringLiteral("sent"), false);
}

// The number of passes is fixed, so this returns even when events keep arriving, as they may while
// something is playing.
void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// How far the sheet is taken: idle is only opened, recording is also started, and take is started
// and stopped. With denied it is started too, but the recorder refuses permission.
enum class Sheet { idle, recording, take, denied };

// For the recording screen the meter gets one peak per bar: the first six are 0 and the rest lie
// between 0.02 and 0.52. Bar 6, for example, is 0.02 + 0.5 * 0.773 * 0.285, about 0.13.
void buildRecorder(QWidget& sheet, AppState& state, Sheet shown)
{
    auto* voice = new ScreenVoice(state, Recognition::text);
    // Set before the sheet exists, so that its start() already meets the refusal.
    voice->recorder->permission = shown != Sheet::denied;
    overSheet(sheet, [&sheet, &state, shown] {
        auto* recorder = new VoiceRecorderSheet(&sheet, state);
        fireAndForget(VeradOverlayHost::of(&sheet)->open(recorder), "the recorder sheet");
        if (shown == Sheet::idle) return;
        recorder->start();
        if (shown == Sheet::take) recorder->stop();
        // The still clock fires no ticks: the meter is given the peaks of a few seconds of speech.
        if (auto* meter = recorder->findChild<VoiceLevelMeter*>(); meter && shown == Sheet::recording)
            for (int i = 0; i < VoiceLevelMeter::kBars; ++i)
                meter->push(i < 6 ? 0.0f : float(0.02 + 0.5 * std::abs(std::sin(i * 0.9)) * std::abs(std::cos(i * 0.31))));
    });
}

void buildBars(QWidget& sheet, AppState& state, bool playing)
{
    new ScreenVoice(state, Recognition::text);
    const std::vector<ChatMessage> all = {
        textMessage(state, QStringLiteral("v0"), false, QStringLiteral("Are you on your way?"), 14),
        voiceMessage(state, QStringLiteral("v1"), false, 7'400, 12),
        voiceMessage(state, QStringLiteral("v2"), true, 21'800, 9),
        voiceMessage(state, QStringLiteral("v3"), false, 3'200, 2),
    };
    addMessageRows(sheet, state, all);
    // Lets the events queued by adding the rows run before the bars are searched for.
    settle();
    if (!playing) return;
    for (auto* bar : sheet.findChildren<VoiceMessageBar*>())
        if (bar->message().id == QLatin1String("v3")) bar->toggle();
    settle();
}

void buildTranscript(QWidget& sheet, AppState& state, Recognition recognition)
{
    new ScreenVoice(state, recognition);
    const std::vector<ChatMessage> all = {
        textMessage(state, QStringLiteral("t0"), true, QStringLiteral("Where are you?"), 16),
        voiceMessage(state, QStringLiteral("t1"), false, 6'000, 3),
    };
    addMessageRows(sheet, state, all);
    // Not awaited: the loop below watches the transcript store for the outcome instead. all[1] is
    // the voice message; all[0] is plain text.
    fireAndForget(transcribeVoiceMessage(state, all[1], {}, {}, {}), "the screen's transcription");
    // The worker runs on its own thread: its answer lands on a later turn of the event loop.
    // At most 30 s: the real engine takes a few seconds on a debug build's first model load.
    QElapsedTimer waited;
    waited.start();
    // The loading screen skips the wait, since its gated channel would only use up the full 30 s.
    while (recognition != Recognition::loading && waited.elapsed() < 30'000) {
        // Looked up again on each turn, because the events run in between may change the state;
        // without a feature the loop ends.
        VoiceFeature* feature = VoiceFeature::of(state);
        const std::optional<StoredVoiceTranscript> entry =
            feature ? feature->transcripts().lookup(all[1].id, voiceMessageContentKey(all[1])) : std::nullopt;
        // A missing entry means the transcription has not reached the store yet, so the wait goes
        // on. An entry that is no longer loading ends it, whether it holds a text or a failure.
        if (!feature || (entry && !entry->loading)) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    settle();
}

// The download's consent, or with a package named the note that says how to install it.
void buildModelsDialog(QWidget& sheet, AppState& state, std::int64_t bytes, QString package)
{
    new ScreenVoice(state, Recognition::failed);
    addMessageRows(sheet, state, {voiceMessage(state, QStringLiteral("d1"), false, 6'000, 3)});
    // bytes and package are captured by value, so the closure does not depend on this call's
    // parameters.
    overSheet(sheet, [&sheet, &state, bytes, package] {
        // The coroutine lambda captures nothing and takes its values as parameters. Parameters are
        // copied into the coroutine's frame, whereas captures would live in the temporary lambda,
        // which is gone at the end of this statement while the dialog may still be open.
        fireAndForget(
            [](QWidget* context, AppState* s, std::int64_t size, QString name) -> QCoro::Task<void> {
                auto asking = showVoiceModelsDialog(context, *s, size, name);
                (void)co_await std::move(asking);
            }(&sheet, &state, bytes, package),
            "the models' dialog");
    });
}

// shown is captured by value, because the builder runs after this function has returned.
RowScreen recorder(Sheet shown)
{
    return {{480, 640}, [shown](QWidget& sheet, AppState& state) { buildRecorder(sheet, state, shown); }};
}

RowScreen transcript(Recognition recognition)
{
    return {{480, 520}, [recognition](QWidget& sheet, AppState& state) { buildTranscript(sheet, state, recognition); }};
}

} // namespace

std::map<QString, RowScreen> voiceScreens()
{
    return {
        {QStringLiteral("voice-recorder-idle"), recorder(Sheet::idle)},
        {QStringLiteral("voice-recorder-recording"), recorder(Sheet::recording)},
        {QStringLiteral("voice-recorder-take"), recorder(Sheet::take)},
        {QStringLiteral("voice-recorder-denied"), recorder(Sheet::denied)},
        {QStringLiteral("voice-bar"), {{480, 560}, [](QWidget& sheet, AppState& state) { buildBars(sheet, state, false); }}},
        {QStringLiteral("voice-bar-playing"), {{480, 560}, [](QWidget& sheet, AppState& state) { buildBars(sheet, state, true); }}},
        {QStringLiteral("voice-transcript-loading"), transcript(Recognition::loading)},
        {QStringLiteral("voice-transcript-retry"), transcript(Recognition::failed)},
        {QStringLiteral("voice-transcript-text"), transcript(Recognition::text)},
        {QStringLiteral("voice-models-dialog"), {{480, 560}, [](QWidget& sheet, AppState& state) {
             // The empty package name selects the consent form of the dialog.
             buildModelsDialog(sheet, state, VoiceModelsNeedDownload::kDefaultBytes, {});
         }}},
        {QStringLiteral("voice-models-install"), {{480, 560}, [](QWidget& sheet, AppState& state) {
             buildModelsDialog(sheet, state, kSpeechModelPackageBytes, QString::fromLatin1(kSpeechModelPackage));
         }}},
    };
}

} // namespace kavo::tools
