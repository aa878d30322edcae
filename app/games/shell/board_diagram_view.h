// A rules page's diagram of a board game: the diagram's description, its width and theme, fixed at that width
// and the height the game's geometry gives it, and untouched by the pointer. The game paints it.
#pragma once

#include <QWidget>

#include <cmath>
#include <utility>

namespace kavo {

template <typename Diagram>
class BoardDiagramView : public QWidget {
public:
    [[nodiscard]] const Diagram& diagram() const { return diagram_; }
    [[nodiscard]] double diagramWidth() const { return width_; }

protected:
    BoardDiagramView(Diagram diagram, double width, bool dark, QWidget* parent)
        : QWidget(parent), diagram_(std::move(diagram)), width_(width), dark_(dark)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The game's constructor gives the height once its geometry can be read.
    void fixHeight(double height) { setFixedSize(int(std::ceil(width_)), int(std::ceil(height))); }

    Diagram diagram_;
    double width_;
    bool dark_;
};

} // namespace kavo
