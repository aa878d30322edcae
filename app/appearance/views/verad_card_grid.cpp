// The appearance pickers' card grid.
#include "appearance/views/verad_card_grid.h"

#include "appearance/views/verad_arrow_focus.h"


#include <algorithm>

namespace kavo {

// Lays cards out in equal columns whose number depends on the width. arrange() does the whole
// calculation, and both the height queries and resizeEvent() use it, so the reported height
// matches the placed cells.
VeradCardGrid::VeradCardGrid(std::vector<QWidget*> cells, std::function<int(int)> columnsFor, int spacing, QWidget* parent)
    : QWidget(parent), cells_(std::move(cells)), columnsFor_(std::move(columnsFor)), spacing_(spacing)
{
    for (QWidget* cell : cells_) cell->setParent(this);
    new VeradArrowFocus(this, cells_, [this] { return columns(); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::vector<QRect> VeradCardGrid::arrange(int width) const
{
    std::vector<QRect> boxes;
    // At least one column, as a step of zero would keep the row loop from ending.
    const int columns = std::max(1, columnsFor_(width));
    const double cellWidth = std::max(0.0, (width - (columns - 1) * spacing_) / double(columns));
    int top = 0;
    for (std::size_t start = 0; start < cells_.size(); start += std::size_t(columns)) {
        const std::size_t end = std::min(cells_.size(), start + std::size_t(columns));
        int rowHeight = 0;
        for (std::size_t i = start; i < end; ++i) {
            QWidget* cell = cells_[i];
            const int w = int(cellWidth);
            rowHeight = std::max(rowHeight, cell->hasHeightForWidth() ? cell->heightForWidth(w) : cell->sizeHint().height());
        }
        for (std::size_t i = start; i < end; ++i) {
            const int column = int(i - start);
            // Both edges are cut from exact positions, so rounding does not add up. At 320 px with
            // 3 columns and spacing 12, the boxes run 0 to 98, 110 to 209 and 221 to 320.
            const int left = int(column * (cellWidth + spacing_));
            const int right = int((column + 1) * (cellWidth + spacing_) - spacing_);
            boxes.emplace_back(left, top, right - left, rowHeight);
        }
        top += rowHeight + spacing_;
    }
    return boxes;
}

int VeradCardGrid::heightForWidth(int width) const
{
    const std::vector<QRect> boxes = arrange(width);
    // QRect::bottom() is the last row of pixels inside the box, so the height is one more.
    return boxes.empty() ? 0 : boxes.back().bottom() + 1;
}

QSize VeradCardGrid::sizeHint() const
{
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

QSize VeradCardGrid::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

void VeradCardGrid::resizeEvent(QResizeEvent*)
{
    const std::vector<QRect> boxes = arrange(width());
    for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i]->setGeometry(boxes[i]);
    // Asks the parent for a new layout only when the height no longer fits, which lets resizing
    // settle.
    if (heightForWidth(width()) != height()) updateGeometry();
}

} // namespace kavo
