// The zoomable frame of a placement board.
#include "games/shell/zoomable_board.h"

#include "verad/gem_icon.h"
#include "verad/verad_shadow_paint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {

// Shows a square board that can be zoomed and panned, with a round button that appears while it is
// zoomed. The whole view is one transform from unzoomed board coordinates to the square's own, and
// wheel, gesture, key and drag input all change it through setViewTransform(), which limits it.
// spread() then hands the result to the layers and updates the button, while place() sets the
// geometry of both. Positions from events are in widget coordinates, so the square's corner is
// subtracted before they meet the transform.
BoardFitButton::BoardFitButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    auto* icon = new GemIcon(GemIconData::fromGlyph(VeradGlyph::search), this);
    icon->setIconSize(kIconSize);
    icon->setColor(0xFFFFFFFF);
    // The icon covers the whole button, so it has to let clicks through to it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setGeometry(0, 0, kSide, kSide);
}

void BoardFitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(std::lround(0.55 * 255))));
    painter.drawEllipse(QRectF(rect()));
}

ZoomableBoard::ZoomableBoard(ZoomableBoardLook look, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), fit_(new BoardFitButton(this)),
      pointer_(BoardPointer::Handlers{
          [this](QPointF at) {
              if (onTap_) onTap_(toBoard(at));
          },
          [this](QPointF at) {
              // Each move is measured from this point and transform, not from the last move, so
              // movement cut off at an edge does not build up an offset between board and pointer.
              panFrom_ = at;
              panStart_ = transform_;
          },
          [this](QPointF at) {
              if (!zoomed_) return;
              const QPointF d = at - panFrom_;
              setViewTransform(panStart_ * QTransform::fromTranslate(d.x(), d.y()));
          },
          {}})
{
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    fit_->hide();
    fit_->setToolTip(look_.fitTooltip);
    fit_->setAccessibleName(look_.fitTooltip);
    connect(fit_, &QAbstractButton::clicked, this, &ZoomableBoard::resetView);
}

BoardLayer* ZoomableBoard::addLayer(BoardLayer::Painter painter)
{
    auto* layer = new BoardLayer(std::move(painter), this);
    layers_.push_back(layer);
    // place() and spread() give the new layer the present geometry and view. A new child is
    // stacked on top, so the fit button has to be raised over it again.
    place();
    spread();
    fit_->raise();
    layer->show();
    return layer;
}

void ZoomableBoard::setMaxScale(double maxScale)
{
    // The floor of 1 keeps the clamp bounds in order; applying the transform again pulls in a zoom
    // that is now too large.
    look_.maxScale = std::max(1.0, maxScale);
    setViewTransform(transform_);
}

void ZoomableBoard::setShadowAlpha(double alpha)
{
    if (alpha == look_.shadowAlpha) return;
    look_.shadowAlpha = alpha;
    update();
}

void ZoomableBoard::setFitTooltip(const QString& text)
{
    look_.fitTooltip = text;
    fit_->setToolTip(text);
    fit_->setAccessibleName(text);
}

QRectF ZoomableBoard::square() const
{
    // A widget of 500 by 400 gives a square of 400 at (50, 0).
    const double s = std::min(width(), height());
    return {(width() - s) / 2.0, (height() - s) / 2.0, s, s};
}

double ZoomableBoard::scale() const
{
    // The largest scale along an axis of the matrix.
    const double sx = std::hypot(transform_.m11(), transform_.m12());
    const double sy = std::hypot(transform_.m21(), transform_.m22());
    return std::max(sx, sy);
}

void ZoomableBoard::setViewTransform(const QTransform& wanted)
{
    // With a side of 400 and scale 2, each offset may run from -400 to 0. At scale 1 both bounds
    // are 0, so the full view cannot be shifted.
    const double s = side();
    const double k = std::clamp(std::hypot(wanted.m11(), wanted.m12()), 1.0, look_.maxScale);
    // Only scale and translation; the scaled board always covers the square.
    const double dx = s > 0 ? std::clamp(wanted.dx(), s - k * s, 0.0) : 0.0;
    const double dy = s > 0 ? std::clamp(wanted.dy(), s - k * s, 0.0) : 0.0;
    const QTransform next(k, 0, 0, k, dx, dy);
    // Dragging against an edge ends here, without redrawing the layers or emitting a signal.
    if (next == transform_) return;
    transform_ = next;
    spread();
    emit viewChanged();
}

void ZoomableBoard::zoomBy(double factor, QPointF anchor)
{
    if (factor <= 0) return;
    // The factor is limited before it is used: at scale 2 with a maximum of 3, doubling applies
    // only 1.5. At the maximum the applied factor is 1, so the board does not drift towards the
    // anchor.
    const double k = std::clamp(scale() * factor, 1.0, look_.maxScale);
    const double applied = k / scale();
    // Keeps the board point under the anchor where it is.
    const QTransform about = QTransform::fromTranslate(-anchor.x(), -anchor.y()) * QTransform::fromScale(applied, applied) *
                             QTransform::fromTranslate(anchor.x(), anchor.y());
    setViewTransform(transform_ * about);
}

QPointF ZoomableBoard::toBoard(QPointF position) const
{
    // The inverse exists because the scale is never below 1. With the square at (50, 0), scale 2
    // and offset (-100, 0), position (150, 80) becomes (100, 80) in the square and (100, 40) on
    // the board.
    return transform_.inverted().map(position - square().topLeft());
}

QPointF ZoomableBoard::fromBoard(QPointF point) const { return transform_.map(point) + square().topLeft(); }

bool ZoomableBoard::handleZoomKey(const QKeyEvent& event)
{
    constexpr int kMinusSign = 0x2212; // "−", a key of its own on some layouts
    const QPointF middle(side() / 2, side() / 2);
    const int key = event.key();
    if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
        zoomBy(look_.keyStep, middle);
        return true;
    }
    if (key == Qt::Key_Minus || key == kMinusSign) {
        zoomBy(1 / look_.keyStep, middle);
        return true;
    }
    if (key == Qt::Key_0) {
        resetView();
        return true;
    }
    return false;
}

void ZoomableBoard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square();
    const double radius = look_.cornerRatio * box.width();
    const VeradShadowList shadow{VeradShadow{qRgba(0, 0, 0, int(std::lround(look_.shadowAlpha * 255))), 0, look_.shadowDy,
                                             look_.shadowBlur, 0}};
    veradPaintBoxShadows(painter, box, radius, shadow, true);
}

void ZoomableBoard::resizeEvent(QResizeEvent*)
{
    place();
    // The pan keeps its place within the new side.
    setViewTransform(transform_);
    // setViewTransform() returns early when the transform is unchanged, yet the layers' corner
    // radius follows the side and must still be passed on.
    spread();
}

void ZoomableBoard::mousePressEvent(QMouseEvent* event) { pointer_.press(*event); }
void ZoomableBoard::mouseMoveEvent(QMouseEvent* event) { pointer_.move(*event); }
void ZoomableBoard::mouseReleaseEvent(QMouseEvent* event) { pointer_.release(*event); }

void ZoomableBoard::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // A plain wheel pans a zoomed board and is left to the page otherwise.
        if (!zoomed_) {
            event->ignore();
            return;
        }
        // Without a pixel delta, one wheel notch of 120 pans 30 pixels.
        const QPoint d = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
        setViewTransform(transform_ * QTransform::fromTranslate(d.x(), d.y()));
        event->accept();
        return;
    }
    // A notch up multiplies the scale by 1.15 and a notch down divides by it, so opposite steps
    // cancel out within the limits.
    const double steps = event->angleDelta().y() / 120.0;
    zoomBy(std::pow(1.15, steps), event->position() - square().topLeft());
    event->accept();
}

bool ZoomableBoard::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a change, so 0.1 zooms by 1.1; a value of -1 or less gives a
            // factor that zoomBy() ignores.
            zoomBy(1 + gesture->value(), gesture->position() - square().topLeft());
            return true;
        }
    }
    return QWidget::event(event);
}

void ZoomableBoard::place()
{
    const QRect box = square().toRect();
    for (BoardLayer* layer : layers_) layer->setGeometry(box);
    // QRect::right() is one less than left plus width, hence the + 1; the button sits 8 pixels in
    // from the top right corner.
    fit_->move(box.right() + 1 - 8 - BoardFitButton::kSide, box.top() + 8);
}

void ZoomableBoard::spread()
{
    const bool zoomed = scale() > look_.zoomedAbove;
    const double radius = look_.cornerRatio * side();
    for (BoardLayer* layer : layers_) layer->setView(transform_, radius, zoomed);
    // Only a crossing of the threshold gets here. zoomed_ and the button are updated before the
    // signal, so its receivers find the new state.
    if (zoomed != zoomed_) {
        zoomed_ = zoomed;
        fit_->setVisible(zoomed);
        if (zoomed) fit_->raise();
        emit zoomedChanged(zoomed);
    }
}

} // namespace kavo
