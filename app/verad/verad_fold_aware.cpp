// The fold-aware area: measured after frames, only while a hinge is present.
#include "verad/verad_fold_aware.h"

#include "verad/verad_frames.h"
#include "verad/verad_view_scope.h"

#include <QPointer>

namespace kavo {

VeradFoldAware::VeradFoldAware(Builder builder, QWidget* parent) : QWidget(parent), builder_(std::move(builder)) {}

bool VeradFoldAware::measure()
{
    std::optional<double> left;
    if (VeradViewScope::layoutOf(this).hinge) left = double(mapTo(window(), QPoint(0, 0)).x());
    if (left == left_) return false;
    left_ = left;
    if (builder_) builder_(*this, left_);
    update();
    return true;
}

void VeradFoldAware::paintEvent(QPaintEvent*)
{
    // Measuring after the frame keeps the build of the frame free of geometry reads.
    if (queued_) return;
    if (!VeradViewScope::layoutOf(this).hinge && !left_) return;
    queued_ = true;
    QPointer<VeradFoldAware> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        self->queued_ = false;
        self->measure();
    });
}

} // namespace kavo
