// Children laid out row by row into the slots of a slot grid, each spanning a given number of slots, the
// rows as tall as their tallest child and a gap between rows.
#pragma once

#include "verad/verad_grid_slots.h"

#include <QWidget>

#include <vector>

namespace kavo {

class VeradSlotRows final : public QWidget {
public:
    VeradSlotRows(VeradGridSlots slotGrid, double rowGap, QWidget* parent = nullptr);

    // Takes the child; it spans span slots (at least one).
    void addItem(QWidget* child, int span = 1);
    void clearItems();
    void setSlots(VeradGridSlots slotGrid);
    [[nodiscard]] const VeradGridSlots& slotGrid() const { return slots_; }
    [[nodiscard]] int itemCount() const { return int(items_.size()); }
    [[nodiscard]] QWidget* item(int index) const { return items_[std::size_t(index)].widget; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Item {
        QWidget* widget;
        int span;
    };
    // Each item's rectangle; the total height in height.
    [[nodiscard]] std::vector<QRect> place(int* height) const;

    VeradGridSlots slots_;
    double rowGap_;
    std::vector<Item> items_;
};

} // namespace kavo
