// The banner of shared content above the conversation list: hidden while nothing waits, the shared text or
// the shared files' names, and the dismissal's warning.
#include "tests/conversation/chat_screen_fixture.h"

#include "conversation/external_share_banner.h"
#include "verad/verad_buttons.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using ExternalShareBannerTest = ChatScreenTest;

// Takes one banner through the shared content state in three steps: nothing pending, a pending
// text, then pending files. Each step writes the state first and announces it with notifyState,
// and only then reads the banner.
TEST_F(ExternalShareBannerTest, ShowsTheSharedTextOrTheSharedFiles)
{
    window = std::make_unique<QWidget>();
    window->resize(420, 200);
    auto* banner = new ExternalShareBanner(*state, window.get());
    banner->resize(420, 160);
    // The window has to be shown first, because isVisible below is true only when the parent is on
    // screen as well.
    showExposed(*window);
    EXPECT_FALSE(banner->pending());
    EXPECT_TRUE(banner->isHidden());

    state->externalShare().pendingText = QStringLiteral("https://example.org/article");
    notifyState(StateSlice::externalShare);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->title(), QStringLiteral("Shared link ready"));
    EXPECT_EQ(banner->content(), QStringLiteral("https://example.org/article"));

    // The text goes before the files come in, so the next title and content can stem only from the
    // files.
    state->externalShare().pendingText.reset();
    state->externalShare().pendingShareId = QStringLiteral("s1");
    state->externalShare().pendingFiles = {{folder.filePath(QStringLiteral("a")), QStringLiteral("scan.pdf"), QString()},
                                           {folder.filePath(QStringLiteral("b")), QStringLiteral("clip.mp4"), QString()}};
    notifyState(StateSlice::externalShare);
    EXPECT_EQ(banner->title(), QStringLiteral("Files"));
    EXPECT_EQ(banner->content(), QStringLiteral("scan.pdf, clip.mp4"));
    EXPECT_EQ(banner->closeButton()->toolTip(), QStringLiteral("Dismiss"));

    banner->dismiss();
    // Read without settling, so dismiss has to give the warning within the call itself.
    EXPECT_EQ(haptics.back(), HapticKind::warning);
}

} // namespace
} // namespace kavo::test
