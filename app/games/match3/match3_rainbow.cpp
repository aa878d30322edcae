// The rainbow gem and its spin steps.
#include "games/match3/match3_rainbow.h"

#include "games/match3/match3_direct_fills.h"
#include "games/match3/match3_direct_strokes.h"
#include "games/match3/match3_gems.h"
#include "games/shell/game_sparkle.h"

#include <QConicalGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace kavo::match3 {

namespace {

constexpr double kRainbowPi = std::numbers::pi;
constexpr double kWheel = 45; // the wheel's radius, design units
constexpr double kSwirlRadius = 27.5;
constexpr double kSwirlSpan = 1.1; // radians, clockwise
constexpr double kSwirlWidth = 3;
constexpr int kSwirlSegments = 16; // chords of an arc blended straight in: within 0.02 px of the arc

QColor rainbowAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor rainbowWhite(double alpha) { return rainbowAlpha(Qt::white, alpha); }

// The shadow under the wheel.
void paintUnder(QPainter& canvas)
{
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(rainbowAlpha(Qt::black, 0.28));
    canvas.drawEllipse(QPointF(0, 5), kWheel, kWheel);
}

QConicalGradient wheelGradient()
{
    // The wheel runs clockwise on screen from the positive x axis; Qt's conical gradient runs the other way.
    QConicalGradient wheel(QPointF(0, 0), 0);
    for (int k = 0; k <= 6; ++k) wheel.setColorAt(1 - k / 6.0, m3Color(k % 6).base);
    return wheel;
}

// The shade and the rim over the wheel.
void paintOver(QPainter& canvas)
{
    QRadialGradient shade(QPointF(-15.75, -20.25), 90);
    shade.setColorAt(0, rainbowWhite(0.85));
    shade.setColorAt(0.45, rainbowWhite(0.10));
    shade.setColorAt(1, rainbowAlpha(Qt::black, 0.45));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(shade);
    canvas.drawEllipse(QPointF(0, 0), kWheel, kWheel);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(rainbowAlpha(QColor::fromRgba(0xFF2B1446), 0.75), 3.5));
    canvas.drawEllipse(QPointF(0, 0), kWheel, kWheel);
}

// The glint and the sparkles over the swirl.
void paintTop(QPainter& canvas)
{
    canvas.setPen(Qt::NoPen);
    QRadialGradient glint(QPointF(-15, -20), 7.5);
    glint.setColorAt(0, Qt::white);
    glint.setColorAt(1, rainbowWhite(0));
    canvas.setBrush(glint);
    canvas.drawEllipse(QPointF(-15, -20), 13.75, 7.5);
    canvas.fillPath(gameSparkle(QPointF(20, -15), 8.5), Qt::white);
    canvas.fillPath(gameSparkle(QPointF(-10, 22.5), 5.5), rainbowWhite(0.8));
}

// Where each arc of the swirl starts and how far it runs, in Qt's arcs' 16ths of a degree counter-clockwise.
int swirlStart(int arc, double turn)
{
    const double startRad = arc * 2 * kRainbowPi / 3 + turn;
    return int(std::lround(-startRad * 180 / kRainbowPi * 16));
}

int swirlSpan() { return int(std::lround(-kSwirlSpan * 180 / kRainbowPi * 16)); }

} // namespace

void paintM3Rainbow(QPainter& canvas, double spin)
{
    const double a = spin * 2 * kRainbowPi;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    paintUnder(canvas);
    canvas.save();
    canvas.rotate(a * 180 / kRainbowPi);
    canvas.setBrush(wheelGradient());
    canvas.drawEllipse(QPointF(0, 0), kWheel, kWheel);
    canvas.restore();
    paintOver(canvas);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(rainbowWhite(0.55), kSwirlWidth, Qt::SolidLine, Qt::RoundCap));
    const QRectF swirl(-kSwirlRadius, -kSwirlRadius, 2 * kSwirlRadius, 2 * kSwirlRadius);
    for (int i = 0; i < 3; ++i) canvas.drawArc(swirl, swirlStart(i, a), swirlSpan());
    paintTop(canvas);
    canvas.restore();
}

const M3RainbowSteps::Kept& M3RainbowSteps::kept(const QTransform& device)
{
    for (const Kept& k : kept_)
        if (k.device == device) return k;
    if (kept_.size() >= kMaxKept) kept_.clear();
    Kept made{device, {}, {}, {}, {}};
    // Every layer lies within the shadow's and the rim's reach; a pixel more for the smoothing.
    const QRect box = device.mapRect(QRectF(-50, -50, 100, 106)).toAlignedRect().adjusted(-1, -1, 1, 1);
    const auto layer = [&](const std::function<void(QPainter&)>& paint) {
        Layer out{QImage(box.size(), QImage::Format_ARGB32_Premultiplied), box.topLeft()};
        out.image.fill(Qt::transparent);
        QPainter p(&out.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(device * QTransform::fromTranslate(-box.left(), -box.top()));
        paint(p);
        return out;
    };
    made.under = layer(paintUnder);
    made.over = layer(paintOver);
    made.top = layer(paintTop);
    // The wheel's pixels: each one's angle and the area of it the disc covers, for every step to come.
    const QPointF centre = device.map(QPointF(0, 0));
    const double radius = kWheel * device.m11();
    const double outer = radius + kM3HalfDiagonal;
    for (int y = int(std::floor(centre.y() - outer)); y <= int(std::ceil(centre.y() + outer)); ++y)
        for (int x = int(std::floor(centre.x() - outer)); x <= int(std::ceil(centre.x() + outer)); ++x) {
            const double dx = x + 0.5 - centre.x();
            const double dy = y + 0.5 - centre.y();
            const double distance = std::hypot(dx, dy);
            if (distance >= outer) continue;
            const double a = distance > 1e-9 ? dx / distance : 1;
            const double b = distance > 1e-9 ? dy / distance : 0;
            const int coverage = int(m3CoverageLevel(m3HalfPlaneCoverage(a, b, radius - distance)));
            if (coverage > 0) made.wheel.push_back({x, y, std::atan2(dy, dx), coverage});
        }
    kept_.push_back(std::move(made));
    return kept_.back();
}

bool M3RainbowSteps::paint(QPainter& canvas, double spin)
{
    const M3DirectTarget target = m3DirectTarget(canvas);
    const QTransform device = canvas.deviceTransform();
    const double scale = veradEvenScale(device);
    if (target.image == nullptr || scale == 0 || !canvas.testRenderHint(QPainter::Antialiasing)) return false;
    const Kept& k = kept(device);
    m3BlendImage(target, k.under.image, k.under.at, 1);
    // The wheel as the raster engine fetches a conical gradient turned by the spin: the angle in the
    // gradient's own turned frame, its place 1 − angle / 2π on a table of 1024 that repeats.
    const double turn = spin * 2 * kRainbowPi;
    static_assert(VeradRamp::kSteps == 1024);
    const VeradRamp ramp(wheelGradient().stops());
    for (const WheelPixel& pixel : k.wheel) {
        if (!target.bounds.contains(pixel.x, pixel.y)) continue;
        const double angle = pixel.angle - turn;
        int place = int((1 - angle / (2 * kRainbowPi)) * (VeradRamp::kSteps - 1) + 0.5) % VeradRamp::kSteps;
        if (place < 0) place += VeradRamp::kSteps;
        auto* line = reinterpret_cast<quint32*>(target.image->scanLine(pixel.y));
        veradBlendCovered(line[pixel.x], ramp[place], quint32(pixel.coverage));
    }
    m3BlendImage(target, k.over.image, k.over.at, 1);
    std::array<QPointF, kSwirlSegments + 1> chord{};
    const QColor swirlColour = rainbowWhite(0.55);
    for (int arc = 0; arc < 3; ++arc) {
        const double start = swirlStart(arc, turn) / 16.0 * kRainbowPi / 180;
        const double span = swirlSpan() / 16.0 * kRainbowPi / 180;
        for (int j = 0; j <= kSwirlSegments; ++j) {
            const double at = start + span * j / kSwirlSegments;
            chord[std::size_t(j)] = device.map(QPointF(kSwirlRadius * std::cos(at), -kSwirlRadius * std::sin(at)));
        }
        m3StrokePolyline(target, chord.data(), int(chord.size()), kSwirlWidth * scale, swirlColour);
    }
    m3BlendImage(target, k.top.image, k.top.at, 1);
    return true;
}

} // namespace kavo::match3
