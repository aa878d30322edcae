// A picture view that decodes its file at the width the fitted picture needs on this display, decodes
// again at two, four, eight times that width as the zoom passes 1, 2 and 4 (never beyond the pixel
// budget or 4096 px), keeps the previous decode on screen while the next loads, and falls back to the last
// shown decode when a larger one fails. Zoom: pinch, Ctrl+wheel, double click (to the double-tap zoom and
// back to fit), + and - and 0 on the keyboard; dragging pans only while zoomed. The first frame and the
// first failure of a source are each reported once, after the frame.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace kavo {

class VeradAnimation;
class WorkerPools;

struct BudgetedChatImageCallbacks {
    std::function<void(bool zoomed)> zoomChanged;
    std::function<void(bool left, bool right)> edgesChanged;
    std::function<void()> firstFrame;
    std::function<void(const QString& failure)> error;
};

class BudgetedChatImage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int zoomMilliseconds = 160;

    // Pictures are decoded on the program's "media" pool.
    BudgetedChatImage(QString path, double aspect, bool active, double budget, BudgetedChatImageCallbacks callbacks,
                      WorkerPools& workers, QWidget* parent = nullptr);
    ~BudgetedChatImage() override;

    void setPath(const QString& path);
    void setActive(bool active);
    [[nodiscard]] const QString& path() const { return path_; }

    [[nodiscard]] QTransform matrix() const { return matrix_; }
    // Sets the pan-and-zoom matrix as a pinch would, the scale kept within 1 and the largest zoom.
    void setMatrix(const QTransform& matrix);
    // The double tap: back to fit when zoomed, else to the double-tap zoom about the point (the centre when
    // none), animated.
    void toggleZoom(std::optional<QPointF> at = std::nullopt);
    // Ends a running zoom at its target.
    void settleZoom();

    [[nodiscard]] double decodeScale() const { return decodeScale_; }
    [[nodiscard]] double shownScale() const { return shownScale_; }
    [[nodiscard]] double decodeCap() const { return decodeCap_; }
    [[nodiscard]] bool zoomed() const { return zoomed_; }
    [[nodiscard]] bool broken() const { return broken_; }
    [[nodiscard]] bool decoding() const { return decodingWidth_ > 0; }
    // The width of the decode on screen (0 when none) and of the one asked for last.
    [[nodiscard]] int shownWidth() const { return image_.width(); }
    [[nodiscard]] int wantedWidth() const { return wantedWidth_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] QSizeF viewSize() const { return QSizeF(size()); }
    [[nodiscard]] double scale() const;
    // The matrix of scale s whose translation keeps the picture covering the view where it can.
    [[nodiscard]] QTransform bounded(double s, double tx, double ty) const;
    void zoomAbout(QPointF point, double factor);
    void zoomTo(const QTransform& target);
    void zoomChanged();
    void decode();
    void decoded(std::uint64_t ticket, double scale, int width, QImage image, bool overBudget);
    void afterFrame();

    WorkerPools& workers_;
    QString path_;
    double aspect_ = 1;
    bool active_ = true;
    double budget_ = 0;
    BudgetedChatImageCallbacks callbacks_;

    QTransform matrix_;
    QTransform animationFrom_;
    QTransform animationTo_;
    VeradAnimation* animation_ = nullptr;
    std::optional<QPointF> lastTap_;
    QPointF dragFrom_;

    double decodeScale_ = 1;
    double shownScale_ = 0;
    double decodeCap_ = std::numeric_limits<double>::infinity();
    bool zoomed_ = false;
    bool leftEdge_ = true;
    bool rightEdge_ = true;
    bool frameReported_ = false;
    bool errorReported_ = false;
    std::uint64_t sourceGeneration_ = 0;

    QImage image_;
    bool broken_ = false;
    QString failure_;
    std::uint64_t tickets_ = 0;
    int decodingWidth_ = 0;
    double decodingScale_ = 0;
    int wantedWidth_ = 0;
    double imageScale_ = 0; // the decode scale the shown image was made for
    // What waits for the end of the next frame.
    bool frameDue_ = false;
    bool errorDue_ = false;
    bool capDropDue_ = false;
};

} // namespace kavo
