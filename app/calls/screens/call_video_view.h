// A call's video from its renderer's frames, cropped to cover the view; repainted on every new frame.
#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

namespace kavo {

class CallVideoRenderer;

class CallVideoView final : public QWidget {
    Q_OBJECT
public:
    explicit CallVideoView(QWidget* parent = nullptr, double radius = 0);
    // Follows the renderer (none: shows nothing).
    void setRenderer(CallVideoRenderer* renderer);
    // The renderer shows a stream: it has given a frame.
    [[nodiscard]] bool hasFrame() const;
    // The frame scaled to fill the rectangle, the overflow cut evenly on both sides.
    static void paintCover(QPainter& painter, const QRectF& target, const QImage& frame);

signals:
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CallVideoRenderer> renderer_;
    double radius_;
};

} // namespace kavo
