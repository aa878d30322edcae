// The cues on the virtual clock: throttle, variants and volume, the switches and their store, haptics.
#include "games/shell/game_feedback.h"

#include "base/errors.h"
#include "platform/preferences.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

// The fixtures carry the suite names, so they live outside kavo beside the classes they test.
namespace {

using namespace kavo;

using namespace std::chrono_literals;

// One recorded play. Equality compares the volume exactly, which works because the expected
// volumes are literals passed through or clamped, not computed.
struct Sound {
    QString name;
    double volume;
    friend bool operator==(const Sound&, const Sound&) = default;
};

// The fixture records what comes out of the feedback object: sounds and preloads through the
// player's observers, haptics through a callback, and change notices through the signal. Tests
// call play() or a setter, move the virtual clock and compare the recorded lists. No store is
// attached unless a test calls attach().
class GameFeedback : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        // The base sets up first, so that file() can give a path in the temporary folder to the
        // tests that need a store.
        test::TempFolderTest::SetUp();
        feedback.attachHaptics(std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); }));
        player->setObserver({[this](const QStringList& names) { preloads.push_back(names); },
                             [this](const QString& name, double volume) { sounds.push_back({name, volume}); }});
        QObject::connect(&feedback, &kavo::GameFeedback::changed, [this] { ++notices; });
    }

    // The opener captures the store by reference, so the Preferences object must outlive every
    // load and write of the test.
    void attach(Preferences& store)
    {
        feedback.attachStore([&store]() -> Preferences& { return store; });
    }

    test::VirtualClock clock;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    // Built from clock and player, so it has to stay declared after both.
    kavo::GameFeedback feedback{clock, player};
    std::vector<HapticKind> haptics;
    std::vector<Sound> sounds;
    std::vector<QStringList> preloads;
    int notices = 0;

private:
};

TEST_F(GameFeedback, TheSameCueWithin39MsIsDroppedAndDifferentCuesBothPlay)
{
    feedback.play(GameCue::move, 0);
    // 39 ms is the last millisecond inside the throttle, and one more makes 40, at which the cue
    // plays again.
    clock.advance(39ms);
    feedback.play(GameCue::move, 0);
    EXPECT_EQ(sounds.size(), 1u);
    clock.advance(1ms);
    feedback.play(GameCue::move, 0);
    EXPECT_EQ(sounds.size(), 2u);
    // A dropped call does not move the stored time: 40 ms after the last played one plays.
    clock.advance(20ms);
    // The last played cue was at 40 ms. This call at 60 is dropped and the next at 80 plays, as 80
    // - 40 = 40. Had the dropped call been stored, the gap would be only 20 and the count would
    // stay at 2.
    feedback.play(GameCue::move, 0);
    clock.advance(20ms);
    feedback.play(GameCue::move, 0);
    EXPECT_EQ(sounds.size(), 3u);

    // No time has passed since the last move cue, so the throttle must be kept for each cue
    // separately. Variants count from zero, which is why 1 gives capture_2.
    feedback.play(GameCue::select);
    feedback.play(GameCue::capture, 1);
    EXPECT_EQ(sounds.size(), 5u);
    EXPECT_EQ(sounds.back(), (Sound{QStringLiteral("capture_2"), 1.0}));
}

TEST_F(GameFeedback, VariantsAndVolumesAreClamped)
{
    struct Case {
        GameCue cue;
        std::optional<int> variant;
        double volume;
        Sound expected;
    };
    // Variant indexes are clamped to the cue's list, so 7 and -1 give move_3 and move_1, and
    // volumes are clamped to 0..1. A cue with a single sound has no number in its name.
    const std::vector<Case> cases{
        {GameCue::move, 7, 1.0, {QStringLiteral("move_3"), 1.0}},
        {GameCue::move, -1, 1.0, {QStringLiteral("move_1"), 1.0}},
        {GameCue::move, 1, 1.5, {QStringLiteral("move_2"), 1.0}},
        {GameCue::move, 0, -0.2, {QStringLiteral("move_1"), 0.0}},
        {GameCue::lowTime, std::nullopt, 0.8, {QStringLiteral("lowtime"), 0.8}},
    };
    for (const Case& c : cases) {
        sounds.clear();
        // Four of the cases play the same cue, so each needs more than 40 ms after the one before,
        // or the throttle would drop it.
        clock.advance(100ms);
        feedback.play(c.cue, c.variant, c.volume);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds.front(), c.expected) << c.expected.name.toStdString();
    }
    // Without a variant the choice stays within the list.
    for (int i = 0; i < 20; ++i) {
        clock.advance(100ms);
        feedback.play(GameCue::gemClear);
    }
    // The first entry is still the low-time sound of the last case above, so the check starts at
    // the second.
    for (const Sound& sound : std::vector<Sound>(sounds.begin() + 1, sounds.end()))
        EXPECT_TRUE(gameCueVariants(GameCue::gemClear).contains(sound.name)) << sound.name.toStdString();
}

TEST_F(GameFeedback, SoundOffWithHapticsOnFiresOnlyTheHaptic)
{
    runSync(feedback.setSound(false));
    feedback.play(GameCue::capture);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::mediumImpact});
    runSync(feedback.setHaptics(false));
    // This gets past the throttle, so the unchanged haptic count can only come from the switch.
    clock.advance(100ms);
    feedback.play(GameCue::capture);
    EXPECT_EQ(haptics.size(), 1u);
}

TEST_F(GameFeedback, WinGivesAHeavyImpactAndAMediumOne140MsLater)
{
    feedback.play(GameCue::win);
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::heavyImpact});
    // The second impact runs on the virtual clock, so it can be pinned to the millisecond: none at
    // 139, one at 140.
    clock.advance(139ms);
    EXPECT_EQ(haptics.size(), 1u);
    clock.advance(1ms);
    EXPECT_EQ(haptics, (std::vector<HapticKind>{HapticKind::heavyImpact, HapticKind::mediumImpact}));
    feedback.play(GameCue::check);
    feedback.play(GameCue::select);
    EXPECT_EQ(haptics.back(), HapticKind::selectionClick);
    // Check was played just before select, so its heavy impact is the entry before the last.
    EXPECT_EQ(haptics.at(haptics.size() - 2), HapticKind::heavyImpact);
}

TEST_F(GameFeedback, TheFirstPlayStartsTheLoadAndStillPlaysWithBothSwitchesOn)
{
    Preferences store(file(QStringLiteral("preferences.json")));
    // Sound is stored as off before the store is attached. The first play still sounds because it
    // goes by the switches as they stand before the load is applied.
    store.setBool(QStringLiteral("games.sound"), false);
    attach(store);
    EXPECT_FALSE(feedback.loaded());
    // Sound names need not follow cue names: place with variant 2 gives stone_3.
    feedback.play(GameCue::place, 2);
    EXPECT_EQ(sounds, std::vector<Sound>{(Sound{QStringLiteral("stone_3"), 1.0})});
    EXPECT_TRUE(feedback.loaded());
    EXPECT_FALSE(feedback.sound());
    EXPECT_TRUE(feedback.haptics());
    EXPECT_EQ(notices, 1);
    // The preload names every sound once, cue by cue in table order.
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads.front(), gameCueSoundNames());
    EXPECT_EQ(preloads.front().first(), QStringLiteral("select"));
    EXPECT_EQ(preloads.front().mid(1, 3), (QStringList{"move_1", "move_2", "move_3"}));
    EXPECT_EQ(preloads.front().last(), QStringLiteral("jig_join"));

    clock.advance(100ms);
    // The stored switch applies from now on, and the 100 ms rule out the throttle as the reason
    // for the silence.
    feedback.play(GameCue::place);
    EXPECT_EQ(sounds.size(), 1u);
    // Later loads join the one that ran.
    runSync(feedback.load());
    EXPECT_EQ(preloads.size(), 1u);
    EXPECT_EQ(notices, 1);
}

TEST_F(GameFeedback, AStoreThatCannotBeOpenedLeavesBothSwitchesOn)
{
    // The failure to open counts as a finished load with the defaults, so loaded() turns true and
    // the notice is still sent.
    feedback.attachStore([]() -> Preferences& { throw kavo::StateError("No preferences store"); });
    runSync(feedback.load());
    EXPECT_TRUE(feedback.loaded());
    EXPECT_TRUE(feedback.sound());
    EXPECT_TRUE(feedback.haptics());
    EXPECT_EQ(notices, 1);
    // The switch still changes in memory and tells its listeners, even though there is no store to
    // keep it.
    runSync(feedback.setSound(false));
    EXPECT_FALSE(feedback.sound());
    EXPECT_EQ(notices, 2);
}

TEST_F(GameFeedback, WithoutAStoreTheLoadCompletesWithTheSwitchesOn)
{
    runSync(feedback.load());
    EXPECT_TRUE(feedback.loaded());
    EXPECT_TRUE(feedback.sound());
    EXPECT_EQ(notices, 1);
}

TEST_F(GameFeedback, SettersNotifyBeforeTheyWrite)
{
    Preferences store(file(QStringLiteral("preferences.json")));
    attach(store);
    std::vector<std::optional<bool>> storedWhenTold;
    // This listener reads the store from inside the notice. An empty value shows that listeners
    // hear of the change before it is written, so they never wait for the store.
    QObject::connect(&feedback, &kavo::GameFeedback::changed,
                     [&] { storedWhenTold.push_back(store.getBool(QStringLiteral("games.haptics"))); });
    runSync(feedback.setHaptics(false));
    EXPECT_EQ(storedWhenTold, std::vector<std::optional<bool>>{std::nullopt});
    EXPECT_EQ(store.getBool(QStringLiteral("games.haptics")), false);
    runSync(feedback.setSound(false));
    EXPECT_EQ(store.getBool(QStringLiteral("games.sound")), false);

    // A second object on the same store starts from its own defaults, so both switches being off
    // after load() shows that the values were really saved.
    kavo::GameFeedback reloaded(clock, player);
    reloaded.attachStore([&store]() -> Preferences& { return store; });
    runSync(reloaded.load());
    EXPECT_FALSE(reloaded.sound());
    EXPECT_FALSE(reloaded.haptics());
}

TEST_F(GameFeedback, AClockSetBackAnHourDoesNotSilenceCues)
{
    feedback.play(GameCue::turn);
    // Only the wall clock goes back. Measured on it, the gap would be 40 ms less an hour, a
    // negative time below the throttle, and the cue would be dropped. Measured on monotonic time
    // it is exactly 40 ms.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() - 3'600'000'000LL));
    clock.advance(40ms);
    feedback.play(GameCue::turn);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(GameFeedback, TheCueTableHasSixtySevenCuesWithTheirHaptics)
{
    EXPECT_EQ(gameCueName(GameCue::select), QStringLiteral("select"));
    EXPECT_EQ(gameCueName(GameCue::jigsawJoin), QStringLiteral("jigsawJoin"));
    // The enum counts from zero and jigsawJoin is its last cue, so its value plus one must equal
    // the count. A cue added after it breaks this line until the test is updated.
    EXPECT_EQ(int(GameCue::jigsawJoin) + 1, kGameCueCount);
    EXPECT_EQ(gameCueVariants(GameCue::gemClear).size(), 5);
    EXPECT_EQ(gameCueVariants(GameCue::straightFlush), QStringList{"card_straight_flush"});
    EXPECT_EQ(gameCueHaptic(GameCue::stoneCapture), HapticKind::mediumImpact);
    EXPECT_EQ(gameCueHaptic(GameCue::bomb), HapticKind::heavyImpact);
    EXPECT_EQ(gameCueHaptic(GameCue::hop), HapticKind::selectionClick);
    EXPECT_EQ(gameCueHaptic(GameCue::lose), HapticKind::lightImpact);
}

} // namespace
