// The filled icon face: registered once, holding every filled form the navigation names, filled rather
// than outlined, and what a selected destination draws from it.
#include "verad/verad_icon_font.h"
#include "verad/verad_navigation.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace kavo::test {
namespace {

TEST(VeradIconFont, RegistersOnceAndHoldsEveryFilledFormThatIsNamed)
{
    ASSERT_TRUE(registerVeradIconFont());
    ASSERT_TRUE(registerVeradIconFont());
    EXPECT_EQ(QFontDatabase::families().count(kVeradFilledFamily), 1);
    QFont face(kVeradFilledFamily);
    face.setPixelSize(24);
    const QFontMetricsF metrics(face);
    for (int i = 0; i < kVeradGlyphCount; ++i) {
        const auto glyph = VeradGlyph(i);
        const std::optional<char32_t> point = veradFilledCodePoint(glyph);
        EXPECT_EQ(point.has_value(), veradFilledGlyph(glyph).has_value()) << veradGlyphName(glyph).toStdString();
        if (!point) continue;
        EXPECT_TRUE(metrics.inFontUcs4(*point)) << veradGlyphName(glyph).toStdString();
        EXPECT_EQ(veradSelectedGem(glyph), GemIconData::fromFont(*point, kVeradFilledFamily));
    }
    EXPECT_EQ(veradFilledGem(VeradGlyph::search), std::nullopt);
    EXPECT_EQ(veradSelectedGem(VeradGlyph::sliders), GemIconData::fromGlyph(VeradGlyph::sliders));
}

// The board games' grid and touch icons are in the face, so the counting and first-play banners do not
// fall back to a stand-in glyph.
TEST(VeradIconFont, HoldsTheBoardGamesGridAndTouchIcons)
{
    ASSERT_TRUE(registerVeradIconFont());
    QFont face(kVeradFilledFamily);
    face.setPixelSize(24);
    const QFontMetricsF metrics(face);
    EXPECT_TRUE(metrics.inFontUcs4(kVeradGridPoint));
    EXPECT_TRUE(metrics.inFontUcs4(kVeradTouchPoint));
}

// A computer's seat and the auto-play banners show a robot, not the monitor of the line glyphs.
TEST(VeradIconFont, HoldsTheRobot)
{
    ASSERT_TRUE(registerVeradIconFont());
    QFont face(kVeradFilledFamily);
    face.setPixelSize(24);
    EXPECT_TRUE(QFontMetricsF(face).inFontUcs4(kVeradRobotPoint));
}

// A computer's bar on the chess page shows a processor chip.
TEST(VeradIconFont, HoldsTheChip)
{
    ASSERT_TRUE(registerVeradIconFont());
    QFont face(kVeradFilledFamily);
    face.setPixelSize(24);
    EXPECT_TRUE(QFontMetricsF(face).inFontUcs4(kVeradChipPoint));
}

// The face is the variable font's filled instance: the person icon's head is solid at its centre, where
// the outlined form would be empty.
TEST(VeradIconFont, TheFaceIsTheFilledInstance)
{
    ASSERT_TRUE(registerVeradIconFont());
    QFont face(kVeradFilledFamily);
    face.setPixelSize(96);
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(face);
        painter.setPen(Qt::black);
        const char32_t person = *veradFilledCodePoint(VeradGlyph::person);
        painter.drawText(QRectF(0, 0, 96, 96), Qt::AlignCenter, QString::fromUcs4(&person, 1));
    }
    // The head's centre: a third of the way down the 24-unit grid's head circle (centre 12, 8).
    EXPECT_LT(qGray(image.pixel(48, 32)), 64);
}

} // namespace
} // namespace kavo::test
