// One layer of a placement board: a child widget the size of the board square that paints one part of the
// board (the base, the pieces, the effects) in the board's own unzoomed coordinates, under the zoom of the
// board it is stacked in. Each layer is its own repaint unit, so an animation that moves one part repaints
// only its layer; it lets every pointer event through to the board below.
#pragma once

#include <QTransform>
#include <QWidget>

#include <functional>

class QPainter;

namespace kavo {

// What a layer's painter is told besides the canvas.
struct BoardLayerFrame {
    double side = 0;      // the board's side in logical pixels
    bool zoomed = false;  // the board is zoomed in: paint costly art directly, so it stays sharp
    double pixelRatio = 1;
};

class BoardLayer final : public QWidget {
public:
    using Painter = std::function<void(QPainter&, const BoardLayerFrame&)>;

    explicit BoardLayer(Painter painter, QWidget* parent = nullptr);

    void setPainter(Painter painter);
    // Set by the board: the zoom, the rounded corners' radius and the zoomed flag.
    void setView(const QTransform& transform, double cornerRadius, bool zoomed);
    [[nodiscard]] const QTransform& transform() const { return transform_; }
    [[nodiscard]] int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
    QTransform transform_;
    double cornerRadius_ = 0;
    bool zoomed_ = false;
    int paints_ = 0;
};

} // namespace kavo
