// The classic stages on one signed-in client of the fake game server: a themed window over the virtual
// clock, the positions of tests/support/classic_positions, and the cues and haptics the stages play.
#pragma once

#include "games/room/room_feedback.h"
#include "games/shell/game_feedback.h"
#include "platform/haptics.h"
#include "tests/games/room_page/room_page_fixture.h"

#include <QFile>

#ifndef KAVO_CLASSIC_POSITIONS
#define KAVO_CLASSIC_POSITIONS "tests/support/classic_positions"
#endif

#include <chrono>

namespace kavo::test {

// A position of the folder, as the development server's "position" command loads it too.
inline Json classicPosition(const char* name)
{
    QFile file(QStringLiteral(KAVO_CLASSIC_POSITIONS "/") + QString::fromLatin1(name) + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return parseJson(file.readAll());
}

class ClassicStageTest : public RoomPageTest {
protected:
    void SetUp() override
    {
        RoomPageTest::SetUp();
        player->setObserver({{}, [this](const QString& name, double) { sounds << name; }});
        // The installation's feedback plays through the test's player.
        state().devices().haptics = std::make_shared<Haptics>([this](HapticKind) { ++haptics; });
        games = std::make_unique<TestGames>(state(), player);
        stageHost = new QWidget(&window);
        stageHost->setGeometry(window.rect());
        stageHost->show();
    }
    void TearDown() override
    {
        delete stageHost;
        RoomPageTest::TearDown();
    }
    [[nodiscard]] AppState& state() const { return *me->state; }
    // Lets the clock run (timers, animations) and the queued paints go.
    void run(int millis)
    {
        // In frames, so animations move as they would on screen.
        for (int done = 0; done < millis; done += 8) {
            clock.advance(std::chrono::milliseconds(std::min(8, millis - done)));
            QCoreApplication::processEvents();
        }
    }
    // The cue names heard since the last call, then forgets them; past the cue's repeat filter.
    QStringList heard()
    {
        clock.advance(std::chrono::milliseconds(50));
        return std::exchange(sounds, {});
    }
    [[nodiscard]] static QString cueOf(const QString& sound)
    {
        for (int cue = 0; cue < kGameCueCount; ++cue)
            if (gameCueVariants(GameCue(cue)).contains(sound)) return gameCueName(GameCue(cue));
        return QStringLiteral("?");
    }

    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    QStringList sounds;
    int haptics = 0;
    QWidget* stageHost = nullptr;
};

} // namespace kavo::test
