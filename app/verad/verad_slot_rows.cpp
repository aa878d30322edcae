// The slot rows: placement from the slot grid, row heights from the children.
#include "verad/verad_slot_rows.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace kavo {

VeradSlotRows::VeradSlotRows(VeradGridSlots slotGrid, double rowGap, QWidget* parent)
    : QWidget(parent), slots_(std::move(slotGrid)), rowGap_(rowGap)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Ownership passes to this widget through the parent; a span below one is stored as one.
void VeradSlotRows::addItem(QWidget* child, int span)
{
    child->setParent(this);
    items_.push_back({child, std::max(1, span)});
    child->show();
    updateGeometry();
    (void)place(nullptr);
}

void VeradSlotRows::clearItems()
{
    // Deleted at once, not deferred: pointers obtained from item() dangle afterwards.
    for (const Item& item : items_) delete item.widget;
    items_.clear();
    updateGeometry();
}

void VeradSlotRows::setSlots(VeradGridSlots slotGrid)
{
    if (slotGrid == slots_) return;
    slots_ = std::move(slotGrid);
    updateGeometry();
    (void)place(nullptr);
}

// Works in two passes, because a row's height is known only after all its children are measured.
// Until then each rectangle's top holds its row number instead of a coordinate.
std::vector<QRect> VeradSlotRows::place(int* height) const
{
    std::vector<int> spans;
    spans.reserve(items_.size());
    // A span wider than the grid is cut to it: 5 in a grid of 3 slots becomes 3.
    for (const Item& item : items_) spans.push_back(std::min(item.span, std::max(1, slots_.count())));
    const std::vector<VeradSlotPlacement> placements = veradPlaceInSlots(spans, slots_);
    std::vector<QRect> rects(items_.size());
    std::vector<int> rowHeights;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const VeradSlotPlacement& p = placements[i];
        const int last = std::min(p.column + p.span - 1, slots_.count() - 1);
        const int left = int(std::round(slots_.starts[std::size_t(p.column)]));
        // Both edges are rounded and the width is their difference, so the right edge stays on the
        // slot's: 10.4 to 50.6 gives left 10, width 41.
        const int width = int(std::round(slots_.endOf(last))) - left;
        QWidget* w = items_[i].widget;
        const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
        if (int(rowHeights.size()) <= p.row) rowHeights.resize(std::size_t(p.row) + 1, 0);
        // A child's minimum height wins over a smaller hint.
        rowHeights[std::size_t(p.row)] = std::max(rowHeights[std::size_t(p.row)], std::max(h, w->minimumHeight()));
        rects[i] = QRect(left, p.row, width, 0);
    }
    std::vector<int> tops(rowHeights.size(), 0);
    int y = 0;
    for (std::size_t row = 0; row < rowHeights.size(); ++row) {
        tops[row] = y;
        // The gap goes between rows only: heights 40 and 60 with gap 8 give tops 0 and 48, total
        // 108.
        y += rowHeights[row] + (row + 1 < rowHeights.size() ? int(std::round(rowGap_)) : 0);
    }
    for (QRect& r : rects) {
        const int row = r.top();
        // Every child is stretched to its row's full height.
        r = QRect(r.left(), tops[std::size_t(row)], r.width(), rowHeights[std::size_t(row)]);
    }
    if (height) *height = y;
    return rects;
}

// The given width is ignored, since the slots alone fix the columns.
int VeradSlotRows::heightForWidth(int) const
{
    int height = 0;
    (void)place(&height);
    return height;
}

QSize VeradSlotRows::sizeHint() const
{
    const double right = slots_.count() > 0 ? slots_.endOf(slots_.count() - 1) : 0;
    return QSize(int(std::ceil(right)), heightForWidth(int(right)));
}

void VeradSlotRows::resizeEvent(QResizeEvent*)
{
    const std::vector<QRect> rects = place(nullptr);
    for (std::size_t i = 0; i < rects.size(); ++i) items_[i].widget->setGeometry(rects[i]);
}

bool VeradSlotRows::event(QEvent* event)
{
    // Without a QLayout, a child's changed size hint arrives here. The children are placed again
    // directly, because an unchanged own size would bring no resize event.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        const std::vector<QRect> rects = place(nullptr);
        for (std::size_t i = 0; i < rects.size(); ++i) items_[i].widget->setGeometry(rects[i]);
    }
    return QWidget::event(event);
}

} // namespace kavo
