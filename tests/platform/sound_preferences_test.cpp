// The sound choices read through the sounds channel: the push registration's file names, with the
// missing native side and a malformed entry, and the page's reading of a category's choice.
#include "platform/sound_preferences.h"
#include "tests/platform/sounds_channel_fake.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using Files = std::map<QString, QString>;

TEST(SoundPreferences, PushFileNames)
{
    const QVariantMap chime{{QStringLiteral("id"), QStringLiteral("chime")}, {QStringLiteral("filename"), QStringLiteral("chime.ogg")}};
    struct Case {
        const char* name;
        QVariant answer;
        Files files;
    };
    const Case cases[] = {
        {"no answer", QVariant(), {{"audio_sound", "default"}, {"message_sound", "default"}, {"video_sound", "default"}}},
        {"one chosen", QVariantMap{{QStringLiteral("message"), chime}},
         {{"audio_sound", "default"}, {"message_sound", "chime.ogg"}, {"video_sound", "default"}}},
        // One malformed entry reads as "default" instead of failing the whole registration.
        {"a malformed entry", QVariantMap{{QStringLiteral("message"), chime}, {QStringLiteral("audio"), QStringLiteral("loud")},
                                          {QStringLiteral("video"), QVariantMap{{QStringLiteral("filename"), 7}}}},
         {{"audio_sound", "default"}, {"message_sound", "chime.ogg"}, {"video_sound", "default"}}},
    };
    for (const Case& c : cases) {
        FakeSoundsChannel channel;
        channel.getAnswer = c.answer;
        EXPECT_EQ(runSync(pushSoundPreferences(channel)), c.files) << c.name;
        EXPECT_EQ(channel.calls, QStringList{QStringLiteral("get")});
    }
}

TEST(SoundPreferences, NoNativeSideOrAPlatformErrorGivesNoEntries)
{
    EXPECT_TRUE(runSync(pushSoundPreferences(*missingSoundsChannel())).empty());
    FakeSoundsChannel refusing;
    refusing.failWith = "busy";
    EXPECT_TRUE(runSync(pushSoundPreferences(refusing)).empty());
    // The page's read passes the failure on: it shows it as its error line.
    EXPECT_EQ(failureOf(readSoundPreferences(*missingSoundsChannel())),
              "MissingPluginError: No implementation found for method get on channel com.kavo.privatechat/sounds");
}

TEST(SoundPreferences, ChosenIdsReadDefaultForAnythingMalformed)
{
    FakeSoundsChannel channel;
    (void)runSync(channel.invoke(QStringLiteral("set"), QVariantMap{{QStringLiteral("category"), QStringLiteral("video")},
                                                                       {QStringLiteral("id"), QStringLiteral("pulse")}}));
    QVariantMap read = runSync(readSoundPreferences(channel));
    read[QStringLiteral("audio")] = QStringLiteral("not a map");
    EXPECT_EQ(chosenSoundId(read, QStringLiteral("video")), QStringLiteral("pulse"));
    EXPECT_EQ(chosenSoundId(read, QStringLiteral("audio")), QStringLiteral("default"));
    EXPECT_EQ(chosenSoundId(read, QStringLiteral("message")), QStringLiteral("default"));
    EXPECT_EQ(runSync(pushSoundPreferences(channel)).at(QStringLiteral("video_sound")), QStringLiteral("pulse.ogg"));
}

} // namespace
} // namespace kavo::test
