// The reflow grid: one item widget per slot, filled row by row; when the slots or the items change,
// items glide to their new slots, newcomers rise and fade in (staggered), and removed items fade out
// before they go. Entering and leaving items are painted from a picture of their widget.
#pragma once

#include "verad/verad_grid_slots.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kavo {

class VeradAnimation;

class VeradReflowGrid final : public QWidget {
    Q_OBJECT
public:
    // Builds the widget of one item identity, once, when the identity first appears.
    using ItemBuilder = std::function<QWidget*(const QString& id)>;

    VeradReflowGrid(VeradGridSlots slotGrid, double rowHeight, ItemBuilder builder, QWidget* parent = nullptr);
    ~VeradReflowGrid() override;

    // Total height of count items: the rows and 12 between them; 0 for no items.
    [[nodiscard]] static double heightFor(int count, const VeradGridSlots& slotGrid, const std::vector<double>& rowHeights,
                                          double rowHeight);
    // The slot rectangle of the item at the index.
    [[nodiscard]] static QRectF rectFor(int index, const VeradGridSlots& slotGrid, const std::vector<double>& rowHeights,
                                        double rowHeight);

    void setItems(const QStringList& items);
    void setSlots(VeradGridSlots slotGrid);
    void setRowHeights(std::vector<double> rowHeights, double rowHeight);
    // Behind the grid; when opaque, fades paint it over the items instead of making them translucent.
    void setBackdrop(QRgb backdrop);

    [[nodiscard]] const QStringList& items() const { return items_; }
    // The identities still shown, leaving ones included.
    [[nodiscard]] QStringList shownIdentities() const;
    [[nodiscard]] QWidget* itemWidget(const QString& id) const;
    // Where the item is drawn now (its cell while gliding), or an empty rect.
    [[nodiscard]] QRectF itemGeometry(const QString& id) const;
    [[nodiscard]] bool isLeaving(const QString& id) const;
    // 0 hidden .. 1 shown, after the entrance curve.
    [[nodiscard]] double shownValue(const QString& id) const;

    [[nodiscard]] QSize sizeHint() const override;

private:
    class Item;
    void rebuild();
    void gone(const QString& id, int epoch);

    VeradGridSlots slots_;
    std::vector<double> rowHeights_;
    double rowHeight_;
    ItemBuilder builder_;
    QRgb backdrop_ = 0;
    QStringList items_;
    std::vector<std::pair<QString, Item*>> cells_; // in insertion order
    bool first_ = true;
    VeradAnimation* height_;
};

} // namespace kavo
