// The check box of forms and pick lists: a 20 px rounded box, outlined at rest and filled with the accent
// and a white tick when checked, with its label beside it. Space and Enter toggle it; the box look is
// shared with the checkable rows of item views through the style layer.
#pragma once

#include "verad/verad_painted_button.h"
#include "verad/verad_tokens.h"

#include <QRectF>

namespace kavo {

inline constexpr double kVeradCheckBoxSize = 20;

// Paints the box (and its tick when checked) filling the rectangle.
void veradPaintCheckBox(QPainter& painter, const QRectF& box, bool checked, const VeradTokens& tokens);

class VeradCheckBox final : public VeradPaintedButton {
    Q_OBJECT
public:
    // The label doubles as the accessible name unless one is set.
    explicit VeradCheckBox(const QString& label = {}, QWidget* parent = nullptr);

    // The box's rectangle in the control.
    [[nodiscard]] QRectF box() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintButton(QPainter& painter) override;
};

} // namespace kavo
