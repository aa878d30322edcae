// Tile and feature icons: the tile's geometry and paint, the feature table, atlas cells and the fallback.
#include "verad/gem_icon.h"
#include "verad/kavo_feature_icon.h"
#include "verad/verad_gem.h"
#include "verad/verad_tile_icon.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Checks tile and feature icons by painting them into square images and reading the pixels back.
// paintOn makes the pictures, so two of the same size can be compared whole with QImage equality
// or sampled at chosen points. The lookup tests follow an icon name to a feature and a feature to
// its atlas cell, and the painting tests then draw from the embedded atlas and from a null image,
// which selects the gem instead.
QImage paintOn(int side, const std::function<void(QPainter&)>& paint)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Without the fill, pixels the painter never touches
    // would be random and the whole-image comparisons could not hold.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

TEST(VeradTileIcon, CornersShadowAndTheGlyphWinningOverTheIcon)
{
    // The radius is 0.3 of the side: 36 * 0.3 = 10.8.
    EXPECT_DOUBLE_EQ(veradTileCornerRadius(36), 10.8);
    const VeradTileShadow shadow = veradTileShadow(0xFF3B82F6, 72);
    // The shadow scales with the side too: for 72, dy is 0.08 of it (5.76), blur 0.2 (14.4) and
    // spread -0.04 (-2.88), so the shadow is drawn in slightly from the tile.
    EXPECT_DOUBLE_EQ(shadow.dy, 5.76);
    EXPECT_DOUBLE_EQ(shadow.blur, 14.4);
    EXPECT_DOUBLE_EQ(shadow.spread, -2.88);
    EXPECT_EQ(qAlpha(shadow.color), 82); // 0.32 of 255
    EXPECT_EQ(veradTileShape(36).boundingRect(), QRectF(0, 0, 36, 36));
    EXPECT_FALSE(veradTileShape(36).contains(QPointF(0.5, 0.5))); // the corner is cut
    EXPECT_TRUE(veradTileShape(36).contains(QPointF(18, 1)));

    // The same tile with and without an icon name. Equal pictures show that the name has no effect
    // once a glyph is set.
    const VeradTileIconData both{QStringLiteral("phone_outlined"), VeradGlyph::bell, 0xFF3B82F6, 72, 0.5};
    const VeradTileIconData glyph{std::nullopt, VeradGlyph::bell, 0xFF3B82F6, 72, 0.5};
    const QImage a = paintOn(72, [&](QPainter& p) { paintVeradTileIcon(p, both, 1); });
    const QImage b = paintOn(72, [&](QPainter& p) { paintVeradTileIcon(p, glyph, 1); });
    EXPECT_EQ(a, b);
    // The fill runs from the light ramp at the top left to the deep one at the bottom right, under a gloss.
    const QColor topLeft = a.pixelColor(14, 14);
    const QColor bottomRight = a.pixelColor(60, 60);
    EXPECT_GT(topLeft.lightness(), bottomRight.lightness());
    EXPECT_EQ(a.pixelColor(36, 70).alpha(), 255);
    // The white symbol sits in the middle half.
    int white = 0;
    // 18 to 53 is the middle half of the 72-pixel side. A pixel counts as white only when it is
    // both bright and barely saturated, so the light end of the blue ramp is not taken for the
    // symbol.
    for (int y = 18; y < 54; ++y)
        for (int x = 18; x < 54; ++x)
            white += a.pixelColor(x, y).saturation() < 40 && a.pixelColor(x, y).value() > 230 ? 1 : 0;
    EXPECT_GT(white, 40);
}

TEST(KavoFeatureIcon, IconsToFeaturesAndCells)
{
    EXPECT_EQ(kavoFeatureFor(QStringLiteral("text_fields")), KavoFeature::chat);
    EXPECT_EQ(kavoFeatureFor(QStringLiteral("phone_outlined")), KavoFeature::sound);
    EXPECT_EQ(kavoFeatureFor(QStringLiteral("delete_sweep_outlined")), KavoFeature::privacy);
    // A name without a feature of its own falls back to settings.
    EXPECT_EQ(kavoFeatureFor(QStringLiteral("rocket_launch")), KavoFeature::settings);
    EXPECT_EQ(kavoFeatureFor(QStringLiteral("sports_esports")), KavoFeature::settings); // games is never derived
    EXPECT_EQ(kavoFeatureOf({}), KavoFeature::settings);
    // A feature that is set wins over the one derived from the icon: "language" alone would give
    // KavoFeature::language.
    EXPECT_EQ(kavoFeatureOf({QStringLiteral("language"), KavoFeature::help, 48}), KavoFeature::help);
    // A cell is given as row, then column. The atlas is 768 by 576 with cells of 192, so rows run
    // 0 to 2 and columns 0 to 3, and {2, 3} is the bottom-right cell.
    EXPECT_EQ(kavoFeatureCell(KavoFeature::settings), (KavoFeatureCell{2, 3}));
    // games has no cell of its own. It borrows the community cell and is told apart by the badge
    // painted over it.
    EXPECT_EQ(kavoFeatureCell(KavoFeature::games), kavoFeatureCell(KavoFeature::community));
    EXPECT_EQ(kavoFeatureText(KavoFeature::games), QStringLiteral("KavoFeature.games"));
}

// The first and the last icon of every row of the table, read after the table was built.
TEST(KavoFeatureIcon, EveryRowOfTheIconTableGivesItsFeature)
{
    const struct {
        const char* icon;
        KavoFeature feature;
    } rows[] = {
        {"account_circle_outlined", KavoFeature::profile}, {"edit_note_outlined", KavoFeature::profile},
        {"chat_bubble_outline", KavoFeature::chat}, {"manage_search", KavoFeature::chat},
        {"campaign_outlined", KavoFeature::channel}, {"campaign", KavoFeature::channel},
        {"groups_outlined", KavoFeature::community}, {"diversity_3_outlined", KavoFeature::community},
        {"notifications_none", KavoFeature::notification}, {"notifications_off_outlined", KavoFeature::notification},
        {"shield_outlined", KavoFeature::privacy}, {"delete_sweep_outlined", KavoFeature::privacy},
        {"palette_outlined", KavoFeature::appearance}, {"image_outlined", KavoFeature::appearance},
        {"music_note_outlined", KavoFeature::sound}, {"videocam_outlined", KavoFeature::sound},
        {"help_outline", KavoFeature::help}, {"info_outline", KavoFeature::help},
        {"language", KavoFeature::language},
    };
    for (const auto& row : rows)
        EXPECT_EQ(kavoFeatureFor(QLatin1String(row.icon)), row.feature) << row.icon;
}

TEST(KavoFeatureIcon, TheEmbeddedAtlasIsDecodedAt768AndShowsExactlyTheCell)
{
    const QImage& atlas = kavoFeatureAtlas();
    // Stops the test here on a null atlas, since the pixel reads below need a decoded image.
    ASSERT_FALSE(atlas.isNull());
    EXPECT_EQ(atlas.width(), 768);
    EXPECT_EQ(atlas.height(), 576);

    // Painted at the cell's own size, the square holds exactly the atlas cell.
    const KavoFeatureIconData help{std::nullopt, KavoFeature::help, 192};
    // At side 192 and ratio 1 one atlas pixel lands on one image pixel, so exact equality can be
    // asked for. At another size scaling would blend neighbours.
    const QImage image = paintOn(192, [&](QPainter& p) { paintKavoFeatureIcon(p, help, atlas, 0xFF4F46E5, 1); });
    // help lies in the first column of the third row, hence the offset of 2 * 192 = 384 down and
    // none across: (96, 110) is compared with (96, 494).
    for (const QPoint point : {QPoint(96, 110), QPoint(40, 150), QPoint(150, 60)})
        EXPECT_EQ(image.pixel(point), atlas.pixel(point + QPoint(0, 2 * 192)));

    // games: the community cell with a badge in the accent in its bottom-right corner.
    const KavoFeatureIconData games{std::nullopt, KavoFeature::games, 42};
    const QImage badge = paintOn(42, [&](QPainter& p) { paintKavoFeatureIcon(p, games, atlas, 0xFFFF0000, 1); });
    // Same side, atlas and accent as the games picture, so a differing pixel can only come from
    // the badge.
    const QImage plain = paintOn(42, [&](QPainter& p) {
        paintKavoFeatureIcon(p, {std::nullopt, KavoFeature::community, 42}, atlas, 0xFFFF0000, 1);
    });
    int changedInCorner = 0;
    int changedElsewhere = 0;
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 42; ++x) {
            const bool differs = badge.pixel(x, y) != plain.pixel(x, y);
            // The corner is the last 19 pixels both ways, 23 to 41, which makes 361 of the 1764
            // pixels.
            const bool corner = x >= 42 - 19 && y >= 42 - 19;
            (corner ? changedInCorner : changedElsewhere) += differs ? 1 : 0;
        }
    EXPECT_GT(changedInCorner, 10);
    EXPECT_LT(changedElsewhere, changedInCorner / 4); // only the badge's soft shadow reaches out
}

TEST(KavoFeatureIcon, AnUnreadableAtlasFallsBackToTheGemOfTheIcon)
{
    // A resource that cannot be read gives a null image, the same value the paint calls below are
    // handed as their atlas.
    EXPECT_TRUE(kavoReadFeatureAtlas(QStringLiteral(":/brand/missing.webp")).isNull());
    // No feature is set, but the icon name still matters without an atlas: notifications_none
    // leads to the bell gem.
    const KavoFeatureIconData bell{QStringLiteral("notifications_none"), std::nullopt, 48};
    const QImage fallback = paintOn(48, [&](QPainter& p) { paintKavoFeatureIcon(p, bell, QImage(), 0xFF4F46E5, 1); });
    const QImage gem = paintOn(48, [&](QPainter& p) {
        paintGemIcon(p, GemIconData::fromGlyph(VeradGlyph::bell), 48, 0xFF4F46E5, {}, QSizeF(48, 48), 1);
    });
    EXPECT_EQ(fallback, gem);
    // Without an icon the gem is that of settings_outlined.
    const QImage settings = paintOn(48, [&](QPainter& p) { paintKavoFeatureIcon(p, {}, QImage(), 0xFF4F46E5, 1); });
    const QImage sliders = paintOn(48, [&](QPainter& p) {
        paintGemIcon(p, GemIconData::fromGlyph(veradGlyphFor(QStringLiteral("settings_outlined"))), 48, 0xFF4F46E5,
                     {}, QSizeF(48, 48), 1);
    });
    EXPECT_EQ(settings, sliders);
}

} // namespace
} // namespace kavo
