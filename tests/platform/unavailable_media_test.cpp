// The players and the recorder of a build without the media libraries.
#include "platform/unavailable_media.h"

#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace kavo::test {

TEST(UnavailableMedia, EveryOpeningFailsWithTheReasonAndNothingPlays)
{
    auto audio = unavailableAudioPlayerFactory()();
    EXPECT_EQ(failureOf(audio->load(QStringLiteral("/tmp/voice.m4a"))),
              std::string("StateError: ") + kAudioPlaybackUnavailable);
    EXPECT_FALSE(audio->playing());
    EXPECT_EQ(audio->durationMs(), std::nullopt);

    auto video = unavailableVideoPlayerFactory()(QStringLiteral("/tmp/clip.mp4"));
    int changes = 0;
    QObject::connect(video.get(), &VideoPlayer::changed, [&changes] { ++changes; });
    EXPECT_EQ(failureOf(video->initialize()), std::string("StateError: ") + kVideoPlaybackUnavailable);
    EXPECT_TRUE(video->hasError());
    EXPECT_FALSE(video->isInitialized());
    EXPECT_EQ(changes, 1);

    // The recorder is not refused as a permission the user could grant: its start says why.
    auto recorder = unavailableAudioRecorderFactory()();
    EXPECT_TRUE(runSync(recorder->hasPermission()));
    EXPECT_EQ(failureOf(recorder->start({}, QStringLiteral("/tmp/draft.m4a"))),
              std::string("StateError: ") + kVoiceRecordingUnavailable);
    EXPECT_EQ(runSync(recorder->stop()), std::nullopt);
}

} // namespace kavo::test
