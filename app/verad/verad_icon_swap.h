// A glyph that turns and grows into its place when it changes, while the old one turns on and shrinks
// away; a change of colour or size alone does not animate.
#pragma once

#include "verad/verad_animation.h"
#include "verad/verad_glyphs.h"

#include <QWidget>

#include <optional>

namespace kavo {

class VeradIconSwap final : public QWidget {
public:
    VeradIconSwap(VeradGlyph glyph, double size, QRgb color, QWidget* parent = nullptr);

    void setGlyph(VeradGlyph glyph);
    void setColor(QRgb color);
    [[nodiscard]] VeradGlyph glyph() const { return glyph_; }
    [[nodiscard]] bool isSwapping() const { return swap_->isRunning(); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradGlyph glyph_;
    std::optional<VeradGlyph> leaving_;
    double size_;
    QRgb color_;
    VeradMotionSpec spec_ = VeradMotion::reducedSpec();
    VeradAnimation* swap_; // 0 → 1 along the spec's curve
};

} // namespace kavo
