// Kept text lines measure and paint as the toolkit's own word-wrapped text does.
#include "conversation/wrapped_text_layout.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace kavo::test {
namespace {

// Both sides of each comparison use these flags. Measuring clears AlignVCenter because only the
// width and height of the result are compared, while painting keeps it so that the block is
// centred in the rect.
constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextForceLeftToRight;

// The size must be set in pixels: reproduces() refuses a font sized in points, and the layout
// would then have nothing to compare.
QFont pixelFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The fill is opaque, so the smoothed edges of glyphs blend with the same colour in both
    // images.
    image.fill(0xFFEEF0F6);
    return image;
}

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct Case {
    const char* name;
    QString text;
    int width;
    int height; // of the painted rect; 0: the measured height
};

class WrappedTextLayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(WrappedTextLayoutTest, MeasuresAndPaintsAsTheToolkitsWrappedText)
{
    const Case& c = GetParam();
    const QFont font = pixelFont(16);
    WrappedTextLayout lines;
    // A text that is refused ends the case here, since the figures below are promised only for
    // texts that reproduces() accepts.
    ASSERT_TRUE(WrappedTextLayout::reproduces(c.text, font));
    lines.layOut(c.text, font, c.width);
    const QRect measured = QFontMetrics(font).boundingRect(QRect(0, 0, c.width, 2000), kFlags & ~Qt::AlignVCenter, c.text);
    // The kept size is fractional and the toolkit's rect is whole pixels, so it is rounded up
    // first: 37.2 counts as 38.
    EXPECT_EQ(int(std::ceil(lines.size().height())), measured.height());
    EXPECT_EQ(int(std::ceil(lines.size().width())), measured.width());
    // Other widths measured on the same lines give the toolkit's figures, and lay nothing out again when
    // asked once more.
    const QFontMetrics metrics(font);
    for (const int other : {0, 90, 16777215}) {
        const QRect toolkit = metrics.boundingRect(QRect(0, 0, other, 2000), kFlags & ~Qt::AlignVCenter, c.text);
        EXPECT_EQ(int(std::ceil(lines.sizeAt(c.text, font, other).height())), toolkit.height()) << "at " << other;
        EXPECT_EQ(int(std::ceil(lines.sizeAt(c.text, font, other).width())), toolkit.width()) << "at " << other;
    }
    // 90 was measured before 16777215 in the loop, so this repeat is not of the latest width, and
    // still the revision must not move.
    const int revision = lines.revision();
    (void)lines.sizeAt(c.text, font, 90);
    EXPECT_EQ(lines.revision(), revision);
    // The advance without wrapping is that of the widest piece between line feeds. An empty piece
    // counts as 0, and a carriage return stays in its piece.
    int widest = 0;
    for (const QString& line : c.text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    EXPECT_EQ(lines.unwrappedAdvance(c.text, font), widest);
    // draw() takes no width, so the lines are laid out for the case's own width again after the
    // other widths were measured.
    lines.layOut(c.text, font, c.width);

    // The offset shows whether draw() honours the rect's position. The image adds 14 by 10 pixels,
    // a margin of 7 at the sides and 5 above and below, so ink that leaves the rect is compared
    // too: a 120 by 90 rect gives a 134 by 100 image.
    const QRect area(7, 5, c.width, c.height > 0 ? c.height : measured.height());
    QImage own = blank(area.size() + QSize(14, 10));
    QImage toolkit = own.copy();
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&own);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x30, 0x40));
        lines.draw(painter, QRectF(area));
    }
    {
        QPainter painter(&toolkit);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x30, 0x40));
        painter.drawText(area, kFlags, c.text);
    }
    // The match is exact, pixel for pixel, with no tolerance.
    EXPECT_TRUE(own == toolkit);
}

// Only tallerRect gives a height of its own. The others paint into the measured height, where
// centring has next to no spare room to share out.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrappedTextLayoutTest,
    ::testing::Values(Case{"word", QStringLiteral("hello"), 246, 0},
                      Case{"wrapped", QStringLiteral("the cabin map train station nine snacks weekend rain jacket tent poles lake bring meet "
                                                     "early late sure thanks great the cabin map train"),
                           246, 0},
                      Case{"lineFeedsAndReturns", QStringLiteral("first line\nsecond line\r\n\nafter a gap"), 180, 0},
                      Case{"tallerRect", QStringLiteral("centred in a taller rect"), 120, 90},
                      Case{"wordWiderThanTheLine", QStringLiteral("a Donaudampfschifffahrtsgesellschaftskapitän b"), 90, 0},
                      Case{"scripts", QStringLiteral("周末 下雨 带上 夹克 🌧️ Привет, как дела?"), 110, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Near the width of its unwrapped line a text breaks only where a glyph's overhang reaches past the
// width: broken again from the glyphs shaped once, the sizes are the toolkit's, and measuring other
// widths leaves the painted lines as they are.
TEST(WrappedTextLayout, WidthsAroundTheUnwrappedLineMeasureAsTheToolkit)
{
    const QStringList texts{QStringLiteral("the cabin map train station nine snacks"), QStringLiteral("sure, see you at the staff"),
                            QStringLiteral("a long line that ends in golf"), QStringLiteral("bring the jacket if"),
                            QStringLiteral("Donaudampfschifffahrt ok f"), QStringLiteral("周末 下雨 带上 夹克 ok"),
                            QStringLiteral("co-op e-mail https://example.com/a/b"), QStringLiteral("x"),
                            QStringLiteral("(see) \"quoted\" 12:30 3.14 yes! fly sky"), QStringLiteral("two  spaces  and  a j"),
                            // Glyphs whose ink reaches past their advance, at the end and just before it.
                            QStringLiteral("meet me at the kiosk"), QStringLiteral("the kiosk ok"), QStringLiteral("under the snake_"),
                            QString::fromUtf8("a naïve ď"), QString::fromUtf8("look at Ƈ k")};
    for (const int pixels : {13, 16}) {
        const QFont font = pixelFont(pixels);
        const QFontMetrics metrics(font);
        for (const QString& text : texts) {
            const int natural = WrappedTextLayout().unwrappedAdvance(text, font);
            // The widths lie on both sides of the unwrapped advance: for 100 they are 97, 99, 100,
            // 101, 102, 104 and 130. The last leaves ample room for an overhang.
            for (const int width : {natural - 3, natural - 1, natural, natural + 1, natural + 2, natural + 4, natural + 30}) {
                // A new object for each width makes every answer start from the unwrapped line,
                // not from a result kept for the width before.
                WrappedTextLayout lines;
                (void)lines.unwrappedSize(text, font);
                const QSizeF size = lines.sizeAt(text, font, width);
                const QRect toolkit = metrics.boundingRect(QRect(0, 0, width, 2000), kFlags & ~Qt::AlignVCenter, text);
                EXPECT_EQ(int(std::ceil(size.height())), toolkit.height()) << text.toStdString() << " at " << width << ", " << pixels << " px";
                EXPECT_EQ(int(std::ceil(size.width())), toolkit.width()) << text.toStdString() << " at " << width << ", " << pixels << " px";
            }
        }
    }
    const QFont font = pixelFont(16);
    const QString text = texts.front();
    WrappedTextLayout lines;
    (void)lines.unwrappedSize(text, font);
    // Read after the unwrapped line is shaped, so that first layout is not counted. Neither a
    // width just above the advance nor a width of 0 may change it.
    const int revision = lines.revision();
    (void)lines.sizeAt(text, font, lines.unwrappedAdvance(text, font) + 1);
    (void)lines.sizeAt(text, font, 0);
    EXPECT_EQ(lines.revision(), revision) << "the kept line stays";
}

TEST(WrappedTextLayout, LeavesToTheToolkitWhatItDoesNotReproduce)
{
    EXPECT_FALSE(WrappedTextLayout::reproduces(QStringLiteral("שלום עולם"), pixelFont(16)));
    // Qt takes U+009C as the mark between a longer and a shorter wording of one text. The escape
    // ends before the s, which is not a hex digit.
    EXPECT_FALSE(WrappedTextLayout::reproduces(QStringLiteral("long\x9cshort"), pixelFont(16)));
    // A label expands tabs to its tab stops.
    EXPECT_FALSE(WrappedTextLayout::reproduces(QStringLiteral("second\tline"), pixelFont(16)));
    // The underlined font and the one sized in points are tried with the same plain word, so the
    // refusal comes from the font and not from the text.
    QFont underlined = pixelFont(16);
    underlined.setUnderline(true);
    EXPECT_FALSE(WrappedTextLayout::reproduces(QStringLiteral("text"), underlined));
    QFont points;
    points.setPointSize(12);
    EXPECT_FALSE(WrappedTextLayout::reproduces(QStringLiteral("text"), points));
}

} // namespace
} // namespace kavo::test
