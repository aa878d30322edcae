// The quick emoji grid: its height, its cells and what a press hands on.
#include "appearance/chat_emoji.h"
#include "appearance/views/chat_emoji_panel.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Checks the panel's height rule on plain numbers, then lays out a real panel and presses one of
// its cells.
TEST(ChatEmoji, ThePanelIsThirtyPercentOfTheScreenUpTo192)
{
    EXPECT_EQ(chatEmojiPanelHeight(500), 150);
    // Thirty percent of 800 is 240, so the cap of 192 decides here; 500 and 400 stay below it.
    EXPECT_EQ(chatEmojiPanelHeight(800), 192);
    EXPECT_EQ(chatEmojiPanelHeight(400), 120);
}

TEST(ChatEmoji, EachCellIsABoundedButtonThatHandsItsEmojiOn)
{
    QStringList chosen;
    ChatEmojiPanel panel([&chosen](const QString& emoji) { chosen << emoji; });
    panel.resize(500, panel.sizeHint().height());
    panel.show();
    // Pending show and layout events are handled first, so the sizes measured below are those of a
    // laid-out panel.
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.cells().size(), 32u);
    for (const QAbstractButton* cell : panel.cells()) {
        EXPECT_LE(cell->width(), 52);
        EXPECT_LE(cell->height(), 44);
    }
    EXPECT_EQ(panel.cells()[22]->toolTip(), chatQuickEmoji()[22]);
    panel.cells()[22]->click();
    // Comparing the whole list also shows that one click calls the callback exactly once.
    EXPECT_EQ(chosen, QStringList{chatQuickEmoji()[22]});
    EXPECT_NE(panel.findChild<QWidget*>(QStringLiteral("chat-emoji-panel")), nullptr);
}

} // namespace
} // namespace kavo::test
