// Visual themes and the app theme: the table, the name lookup, the scheme, the type scale, fonts, the
// locale, rebuilding and the inset outline border.
#include "verad/verad_app_theme.h"
#include "verad/verad_chat_font.h"
#include "verad/verad_color.h"
#include "verad/verad_inset_outline_border.h"
#include "verad/verad_locale.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <limits>

namespace kavo {
namespace {

// Pins the visual themes, the chat font rules, the locales and the outline border to literal
// values, so that a changed colour or size shows up as a failed comparison. The theme table test
// walks from an index to the theme, its name and its colour tokens; the app theme tests go one
// step further and check the scheme, text styles and palette built from those tokens. Where a
// colour is a blend, the expected value is computed from the theme's own tokens with
// veradWithAlpha and veradOver. Tests share no objects, so they can run in whatever order.
struct ThemeCase {
    const char* name;
    // Expected as the accent of the light set and as accentFill in both sets: the fill does not
    // change with brightness.
    QRgb accent;
    // Expected as the accent of the dark set only, where the fill keeps the value above.
    QRgb darkAccent;
};

TEST(VeradVisualTheme, SixteenThemesInOrderWithTheirAccentsInLightAndDark)
{
    // Row i is compared with appVisualThemeAt(i), so the rows must follow the order of the themes,
    // and a theme added to the count needs a row at its place here.
    const ThemeCase table[] = {
        {"verad", 0xFF4F46E5, 0xFF8B87FF},  {"aurora", 0xFFB62A65, 0xFFF95C9E},   {"peach", 0xFFB74E50, 0xFFF06A6C},
        {"berry", 0xFFA33F75, 0xFFF45CAE},  {"sky", 0xFF2E709A, 0xFF309DE3},      {"nocturne", 0xFF8A5D18, 0xFFCF8615},
        {"candy", 0xFFBE247F, 0xFFF856B6},  {"electric", 0xFF3D55D7, 0xFF798DFB}, {"cherry", 0xFFC12551, 0xFFFA5F8A},
        {"lagoon", 0xFF007D77, 0xFF00A79F}, {"sunset", 0xFFB74325, 0xFFF46B48},   {"iris", 0xFF6F44AF, 0xFFAF7AFF},
        {"citrus", 0xFF8A6500, 0xFFC28E00}, {"retro", 0xFF4546AA, 0xFF8889FF},    {"arctic", 0xFF176E8E, 0xFF14A2D6},
        {"velvet", 0xFFA71D55, 0xFFFD579B},
    };
    for (int i = 0; i < kAppVisualThemeCount; ++i) {
        const AppVisualTheme theme = appVisualThemeAt(i);
        const ThemeCase& row = table[i];
        // Names the row in the failure messages, which would otherwise show only colours and not
        // which theme they belong to.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(appVisualThemeName(theme), QLatin1String(row.name));
        // The reverse lookup, so that name and theme map to each other in both directions.
        EXPECT_EQ(appVisualThemeFromName(QString::fromLatin1(row.name)), theme);
        EXPECT_EQ(appThemeAccent(theme), row.accent);
        EXPECT_EQ(veradTokensFor(theme, false).accent, row.accent);
        EXPECT_EQ(veradTokensFor(theme, false).accentFill, row.accent);
        EXPECT_EQ(veradTokensFor(theme, true).accentFill, row.accent);
        EXPECT_EQ(veradTokensFor(theme, true).accent, row.darkAccent);
        // In the dark, the three accents are one colour. The extra parentheses are needed because
        // the preprocessor would otherwise split the braces at their commas into further macro
        // arguments.
        EXPECT_EQ(appThemeAccents(theme, true), (KavoThemeAccents{row.darkAccent, row.darkAccent, row.darkAccent}));
    }
    // The text form is qualified with the type, unlike the bare "velvet" that the name lookup
    // works with.
    EXPECT_EQ(appVisualThemeText(AppVisualTheme::velvet), QStringLiteral("AppVisualTheme.velvet"));
}

TEST(VeradVisualTheme, UnknownNamesGiveVerad)
{
    // The exact name is found, so the fallbacks below come from the variations and not from a
    // theme that is missing.
    EXPECT_EQ(appVisualThemeFromName(QStringLiteral("velvet")), AppVisualTheme::velvet);
    // Wrong case, an empty string, a trailing space and no value at all: the lookup neither trims
    // nor folds case, and falls back to verad instead of reporting an error.
    for (const std::optional<QString>& name :
         {std::optional<QString>(QStringLiteral("Velvet")), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral("velvet ")), std::optional<QString>()})
        EXPECT_EQ(appVisualThemeFromName(name), AppVisualTheme::verad);
}

TEST(VeradChatFont, FamiliesAndScale)
{
    // No value means that no family is set. An unknown id gives the same result as "system", so
    // callers can't tell the two apart.
    EXPECT_EQ(chatFontFamilyName(QStringLiteral("system")), std::nullopt);
    EXPECT_EQ(chatFontFamilyName(QStringLiteral("comic")), std::nullopt);
    EXPECT_EQ(chatFontFamilyName(QStringLiteral("mono")), QStringLiteral("monospace"));
    EXPECT_EQ(chatFontFamilyName(QStringLiteral("jetbrains")), QStringLiteral("KavoJetBrains"));
    // Finite scales are bounded to 0.85 up to 1.5; 1.2 lies inside and comes back unchanged.
    EXPECT_EQ(normalizeChatFontScale(2.0), 1.5);
    EXPECT_EQ(normalizeChatFontScale(0.5), 0.85);
    EXPECT_EQ(normalizeChatFontScale(1.2), 1.2);
    // Values that are not finite reset to 1.0 instead of going to the nearest bound. Clamping
    // alone would turn infinity into 1.5 and could let NaN through, since its comparisons are
    // false.
    EXPECT_EQ(normalizeChatFontScale(std::numeric_limits<double>::quiet_NaN()), 1.0);
    EXPECT_EQ(normalizeChatFontScale(std::numeric_limits<double>::infinity()), 1.0);
}

TEST(VeradAppTheme, SchemeOfTheLightAndDarkVeradTheme)
{
    const VeradAppTheme light = frontendV2ThemeFor(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
    const VeradTokens& t = light.tokens;
    EXPECT_FALSE(light.isDark());
    EXPECT_EQ(light.scheme.primary, 0xFF4F46E5u);
    EXPECT_EQ(light.scheme.inversePrimary, 0xFF8E87FDu); // fitted from the fill, not the fixed dark accent
    // Containers are opaque: the tint is blended over the surface instead of being left
    // translucent. Light uses 12 % of the fill and 10 % of the danger colour, dark uses 16 % for
    // both.
    EXPECT_EQ(light.scheme.primaryContainer, veradOver(veradWithAlpha(t.accentFill, 0.12), t.surface));
    EXPECT_EQ(light.scheme.errorContainer, veradOver(veradWithAlpha(t.danger, 0.10), t.surface));
    EXPECT_GE(veradContrast(light.scheme.onPrimaryContainer, light.scheme.primaryContainer), 4.5);
    EXPECT_EQ(light.scheme.surfaceContainerLow, t.canvas);
    // White at alpha 0xB3, which is 179 / 255 or about 70 %. The light theme has this separate set
    // of styles, while in the dark theme below both sets are equal.
    EXPECT_EQ(light.primaryTextTheme[VeradTextRole::bodySmall].color, 0xB3FFFFFFu);

    const VeradAppTheme dark = frontendDarkThemeFor(AppVisualTheme::verad, QString(), 1.0);
    const VeradTokens& d = dark.tokens;
    EXPECT_TRUE(dark.isDark());
    EXPECT_EQ(dark.scheme.primaryContainer, veradOver(veradWithAlpha(d.accentFill, 0.16), d.surface));
    EXPECT_EQ(dark.scheme.errorContainer, veradOver(veradWithAlpha(d.danger, 0.16), d.surface));
    EXPECT_EQ(dark.scheme.onSecondary, 0xFF052E16u);
    // The canvas sits at the lowest container level here, but at surfaceContainerLow in the light
    // theme.
    EXPECT_EQ(dark.scheme.surfaceContainerLowest, d.canvas);
    // The plain fill serves as the inverse colour in the dark, without the fitting that the light
    // theme applies.
    EXPECT_EQ(dark.scheme.inversePrimary, d.accentFill);
    EXPECT_EQ(dark.primaryTextTheme, dark.textTheme);
    EXPECT_EQ(dark.looks.snackFill, d.surfaceRaised);
    EXPECT_EQ(light.looks.snackFill, t.ink);

    // The palette carries the same roles for standard widgets.
    const QPalette palette = light.palette();
    EXPECT_EQ(palette.color(QPalette::Window).rgba(), t.canvas);
    EXPECT_EQ(palette.color(QPalette::Base).rgba(), t.surfaceRaised);
    // The highlight stays translucent; rgba() keeps the alpha, so the comparison covers it too.
    EXPECT_EQ(palette.color(QPalette::Highlight).rgba(), veradWithAlpha(t.accent, 0.28));
}

TEST(VeradAppTheme, TypeScaleAndItsAdjustmentToTheChatFont)
{
    const VeradAppTheme plain = frontendV2ThemeFor(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
    // With the system font and scale 1.0 the chat font adjustment must change nothing, so the
    // result equals the theme data built directly from tokens and accents.
    EXPECT_EQ(plain, veradThemeData(veradTokensFor(AppVisualTheme::verad, false),
                                    appThemeAccents(AppVisualTheme::verad, false)));
    const VeradTextStyle display = plain.textTheme[VeradTextRole::displayLarge];
    EXPECT_EQ(display.size, 48);
    EXPECT_EQ(display.weight, 700);
    EXPECT_EQ(display.letterSpacing, -0.5);
    // Line height is a length like the size, not a multiple of it: 56 for a text of 48.
    EXPECT_EQ(display.lineHeight, 56);
    EXPECT_EQ(plain.textTheme[VeradTextRole::headlineMedium].letterSpacing, -0.3);
    // The smallest label uses the secondary ink, while the next larger one already has the full
    // ink.
    EXPECT_EQ(plain.textTheme[VeradTextRole::labelSmall].color, plain.tokens.inkSecondary);
    EXPECT_EQ(plain.textTheme[VeradTextRole::labelMedium].color, plain.tokens.ink);
    EXPECT_EQ(display.family, std::nullopt);

    // The requested 2.0 lies outside the allowed range, so this also checks that the theme builder
    // bounds the scale itself.
    const VeradAppTheme big = frontendV2ThemeFor(AppVisualTheme::verad, QStringLiteral("lora"), 2.0);
    const VeradTextStyle body = big.textTheme[VeradTextRole::bodyMedium];
    EXPECT_EQ(body.size, 21); // 14 at the bound 1.5
    // The line height is scaled along with the size, which keeps enlarged lines from running into
    // one another.
    EXPECT_EQ(body.lineHeight, 30);
    EXPECT_EQ(body.family, QStringLiteral("KavoLora"));
    EXPECT_EQ(big.primaryTextTheme[VeradTextRole::bodyMedium].family, QStringLiteral("KavoLora"));
    EXPECT_EQ(body.font().pixelSize(), 21);
    // The lower bound applies as well: 0.5 becomes 0.85, and 11 * 0.85 = 9.35 is kept as a
    // fraction in the style. Only the QFont made from a style needs a whole pixel size.
    EXPECT_EQ(frontendV2ThemeFor(AppVisualTheme::verad, QString(), 0.5).textTheme[VeradTextRole::labelSmall].size,
              11 * 0.85);
}

TEST(VeradAppTheme, ThemesAreRebuiltOnlyWhenThemeFontOrScaleChange)
{
    VeradAppThemes themes;
    EXPECT_TRUE(themes.update(AppVisualTheme::sky, QStringLiteral("system"), 1.0));
    // Kept for comparison: it must still match after updates that change nothing, and differ once
    // another theme was built.
    const auto light = themes.light();
    EXPECT_FALSE(themes.update(AppVisualTheme::sky, QStringLiteral("system"), 1.0));
    EXPECT_FALSE(themes.update(AppVisualTheme::sky, QStringLiteral("unknown"), 1.0)); // also the system font
    EXPECT_EQ(themes.light(), light);
    EXPECT_EQ(themes.builds(), 1);

    // From here on a single input changes per call: first the theme, then the font, then the
    // scale. With the first build that makes 1 + 3 = 4, and the repeated last call adds none.
    EXPECT_TRUE(themes.update(AppVisualTheme::lagoon, QStringLiteral("system"), 1.0));
    EXPECT_TRUE(themes.update(AppVisualTheme::lagoon, QStringLiteral("serif"), 1.0));
    EXPECT_TRUE(themes.update(AppVisualTheme::lagoon, QStringLiteral("serif"), 1.2));
    EXPECT_FALSE(themes.update(AppVisualTheme::lagoon, QStringLiteral("serif"), 1.2));
    EXPECT_EQ(themes.builds(), 4);
    // Lagoon's fill from the table, also in the dark theme, whose accent would be 0xFF00A79F.
    EXPECT_EQ(themes.forBrightness(true)->tokens.accentFill, 0xFF007D77u);
    EXPECT_NE(themes.light(), light);
}

TEST(VeradLocale, InterfaceLocales)
{
    // Chinese carries a script because its language code alone does not tell simplified from
    // traditional characters; Korean has none.
    EXPECT_EQ(materialLocaleFor(AppLanguage::zh), (VeradLocale{QStringLiteral("zh"), QStringLiteral("Hans")}));
    EXPECT_EQ(materialLocaleFor(AppLanguage::ko), (VeradLocale{QStringLiteral("ko"), std::nullopt}));
    EXPECT_EQ(materialLocaleFor(AppLanguage::pt).languageCode, QStringLiteral("pt"));
    // The script has to survive the conversion to QLocale.
    EXPECT_EQ(materialLocaleFor(AppLanguage::zh).toQLocale().script(), QLocale::SimplifiedHanScript);
    EXPECT_EQ(materialLocaleFor(AppLanguage::ja).toQLocale().language(), QLocale::Japanese);
}

TEST(VeradInsetOutlineInputBorder, DrawsAnInsetPillOrTheWholeLowField)
{
    // A black line of width 1, with radius 14 and, as the last value, inset 6.
    const VeradInsetOutlineInputBorder border{{0xFF000000, 1}, 14, 4, 6};
    // The inset is taken off above and below: 40 - 2 * 6 = 28, starting at y 6. The width stays
    // whole.
    EXPECT_EQ(border.visibleRect(QRectF(0, 0, 200, 40)), QRectF(0, 6, 200, 28));
    // Here 12 - 2 * 6 leaves no height, so the border falls back to the whole field instead of
    // vanishing.
    EXPECT_EQ(border.visibleRect(QRectF(0, 0, 200, 12)), QRectF(0, 0, 200, 12));
    EXPECT_EQ(border.outerPath(QRectF(0, 0, 200, 40)).boundingRect(), QRectF(0, 6, 200, 28));
    // The inner edge lies one line width further in on each side: 200 - 2 = 198 wide and 28 - 2 =
    // 26 high.
    EXPECT_EQ(border.innerPath(QRectF(0, 0, 200, 40)).boundingRect(), QRectF(1, 7, 198, 26));

    // Painted: the line at rows 6 and 33, nothing above or below, the middle left open.
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the alpha checks mean something only after this
    // fill.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read and before a second painter opens
        // on the same image.
        QPainter painter(&image);
        border.paint(painter, QRectF(0, 0, 200, 40));
    }
    EXPECT_GT(qAlpha(image.pixel(100, 6)), 200);
    EXPECT_GT(qAlpha(image.pixel(100, 33)), 200);
    EXPECT_EQ(qAlpha(image.pixel(100, 3)), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 37)), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 20)), 0);

    // A notch under a floating label leaves the top edge open there, from the end edge in RTL.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The notch starts at 20 and is 40 long. Counted from the right it covers x 140 to 180, so
        // the probe at 160 hits its middle; counted from the left it would cover 20 to 60, where
        // the probe at 40 must still find the line.
        border.paint(painter, QRectF(0, 0, 200, 40), 20, 40, 1.0, Qt::RightToLeft);
    }
    EXPECT_EQ(qAlpha(image.pixel(200 - 40, 6)), 0);
    EXPECT_GT(qAlpha(image.pixel(40, 6)), 200);
}

TEST(VeradInsetOutlineInputBorder, ScaleLerpCopyAndEquality)
{
    const VeradInsetOutlineInputBorder a{{0xFF000000, 2}, 14, 4, 6};
    const VeradInsetOutlineInputBorder b{{0xFFFFFFFF, 0}, 4, 0, 2};
    // Scaling halves the lengths, line width included, and leaves the colour alone.
    EXPECT_EQ(a.scaled(0.5), (VeradInsetOutlineInputBorder{{0xFF000000, 1}, 7, 2, 3}));
    // Halfway between the two: inset (6 + 2) / 2 = 4, radius (14 + 4) / 2 = 9, width (2 + 0) / 2 =
    // 1.
    const VeradInsetOutlineInputBorder mid = VeradInsetOutlineInputBorder::lerp(a, b, 0.5);
    EXPECT_EQ(mid.inset, 4);
    EXPECT_EQ(mid.radius, 9);
    EXPECT_EQ(mid.side.width, 1);
    const VeradInsetOutlineInputBorder copy = a.withSide({0xFF112233, 1.5});
    EXPECT_EQ(copy.inset, 6);
    EXPECT_EQ(copy.radius, 14);
    EXPECT_EQ(copy.side.color, 0xFF112233u);
    VeradInsetOutlineInputBorder other = a;
    // Equal borders must have equal hashes. The differing hash further down shows that the inset
    // takes part in it.
    EXPECT_EQ(qHash(other), qHash(a));
    other.inset = 7;
    EXPECT_FALSE(other == a);
    EXPECT_NE(qHash(other), qHash(a));
}

} // namespace
} // namespace kavo
