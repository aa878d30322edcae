// The three layers of the play field: the table area (pointer, wheel and keys), the tray of unplaced
// pieces, and the overlay that draws the dragged group above both.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::jigsaw {

class JigsawPlayfield;

class JigsawTableArea final : public QWidget {
public:
    JigsawTableArea(JigsawPlayfield& field, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    JigsawPlayfield& field_;
};

class JigsawTrayView final : public QWidget {
public:
    JigsawTrayView(JigsawPlayfield& field, QWidget* parent);

    void setTools(std::vector<QWidget*> tools) { tools_ = std::move(tools); }
    void relayout();
    [[nodiscard]] bool atSide() const { return atSide_; }
    [[nodiscard]] double slotSide() const;
    [[nodiscard]] double headerHeight() const;
    // Slot rectangles in the tray's own coordinates, in tray order of the shown pieces.
    [[nodiscard]] std::optional<QRectF> slotOf(int piece) const;
    [[nodiscard]] std::optional<int> selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] std::optional<int> pieceAt(QPointF point) const;

    JigsawPlayfield& field_;
    bool atSide_ = true;
    double scroll_ = 0;
    std::optional<int> pressed_;
    QPointF pressPoint_;
    bool dragging_ = false;
    std::optional<int> selected_;
    std::vector<QWidget*> tools_;
};

// The whole picture in a small framed window; a tap closes it.
class JigsawPreviewView final : public QWidget {
public:
    JigsawPreviewView(JigsawPlayfield& field, std::function<void()> onTap, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    JigsawPlayfield& field_;
    std::function<void()> onTap_;
};

class JigsawOverlayView final : public QWidget {
public:
    JigsawOverlayView(JigsawPlayfield& field, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    JigsawPlayfield& field_;
};

} // namespace kavo::jigsaw
