// The square frame of a placement board (gomoku, go, reversi, hex) with its zoom: the board's side is the
// smaller of the widget's width and height, centred; rounded corners and one shadow; layers stacked in the
// square; a zoom-and-pan view from scale 1 to the game's maximum (Ctrl and the wheel, a touchpad pinch,
// "+", "−" and "0", a drag to pan while zoomed); taps handed on in the board's own unzoomed coordinates;
// and, while zoomed, a round fit button that resets the view at once.
#pragma once

#include "games/shell/board_layer.h"
#include "games/shell/board_pointer.h"

#include <QAbstractButton>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <vector>

class QKeyEvent;

namespace kavo {

struct ZoomableBoardLook {
    double cornerRatio = 0.022; // the corner radius as a fraction of the side
    double shadowAlpha = 0.22;  // black
    double shadowDy = 6;
    double shadowBlur = 18;
    double maxScale = 3.0;
    double zoomedAbove = 1.01;  // the largest axis scale past which the board counts as zoomed
    double keyStep = 1.25;      // one "+" or "−"
    QString fitTooltip;
};

// The round button over a zoomed board: black at 0.55 with a white gem icon.
class BoardFitButton final : public QAbstractButton {
public:
    static constexpr int kSide = 36;
    static constexpr double kIconSize = 20;
    explicit BoardFitButton(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ZoomableBoard final : public QWidget {
    Q_OBJECT
public:
    explicit ZoomableBoard(ZoomableBoardLook look, QWidget* parent = nullptr);

    // Stacks a layer above the ones added before.
    BoardLayer* addLayer(BoardLayer::Painter painter);
    [[nodiscard]] const std::vector<BoardLayer*>& layers() const { return layers_; }

    void setShadowAlpha(double alpha);
    // A board that changes its number of lines changes its zoom limit; the view is kept within it.
    void setMaxScale(double maxScale);
    void setFitTooltip(const QString& text);
    // A tap, in the board's own unzoomed coordinates (0..side on both axes).
    void setOnTap(std::function<void(QPointF)> onTap) { onTap_ = std::move(onTap); }

    [[nodiscard]] QRectF square() const;
    [[nodiscard]] double side() const { return square().width(); }
    [[nodiscard]] const ZoomableBoardLook& look() const { return look_; }

    // The zoom and pan: board coordinates to square coordinates.
    [[nodiscard]] const QTransform& viewTransform() const { return transform_; }
    // Clamped to the scale limits, the square always covered.
    void setViewTransform(const QTransform& transform);
    // Scales by the factor about an anchor in square coordinates.
    void zoomBy(double factor, QPointF anchor);
    void resetView() { setViewTransform(QTransform()); }
    [[nodiscard]] double scale() const;
    [[nodiscard]] bool zoomed() const { return zoomed_; }
    [[nodiscard]] BoardFitButton* fitButton() const { return fit_; }
    // A position of this widget in the board's own coordinates.
    [[nodiscard]] QPointF toBoard(QPointF position) const;
    // A point of the board's own coordinates in this widget.
    [[nodiscard]] QPointF fromBoard(QPointF point) const;

    // "+" (or "="), "−" (or "-") and "0"; false for any other key.
    bool handleZoomKey(const QKeyEvent& event);

signals:
    void zoomedChanged(bool zoomed);
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    void spread();

    ZoomableBoardLook look_;
    std::vector<BoardLayer*> layers_;
    BoardFitButton* fit_;
    BoardPointer pointer_;
    QTransform transform_;
    QPointF panFrom_;
    QTransform panStart_;
    bool zoomed_ = false;
    std::function<void(QPointF)> onTap_;
};

} // namespace kavo
