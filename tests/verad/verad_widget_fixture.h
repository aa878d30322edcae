// The fixture of widget tests: animations on the virtual clock, a frame pump, and pixel probes.
#pragma once

#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_frames.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <memory>

namespace kavo::test {

class VeradWidgetTest : public ::testing::Test {
protected:
    // Frames every millisecond, so a probe lands on the millisecond it names; a test of costly frames
    // (a pager laying out its pages) may take them further apart.
    explicit VeradWidgetTest(std::chrono::microseconds frame = std::chrono::milliseconds(1))
        : driver_(std::make_unique<VeradClockAnimationDriver>(clock, frame))
    {
    }

    void advance(int millis) { clock.advance(std::chrono::milliseconds(millis)); }

    // Shows a window and lets the offscreen platform expose it, so that it paints.
    static void showExposed(QWidget& window)
    {
        window.show();
        QCoreApplication::processEvents();
    }

    // The widget painted at the pixel ratio, as a picture of its own.
    static QImage snapshot(QWidget& widget, double ratio = 1)
    {
        QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The colour at a point in logical pixels.
    static QColor probe(const QImage& image, QPointF point)
    {
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
    }

    VirtualClock clock;

private:
    std::unique_ptr<VeradClockAnimationDriver> driver_;
};

} // namespace kavo::test
