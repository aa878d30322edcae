// The three layers of the play field: the table area (pointer, wheel and keys), the tray of unplaced
// pieces, and the overlay that draws the dragged group above both.
#pragma once

#include "games/jigsaw/jigsaw_backdrop.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::jigsaw {

class JigsawCut;
class JigsawPlayfield;

// "piece row r, column c" of a piece, counted from 1.
[[nodiscard]] QString jigsawPieceName(const JigsawCut& cut, int piece);

// What assistive tools see of one tray piece or one loose group: a named place over it that lets every
// pointer through and takes no focus (the tray and the table keep the keyboard).
class JigsawPieceItem final : public QWidget {
public:
    explicit JigsawPieceItem(QWidget* parent);
    void setItem(int id, const QString& name, const QRect& place);
    [[nodiscard]] int id() const { return id_; }
    // Tells assistive tools that this item now has the keyboard's attention.
    void announce();

private:
    int id_ = -1;
};

// Keeps one item per entry, reusing and hiding the rest; entries are (id, name, place).
struct JigsawItemEntry {
    int id = 0;
    QString name;
    QRect place;
};
void jigsawSyncItems(std::vector<JigsawPieceItem*>& items, const std::vector<JigsawItemEntry>& entries, QWidget* parent);
// The shown item of the id, or nullptr.
[[nodiscard]] JigsawPieceItem* jigsawItemOf(const std::vector<JigsawPieceItem*>& items, int id);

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
    JigsawBackdrop backdrop_;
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
    // The shown pieces' accessible items, by piece index.
    [[nodiscard]] const std::vector<JigsawPieceItem*>& items() const { return items_; }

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
    void syncItems();

    JigsawPlayfield& field_;
    bool atSide_ = true;
    double scroll_ = 0;
    std::optional<int> pressed_;
    QPointF pressPoint_;
    bool dragging_ = false;
    std::optional<int> selected_;
    std::vector<QWidget*> tools_;
    std::vector<JigsawPieceItem*> items_;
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
