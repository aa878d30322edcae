// The minimum hit area of small controls: at least 48 × 48, otherwise as large as its child, the child
// centred in it; a click anywhere in it runs the action. It adds nothing for screen readers: the child
// speaks for itself.
#pragma once

#include <QWidget>

#include <functional>

namespace kavo {

class VeradTapTarget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSide = 48;
    // The hit area of a control whose drawn part is `inner`: the rule every small control keeps to.
    [[nodiscard]] static QSize areaFor(QSize inner) { return inner.expandedTo(QSize(kMinSide, kMinSide)); }

    // Takes the child.
    VeradTapTarget(QWidget* child, std::function<void()> action, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return child_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* child_;
    std::function<void()> action_;
    bool pressed_ = false;
};

} // namespace kavo
