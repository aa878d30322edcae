// A row of buttons that wraps: children at their preferred sizes, left to right with a gap, and onto a
// new line when the next one does not fit.
#pragma once

#include <QWidget>

namespace kavo {

class RoomWrapRow final : public QWidget {
public:
    RoomWrapRow(int spacing, int lineSpacing, QWidget* parent);

    void addWidget(QWidget* child);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the children (when asked) and answers the height they take.
    int arrange(int width, bool place) const;

    int spacing_;
    int lineSpacing_;
    QList<QWidget*> children_;
};

} // namespace kavo
