/*
 * Publishes a size to whatever lies below a host widget; a board's side is worked out from the
 * nearest published size, or from the view when there is none.
 */
#include "verad/verad_board_bounds.h"

namespace kavo {

VeradBoardBounds::VeradBoardBounds(QWidget* host, QSizeF bounds) : VeradScope(host), bounds_(bounds) {}

void VeradBoardBounds::setBounds(QSizeF bounds)
{
    // QSizeF compares fuzzily, so a change of rounding size is neither stored nor announced.
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    emit changed();
}

std::optional<QSizeF> VeradBoardBounds::of(const QObject* context)
{
    if (const auto* scope = veradNearestScope<VeradBoardBounds>(context))
        return scope->bounds();
    return std::nullopt;
}

double veradBoardExtent(const QObject* context, const VeradViewInsets& view, const VeradBoardOptions& options)
{
    return veradBoardExtent(VeradBoardBounds::of(context), view, options);
}

} // namespace kavo
