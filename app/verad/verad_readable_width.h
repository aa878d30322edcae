// A column that keeps its child to a readable width: centred, never wider than the limit, the full width
// of a narrower window.
#pragma once

#include <QWidget>

namespace kavo {

class VeradReadableWidth final : public QWidget {
public:
    static constexpr int kDefaultWidth = 720;

    explicit VeradReadableWidth(QWidget* child, int maxWidth = kDefaultWidth, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return child_; }
    [[nodiscard]] int maxWidth() const { return maxWidth_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* child_;
    int maxWidth_;
};

} // namespace kavo
