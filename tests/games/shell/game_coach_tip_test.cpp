// The coach tip: shown until dismissed, hidden at once by "Got it" before the write, and hidden when the
// store cannot be read.
#include "games/shell/game_coach_tip.h"
#include "platform/preferences.h"

#include "game_shell_fixture.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <stdexcept>

namespace kavo::test {

// The suite is named for the widget, which the test body names in full.
class GameCoachTip : public GameShellTest {
protected:
    // The path comes from folder, so folder must stay declared before preferences: members are
    // built in declaration order, not in the order of the initialiser list.
    GameCoachTip() : preferences(folder.filePath(QStringLiteral("p.json"))) {}
    QTemporaryDir folder;
    Preferences preferences;
};

TEST_F(GameCoachTip, ShownUntilGotItWhichHidesBeforeTheWrite)
{
    // It starts true so that a click which never opens the store again fails the test instead of
    // passing unnoticed.
    bool visibleAtWrite = true;
    kavo::GameCoachTip* tip = nullptr;
    int opens = 0;
    // The first opening is the read that decides whether to show the tip, and a later one is the
    // write. The null check is needed because tip is not assigned until the constructor returns.
    tip = new kavo::GameCoachTip(QStringLiteral("chess"), QStringLiteral("Tap a piece"), [&]() -> Preferences& {
        if (++opens > 1 && tip != nullptr) visibleAtWrite = tip->isTipVisible();
        return preferences;
    }, &window);
    tip->resize(400, tip->sizeHint().height());
    tip->show();
    EXPECT_TRUE(tip->isTipVisible());
    EXPECT_GT(tip->height(), 0);
    auto* gotIt = tip->findChild<QPushButton*>(QStringLiteral("game-coach-tip-got-it"));
    ASSERT_NE(gotIt, nullptr);
    gotIt->click();
    EXPECT_FALSE(tip->isTipVisible());
    EXPECT_FALSE(visibleAtWrite);
    EXPECT_EQ(preferences.getBool(QStringLiteral("games.tip.chess")), std::optional<bool>(true));
    // Visibility drops at once, but the height is only checked after 200 ms, when the collapse has
    // finished.
    advance(200);
    EXPECT_EQ(tip->height(), 0);
}

TEST_F(GameCoachTip, DismissedTipIsNeverShown)
{
    // This is the same key that "Got it" writes in the test above, so the two tests together pin
    // its name.
    preferences.setBool(QStringLiteral("games.tip.chess"), true);
    auto* tip = new kavo::GameCoachTip(QStringLiteral("chess"), QStringLiteral("Tap a piece"),
                                       [this]() -> Preferences& { return preferences; }, &window);
    tip->show();
    EXPECT_FALSE(tip->isTipVisible());
    EXPECT_EQ(tip->height(), 0);
}

TEST_F(GameCoachTip, UnreadableStoreLeavesItHidden)
{
    // The opener throws, and the exception must stay inside the widget, since nothing here catches
    // it.
    auto* tip = new kavo::GameCoachTip(QStringLiteral("chess"), QStringLiteral("Tap a piece"),
                                       []() -> Preferences& { throw std::runtime_error("no store"); }, &window);
    EXPECT_FALSE(tip->isTipVisible());
}

} // namespace kavo::test
