// A widget that is only a drawing: what its painting draws over its box, on a transparent background, every
// pointer event let through to what lies under it. The games' small icons, badges and robot faces are one
// of these with the game's painting.
#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

class QPainter;

namespace kavo {

class GamePaintedView final : public QWidget {
public:
    // Paints the view on the painter; the view gives its size, theme and pixel ratio.
    using Painting = std::function<void(QPainter& painter, const QWidget& view)>;

    // hint: the size it asks its layout for; none leaves the size to its owner.
    explicit GamePaintedView(Painting painting, QSize hint = {}, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painting painting_;
    QSize hint_;
};

} // namespace kavo
