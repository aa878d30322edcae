// The brand mark: the application's icon in a square with 8-pixel rounded corners and a thin white
// border, with an optional soft shadow.
#pragma once

#include <QWidget>

namespace kavo {

class BrandMark final : public QWidget {
public:
    static constexpr double kRadius = 8;
    static constexpr double kShadowOffset = 14;
    static constexpr double kShadowBlur = 24;

    BrandMark(double size, bool shadow, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] double markSize() const { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    bool shadow_;
};

} // namespace kavo
