// The glyph set and its painting: the data parses, outline and body shapes, tones and icon tables, the
// colour ramps, and glyphs and gems drawn through the raster cache.
#include "verad/gem_icon.h"
#include "verad/verad_color.h"
#include "verad/verad_gem.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyph_path.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_raster_cache.h"

#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace kavo {
namespace {

TEST(VeradGlyphs, EveryGlyphHasANameAWeightAndDataThatParses)
{
    QSet<QString> names;
    for (int i = 0; i < kVeradGlyphCount; ++i) {
        const VeradGlyph glyph = veradGlyphAt(i);
        const QString name = veradGlyphName(glyph);
        names.insert(name);
        const VeradGlyphDrawing& drawing = veradGlyphDrawing(glyph);
        EXPECT_FALSE(drawing.paths.empty() && drawing.dots.empty()) << name.toStdString();
        for (const char* data : drawing.paths)
            EXPECT_NO_THROW((void)veradSvgPath(QString::fromLatin1(data))) << name.toStdString() << ": " << data;
        // Drawings stay on the design grid.
        const QRectF bounds = veradGlyphOutline(glyph).boundingRect();
        EXPECT_GE(bounds.left(), 0.5) << name.toStdString();
        EXPECT_GE(bounds.top(), 0.5) << name.toStdString();
        EXPECT_LE(bounds.right(), 23.5) << name.toStdString();
        EXPECT_LE(bounds.bottom(), 23.5) << name.toStdString();
    }
    EXPECT_EQ(names.size(), kVeradGlyphCount);
    EXPECT_EQ(veradGlyphName(VeradGlyph::chat), QStringLiteral("chat"));
    EXPECT_EQ(veradGlyphName(VeradGlyph::delete_), QStringLiteral("delete"));
    EXPECT_EQ(veradGlyphText(VeradGlyph::flag), QStringLiteral("VeradGlyph.flag"));
    EXPECT_EQ(veradGlyphAt(kVeradGlyphCount - 1), VeradGlyph::flag);
}

TEST(VeradGlyphs, StrokeWeights)
{
    const struct {
        VeradGlyph glyph;
        double weight;
    } cases[] = {{VeradGlyph::chat, 1.8},  {VeradGlyph::more, 2.6},    {VeradGlyph::send, 2.2},
                 {VeradGlyph::arrowDown, 2.2}, {VeradGlyph::check, 2.2}, {VeradGlyph::search, 2.0},
                 {VeradGlyph::close, 2.0}, {VeradGlyph::chevron, 2.0}, {VeradGlyph::refresh, 2.0},
                 {VeradGlyph::compose, 1.9}, {VeradGlyph::mic, 1.9},   {VeradGlyph::edit, 1.8}};
    for (const auto& c : cases)
        EXPECT_EQ(veradGlyphWeight(c.glyph), c.weight) << veradGlyphName(c.glyph).toStdString();
}

TEST(VeradGlyphs, OutlineAndBodyShapes)
{
    // The body of bell holds its closed first path only.
    EXPECT_EQ(veradGlyphBody(VeradGlyph::bell).boundingRect(),
              veradSvgPath("M18 16.5V11a6 6 0 0 0-12 0v5.5L4.5 18h15z").boundingRect());
    EXPECT_GT(veradGlyphOutline(VeradGlyph::bell).boundingRect().bottom(), 20);
    // Sliders has no closed path and only small dots: nothing is tinted.
    EXPECT_TRUE(veradGlyphBody(VeradGlyph::sliders).boundingRect().isEmpty());
    // Clock's body is the ring's disc.
    const QRectF clock = veradGlyphBody(VeradGlyph::clock).boundingRect();
    EXPECT_NEAR(clock.left(), 3.5, 1e-6);
    EXPECT_NEAR(clock.width(), 17, 1e-6);
    // Shapes are built once and shared.
    EXPECT_EQ(&veradGlyphOutline(VeradGlyph::chat), &veradGlyphOutline(VeradGlyph::chat));
    // compose and edit share a drawing.
    EXPECT_EQ(veradGlyphOutline(VeradGlyph::compose), veradGlyphOutline(VeradGlyph::edit));
}

TEST(VeradGlyphs, TonesAndIconTables)
{
    EXPECT_EQ(veradToneOfGlyph(VeradGlyph::search), VeradTone::accent);
    EXPECT_EQ(veradToneOfGlyph(VeradGlyph::bell), VeradTone::rose);
    EXPECT_EQ(veradToneOfGlyph(VeradGlyph::tasks), VeradTone::violet);
    EXPECT_EQ(veradToneOfGlyph(VeradGlyph::delete_), VeradTone::red);
    EXPECT_EQ(veradToneColor(VeradTone::teal), 0xFF14B8A6u);
    EXPECT_FALSE(veradToneColor(VeradTone::accent));
    EXPECT_EQ(veradToneText(VeradTone::slate), QStringLiteral("VeradTone.slate"));

    EXPECT_EQ(veradGlyphFor("person_outline"), VeradGlyph::card);
    EXPECT_EQ(veradGlyphFor("badge_outlined"), VeradGlyph::person);
    EXPECT_EQ(veradGlyphFor("notifications_off_outlined"), VeradGlyph::bell);
    EXPECT_EQ(veradGlyphFor("language"), VeradGlyph::globe);
    EXPECT_EQ(veradGlyphFor("rocket_launch"), VeradGlyph::sliders);

    EXPECT_EQ(veradFilledGlyph(VeradGlyph::mail), QStringLiteral("mail_rounded"));
    EXPECT_EQ(veradFilledGlyph(VeradGlyph::circle), QStringLiteral("explore_rounded"));
    EXPECT_FALSE(veradFilledGlyph(VeradGlyph::search));
}

TEST(VeradGem, ColourRamps)
{
    // Lightness 0.5 darkens by a fifth; above 0.9 by 7 %.
    const VeradColorRamp mid = VeradGem::glyphRamp(veradFromHsl({1, 210, 0.6, 0.5}));
    EXPECT_NEAR(veradToHsl(mid.deep).lightness, 0.4, 0.005);
    EXPECT_NEAR(veradToHsl(mid.light).lightness, 0.7, 0.005);
    const VeradColorRamp pale = VeradGem::glyphRamp(veradFromHsl({1, 210, 0.6, 0.95}));
    EXPECT_NEAR(veradToHsl(pale.deep).lightness, 0.8835, 0.005);
    // Alpha is kept on both ends.
    const VeradColorRamp half = VeradGem::glyphRamp(0x804F46E5);
    EXPECT_EQ(qAlpha(half.deep), 0x80);
    EXPECT_EQ(qAlpha(half.light), 0x80);
    EXPECT_EQ(VeradGem::glyphRamp(0xFF4F46E5).deep | 0xFF000000u, half.deep | 0xFF000000u);

    // The tile ramp turns hues apart, wrapping below 0.
    const VeradColorRamp tile = VeradGem::tileRamp(veradFromHsl({1, 3, 0.8, 0.5}));
    EXPECT_NEAR(veradToHsl(tile.light).hue, 355, 1.5);
    EXPECT_NEAR(veradToHsl(tile.deep).hue, 9, 1.5);
    EXPECT_NEAR(veradToHsl(tile.deep).lightness, 0.41, 0.005);

    // Gem shadow: stronger from size 18 on.
    const VeradShadow small = VeradGem::glyphShadow(0xFF4F46E5, 17.9);
    const VeradShadow large = VeradGem::glyphShadow(0xFF4F46E5, 18);
    EXPECT_EQ(qAlpha(small.color), 41); // 0.16 × 255
    EXPECT_EQ(qAlpha(large.color), 66); // 0.26 × 255
    EXPECT_NEAR(large.dy, 0.99, 1e-9);
    EXPECT_NEAR(large.blur, 1.26, 1e-9);
}

class GlyphPaintTest : public ::testing::Test {
protected:
    GlyphPaintTest() : image(48, 48, QImage::Format_ARGB32_Premultiplied) { image.fill(Qt::white); }

    int inkedPixels() const
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != 0xFFFFFFFFu;
        return count;
    }

    test::VirtualClock clock;
    VeradRasterCache cache{clock};
    QImage image;
};

TEST_F(GlyphPaintTest, AGlyphIsCachedUnderItsKeyAndBleed)
{
    const VeradGlyphRasterKey small = veradGlyphRasterKey(VeradGlyph::chat, QSizeF(18, 18), 0xFF4F46E5);
    EXPECT_EQ(small.bleed, 5); // ceil(0.75 × 5.8)
    EXPECT_EQ(small.key, QStringLiteral("glyph|chat|4283385573"));
    EXPECT_EQ(veradGlyphRasterKey(VeradGlyph::chat, QSizeF(24, 24), 0xFF4F46E5).bleed, 6);
    EXPECT_EQ(small.identity, veradGlyphRasterKey(VeradGlyph::chat, QSizeF(18, 18), 0xFFFF0000).identity);

    QPainter painter(&image);
    painter.translate(12, 12);
    paintVeradGlyph(painter, VeradGlyph::chat, QSizeF(24, 24), 0xFF4F46E5, 1, cache);
    painter.end();
    EXPECT_EQ(cache.entryCount(), 1);
    EXPECT_GT(inkedPixels(), 80);
    EXPECT_TRUE(cache.contains(VeradRasterCache::fullKey("glyph|chat|4283385573", QSizeF(24, 24), 1, 6)));
}

TEST_F(GlyphPaintTest, AGemPaintsItsShapeAndNothingWhenTransparent)
{
    QPainter painter(&image);
    paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::bell), 40, 0x00FFFFFF, {}, QSizeF(48, 48), 1, cache);
    EXPECT_EQ(cache.entryCount(), 0);
    paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::bell), 40, 0xFFF43F5E, {}, QSizeF(48, 48), 1, cache);
    paintGemIcon(painter, GemIconData::fromFont(U'A', QString()), 40, 0xFF14B8A6, {}, QSizeF(48, 48), 1, cache);
    painter.end();
    EXPECT_EQ(cache.entryCount(), 2);
    EXPECT_GT(inkedPixels(), 200);

    const GemRasterKey key = gemRasterKey(GemIconData::fromFont(0xe7fd, "Material Icons"), 24, 0xFF4F46E5,
                                          {{0x40000000, 1, 2, 3}});
    EXPECT_EQ(key.identity, QStringLiteral("gem|59389|Material Icons|24.0"));
    EXPECT_EQ(key.key, QStringLiteral("gem|59389|Material Icons|24.0|4283385573|1073741824/1.0,2.0/3.0"));
    // The extra shadow's reach (√5 + 3 × (0.57735 × 3 + 0.5) ≈ 8.93) beats the gem's own: ceil(8.93 + 1.2) + 1.
    EXPECT_EQ(key.bleed, 12);
}

TEST(GemIconWidget, SizeColourAndLabel)
{
    GemIcon icon(GemIconData::fromGlyph(VeradGlyph::chat));
    EXPECT_EQ(icon.iconSize(), kGemDefaultSize);
    EXPECT_EQ(icon.sizeHint(), QSize(14, 14));
    icon.setIconSize(22.5);
    EXPECT_EQ(icon.sizeHint(), QSize(23, 23));
    icon.setColor(0xFF123456);
    EXPECT_EQ(icon.effectiveColor(), 0xFF123456u);
    icon.setSemanticLabel("Chats");
    EXPECT_EQ(icon.accessibleName(), QStringLiteral("Chats"));
    icon.resize(icon.sizeHint());
    const QImage shot = icon.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

} // namespace
} // namespace kavo
