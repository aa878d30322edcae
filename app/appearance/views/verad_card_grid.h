// The grid the appearance pickers lay their cards in: rows of a number of columns with equal widths, a row
// as tall as its tallest cell with every cell stretched to it, a short last row left as empty cells, and
// the arrow keys moving the focus from cell to cell.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace kavo {

class VeradCardGrid final : public QWidget {
    Q_OBJECT
public:
    // columnsFor gives the number of columns for an available width; the grid takes the cells.
    VeradCardGrid(std::vector<QWidget*> cells, std::function<int(int width)> columnsFor, int spacing = 12,
                  QWidget* parent = nullptr);

    [[nodiscard]] int columns() const { return columnsFor_(width()); }
    [[nodiscard]] const std::vector<QWidget*>& cells() const { return cells_; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The cells' boxes for a width, in cell order.
    [[nodiscard]] std::vector<QRect> arrange(int width) const;

    std::vector<QWidget*> cells_;
    std::function<int(int)> columnsFor_;
    int spacing_;
};

} // namespace kavo
