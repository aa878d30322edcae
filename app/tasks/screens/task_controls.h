// The small controls the task screens share: glyphs painted in place, an icon button named by its
// tooltip, and the small progress ring that stands in for an icon while something runs.
#pragma once

#include "verad/verad_buttons.h"
#include "verad/verad_glyphs.h"

#include <QWidget>

class QPainter;
class QRectF;

namespace kavo {

// The glyph centred in the box at the size, in the colour, sharp at the painter's pixel ratio.
void paintTaskGlyph(QPainter& painter, VeradGlyph glyph, const QRectF& box, double size, QRgb color);

// A quiet circle button with the glyph; the label is its tooltip and accessible name.
[[nodiscard]] VeradCircleButton* taskIconButton(VeradGlyph glyph, const QString& label, const QString& key,
                                                QWidget* parent = nullptr);

// Three quarters of an accent ring over its track, in a square of the side, stroked at the width.
class TaskProgressRing final : public QWidget {
    Q_OBJECT
public:
    explicit TaskProgressRing(double side = 18, double stroke = 2, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double side_;
    double stroke_;
};

} // namespace kavo
