// The brand mark: the application's icon in a square with 8-pixel rounded corners and a thin white
// border, with an optional soft shadow.
#pragma once

#include <QRgb>
#include <QWidget>

class QPainter;
class QRectF;

namespace kavo {

// The mark alone in `box`: the accent square with `radius` corners, the chat glyph in white and the
// thin white border; the program's icons are drawn with it too.
void paintBrandMark(QPainter& painter, const QRectF& box, QRgb accent, double radius, double pixelRatio);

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
