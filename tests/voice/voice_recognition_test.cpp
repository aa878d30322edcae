// The recogniser client and its worker on test-made WAV files: windows of 20 s (10 s when saving energy)
// joined with single spaces, the 90 s limit, rates below 8 kHz, the models' consent, one recognition at a
// time, a cancel between windows, and the WAV deleted on every path.
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/voice/voice_fakes.h"
#include "voice/voice_recognition_worker.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class VoiceRecognition : public VoiceTest {
protected:
    QString recognize(bool conserveEnergy = false)
    {
        // The path need not exist: the scripted channel answers with a WAV of its own and does not
        // read the source. Failures come out as exceptions, which the consent test relies on.
        return runSync(recognition->recognize(file(QStringLiteral("voice.m4a")), conserveEnergy));
    }
    [[nodiscard]] bool wavsGone() const
    {
        // Counts from 1, as the names given by the decode answer do. With no WAV made the answer
        // is true.
        for (int i = 1; i <= wavs; ++i)
            if (QFileInfo::exists(file(QStringLiteral("job-%1.wav").arg(i)))) return false;
        return true;
    }
};

TEST_F(VoiceRecognition, TwentyFiveSecondsAreDecodedInWindowsOfTwentyOrTenSeconds)
{
    EXPECT_EQ(recognize(false), QStringLiteral("piece1 piece2"));
    // 25 s at 16 kHz are 400,000 samples: one full window of 320,000 and a rest of 80,000. Saving
    // energy halves the window, which gives 160,000 twice and the same rest.
    EXPECT_EQ(log->windows, (std::vector<std::size_t>{320'000, 80'000}));
    log->windows.clear();
    EXPECT_EQ(recognize(true), QStringLiteral("piece1 piece2 piece3"));
    EXPECT_EQ(log->windows, (std::vector<std::size_t>{160'000, 160'000, 80'000}));
    // Every recogniser made has to be released again, whichever window length was used.
    EXPECT_EQ(log->made.load(), log->released.load());
    EXPECT_TRUE(wavsGone());
    // The job id of each conversion.
    static const QRegularExpression jobId(QRegularExpression::anchoredPattern(QStringLiteral("voice-[0-9]+-[0-9]+")));
    for (const QVariantMap& decode : channel->decodes) {
        EXPECT_TRUE(jobId.match(decode.value(QStringLiteral("job")).toString()).hasMatch());
        EXPECT_EQ(decode.value(QStringLiteral("path")).toString(), file(QStringLiteral("voice.m4a")));
    }
}

TEST_F(VoiceRecognition, DurationsAndRatesOutsideTheLimitsAreUnavailable)
{
    struct Case {
        const char* what;
        int rate;
        std::int64_t samples;
        bool accepted;
    };
    // The limit itself is accepted: 90 s are 1,440,000 samples. The last case lasts about one
    // second, so its rate alone can be what is refused.
    const Case cases[] = {
        {"90 s at 16 kHz", 16'000, 1'440'000, true},
        {"95 s at 16 kHz", 16'000, 1'520'000, false},
        {"no samples", 16'000, 0, false},
        {"a rate below 8 kHz", 7'999, 8'000, false},
    };
    for (const Case& c : cases) {
        wavRate = c.rate;
        wavSamples = c.samples;
        const std::string failure = failureOf(recognition->recognize(file(QStringLiteral("v.m4a")), false));
        if (c.accepted)
            EXPECT_EQ(failure, "no failure") << c.what;
        else
            EXPECT_EQ(failure, "StateError: Offline voice recognition unavailable") << c.what;
        // A refused file must free the client too, or the next case would fail because a
        // recognition is still running.
        EXPECT_FALSE(recognition->running()) << c.what;
    }
    EXPECT_TRUE(wavsGone());
}

TEST_F(VoiceRecognition, MissingModelsAskForConsentWithTheirSize)
{
    struct Case {
        QVariantMap details;
        std::int64_t bytes;
    };
    // Only a usable size is passed on. A missing, negative or non-numeric one falls back to
    // 103,609,903 bytes.
    const Case cases[] = {
        {{}, 103'609'903},
        {{{QStringLiteral("bytes"), 500'000}}, 500'000},
        {{{QStringLiteral("bytes"), -4}}, 103'609'903},
        {{{QStringLiteral("bytes"), QStringLiteral("many")}}, 103'609'903},
    };
    for (const Case& c : cases) {
        // The details are copied into the answer, because the channel keeps it beyond this round
        // of the loop.
        channel->answers[QStringLiteral("prepare")] = [details = c.details](const QVariant&) -> QVariant {
            throw VoiceChannelError(QStringLiteral("voice_models_consent"), details);
        };
        try {
            (void)recognize();
            ADD_FAILURE() << "no consent asked";
        } catch (const VoiceModelsNeedDownload& needed) {
            EXPECT_EQ(needed.bytes(), c.bytes);
        }
    }
    // The consent is asked in the prepare step, before any audio is converted.
    EXPECT_EQ(channel->count(QStringLiteral("decode")), 0);
}

TEST_F(VoiceRecognition, OneAtATimeAndACancelVoidsTheRunningOne)
{
    Gate preparing;
    // Holds the first recognition at its first step, so that it is still running when the second
    // one and the cancel arrive.
    channel->gates[QStringLiteral("prepare")] = &preparing;
    std::optional<std::string> first;
    // Client, path and result pointer are parameters and not captures: the lambda object is gone
    // after this statement, while the coroutine is still suspended and keeps its parameters.
    fireAndForget(
        [](std::shared_ptr<OfflineVoiceRecognition> client, QString path, std::optional<std::string>* out) -> QCoro::Task<void> {
            try {
                auto recognizing = client->recognize(path, false);
                (void)co_await std::move(recognizing);
                *out = "no failure";
            } catch (const KavoError& error) {
                *out = error.describe();
            }
        }(recognition, file(QStringLiteral("a.m4a")), &first),
        "test");
    // The refusal is thrown by the call itself and not through the returned task, so it is caught
    // here without awaiting anything.
    try {
        (void)recognition->recognize(file(QStringLiteral("b.m4a")), false);
        ADD_FAILURE() << "a second recognition ran";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), "Voice recognition is already running");
    }
    recognition->cancel();
    // The cancel came while prepare was still held. Opening the gate lets the first recognition go
    // on and find that it is void.
    preparing.open();
    ASSERT_TRUE(pumpUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, "StateError: Recognition cancelled");
    EXPECT_EQ(channel->count(QStringLiteral("cancel")), 1);
    EXPECT_FALSE(recognition->running());
}

TEST_F(VoiceRecognition, ACancelBetweenWindowsStopsTheWorkerAndDeletesTheWav)
{
    // 60 s make three windows of 20 s, so two are left to skip after the first.
    wavSamples = 60 * 16'000;
    // Weak: the log belongs to the recognizers the client holds.
    const std::weak_ptr<OfflineVoiceRecognition> client = recognition;
    // Runs on the worker's thread and blocks until the interface thread has cancelled, so the
    // cancel is certain to come before the second window. This needs the interface thread to
    // process events meanwhile; called on that thread itself, it would deadlock.
    log->afterWindow = [client, this] {
        // The first window decoded: the interface thread cancels while the worker runs.
        if (log->windows.size() == 1)
            QMetaObject::invokeMethod(
                qApp,
                [client] {
                    if (const auto held = client.lock()) held->cancel();
                },
                Qt::BlockingQueuedConnection);
    };
    EXPECT_EQ(failureOf(recognition->recognize(file(QStringLiteral("a.m4a")), false)), "StateError: Recognition cancelled");
    EXPECT_EQ(log->windows.size(), 1u);
    EXPECT_TRUE(wavsGone());
}

TEST_F(VoiceRecognition, AnUncaughtFailureOfTheWorkerFailsTheJob)
{
    // Throws an int, which a handler for std::exception would not catch. The client replaces the
    // fixture's own here, while the feature keeps the earlier one.
    recognition = std::make_shared<OfflineVoiceRecognition>(
        channel, [](const SpeechRecognizerSettings&) -> std::unique_ptr<SpeechRecognizer> { throw 42; }, clock,
        state->services().workers);
    std::string failure;
    try {
        failure = failureOf(recognition->recognize(file(QStringLiteral("a.m4a")), false));
    } catch (...) {
        // Tells an exception that got past the client apart from the StateError expected of it.
        failure = "escaped";
    }
    EXPECT_EQ(failure, "StateError: Offline voice recognition unavailable");
    EXPECT_FALSE(recognition->running());
    EXPECT_TRUE(wavsGone());
}

TEST_F(VoiceRecognition, TheEnergySavingFlagReachesTheRecognisersSettings)
{
    auto seen = std::make_shared<std::vector<bool>>();
    // The factory shares ownership of seen and log, so both last as long as the client holds it.
    recognition = std::make_shared<OfflineVoiceRecognition>(
        channel,
        [seen, log = log](const SpeechRecognizerSettings& settings) -> std::unique_ptr<SpeechRecognizer> {
            seen->push_back(settings.conserveEnergy);
            return std::make_unique<CountingRecognizer>(log);
        },
        clock, state->services().workers);
    (void)recognize(true);
    (void)recognize(false);
    EXPECT_EQ(*seen, (std::vector<bool>{true, false}));
}

TEST_F(VoiceRecognition, TheWorkerAnswersAnErrorForMissingModelsOrAnUnreadableFile)
{
    // The worker function is called directly on this thread, without the client or the channel.
    VoiceRecognitionJob job;
    job.recognizers = countingRecognizers(log);
    // The three models are named, so the missing file alone can cause the first error. After that
    // the file is there and a model is missing.
    job.wavPath = file(QStringLiteral("none.wav"));
    job.models = {{QStringLiteral("tokens"), QStringLiteral("t")}, {QStringLiteral("encoder"), QStringLiteral("e")},
                  {QStringLiteral("decoder"), QStringLiteral("d")}};
    EXPECT_EQ(runVoiceRecognition(job), (QVariantMap{{QStringLiteral("error"), true}}));
    ASSERT_TRUE(writeWav(job.wavPath, 16'000, 16'000));
    job.models.remove(QStringLiteral("decoder"));
    EXPECT_EQ(runVoiceRecognition(job), (QVariantMap{{QStringLiteral("error"), true}}));
    // The decoder is still missing, yet the answer is now an empty text and no error: a cancelled
    // job ends before its models are looked at.
    job.cancelled->store(true);
    EXPECT_EQ(runVoiceRecognition(job), (QVariantMap{{QStringLiteral("text"), QString()}}));
    // None of the three runs got as far as making a recogniser.
    EXPECT_EQ(log->made.load(), 0);
}

} // namespace
} // namespace kavo::test
