// An edge of a scrolling page or strip while more of it lies beyond: the last lines (or the chips of a
// sideways strip) fade into the card's surface instead of stopping mid-line at a hard edge, and the fade is
// gone once the area is scrolled to that end.
#pragma once

#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

namespace kavo {

class GameScrollFade final : public QWidget {
public:
    // The bottom edge of a page, or the start or end of a sideways strip.
    enum class Edge { bottom, left, right };

    // How far the fade reaches in from its edge.
    static constexpr int kDepth = 36;

    // Laid over the area's viewport at the edge, following its size and scrolling; the area owns it.
    explicit GameScrollFade(QAbstractScrollArea* area, Edge edge = Edge::bottom);

    [[nodiscard]] Edge edge() const { return edge_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QScrollBar* bar() const;
    void follow();

    QAbstractScrollArea* area_;
    Edge edge_;
};

} // namespace kavo
