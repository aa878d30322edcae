/*
 * Lays the pages out in a column, works out which part of each is in view and has a worker draw
 * that part as a tile. Scrolling, resizing, zooming and showing all lead to requestVisible(),
 * which starts a render where covered() finds the held tile wanting; the finished tile lands in
 * tiles_ and the check runs again. Three units meet here: page points, widget pixels at base_
 * times zoom_ per point, and tile pixels at that times the device ratio.
 */
#include "media/reader/pdf_page_view.h"

#include "base/async.h"
#include "base/workers.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

// Each failed tile is tried again with a quarter of the pixels, this many times.
constexpr int kCoarserAttempts = 4;
// Rendered around the visible part, as a share of the viewport, so a short scroll finds pixels ready.
constexpr double kMargin = 0.25;

// Takes its inputs by value and holds the view through a QPointer, because the view can be
// destroyed while the worker draws. land is called after a failure too: it takes the page out of
// rendering_, and without that the page would not be asked for again.
QCoro::Task<void> renderTile(QPointer<PdfPageView> view, std::shared_ptr<WorkerPools> workers,
                             PdfPageView::Renderer renderer, int page, QSizeF points,
                             double pixelsPerPoint, QRectF visible, std::int64_t ceiling,
                             std::function<void(int, QImage, PdfTilePlan, std::int64_t)> land)
{
    struct Made {
        QImage image;
        PdfTilePlan plan;
        std::int64_t ceiling = 0;
    };
    auto job = [renderer, page, points, pixelsPerPoint, visible, ceiling]() mutable {
        Made made;
        // The first try is not counted, so there are up to five: from 16 megapixels the ceiling
        // falls to 4, 1, 0.25 and 0.0625. The one that worked goes back with the image, so later
        // tiles of the page can start there.
        for (int attempt = 0; attempt <= kCoarserAttempts; ++attempt, ceiling /= 4) {
            const PdfTilePlan plan = planPdfTile(points, pixelsPerPoint, visible, ceiling);
            if (plan.clip.isEmpty()) break;
            QImage image = renderer(page, plan.scaledPage, plan.clip);
            if (!image.isNull()) {
                made.image = std::move(image);
                made.plan = plan;
                made.ceiling = ceiling;
                break;
            }
        }
        return made;
    };
    Made made;
    try {
        auto rendering = runOnWorker(workers->pool("pdf-pages"), std::move(job));
        made = co_await std::move(rendering);
    } catch (const std::exception&) {
        // A renderer that throws makes no tile; the page stays white.
    }
    if (!view) co_return;
    land(page, std::move(made.image), made.plan, made.ceiling);
}

} // namespace

// Null means there was no opener. When the opener yields no pages the view is still made and
// answers false to isShowable().
PdfPageView* makePdfPageView(const QString& path, const PdfPagesOpener& open, std::shared_ptr<WorkerPools> workers)
{
    return open ? new PdfPageView(open(path), std::move(workers)) : nullptr;
}

PdfPageView::PdfPageView(std::shared_ptr<PdfPages> pages, std::shared_ptr<WorkerPools> workers, QWidget* parent)
    : QAbstractScrollArea(parent), workers_(std::move(workers))
{
    setObjectName(QStringLiteral("document-pdf-pages"));
    setAccessibleName(tr("PDF pages"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->grabGesture(Qt::PinchGesture);
    if (pages) {
        points_ = pages->pageSizes();
        // The pages are shared with the render jobs, which may outlive the view.
        renderer_ = [pages](int page, QSize scaledPage, QRect clip) { return pages->render(page, scaledPage, clip); };
    }
    veradWatchScopes(this, [this] { viewport()->update(); });
    layoutPages();
}

PdfPageView::~PdfPageView() = default;

void PdfPageView::setRenderer(Renderer renderer)
{
    renderer_ = std::move(renderer);
    // Renders under way carry the old number, and their landing returns before it removes the page
    // from rendering_, so that set has to be emptied here.
    ++renderGeneration_;
    tiles_.clear();
    ceilings_.clear();
    rendering_.clear();
    requestVisible();
}

void PdfPageView::setPixelRatio(double ratio)
{
    ratio_ = ratio;
    requestVisible();
}

double PdfPageView::pixelsPerPoint() const
{
    const double ratio = ratio_ > 0 ? ratio_ : devicePixelRatioF();
    return base_ * zoom_ * ratio;
}

QRectF PdfPageView::pageRect(int page) const
{
    return page >= 0 && page < static_cast<int>(rects_.size()) ? rects_[static_cast<std::size_t>(page)] : QRectF();
}

QSize PdfPageView::tileSize(int page) const
{
    const auto found = tiles_.find(page);
    return found == tiles_.end() ? QSize() : found->second.image.size();
}

double PdfPageView::tileScale(int page) const
{
    const auto found = tiles_.find(page);
    return found == tiles_.end() ? 0 : found->second.plan.scale;
}

// Fits the widest page to the viewport at zoom 1 and centres each page. In a viewport 620 wide,
// pages 600 and 300 points wide get base_ 1 and start at x 10 and 160. The gaps keep their size at
// each zoom.
void PdfPageView::layoutPages()
{
    rects_.clear();
    if (points_.empty()) return;
    double widest = 0;
    for (const QSizeF& size : points_) widest = std::max(widest, size.width());
    const double room = std::max(1.0, viewport()->width() - 2 * kGap);
    base_ = room / widest;
    const double scale = base_ * zoom_;
    const double contentWidth = std::max<double>(viewport()->width(), widest * scale + 2 * kGap);
    double y = kGap;
    for (const QSizeF& size : points_) {
        const QSizeF shown = size * scale;
        rects_.emplace_back(QPointF((contentWidth - shown.width()) / 2, y), shown);
        y += shown.height() + kGap;
    }
    content_ = QSizeF(contentWidth, y);
    // A shrinking range can move the scroll value and so call scrollContentsBy(), which leads to
    // code reading rects_ and base_; both must be complete by now.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(content_.width())) - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(content_.height())) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// Scales the content position under the anchor and scrolls it back there: at scroll 100 and anchor
// 50, going from zoom 1 to 2 turns 150 into 300 and the scroll value into 250. layoutPages() comes
// first because the bars' old range would cut the new value off.
void PdfPageView::setZoom(double zoom, QPointF anchor)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (!isShowable() || zoom == zoom_) return;
    const QPointF before(horizontalScrollBar()->value() + anchor.x(), verticalScrollBar()->value() + anchor.y());
    const double factor = zoom / zoom_;
    zoom_ = zoom;
    layoutPages();
    horizontalScrollBar()->setValue(int(std::lround(before.x() * factor - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(before.y() * factor - anchor.y())));
    requestVisible();
    viewport()->update();
}

// Returns the part in the page's own points, counted from its top left corner, or empty when the
// page is out of reach. With the page at y 10, two pixels per point and a view starting at y 110,
// the part starts at 50 points. The margin is added on each side.
QRectF PdfPageView::visiblePoints(int page, double margin) const
{
    const QRectF shown(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                       viewport()->height());
    const QRectF wanted = shown.adjusted(-shown.width() * margin, -shown.height() * margin, shown.width() * margin,
                                         shown.height() * margin);
    const QRectF rect = pageRect(page);
    const QRectF part = wanted.intersected(rect);
    if (part.isEmpty()) return {};
    const double scale = base_ * zoom_;
    return QRectF((part.left() - rect.left()) / scale, (part.top() - rect.top()) / scale, part.width() / scale,
                  part.height() / scale);
}

std::int64_t PdfPageView::ceilingFor(int page) const
{
    const auto found = ceilings_.find(page);
    return found == ceilings_.end() ? maxPdfTilePixels : found->second;
}

bool PdfPageView::covered(int page) const
{
    const auto found = tiles_.find(page);
    if (found == tiles_.end()) return false;
    const QRectF visible = visiblePoints(page, 0);
    // A page out of view counts as covered, so nothing is rendered for it.
    if (visible.isEmpty()) return true;
    // The scale a request would get now (with its margin), and the part that must be in the tile.
    const PdfTilePlan wanted =
        planPdfTile(points_[static_cast<std::size_t>(page)], pixelsPerPoint(), visiblePoints(page, kMargin), ceilingFor(page));
    const PdfTilePlan& have = found->second.plan;
    // The held scale is compared with the planned one, not with pixelsPerPoint(): a tile kept
    // small by its ceiling would otherwise be rendered again after each landing. For a wanted
    // scale of 2, 1.96 to 2.04 passes.
    if (std::abs(have.scale - wanted.scale) > wanted.scale * 0.02) return false;
    // Turns tile pixels back into points. One point of slack absorbs the rounding of the clip to
    // whole pixels. Just the visible part has to fit, so scrolling inside the margin needs no new
    // tile.
    const QRectF haveArea(have.clip.left() / have.scale, have.clip.top() / have.scale, have.clip.width() / have.scale,
                          have.clip.height() / have.scale);
    return haveArea.adjusted(-1, -1, 1, 1).contains(visible);
}

// A hidden view asks for nothing; the Show event calls this again. A page already being rendered
// is skipped, and its landing repeats the check for the view as it is then.
void PdfPageView::requestVisible()
{
    if (!isShowable() || !isVisible()) return;
    for (int page = 0; page < pageCount(); ++page) {
        if (visiblePoints(page, 0).isEmpty()) continue;
        if (!covered(page) && !rendering_.contains(page)) startRender(page);
    }
}

void PdfPageView::startRender(int page)
{
    rendering_.insert(page);
    const QPointer<PdfPageView> self(this);
    auto land = [self, generation = renderGeneration_](int at, QImage image, PdfTilePlan plan, std::int64_t ceiling) {
        if (!self || generation != self->renderGeneration_) return; // made by a renderer since replaced
        self->rendering_.erase(at);
        if (!image.isNull()) {
            // What this page could be rendered at is what it is asked for from now on.
            if (ceiling < maxPdfTilePixels) self->ceilings_[at] = ceiling;
            // The size is read before the image is moved into the tile.
            self->rendered_.push_back(image.size());
            self->tiles_[at] = Tile{std::move(image), plan};
            emit self->tileArrived(at);
        }
        self->viewport()->update();
        // The view moved on while this tile was made; a tile that could not be made is not asked again
        // until the view moves.
        if (!plan.clip.isEmpty()) self->requestVisible();
    };
    fireAndForget(renderTile(self, workers_, renderer_, page, points_[static_cast<std::size_t>(page)], pixelsPerPoint(),
                             visiblePoints(page, kMargin), ceilingFor(page), std::move(land)),
                  "a PDF page tile");
}

// Draws each page in view white and then its tile, stretched from the scale it was made at: 400
// tile pixels at scale 4 cover 200 when the page is shown at 2. A tile from an earlier zoom thus
// lands in the right place until its successor arrives.
void PdfPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.fillRect(viewport()->rect(), QColor::fromRgba(tokens.fillSubtle));
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF shown(QPointF(0, 0), viewport()->size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int page = 0; page < pageCount(); ++page) {
        const QRectF rect = pageRect(page).translated(offset);
        if (!rect.intersects(shown)) continue;
        painter.fillRect(rect, Qt::white);
        const auto found = tiles_.find(page);
        if (found == tiles_.end()) continue;
        const Tile& tile = found->second;
        const double toShown = base_ * zoom_ / tile.plan.scale;
        const QRectF target(rect.left() + tile.plan.clip.left() * toShown, rect.top() + tile.plan.clip.top() * toShown,
                            tile.plan.clip.width() * toShown, tile.plan.clip.height() * toShown);
        painter.save();
        // Keeps the tile's edge from spilling into the gap around the page.
        painter.setClipRect(rect);
        painter.drawImage(target, tile.image);
        painter.restore();
    }
}

// The viewport's width sets base_, so the layout is redone before tiles are requested.
void PdfPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
    requestVisible();
}

// The distances are not needed: painting reads the scroll bars and draws the whole viewport
// afresh.
void PdfPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    requestVisible();
}

void PdfPageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A usual wheel notch is 120 and multiplies the zoom by 1.25; a finer step of 60 gives
        // about 1.12, and turning back divides.
        const double steps = event->angleDelta().y() / 120.0;
        setZoom(zoom_ * std::pow(1.25, steps), event->position());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PdfPageView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const QPointF centre(viewport()->width() / 2.0, viewport()->height() / 2.0);
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: setZoom(zoom_ * 1.25, centre); event->accept(); return;
        case Qt::Key_Minus: setZoom(zoom_ / 1.25, centre); event->accept(); return;
        case Qt::Key_0: setZoom(kMinZoom, centre); event->accept(); return;
        default: break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool PdfPageView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The value is a change relative to the current zoom: 0.1 makes it 1.1 times as large.
            setZoom(zoom_ * (1 + gesture->value()), gesture->position());
            return true;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // The factor is measured since the previous update, so multiplying each one in adds up
            // to the whole pinch. The centre comes in screen coordinates and has to be mapped to
            // the viewport for the anchor.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                setZoom(zoom_ * pinch->scaleFactor(), viewport()->mapFromGlobal(pinch->centerPoint().toPoint()));
            gestures->accept(pinch);
            return true;
        }
    } else if (event->type() == QEvent::Show) {
        requestVisible();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace kavo
