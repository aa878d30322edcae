// The readable-width column.
#include "verad/verad_readable_width.h"

#include <algorithm>

namespace kavo {

// Takes the child over as its own and, on each resize, centres it at the smaller of the available
// width and the limit.
VeradReadableWidth::VeradReadableWidth(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent), child_(child), maxWidth_(maxWidth)
{
    child_->setParent(this);
}

QSize VeradReadableWidth::sizeHint() const
{
    const QSize hint = child_->sizeHint();
    return {std::min(hint.width(), maxWidth_), hint.height()};
}

QSize VeradReadableWidth::minimumSizeHint() const
{
    const QSize hint = child_->minimumSizeHint();
    return {std::min(hint.width(), maxWidth_), hint.height()};
}

void VeradReadableWidth::resizeEvent(QResizeEvent*)
{
    const int width = std::min(this->width(), maxWidth_);
    // At 1000 wide with a limit of 720 the child starts at 140; below the limit it starts at 0.
    child_->setGeometry((this->width() - width) / 2, 0, width, height());
}

} // namespace kavo
