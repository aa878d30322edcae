// Label colours and the slim scroll bar: a coloured label keeps its colour inside a scroll area, and the
// bar's parts cover its length without arrow buttons.
#include "verad/verad_scroll_bar_look.h"
#include "verad/verad_text_color.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOptionSlider>

namespace kavo {
namespace {

// The colour the label's text would be drawn in, as QLabel picks it.
QRgb drawnColor(const QLabel& label) { return label.palette().color(label.foregroundRole()).rgba(); }

TEST(VeradTextColor, ALabelInsideAScrollAreaDrawsInItsColourNotTheAreasTextRole)
{
    QScrollArea area;
    auto* label = new QLabel(QStringLiteral("Yes! Leaving at nine."));
    area.setWidget(label);
    area.setBackgroundRole(QPalette::Base);
    label->setBackgroundRole(QPalette::Base); // what a scroll area's content inherits on some styles
    veradSetTextColor(label, 0xFFFFFFFF);
    EXPECT_EQ(drawnColor(*label), 0xFFFFFFFFu);

    QPalette dark = area.palette();
    dark.setColor(QPalette::WindowText, Qt::black);
    dark.setColor(QPalette::Text, Qt::black);
    area.setPalette(dark); // a theme applied above keeps the label's own colour
    EXPECT_EQ(drawnColor(*label), 0xFFFFFFFFu);
}

QStyleOptionSlider bar(int minimum, int maximum, int page, int value, int length = 200)
{
    QStyleOptionSlider option;
    option.orientation = Qt::Vertical;
    option.rect = QRect(0, 0, kVeradScrollBarExtent, length);
    option.minimum = minimum;
    option.maximum = maximum;
    option.pageStep = page;
    option.sliderPosition = option.sliderValue = value;
    return option;
}

TEST(VeradScrollBarLook, TheThumbIsProportionalAndThePagesFillTheRest)
{
    struct Case {
        int maximum, page, value, thumbTop, thumbHeight;
    } cases[] = {
        {100, 100, 0, 0, 100},   // half the content shown: half the track
        {100, 100, 100, 100, 100},
        {10'000, 10, 0, 0, 32},  // a long transcript keeps a thumb that can be caught
        {10'000, 10, 10'000, 168, 32},
    };
    for (const Case& c : cases) {
        const QStyleOptionSlider option = bar(0, c.maximum, c.page, c.value);
        const QRect thumb = veradScrollBarRect(option, QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(thumb.top(), c.thumbTop) << c.maximum << " " << c.value;
        EXPECT_EQ(thumb.height(), c.thumbHeight) << c.maximum << " " << c.value;
        EXPECT_EQ(veradScrollBarRect(option, QStyle::SC_ScrollBarSubPage).height() + thumb.height() +
                      veradScrollBarRect(option, QStyle::SC_ScrollBarAddPage).height(),
                  200);
        EXPECT_TRUE(veradScrollBarRect(option, QStyle::SC_ScrollBarAddLine).isEmpty());
        EXPECT_TRUE(veradScrollBarRect(option, QStyle::SC_ScrollBarSubLine).isEmpty());
    }
}

TEST(VeradScrollBarLook, NothingToScrollPaintsNothing)
{
    QImage image(kVeradScrollBarExtent, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    veradPaintScrollBar(bar(0, 0, 100, 0), painter, nullptr);
    painter.end();
    for (int y = 0; y < image.height(); y += 10) EXPECT_EQ(qAlpha(image.pixel(5, y)), 0);
}

} // namespace
} // namespace kavo
