// The theme and mode pickers: their grids' columns, the miniatures in each brightness, and taps.
#include "appearance/views/verad_appearance_preview.h"
#include "appearance/views/verad_card_grid.h"
#include "appearance/views/verad_mode_cards.h"
#include "appearance/views/verad_preview_card.h"
#include "appearance/views/verad_theme_picker.h"
#include "appearance/views/verad_theme_preview.h"
#include "settings/app_theme_text.h"
#include "tests/appearance/appearance_views_fixture.h"
#include "verad/kavo_feedback.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Shows the appearance pickers at chosen widths and brightness, then checks their layout, their
// miniatures and the effect of taps. shown() builds a view on a fresh signed-in state whose
// haptics are recorded in the fixture. layOut() gives a grid a width and the height that follows
// from it, so column counts can be tested apart from the window. Taps are judged by the recorded
// haptics and by the stored preferences.
class ThemePickers : public AppearanceViewsTest {
protected:
    // Builds any view that can be constructed from a ScreenContext alone.
    template <typename View>
    View* shown(int width, bool dark = false)
    {
        window_.reset();
        AppState& state = signedInStarted();
        // The recorder replaces the device's haptics before the view is built, so every tap of the
        // test is caught. It writes through this, so it must not be called after the fixture is
        // gone.
        state.devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
        return showView<View>(state, width, [](const ScreenContext& context) { return new View(context); }, dark);
    }
    // The height depends on the number of columns, so it is asked for the new width. The events
    // are handled before returning, so that the cells stand in their new places when the caller
    // reads them.
    static void layOut(VeradCardGrid& grid, int width)
    {
        grid.resize(width, grid.heightForWidth(width));
        QCoreApplication::processEvents();
    }

    std::vector<HapticKind> haptics;
};

TEST_F(ThemePickers, ModeCardsStandInOneRowWhereTheirLabelsKeepTheirWords)
{
    auto* cards = shown<VeradModeCards>(600);
    const auto& cells = cards->grid()->cells();
    // The widest label decides for all three cards, as the cells of a row share one width.
    int needed = 0;
    for (QWidget* cell : cells) needed = std::max(needed, static_cast<VeradPreviewCard*>(cell)->widthToFitLabel());
    // A needed width near zero would let the width checks below pass without proving anything.
    ASSERT_GT(needed, 80);
    // The narrowest row that still takes three cards: at least 300, and wide enough for three of
    // the widest label. With needed at 100 it is 324, with 85 it is 300 because 279 is too small.
    const int row = std::max(300, 3 * needed + 24);
    layOut(*cards->grid(), row);
    EXPECT_EQ(cards->grid()->columns(), 3);
    EXPECT_EQ(cells[0]->y(), cells[2]->y());
    for (QWidget* cell : cells) EXPECT_GE(cell->width(), needed);
    // The list of the smallest window (380 wide) is narrower: one card a row, "System" whole.
    layOut(*cards->grid(), row - 3);
    EXPECT_EQ(cards->grid()->columns(), 1);
    EXPECT_LT(cells[0]->y(), cells[1]->y());
    // Below 300 the cards stack whatever their labels need.
    layOut(*cards->grid(), 299);
    EXPECT_EQ(cards->grid()->columns(), 1);
}

TEST_F(ThemePickers, ThemeColumnsFollowTheWidth)
{
    // 468 and 628 are wide enough for the third and the fourth column. 1000 still gives four and
    // 200 still gives two, so the count stays between these ends.
    for (const auto& [width, columns] : {std::pair{320, 2}, std::pair{468, 3}, std::pair{628, 4}, std::pair{1000, 4}, std::pair{200, 2}})
        EXPECT_EQ(veradThemeColumns(width), columns) << width;
}

TEST_F(ThemePickers, SixteenTilesInThreeColumnsLeaveTwoEmptyCells)
{
    auto* picker = shown<VeradThemePicker>(500);
    VeradCardGrid* grid = picker->themeGrid();
    ASSERT_EQ(grid->cells().size(), 16u);
    // 480 lies in the range of three columns. Five full rows take 15 tiles, so the sixteenth
    // starts a row of its own at x 0.
    layOut(*grid, 480);
    ASSERT_EQ(grid->columns(), 3);
    const QWidget* last = grid->cells().back();
    EXPECT_EQ(last->x(), 0);
    // Tile 14 ends the fifth row, so the last tile must stand below it.
    EXPECT_GT(last->y(), grid->cells()[14]->y());
    // The last tile keeps a third of the width: two empty cells stand beside it.
    EXPECT_EQ(last->width(), grid->cells().front()->width());
    EXPECT_EQ(grid->cells()[15]->objectName(), QStringLiteral("app-theme-velvet"));
}

TEST_F(ThemePickers, DarkModeShowsDarkMiniaturesOfEveryTheme)
{
    auto* picker = shown<VeradThemePicker>(700, true);
    for (const QWidget* cell : picker->themeGrid()->cells()) {
        const auto* preview = cell->findChild<VeradThemePreview*>();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->tokens().isDark()) << preview->objectName().toStdString();
    }
    // The mode cards show their own brightness whatever the current one.
    const auto* light = picker->findChild<VeradThemePreview*>(QStringLiteral("theme-preview-canvas-mode-light"));
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->tokens().isDark());
}

TEST_F(ThemePickers, TappingTheSelectedCardPlaysAndWritesNothing)
{
    auto* picker = shown<VeradThemePicker>(700);
    // Nothing is stored yet, so "verad" and "system" are the choices in force. Tapping them must
    // not even write the default, hence the checks that both keys are absent.
    tap(QStringLiteral("app-theme-verad"));
    tap(QStringLiteral("appearance-system"));
    EXPECT_TRUE(haptics.empty());
    EXPECT_FALSE(stored().contains(QStringLiteral("app_visual_theme")));
    EXPECT_FALSE(stored().contains(QStringLiteral("appearanceMode")));

    tap(QStringLiteral("app-theme-sky"));
    // Compared before the mode is tapped, so the list holds the feedback of the theme tap alone.
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::selectionClick});
    EXPECT_EQ(stored().getString(QStringLiteral("app_visual_theme")), QStringLiteral("sky"));
    tap(QStringLiteral("appearance-dark"));
    EXPECT_EQ(stored().getString(QStringLiteral("appearanceMode")), QStringLiteral("dark"));
    (void)picker;
}

TEST_F(ThemePickers, TheSystemCardSlantsBetween38And62PercentOfItsWidth)
{
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark);
    VeradThemePreview preview(light, QStringLiteral("mode-system"), std::nullopt, std::nullopt, 84);
    preview.setDiagonalTokens(&dark);
    preview.resize(200, 84);
    // The pixels read below match the widget's 200 by 84 units only at a device pixel ratio of 1.
    const QImage image = preview.grab().toImage();
    // Along a row in the middle of the canvas (between the bubbles' corners), from light to dark.
    const int y = 20;
    // Stays -1 when the row holds no dark pixel, which then fails the lower bound.
    int firstDark = -1;
    for (int x = 2; x < 198; ++x)
        if (QColor(image.pixel(x, y)).lightness() < 128) {
            firstDark = x;
            break;
        }
    // On a width of 200 the change from light to dark must fall between x 76 and x 124.
    EXPECT_GE(firstDark, int(200 * 0.38));
    EXPECT_LE(firstDark, int(200 * 0.62));
    // The far right must be dark and the top left corner light, so a picture with the two halves
    // swapped fails.
    EXPECT_LT(QColor(image.pixel(190, 40)).lightness(), 128);
    EXPECT_GT(QColor(image.pixel(4, 4)).lightness(), 128);
}

TEST_F(ThemePickers, TheLivePreviewNamesTheThemeAndTheMode)
{
    auto* preview = shown<VeradAppearancePreview>(500);
    // Nothing is stored, so the caption joins the default theme's name with the default mode.
    EXPECT_EQ(preview->caption(), appThemeText(AppLanguage::en, QStringLiteral("verad")) + QStringLiteral(" · System"));
    EXPECT_NE(window_->findChild<QWidget*>(QStringLiteral("appearance-live-preview")), nullptr);
    EXPECT_EQ(appThemeText(AppLanguage::en, QStringLiteral("verad")), QStringLiteral("Verad Indigo"));
    EXPECT_EQ(appThemeText(AppLanguage::en, QStringLiteral("arctic")), QStringLiteral("Glacier Pearl"));
    // A key without a text comes back unchanged, whatever the language.
    EXPECT_EQ(appThemeText(AppLanguage::de, QStringLiteral("nothing")), QStringLiteral("nothing"));
}

} // namespace
} // namespace kavo::test
