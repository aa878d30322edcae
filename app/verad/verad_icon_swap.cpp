// Painting both glyphs of a swap through their frames.
#include "verad/verad_icon_swap.h"

#include "verad/verad_glyph_icon.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_transitions.h"

#include <QPainter>

#include <cmath>

namespace kavo {

// Keeps the current glyph and, during a swap, the one it replaces, and paints both from a single
// animation value. setGlyph records the old glyph in leaving_ and restarts swap_ from 0; the
// finish callback clears leaving_ again.
VeradIconSwap::VeradIconSwap(VeradGlyph glyph, double size, QRgb color, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(size), color_(color), swap_(new VeradAnimation(this, 1.0))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    swap_->setOnFinished([this] { leaving_.reset(); });
}

void VeradIconSwap::setGlyph(VeradGlyph glyph)
{
    if (glyph == glyph_)
        return;
    // A change during a swap makes the glyph that was still entering the leaving one; the earlier
    // one is dropped at once.
    leaving_ = glyph_;
    glyph_ = glyph;
    spec_ = VeradMotion::of(this, VeradMotionKind::state);
    swap_->jumpTo(0);
    swap_->animateTo(1, spec_);
    // If the animation is not running after the call, no old glyph may linger.
    if (!swap_->isRunning())
        leaving_.reset();
    update();
}

void VeradIconSwap::setColor(QRgb color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

QSize VeradIconSwap::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void VeradIconSwap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF box(size_, size_);
    painter.translate((width() - size_) / 2, (height() - size_) / 2);
    // The curve has been applied to the animation's value already; in and out share it.
    const double a = swap_->value();
    const auto paintGlyph = [&](VeradGlyph glyph, bool entering) {
        // The two run in opposite directions: at a = 0.25 the new glyph's frame is taken at 0.25
        // and the old one's at 0.75.
        const VeradItemFrame frame = veradIconSwapFrame(entering ? a : 1 - a, entering, spec_);
        veradPaintItem(painter, frame, box, Qt::AlignCenter, layoutDirection(),
                       [&](QPainter& p) { paintVeradGlyph(p, glyph, box, color_, veradPixelRatio(p)); });
    };
    if (leaving_ && a < 1)
        paintGlyph(*leaving_, false);
    paintGlyph(glyph_, true);
}

} // namespace kavo
