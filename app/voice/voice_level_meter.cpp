/*
 * Keeps a fixed-length queue of bar heights and paints it centred in the widget. push() turns a
 * peak into a height and drops the oldest entry, so the queue stays as long as the kBars from
 * which sizeHint() and paintEvent() work out the width.
 */
#include "voice/voice_level_meter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr double kFloorDb = -48.0;
constexpr double kLeast = 0.08;
constexpr double kBarWidth = 4.0;
constexpr double kGap = 3.0;

} // namespace

VoiceLevelMeter::VoiceLevelMeter(QWidget* parent) : QWidget(parent), heights_(kBars, 0.0)
{
    setObjectName(QStringLiteral("voice-recorder-level"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double VoiceLevelMeter::heightOf(float peak)
{
    // The negated test also sends NaN to 0 and keeps zero and negative values away from log10.
    if (!(peak > 0.0f)) return 0.0;
    const double db = 20.0 * std::log10(std::min(1.0, static_cast<double>(peak)));
    // A peak of 0.1 is -20 dB, so (-20 + 48) / 48 gives a height of about 0.58.
    return std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
}

void VoiceLevelMeter::push(float peak)
{
    heights_.pop_front();
    heights_.push_back(heightOf(peak));
    update();
}

void VoiceLevelMeter::clear()
{
    std::fill(heights_.begin(), heights_.end(), 0.0);
    update();
}

void VoiceLevelMeter::setColors(QRgb bar, QRgb rest)
{
    bar_ = bar;
    rest_ = rest;
    update();
}

QSize VoiceLevelMeter::sizeHint() const
{
    // 28 bars of 4 and 27 gaps of 3 make a width of 193.
    return {static_cast<int>(std::ceil(kBars * kBarWidth + (kBars - 1) * kGap)), 32};
}

void VoiceLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double total = kBars * kBarWidth + (kBars - 1) * kGap;
    double x = (width() - total) / 2.0;
    const double full = height();
    for (const double level : heights_) {
        // Silence keeps a short resting bar so the meter reads as a meter.
        const double h = std::max(kLeast, level) * full;
        painter.setBrush(QColor::fromRgba(level > 0.0 ? bar_ : rest_));
        painter.drawRoundedRect(QRectF(x, (full - h) / 2.0, kBarWidth, h), kBarWidth / 2.0, kBarWidth / 2.0);
        x += kBarWidth + kGap;
    }
}

} // namespace kavo
