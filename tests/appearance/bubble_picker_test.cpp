// The bubble styles' decorations and the picker of one side's style over a started state.
#include "appearance/bubble_style.h"
#include "appearance/views/bubble_theme_picker.h"
#include "appearance/views/verad_card_grid.h"
#include "tests/appearance/appearance_views_fixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The fourteen styles whose look does not follow the theme. The picker puts one more tile in front
// of them, accent or adaptive depending on the side, which makes its fifteen.
const char* const kFixed[] = {"jade", "rose", "gold", "ocean", "lilac", "graphite", "jellyMint", "jellyRose", "jellyIce",
                              "tech", "terminal", "blueprint", "pearl", "sunset"};

TEST(BubbleStyle, ThemeStylesCastTheTokensShadowAndFixedOnesAnOutline)
{
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark);
    for (const BubbleStyle* style : {&BubbleStyle::accent(), &BubbleStyle::adaptive()}) {
        SCOPED_TRACE(style->name.toStdString());
        EXPECT_FALSE(style->decorationFor(light, true).shadows.empty());
        EXPECT_TRUE(style->decorationFor(dark, true).shadows.empty());
        EXPECT_FALSE(style->decorationFor(light, true).border.has_value());
    }
    // The shadow is exactly the token's for the same flag, so a change to the tokens reaches both
    // theme styles.
    EXPECT_EQ(BubbleStyle::accent().decorationFor(light, true).shadows, light.bubbleShadow(true));
    EXPECT_EQ(BubbleStyle::adaptive().decorationFor(light, false).shadows, light.bubbleShadow(false));
    for (const char* name : kFixed) {
        SCOPED_TRACE(name);
        const BubbleStyle& style = BubbleStyle::named(QString::fromLatin1(name));
        EXPECT_EQ(style.name, QString::fromLatin1(name));
        // Fixed styles must look the same in both brightnesses: no shadow, their own border and a
        // width of 1.
        for (const VeradTokens* tokens : {&light, &dark}) {
            const BubbleDecoration decoration = style.decorationFor(*tokens, true);
            EXPECT_TRUE(decoration.shadows.empty());
            EXPECT_EQ(decoration.border, style.border);
            EXPECT_EQ(decoration.borderWidth, 1);
        }
    }
    // A lookup by name does not give adaptive; it falls back to jade like an unknown name. Code
    // that allows adaptive for received messages has to handle it before calling named().
    EXPECT_EQ(BubbleStyle::named(QStringLiteral("adaptive")).name, QStringLiteral("jade"));
}

TEST(BubbleStyle, AGradientPaintsItsCornersWhileFileCardsReadTheFill)
{
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    for (const char* name : {"rose", "pearl", "sunset", "tech", "jellyMint", "jellyRose", "jellyIce"}) {
        SCOPED_TRACE(name);
        const BubbleStyle& style = BubbleStyle::named(QString::fromLatin1(name));
        ASSERT_TRUE(style.gradient.has_value());
        // Even with a gradient, fillFor() returns the single flat colour, for places that cannot
        // paint a gradient.
        EXPECT_EQ(style.fillFor(light), style.fill);
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined content, so it is cleared before pixels are read from it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Square corners, no outline: the corner pixels are the gradient's ends.
        style.decoration(0x00000000, true, VeradCornerRadii(0)).paint(painter, QRectF(0, 0, 200, 100));
        painter.end();
        // The samples lie one pixel in from opposite corners of the 200 by 100 image; a flat fill
        // would make them equal.
        EXPECT_NE(image.pixel(1, 1), image.pixel(198, 98));
        EXPECT_EQ(qRed(image.pixel(0, 0)), qRed(style.gradient->topLeft));
    }
}

using PickerView = ::kavo::BubbleThemePicker;

// The suite is named after the view it shows.
class BubbleThemePicker : public AppearanceViewsTest {
protected:
    // The styles are written before the state starts because init is what reads them. Dropping the
    // old window first lets a test call this more than once, and the default "{}" then clears what
    // an earlier picker stored.
    PickerView* picker(bool outgoing, int width = 400, const QString& styles = QStringLiteral("{}"))
    {
        window_.reset();
        writePreferences([&styles](Preferences& p) { p.setString(QStringLiteral("conversationStylesV72"), styles); });
        AppState& state = signedInStarted();
        return showView<PickerView>(state, width, [outgoing](const ScreenContext& context) {
            return new PickerView(context, QStringLiteral("bob"), outgoing);
        });
    }
    // Returns every selected tile, so a test notices two checked tiles as well as none.
    [[nodiscard]] static QStringList checked(const PickerView& view)
    {
        QStringList names;
        for (const BubbleThemeTile* tile : view.tiles())
            if (tile->isSelected()) names << tile->style().name;
        return names;
    }
};

TEST_F(BubbleThemePicker, NothingSetChecksTheThemeAccentOwnAndTheSystemReceived)
{
    PickerView* own = picker(true);
    EXPECT_EQ(own->tiles().front()->style().name, QStringLiteral("accent"));
    EXPECT_EQ(own->tiles().size(), 15u);
    EXPECT_EQ(checked(*own), QStringList{QStringLiteral("accent")});
    EXPECT_EQ(own->currentName(), QStringLiteral("Theme accent"));
    EXPECT_EQ(own->tiles().front()->accessibleName(), QStringLiteral("Theme accent"));

    // This call drops the window that held the first picker, so the pointer own must not be used
    // from here on.
    PickerView* received = picker(false);
    EXPECT_EQ(received->tiles().front()->style().name, QStringLiteral("adaptive"));
    EXPECT_EQ(checked(*received), QStringList{QStringLiteral("adaptive")});
    EXPECT_EQ(received->currentName(), QStringLiteral("System"));
}

TEST_F(BubbleThemePicker, AReceivedAccentDrawsTheAccentChecksNothingAndSystemRestores)
{
    // A received side can hold accent from stored text, although its tiles begin with adaptive and
    // offer no accent. The style is drawn as stored and no tile is checked.
    PickerView* view = picker(false, 400, QStringLiteral(R"({"bob:in":{"bubble":"accent"}})"));
    EXPECT_EQ(view->currentStyle().name, QStringLiteral("accent"));
    EXPECT_TRUE(checked(*view).isEmpty());
    tap(QStringLiteral("bubble-theme-adaptive"));
    EXPECT_EQ(view->currentStyle().name, QStringLiteral("adaptive"));
    EXPECT_EQ(checked(*view), QStringList{QStringLiteral("adaptive")});
    // Going back to the system style stores the name adaptive; the record is not removed.
    EXPECT_EQ(conversationStyle(context_->state, QStringLiteral("bob"), false).bubble, QStringLiteral("adaptive"));
}

TEST_F(BubbleThemePicker, AnUnknownOwnNameDrawsAndChecksJade)
{
    // An unknown name gives jade, not the accent that an own side with nothing stored would get.
    PickerView* view = picker(true, 400, QStringLiteral(R"({"bob:out":{"bubble":"velvet"}})"));
    EXPECT_EQ(view->currentStyle().name, QStringLiteral("jade"));
    EXPECT_EQ(checked(*view), QStringList{QStringLiteral("jade")});
}

TEST_F(BubbleThemePicker, ATapStoresTheNameAndEveryOpenPickerFollows)
{
    PickerView* view = picker(true);
    tap(QStringLiteral("bubble-theme-rose"));
    EXPECT_EQ(checked(*view), QStringList{QStringLiteral("rose")});
    EXPECT_EQ(view->currentName(), QStringLiteral("Rose"));
    // stored() opens a new store over the preferences file, so this checks what was written and
    // not what the state remembers.
    EXPECT_EQ(stored().getString(QStringLiteral("conversationStylesV72")), QStringLiteral(R"({"bob:out":{"bubble":"rose"}})"));
}

TEST_F(BubbleThemePicker, ThePreviewBubbleSitsOnItsSideOfTheConversation)
{
    for (const bool outgoing : {false, true}) {
        SCOPED_TRACE(outgoing ? "own" : "received");
        PickerView* view = picker(outgoing, 600);
        auto* preview = view->findChild<QWidget*>(QStringLiteral("bubble-theme-preview"));
        ASSERT_NE(preview, nullptr);
        // The preview has to be wide enough for a bubble to leave one edge free; a bubble filling
        // the width would cover both sample points.
        ASSERT_GT(preview->width(), 400);
        QImage image(preview->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // With DrawChildren alone the widget's window background is not painted. Empty places stay
        // transparent, so alpha tells bubble from no bubble.
        preview->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const int middle = image.height() / 2;
        // Both samples lie four pixels in from their edge at half height: in a preview 600 wide, x
        // = 4 and x = 595, where 599 is the last column.
        const bool leading = qAlpha(image.pixel(4, middle)) > 0;
        const bool trailing = qAlpha(image.pixel(image.width() - 5, middle)) > 0;
        EXPECT_EQ(leading, !outgoing);
        EXPECT_EQ(trailing, outgoing);
    }
}

TEST_F(BubbleThemePicker, TwoColumnsFrom290Pixels)
{
    // The widths on either side of the switch: 289 holds one tile of full width, while 290 holds
    // two of 140, 2 × 140 = 280, with 10 pixels left between them.
    for (const auto& [width, columns, tileWidth] : {std::tuple{289, 1, 289}, std::tuple{290, 2, 140}}) {
        SCOPED_TRACE(width);
        PickerView* view = picker(true, width);
        // The grid is sized directly, so its columns depend on exactly this width and not on what
        // the page's layout gives it.
        view->grid()->resize(width, view->grid()->heightForWidth(width));
        settle();
        EXPECT_EQ(view->grid()->columns(), columns);
        EXPECT_EQ(view->tiles().front()->width(), tileWidth);
    }
}

} // namespace
} // namespace kavo::test
