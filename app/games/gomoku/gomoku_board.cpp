// The gomoku board view: placement, refusals, preview, animations, zoom and the keyboard cursor.
#include "games/gomoku/gomoku_board.h"

#include "games/gomoku/gomoku_strings.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_easing.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_animation.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>

#include <array>

namespace kavo::gomoku {
namespace {

// Only the shadow's strength depends on the brightness, which is why adopt() takes just
// shadowAlpha from a fresh look; a second field made to depend on dark would have to be passed on
// there too.
ZoomableBoardLook gomokuFrameLook(bool dark)
{
    ZoomableBoardLook look;
    look.cornerRatio = 0.022;
    look.shadowAlpha = dark ? 0.45 : 0.22;
    look.shadowDy = 6;
    look.shadowBlur = 18;
    look.maxScale = GomokuBoardView::kMaxZoom;
    look.zoomedAbove = 1.01;
    return look;
}

// Bottom to top. The constructor adds the frame's layers in this order and refresh() pairs
// kLayers[i] with layers()[i], so a reordering must also change the indices the constructor uses
// for wood, stones and effects.
constexpr std::array<GomokuLayer, 3> kLayers{GomokuLayer::wood, GomokuLayer::stones, GomokuLayer::effects};

} // namespace

// The inputs are moved into the base, so the body reads inputs_ and not the parameter.
GomokuBoardView::GomokuBoardView(GomokuBoardInputs inputs, QWidget* parent)
    : ZoomablePlacementViewOf(gomokuFrameLook(inputs.dark), kGomokuSize, std::move(inputs), parent)
{
    retitle();
    holdKeys([this] { tryPlace(cursorPoint()); }, [this] { link_.clear(); }, [this] { return pointDescription(cursorPoint()); });
    for (const GomokuLayer layer : kLayers) {
        frame_->addLayer([this, layer](QPainter& painter, const BoardLayerFrame& at) {
            // The inputs are gathered anew for each paint, so an animation step needs only an
            // update() of its layer. Pixel ratio and zoom state then come from the frame being
            // painted, not from the widget.
            GomokuPaint paint = paintInputs();
            paint.pixelRatio = at.pixelRatio;
            paint.direct = at.zoomed;
            paintGomokuLayer(painter, layer, paint, at.side);
        });
    }
    BoardLayer* wood = frame_->layers()[0];
    BoardLayer* stones = frame_->layers()[1];
    BoardLayer* effects = frame_->layers()[2];
    connect(raster_, &BoardRaster::changed, wood, qOverload<>(&QWidget::update));
    // Each animation repaints only the layer that shows it.
    // A drop and a flash repaint only the square around their point.
    drop_ = new VeradAnimation(stones, 1, [this, stones] { updateAround(stones, dropTarget_); });
    line_ = new VeradAnimation(effects, 0);
    glow_.emplace(effects, kPulse, kPulsePasses);
    flash_ = new VeradAnimation(effects, 0, [this, effects] { updateAround(effects, flashPoint_); });
    // The glow follows a completed sweep only: a finish below 1, on a hidden view or after the
    // line was withdrawn starts nothing.
    line_->setOnFinished([this] {
        if (line_->value() >= 1 && isVisible() && !inputs_.winLine.empty()) glow_->start();
    });
    frame_->setOnTap([this](QPointF at) { tapAt(at); });
    // Zooming changes GomokuPaint::direct, so the layers are compared again.
    connect(frame_, &ZoomableBoard::zoomedChanged, this, [this](bool) { refresh(); });

    // Start: listen to the controller, install the confirm hook, show a line present from the start whole.
    link_.hold(inputs_.controller);
    // No glow starts here, as the view is not on screen yet; the first showEvent() does that.
    if (!inputs_.winLine.empty()) line_->jumpTo(1);
    // A theme change (the accent, the brightness of the tokens) repaints the layers that show it.
    veradWatchScopes(this, [this] { refresh(); });
    // The first baseline for refresh(). It has to follow the creation of the animations, because
    // paintInputs() dereferences all four.
    painted_ = paintInputs();
    if (keys_) keys_->announce();
}

// Runs with the new description already in inputs_ and compares it with the previous one to choose
// which animations start or stop.
void GomokuBoardView::adopt(const GomokuBoardInputs& old)
{
    frame_->setShadowAlpha(gomokuFrameLook(inputs_.dark).shadowAlpha);
    // A drop only for a new last move on an occupied cell.
    if (inputs_.lastMove && inputs_.lastMove != old.lastMove && *inputs_.lastMove >= 0 && *inputs_.lastMove < kGomokuPoints &&
        inputs_.board[*inputs_.lastMove] != 0) {
        // Going back to 0 first lets a move that arrives within the 180 ms of the previous drop
        // start its own from the beginning. The run is linear because paintInputs() applies the
        // easing; a curve here would ease twice.
        dropTarget_ = inputs_.lastMove;
        drop_->jumpTo(0);
        drop_->animateTo(1, kDrop, QEasingCurve(QEasingCurve::Linear));
    }
    // Only the change from no line to a line starts the sweep; one non-empty line replacing
    // another leaves it as it is.
    if (!inputs_.winLine.empty() && old.winLine.empty()) {
        line_->jumpTo(0);
        line_->animateTo(1, kLine, QEasingCurve(QEasingCurve::Linear));
    } else if (inputs_.winLine.empty() && !old.winLine.empty()) {
        line_->jumpTo(0);
        glow_->stop();
    }
}

QPointF GomokuBoardView::pointCentre(int point) const
{
    // Board to frame to this widget; toPoint() rounds to whole pixels on the way.
    return frame_->mapTo(this, frame_->fromBoard(GomokuBoardGeometry::of(frame_->side()).point(point)).toPoint());
}

std::optional<int> GomokuBoardView::pointAt(QPointF position) const
{
    // The reverse of pointCentre(): the frame's offset comes off first, then the frame undoes its
    // zoom.
    const QPointF at = frame_->toBoard(position - QPointF(frame_->pos()));
    const std::optional<QPoint> hit = gridIntersectionAt(GomokuBoardGeometry::of(frame_->side()).grid(), at);
    if (!hit) return std::nullopt;
    // Points count row by row: on the 15 × 15 board, column 3 of row 2 is 2 * 15 + 3 = 33.
    return hit->y() * kGomokuSize + hit->x();
}

// Serves both the painting and the comparison in refresh(), so whatever a layer shows must be set
// here, or a change to it will not cause a repaint.
GomokuPaint GomokuBoardView::paintInputs() const
{
    GomokuPaint paint;
    paint.raster = raster_;
    paint.woods = &woods_;
    paint.stones = &stoneImages_;
    paint.pixelRatio = devicePixelRatioF();
    paint.direct = frame_->zoomed();
    paint.board = inputs_.board;
    paint.dark = inputs_.dark;
    paint.lastMove = inputs_.lastMove;
    paint.preview = link_.preview();
    paint.toPlay = inputs_.toPlay;
    paint.hint = inputs_.hint;
    // Left unset while numbers are off, even if the page supplied them.
    if (inputs_.showNumbers) paint.numbers = inputs_.moveNumbers;
    paint.winLine = inputs_.winLine;
    paint.forbidden = inputs_.forbidden;
    paint.accent = gameTokens(this).accent;
    paint.fontFamily = font().family();
    paint.dropPoint = dropPoint();
    paint.flashPoint = flashPoint();
    if (cursorShown()) paint.cursor = cursorPoint();
    // The animations hold linear progress; drop and line get their curves here, while pulse and
    // flash pass through unchanged.
    paint.drop = gameEaseOutCubic().valueForProgress(drop_->value());
    paint.line = gameEaseInOutCubic().valueForProgress(line_->value());
    paint.pulse = glow_->value();
    paint.flash = flash_->value();
    return paint;
}

// dropTarget_ outlives its animation, so it is reported only while the drop runs.
std::optional<int> GomokuBoardView::dropPoint() const { return drop_->isRunning() ? dropTarget_ : std::nullopt; }
std::optional<int> GomokuBoardView::flashPoint() const { return flashedPoint(); }
double GomokuBoardView::dropValue() const { return drop_->value(); }
double GomokuBoardView::lineValue() const { return line_->value(); }
double GomokuBoardView::pulseValue() const { return glow_->value(); }
int GomokuBoardView::cursorPoint() const { return cursor_.cell().y() * kGomokuSize + cursor_.cell().x(); }

QString GomokuBoardView::pointDescription(int point) const
{
    const QString name = QString::fromStdString(gomokuPointName(point));
    // A point off the board is described as empty rather than read from the array.
    const int stone = point >= 0 && point < kGomokuPoints ? inputs_.board[point] : 0;
    const QString what = stone == kGomokuBlack   ? gomokuText(this, QStringLiteral("black_short"))
                         : stone == kGomokuWhite ? gomokuText(this, QStringLiteral("white_short"))
                                                 : gomokuText(this, QStringLiteral("empty"));
    return name + QStringLiteral(", ") + what;
}

void GomokuBoardView::tapAt(QPointF boardPosition)
{
    forgetKeys();
    // The position is already in board coordinates, so unlike pointAt() nothing is converted. A
    // tap that hits no intersection places nothing.
    const std::optional<QPoint> hit = gridIntersectionAt(GomokuBoardGeometry::of(frame_->side()).grid(), boardPosition);
    if (hit) tryPlace(hit->y() * kGomokuSize + hit->x());
}

// Tells only the forbidden points, looked up in the set the page handed over; no rule is worked
// out here.
std::optional<GomokuTapRejection> GomokuBoardView::refusal(int point) const
{
    if (inputs_.forbidden.contains(point)) return GomokuTapRejection::forbidden;
    return std::nullopt;
}

void GomokuBoardView::updateAround(QWidget* layer, std::optional<int> point)
{
    if (!point) {
        layer->update();
        return;
    }
    const GomokuBoardGeometry g = GomokuBoardGeometry::of(frame_->side());
    const QPointF at = g.point(*point);
    // Three cells wide, centred on the point. With a cell of 20 the square measures 60, and at a
    // zoom of 2 it covers 120 pixels before the margin of 2 on each side.
    const QRectF square(at - QPointF(1.5 * g.cell, 1.5 * g.cell), QSizeF(3 * g.cell, 3 * g.cell));
    layer->update(frame_->viewTransform().mapRect(square).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void GomokuBoardView::refresh()
{
    const GomokuPaint paint = paintInputs();
    // Each layer is compared with the last snapshot, which is replaced only after the loop;
    // storing it earlier would make every layer look unchanged.
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (gomokuLayerChanged(kLayers[i], painted_, paint)) frame_->layers()[i]->update();
    painted_ = paint;
}

void GomokuBoardView::retitle()
{
    setAccessibleName(gomokuText(this, QStringLiteral("board_label")));
    frame_->setFitTooltip(gomokuText(this, QStringLiteral("fit_board")));
}

void GomokuBoardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On screen the first time: a line the view was made with glows at once, without the sweep.
    if (shown_) return;
    shown_ = true;
    // A sweep still under way is below 1 and is left to its finish handler, and a glow already
    // running is not restarted.
    if (!inputs_.winLine.empty() && line_->value() >= 1 && !glowing()) glow_->start();
}

} // namespace kavo::gomoku
