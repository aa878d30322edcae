// A window's frame benchmarks at pixel ratio 2: the window painted as the screen paints it and, beside it, its
// plain floor (WidgetFloor), each into one image of the window's size reused over the iterations.
#pragma once

#include "widget_floor.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace kavo::bench {

inline QImage windowFrameImage(const QWidget& window)
{
    QImage frame(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    return frame;
}

inline void timeWindowFrames(benchmark::State& state, QWidget& window)
{
    QImage frame = windowFrameImage(window);
    // The first frame at this density fills the kept images, as the floor prepares its own before its loop.
    window.render(&frame);
    for (auto _ : state) {
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

inline void timeWindowFloor(benchmark::State& state, QWidget& window)
{
    const WidgetFloor floor(window);
    QImage frame = windowFrameImage(window);
    for (auto _ : state) {
        QPainter painter(&frame);
        floor.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["pieces"] = double(floor.pieces());
}

} // namespace kavo::bench
