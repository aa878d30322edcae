/*
 * Draws one picture under a pan-and-zoom matrix and decodes it anew on a worker pool as the zoom
 * grows. Wheel, pinch, drag, keys and the zoom animation end in setMatrix, which bounds the matrix
 * and lets zoomChanged raise the decode scale and call decode. A decode's result comes back
 * through decoded, which stores the image or the failure and sets due flags. The next paintEvent
 * sees those flags and queues afterFrame, where the first frame and the first error are reported.
 */
#include "conversation/budgeted_chat_image.h"

#include "base/async.h"
#include "base/workers.h"
#include "media/chat_image_geometry.h"
#include "media/chat_picture_decode.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"
#include "verad/verad_theme_scope.h"

#include <QEasingCurve>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {

using media::chatImageDecodeBudget;
using media::chatImageDecodeStep;
using media::chatImageDecodeWidth;
using media::chatImageDoubleTapZoom;
using media::chatImageFittedRect;
using media::chatImageMaxScale;
using media::chatImageZoomMatrix;
using media::PictureRead;
using media::PictureRefusal;
using media::usableAspect;

namespace {

// Slack above fit, so that rounding does not count as zoom: 1.005 is still fit, 1.02 is zoomed.
constexpr double kZoomedAbove = 1.01;
constexpr double kBrokenGlyphSize = 34;

// Mixes scale and translation and leaves shear at 0, as the matrices here carry none. Halfway from
// scale 1, dx 0 to scale 3, dx -200 lies scale 2, dx -100.
QTransform blend(const QTransform& from, const QTransform& to, double t)
{
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QTransform(mix(from.m11(), to.m11()), 0, 0, mix(from.m22(), to.m22()), mix(from.dx(), to.dx()),
                      mix(from.dy(), to.dy()));
}

} // namespace

// Starts no decode: there is no useful size yet, so the first one comes from resizeEvent.
BudgetedChatImage::BudgetedChatImage(QString path, double aspect, bool active, double budget,
                                     BudgetedChatImageCallbacks callbacks, WorkerPools& workers, QWidget* parent)
    : QWidget(parent), workers_(workers), path_(std::move(path)), aspect_(usableAspect(aspect)), active_(active),
      budget_(budget), callbacks_(std::move(callbacks))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Each step goes through setMatrix, so an animated zoom is bounded and raises the decode scale
    // like a manual one.
    animation_ = new VeradAnimation(this, [this] { setMatrix(blend(animationFrom_, animationTo_, animation_->value())); });
}

BudgetedChatImage::~BudgetedChatImage() = default;

// The matrix and decodeScale_ stay, so the new source is asked for at the zoom already reached.
void BudgetedChatImage::setPath(const QString& path)
{
    if (path == path_) return;
    path_ = path;
    // An afterFrame queued by a paint of the former path compares this number and then does
    // nothing.
    ++sourceGeneration_;
    frameReported_ = false;
    errorReported_ = false;
    shownScale_ = 0;
    decodeCap_ = std::numeric_limits<double>::infinity();
    image_ = QImage();
    imageScale_ = 0;
    broken_ = false;
    decode();
}

void BudgetedChatImage::setActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    if (active) return;
    // A page that slid away drops its zoom and its large decode, without reports.
    animation_->stop();
    // Written directly because setMatrix would run zoomChanged and with it the callbacks.
    matrix_ = QTransform();
    decodeScale_ = 1;
    shownScale_ = 0;
    zoomed_ = false;
    leftEdge_ = true;
    rightEdge_ = true;
    decode();
    update();
}

double BudgetedChatImage::scale() const
{
    return std::max(matrix_.m11(), matrix_.m22());
}

// Per axis, a picture larger than the view may move only until its edge meets the view's edge; a
// smaller one is centred. With a view 400 wide and a fitted picture from 100 to 300, scale 3 gives
// 600 > 400 and a translation from -500 to -300; scale 1 gives 0. The size test also keeps the
// lower clamp limit below the upper one.
QTransform BudgetedChatImage::bounded(double s, double tx, double ty) const
{
    const QSizeF view = viewSize();
    const QRectF r = chatImageFittedRect(view, aspect_);
    const auto axis = [s](double extent, double t, double start, double length) {
        if (length * s > extent) return std::clamp(t, extent - (start + length) * s, -start * s);
        return (extent - length * s) / 2 - start * s;
    };
    return QTransform(s, 0, 0, s, axis(view.width(), tx, r.left(), r.width()), axis(view.height(), ty, r.top(), r.height()));
}

void BudgetedChatImage::setMatrix(const QTransform& matrix)
{
    const double s = std::clamp(std::max(matrix.m11(), matrix.m22()), 1.0, chatImageMaxScale(viewSize(), aspect_));
    matrix_ = bounded(s, matrix.dx(), matrix.dy());
    zoomChanged();
    update();
}

void BudgetedChatImage::zoomAbout(QPointF point, double factor)
{
    animation_->stop();
    // Limited before the translation is worked out: if setMatrix cut the scale afterwards, the
    // translation would belong to another scale and the point would slip.
    const double s = std::clamp(scale() * factor, 1.0, chatImageMaxScale(viewSize(), aspect_));
    // The point under the cursor stays where it is.
    const QPointF content = matrix_.inverted().map(point);
    // At scale 1 with the point at x 100 and factor 2, the translation is 100 - 100 * 2 = -100,
    // and 100 * 2 - 100 is 100 again.
    setMatrix(QTransform(s, 0, 0, s, point.x() - content.x() * s, point.y() - content.y() * s));
}

void BudgetedChatImage::toggleZoom(std::optional<QPointF> at)
{
    const QSizeF view = viewSize();
    if (view.width() <= 0 || view.height() <= 0) return;
    // Reads the live matrix, so a double tap during a running zoom is decided by how far that zoom
    // has come.
    if (scale() > kZoomedAbove) {
        zoomTo(QTransform());
        return;
    }
    const QPointF focal = at.value_or(QPointF(view.width() / 2, view.height() / 2));
    zoomTo(chatImageZoomMatrix(view, focal, aspect_, chatImageDoubleTapZoom(view, aspect_)));
}

void BudgetedChatImage::zoomTo(const QTransform& target)
{
    // Starting from the current matrix lets an interrupted zoom go on without a jump. Both ends
    // are set before the animation starts because its steps read them.
    animationFrom_ = matrix_;
    animationTo_ = target;
    animation_->jumpTo(0);
    animation_->animateTo(1, std::chrono::milliseconds(zoomMilliseconds), QEasingCurve(QEasingCurve::OutCubic));
}

void BudgetedChatImage::settleZoom()
{
    if (animation_->isRunning()) animation_->finish();
}

void BudgetedChatImage::zoomChanged()
{
    const double s = scale();
    const bool zoomed = s > kZoomedAbove;
    double wanted = std::min(decodeCap_, chatImageDecodeStep(s));
    // The file is looked up only when a larger decode is wanted, not on each pan step.
    if (wanted > decodeScale_ && !QFileInfo::exists(path_)) {
        // Gone: no larger decode is tried, the shown one stays.
        wanted = decodeScale_;
        // With the cap at the current scale, further zooming in asks for nothing larger and skips
        // the file check.
        decodeCap_ = decodeScale_;
    }
    // Zooming out does not lower decodeScale_, so the sharper decode is kept. The callback below
    // also runs when just the decode scale rises, then with an unchanged zoomed value.
    if (decodeScale_ < wanted || zoomed != zoomed_) {
        decodeScale_ = std::max(decodeScale_, wanted);
        zoomed_ = zoomed;
        setCursor(zoomed ? Qt::OpenHandCursor : Qt::ArrowCursor);
        decode();
        if (callbacks_.zoomChanged) callbacks_.zoomChanged(zoomed);
    }
    const QSizeF view = viewSize();
    if (view.width() <= 0 || view.height() <= 0) return;
    const QRectF r = chatImageFittedRect(view, aspect_);
    // True while the picture's left edge is in view, with half a pixel of slack for rounding: an
    // edge at -0.3 counts as reached, one at -10 does not.
    const bool left = r.left() * s + matrix_.dx() >= -0.5;
    const bool right = r.right() * s + matrix_.dx() <= view.width() + 0.5;
    if (left != leftEdge_ || right != rightEdge_) {
        leftEdge_ = left;
        rightEdge_ = right;
        if (callbacks_.edgesChanged) callbacks_.edgesChanged(left, right);
    }
}

void BudgetedChatImage::decode()
{
    const QSizeF view = viewSize();
    if (view.width() <= 0 || view.height() <= 0 || path_.isEmpty()) return;
    const double budget = chatImageDecodeBudget(decodeScale_, budget_);
    const int width = chatImageDecodeWidth(view, budget, devicePixelRatioF(), aspect_, decodeScale_);
    wantedWidth_ = width;
    // The same decode is already running. The next line skips one whose result is on screen, but
    // only while nothing runs, since a running decode of another width would replace that image; a
    // new ticket must overtake it.
    if (decodingWidth_ == width && decodingScale_ == decodeScale_) return;
    if (decodingWidth_ == 0 && !image_.isNull() && image_.width() == width && imageScale_ == decodeScale_) return;
    const std::uint64_t ticket = ++tickets_;
    decodingWidth_ = width;
    decodingScale_ = decodeScale_;
    const QPointer<BudgetedChatImage> self(this);
    const double scale = decodeScale_;
    // The lambda captures nothing: a coroutine keeps its parameters in its own frame, while
    // captures would die with the lambda object. The QPointer is tested after the wait because the
    // widget may be gone by then.
    fireAndForget([](QPointer<BudgetedChatImage> view, QThreadPool& media, QString path, int wide, std::uint64_t mine,
                     double at) -> QCoro::Task<void> {
        auto decoding = media::decodeChatPictureOffThread(media, path, wide);
        PictureRead read = co_await std::move(decoding);
        if (view) view->decoded(mine, at, wide, std::move(read.image), read.refusal == PictureRefusal::overBudget);
    }(self, workers_.pool("media"), path_, width, ticket, scale), "picture decode");
}

void BudgetedChatImage::decoded(std::uint64_t ticket, double scale, int width, QImage image, bool overBudget)
{
    // A newer decode was started meanwhile, so this result is dropped and the running state stays
    // that of the newer one.
    if (ticket != tickets_) return;
    decodingWidth_ = 0;
    decodingScale_ = 0;
    if (!image.isNull()) {
        image_ = std::move(image);
        imageScale_ = scale;
        shownScale_ = scale;
        broken_ = false;
        frameDue_ = true;
    } else if (shownScale_ > 0 && shownScale_ < scale) {
        // A failed larger decode: the shown one stays, and no larger one is tried for this source.
        capDropDue_ = true;
    } else {
        // Reached when nothing has been shown, or when a decode no larger than the shown scale
        // fails. In the branch above, 2 shown and 4 failed keeps the image made at 2.
        image_ = QImage();
        imageScale_ = 0;
        broken_ = true;
        failure_ = overBudget ? QStringLiteral("Picture is too large") : QStringLiteral("Picture could not be read");
        errorDue_ = true;
    }
    // Needed even when the picture looks the same, as paintEvent is what queues afterFrame.
    update();
    (void)width;
}

void BudgetedChatImage::afterFrame()
{
    if (capDropDue_) {
        capDropDue_ = false;
        // Tested again because setActive(false) may have reset both scales since the failure.
        if (decodeScale_ > shownScale_ && shownScale_ > 0) {
            decodeScale_ = shownScale_;
            decodeCap_ = shownScale_;
        }
    }
    if (frameDue_) {
        frameDue_ = false;
        if (!frameReported_) {
            frameReported_ = true;
            if (callbacks_.firstFrame) callbacks_.firstFrame();
        }
    }
    if (errorDue_) {
        errorDue_ = false;
        if (!errorReported_) {
            errorReported_ = true;
            if (callbacks_.error) callbacks_.error(failure_);
        }
    }
}

void BudgetedChatImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF view = viewSize();
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(matrix_);
        // The target is the fitted rectangle whatever the image's pixel width, so a sharper decode
        // replaces the former one without moving it.
        painter.drawImage(chatImageFittedRect(view, aspect_), image_);
        painter.resetTransform();
    } else if (broken_) {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.translate((view.width() - kBrokenGlyphSize) / 2, (view.height() - kBrokenGlyphSize) / 2);
        paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::image), kBrokenGlyphSize, tokens.inkMuted, {},
                     QSizeF(kBrokenGlyphSize, kBrokenGlyphSize), devicePixelRatioF());
    }
    // The zero timer runs the callbacks from the event loop, outside painting. Several paints may
    // queue several calls; the first clears the flags and the others find nothing due.
    if (frameDue_ || errorDue_ || capDropDue_) {
        const QPointer<BudgetedChatImage> self(this);
        const std::uint64_t generation = sourceGeneration_;
        QTimer::singleShot(0, this, [self, generation] {
            if (self && self->sourceGeneration_ == generation) self->afterFrame();
        });
    }
}

// A new size moves the fitted rectangle and so the translation's limits. The decode returns early
// if the needed width is unchanged.
void BudgetedChatImage::resizeEvent(QResizeEvent*)
{
    matrix_ = bounded(scale(), matrix_.dx(), matrix_.dy());
    decode();
}

void BudgetedChatImage::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // An exponent makes equal turns up and down cancel out: a delta of 120 gives about 1.20, -120
    // about 0.84.
    zoomAbout(event->position(), std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

void BudgetedChatImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    lastTap_ = event->position();
    toggleZoom(lastTap_);
    event->accept();
}

void BudgetedChatImage::mousePressEvent(QMouseEvent* event)
{
    animation_->stop();
    dragFrom_ = event->position();
    event->accept();
}

void BudgetedChatImage::mouseMoveEvent(QMouseEvent* event)
{
    if (!zoomed_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const QPointF delta = event->position() - dragFrom_;
    // Moved on with each event, so the delta is one step; movement lost at a bound need not be
    // dragged back first.
    dragFrom_ = event->position();
    setMatrix(QTransform(matrix_.m11(), 0, 0, matrix_.m22(), matrix_.dx() + delta.x(), matrix_.dy() + delta.y()));
    event->accept();
}

void BudgetedChatImage::keyPressEvent(QKeyEvent* event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    // Key_Equal is the plus key without Shift on many keyboards. 1.25 and 0.8 undo each other.
    case Qt::Key_Equal: zoomAbout(centre, 1.25); break;
    case Qt::Key_Minus: zoomAbout(centre, 0.8); break;
    case Qt::Key_0: zoomTo(QTransform()); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

bool BudgetedChatImage::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a change of scale: 0.1 becomes the factor 1.1.
            zoomAbout(gesture->position(), 1 + gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::BeginNativeGesture) animation_->stop();
    }
    return QWidget::event(event);
}

} // namespace kavo
