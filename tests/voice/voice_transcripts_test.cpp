// The transcript store and what tells a voice message: names and preview paths, statuses, one job at a
// time, a lock during a job, the limit of 128 with the running job kept, hidden texts shown again without
// recognising, and texts of white space alone.
#include "conversation/conversation_neighbours.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/voice/voice_fakes.h"
#include "voice/voice_transcription.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Works on the fake channel and recogniser, whose steps a test can hold back with a gate; the
// messages are rebuilt from their id wherever they are needed.
class VoiceTranscripts : public VoiceTest {
protected:
    // The clock is not advanced in these tests, so two calls with the same id give the same
    // creation time and therefore the same content key.
    ChatMessage voice(const QString& id, const QString& status = QStringLiteral("sent"))
    {
        ChatMessage message = uploadedVoiceMessage(id, QStringLiteral("peer"), false, clock.now());
        message.status = status;
        return message;
    }
    // Sends the request and lets it run until it waits for something. The two callbacks note the
    // bytes of a download request and count how often the opening step is reached.
    void transcribe(const ChatMessage& message)
    {
        fireAndForget(transcribeVoiceMessage(*state, message, [this](const VoiceModelsNeedDownload& e) { needed.push_back(e.bytes()); },
                                             [this] { ++opened; }, {}),
                      "test");
        QCoreApplication::processEvents();
    }
    // An entry is found by message id and content key together, so a changed audio under the same
    // id does not show an old text.
    std::optional<StoredVoiceTranscript> entry(const ChatMessage& message) const
    {
        return store().lookup(message.id, voiceMessageContentKey(message));
    }
    // Waits for the store and the recogniser, since after a lock the store has no running job
    // while the worker may still be busy.
    bool settled() { return pumpUntil([this] { return !store().runningKey() && !recognition->running(); }); }

    std::vector<std::int64_t> needed;
    int opened = 0;
};

TEST_F(VoiceTranscripts, WhatIsAVoiceMessage)
{
    struct Case {
        const char* what;
        // When both optionals are empty or the values differ in one point, the expected answer
        // says which point decides: the type, the exact name, or the ending of the preview path.
        std::optional<std::pair<const char*, const char*>> attachment; // mime, name
        std::optional<const char*> preview;
        bool voice;
    };
    const Case cases[] = {
        {"audio/mp4 named voice.m4a", std::pair{"audio/mp4", "voice.m4a"}, std::nullopt, true},
        {"the name in capitals", std::pair{"audio/mp4", "VOICE.M4A"}, std::nullopt, false},
        {"another type", std::pair{"audio/mpeg", "voice.m4a"}, std::nullopt, false},
        {"a draft's preview path", std::nullopt, "/tmp/voice_drafts/voice-1-2.voice.m4a", true},
        {"a plain m4a preview", std::nullopt, "/tmp/song.m4a", false},
    };
    for (const Case& c : cases) {
        ChatMessage message(QStringLiteral("m"), QStringLiteral("peer"), true, QString(), clock.now(), QStringLiteral("sent"), false);
        // The kind is the same in each case, so it can't be what tells them apart.
        message.kind = MessageKind::file;
        if (c.attachment) {
            MediaAttachment media;
            media.mimeType = QString::fromLatin1(c.attachment->first);
            media.originalName = QString::fromLatin1(c.attachment->second);
            message.media = media;
        }
        if (c.preview) message.mediaPreviewPath = QString::fromLatin1(*c.preview);
        EXPECT_EQ(isVoiceMessage(message), c.voice) << c.what;
    }
    // The audio is the same for all statuses here, so the refusal comes from the status alone.
    for (const char* status : {"sending", "failed", "recalled"}) EXPECT_FALSE(canTranscribeVoiceMessage(voice(QStringLiteral("m"), QString::fromLatin1(status)))) << status;
    EXPECT_TRUE(canTranscribeVoiceMessage(voice(QStringLiteral("m"))));
}

TEST_F(VoiceTranscripts, TheContentKeyNamesTheAudioExactly)
{
    const ChatMessage message = voice(QStringLiteral("m"));
    // The key is a compact JSON array compared letter by letter; a change in spacing or order
    // would make lookups miss.
    EXPECT_EQ(voiceMessageContentKey(message),
              QStringLiteral("[\"peer\",\"media-m\",\"ff00\",\"") + message.createdAt.toIso() + QStringLiteral("\"]"));
    ChatMessage draft(QStringLiteral("d"), QStringLiteral("peer"), true, QString(), clock.now(), QStringLiteral("draft"), false);
    draft.kind = MessageKind::file;
    draft.mediaPreviewPath = QStringLiteral("/x/voice-1-2.voice.m4a");
    // A draft has no attachment yet: its preview path takes the place of the media id, and the
    // third field is null and not an empty string.
    EXPECT_EQ(voiceMessageContentKey(draft),
              QStringLiteral("[\"peer\",\"/x/voice-1-2.voice.m4a\",null,\"") + draft.createdAt.toIso() + QStringLiteral("\"]"));
}

TEST_F(VoiceTranscripts, ASecondMessageDuringAJobFailsAtOnceAndTheFirstCompletes)
{
    Gate decoding;
    // The fake channel keeps the address of a local gate, so the gate must be opened and the job
    // settled before the test ends.
    channel->gates[QStringLiteral("decode")] = &decoding;
    const ChatMessage first = voice(QStringLiteral("a"));
    const ChatMessage second = voice(QStringLiteral("b"));
    transcribe(first);
    ASSERT_TRUE(entry(first) && entry(first)->loading);
    transcribe(second);
    ASSERT_TRUE(entry(second));
    // The second request is not queued: its entry is marked failed while the first one is still
    // loading.
    EXPECT_TRUE(entry(second)->failed);
    EXPECT_FALSE(entry(second)->text);
    // A second tap on the running job is ignored.
    transcribe(first);
    // One prepare for three requests: neither the refused message nor the repeated tap reached the
    // channel.
    EXPECT_EQ(channel->count(QStringLiteral("prepare")), 1);
    decoding.open();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(entry(first));
    // The audio is recognised in two windows, and their texts are joined with one space.
    EXPECT_EQ(entry(first)->text, QStringLiteral("piece1 piece2"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(countdowns, (std::vector<std::pair<QString, int>>{{QStringLiteral("a"), 10}}));
}

TEST_F(VoiceTranscripts, ALockDuringAJobLeavesNoEntryWhenTheWorkerAnswers)
{
    Gate decoding;
    channel->gates[QStringLiteral("decode")] = &decoding;
    const ChatMessage message = voice(QStringLiteral("a"));
    transcribe(message);
    lock();
    // The entry is gone right at the lock, before the worker has answered; the check after the
    // gate opens shows that the late answer does not bring it back.
    EXPECT_FALSE(entry(message));
    decoding.open();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(entry(message));
    EXPECT_EQ(store().size(), 0u);
    // At least one, because the test does not fix how many cancels a lock may send.
    EXPECT_GE(channel->count(QStringLiteral("cancel")), 1);
}

TEST_F(VoiceTranscripts, TheHundredAndTwentyNinthEntryEvictsTheOldestThatIsNotRunning)
{
    Gate decoding;
    channel->gates[QStringLiteral("decode")] = &decoding;
    const ChatMessage running = voice(QStringLiteral("running"));
    transcribe(running);
    // 127 more, each refused while the job runs: 128 in all.
    for (int i = 0; i < 127; ++i) transcribe(voice(QStringLiteral("m%1").arg(i)));
    EXPECT_EQ(store().size(), 128u);
    transcribe(voice(QStringLiteral("m127")));
    EXPECT_EQ(store().size(), 128u);
    // The running entry is the oldest of all, yet it stays; m0, the next oldest, makes room for
    // m127. Evicting the running one would leave its result without an entry.
    EXPECT_TRUE(entry(running));
    EXPECT_FALSE(entry(voice(QStringLiteral("m0"))));
    EXPECT_TRUE(entry(voice(QStringLiteral("m1"))));
    // Lets the held job finish while its gate still exists.
    decoding.open();
    ASSERT_TRUE(settled());
}

TEST_F(VoiceTranscripts, AHiddenTranscriptAskedAgainShowsItsTextWithoutRecognisingAgain)
{
    const ChatMessage message = voice(QStringLiteral("a"));
    transcribe(message);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(entry(message) && entry(message)->text);
    // Hiding sets a flag and keeps the text, which is what makes showing it again cheap.
    store().hide(message.id, voiceMessageContentKey(message));
    EXPECT_TRUE(entry(message)->hidden);
    EXPECT_EQ(entry(message)->text, QStringLiteral("piece1 piece2"));
    transcribe(message);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(entry(message)->hidden);
    EXPECT_EQ(entry(message)->text, QStringLiteral("piece1 piece2"));
    // One recognition uses two windows, so a second one would have brought the count to four.
    EXPECT_EQ(log->windows.size(), 2u) << "no second recognition";
    EXPECT_EQ(countdowns.size(), 2u) << "the countdown step runs again";
}

TEST_F(VoiceTranscripts, WhiteSpaceAloneIsNoSpeech)
{
    // Both windows answer with white space, so the joined text is not empty as a string and has to
    // be trimmed before it is judged.
    log->text = [](std::size_t) { return QStringLiteral("  \n "); };
    const ChatMessage message = voice(QStringLiteral("a"));
    transcribe(message);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(entry(message));
    EXPECT_TRUE(entry(message)->failed);
    EXPECT_FALSE(entry(message)->text);
}

TEST_F(VoiceTranscripts, ForgettingInvalidatedMediaCancelsItsJobAndCallsClearLoadingOnes)
{
    Gate decoding;
    channel->gates[QStringLiteral("decode")] = &decoding;
    const ChatMessage message = voice(QStringLiteral("a"));
    transcribe(message);
    // The call removes the entry that is still loading, and the answer that arrives after the gate
    // opens must not add it again.
    calls.setActive(true);
    EXPECT_EQ(store().size(), 0u);
    decoding.open();
    ASSERT_TRUE(settled());
    EXPECT_EQ(store().size(), 0u);
    calls.setActive(false);

    // The same message can be transcribed after the call, so the cancelled job has not left the
    // store thinking that one is still running.
    transcribe(message);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(entry(message));
    // Forgetting takes message ids without a content key and here removes an entry that is already
    // finished.
    store().forget({message.id});
    EXPECT_FALSE(entry(message));
}

} // namespace
} // namespace kavo::test
