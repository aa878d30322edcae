// A call's video, cropped to cover.
#include "calls/screens/call_video_view.h"

#include "platform/call_media_stack.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo {

// Paints a renderer's current frame so that it covers the widget. Each frameChanged asks for a
// repaint and is passed on as frameShown, and paintEvent then fetches the frame anew. Without a
// renderer or a frame nothing is painted. paintCover works from its arguments alone.
CallVideoView::CallVideoView(QWidget* parent, double radius) : QWidget(parent), radius_(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CallVideoView::setRenderer(CallVideoRenderer* renderer)
{
    if (renderer == renderer_) return;
    // Otherwise the former renderer's frames would go on causing repaints and frameShown.
    if (renderer_) disconnect(renderer_, nullptr, this, nullptr);
    renderer_ = renderer;
    if (renderer) {
        connect(renderer, &CallVideoRenderer::frameChanged, this, [this] {
            update();
            emit frameShown();
        });
    }
    update();
}

bool CallVideoView::hasFrame() const
{
    return renderer_ && !renderer_->frame().isNull();
}

void CallVideoView::paintEvent(QPaintEvent*)
{
    if (!hasFrame()) return;
    const QImage frame = renderer_->frame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius_, radius_);
        painter.setClipPath(clip);
    }
    paintCover(painter, QRectF(rect()), frame);
}

void CallVideoView::paintCover(QPainter& painter, const QRectF& area, const QImage& frame)
{
    if (frame.isNull()) return;
    // The larger ratio fills both sides and lets the other overhang. A 640 x 480 frame in a 320 x
    // 320 area has ratios 0.5 and 0.667; 0.667 draws it about 427 x 320, starting 53 left of the
    // area.
    const double scale = std::max(area.width() / frame.width(), area.height() / frame.height());
    const QSizeF drawn(frame.width() * scale, frame.height() * scale);
    const QRectF target(area.left() + (area.width() - drawn.width()) / 2, area.top() + (area.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    painter.save();
    // Cuts off the overhang. Intersecting keeps the rounded clip set by paintEvent, which a plain
    // replacement would turn into square corners.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawImage(target, frame);
    painter.restore();
}

} // namespace kavo
