// The button under a seat of a card table's waiting-room panel (the host's add and remove buttons): a
// stadium 34 high in its fill colour, its label on one line in 13 px semibold. It never needs more width than
// its seat column gives it: a label too long for the width it gets is drawn in 12 px, and below that on two
// lines, so that it shows whole.
#pragma once

#include "verad/verad_painted_button.h"

#include <QRgb>

#include <functional>

namespace kavo::cards {

class DdzSeatButton final : public VeradPaintedButton {
    Q_OBJECT
public:
    static constexpr int kLabelPixels = 13;
    static constexpr int kSmallestPixels = 12;
    static constexpr int kHeight = 34;

    // Disabled without an action; named by its label.
    DdzSeatButton(QString text, std::function<void()> onPressed, QRgb fill, QRgb ink, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // 13 px while the label fits the width with its margins, else 12.
    [[nodiscard]] int pixelsFor(int width) const;
    // The label fits the present width on one line in the present size, its margins down to the least.
    [[nodiscard]] bool fitsOneLine() const;
    // The least width that keeps this label on one line: the smallest size with the least margins.
    [[nodiscard]] static int leastOneLineWidth(const QString& text);

protected:
    void paintButton(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRgb fill_;
    QRgb ink_;
};

} // namespace kavo::cards
