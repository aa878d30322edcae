// An area that knows where it stands in the window while a fold or hinge crosses it: after each drawn
// frame it measures its global left edge and tells its owner when that changed. Without a hinge the edge
// is none, and nothing is measured.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

class VeradFoldAware final : public QWidget {
public:
    // Called with the area and its left edge in the window whenever the edge changes.
    using Builder = std::function<void(VeradFoldAware& area, std::optional<double> left)>;

    explicit VeradFoldAware(Builder builder, QWidget* parent = nullptr);

    [[nodiscard]] std::optional<double> leftEdge() const { return left_; }
    // Measures now (the frames call it); true when the edge changed.
    bool measure();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Builder builder_;
    std::optional<double> left_;
    bool queued_ = false;
};

} // namespace kavo
