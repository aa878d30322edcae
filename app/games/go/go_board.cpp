// The go board view: placement, refusals, preview, counting taps, animations, zoom and the keyboard cursor.
#include "games/go/go_board.h"

#include "games/go/go_strings.h"
#include "games/shell/board_raster.h"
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

namespace kavo::go {
namespace {

ZoomableBoardLook goFrameLook(bool dark, int size)
{
    ZoomableBoardLook look;
    look.cornerRatio = 0.02;
    look.shadowAlpha = dark ? 0.5 : 0.24;
    look.shadowDy = 6;
    look.shadowBlur = 18;
    look.maxScale = GoBoardView::maxZoom(size);
    look.zoomedAbove = 1.01;
    return look;
}

// The lines a side; 19 for a size the game does not know.
int goSize(int size) { return size < kGoMinSize || size > kGoMaxSize ? 19 : size; }

// The size is settled first because the board is measured against it. A board with the wrong
// number of cells is replaced whole, not trimmed or padded: size 9 with 80 cells becomes 81 empty
// points. Code that indexes the board by size relies on this.
GoBoardInputs normalisedGo(GoBoardInputs in)
{
    in.size = goSize(in.size);
    if (int(in.board.size()) != in.size * in.size) in.board.assign(std::size_t(in.size * in.size), 0);
    return in;
}

} // namespace

double GoBoardView::maxZoom(int size) { return size <= 9 ? 2.0 : size <= 13 ? 2.6 : 3.6; }

// The inputs are normalised by the free function because the virtual normalised() cannot reach
// this class while its base is being built. They are copied, not moved, since several arguments
// read them and their order of evaluation is not fixed.
GoBoardView::GoBoardView(GoBoardInputs inputs, QWidget* parent)
    : ZoomablePlacementViewOf(goFrameLook(inputs.dark, goSize(inputs.size)), goSize(inputs.size), normalisedGo(inputs), parent)
{
    retitle();
    // A key press enters at tap(), past the hit test and past forgetKeys(), so playing from the
    // keyboard keeps the cursor.
    holdKeys([this] { tap(cursorPoint()); }, [this] { link_.clear(); }, [this] { return pointDescription(cursorPoint()); });
    // The order of the two addLayer calls matters: the base becomes layer 0 and the effects layer
    // 1, and refresh() and the animations address them by those indices.
    frame_->addLayer([this](QPainter& painter, const BoardLayerFrame& at) {
        GoBasePaint paint = basePaint();
        paint.pixelRatio = at.pixelRatio;
        paint.direct = at.zoomed;
        paintGoBase(painter, paint, at.side);
    });
    frame_->addLayer([this](QPainter& painter, const BoardLayerFrame& at) {
        GoFxPaint paint = fxPaint();
        // Zoomed, the rings stay vectors: a kept image would be resampled.
        if (!at.zoomed) {
            paint.raster = raster_;
            paint.pixelRatio = at.pixelRatio;
        }
        paintGoEffects(painter, paint, at.side);
    });
    BoardLayer* base = frame_->layers()[0];
    BoardLayer* effects = frame_->layers()[1];
    connect(raster_, &BoardRaster::changed, base, qOverload<>(&QWidget::update));
    // The ticks repaint only the effects layer; the drop also shows or hides its stone in the base.
    drop_ = new VeradAnimation(effects, 0);
    fade_ = new VeradAnimation(effects, 0);
    glow_.emplace(effects, kPulse, kPulsePasses);
    flash_ = new VeradAnimation(effects, 0);
    // The point is cleared before the refresh so that basePaint() no longer hides it and the base
    // layer takes over drawing the stone.
    drop_->setOnFinished([this] {
        dropPoint_.reset();
        refresh();
    });
    fade_->setOnFinished([this] {
        fading_.clear();
        refresh();
    });
    frame_->setOnTap([this](QPointF at) { tapAt(at); });
    connect(frame_, &ZoomableBoard::zoomedChanged, this, [this](bool) { refresh(); });

    link_.hold(inputs_.controller);
    veradWatchScopes(this, [this] { refresh(); });
    // The first snapshot that refresh() compares against. basePaint() asks drop_ whether it is
    // running, so this has to come after the animations are created.
    painted_ = basePaint();
    syncPulse();
    if (keys_) keys_->announce();
}

GoBoardInputs GoBoardView::normalised(GoBoardInputs inputs) const { return normalisedGo(std::move(inputs)); }

// Runs with the new description already in inputs_ and the previous one in old; the animations
// come from comparing the two.
void GoBoardView::adopt(const GoBoardInputs& old)
{
    frame_->setShadowAlpha(goFrameLook(inputs_.dark, inputs_.size).shadowAlpha);
    if (inputs_.size != old.size) {
        frame_->setMaxScale(maxZoom(inputs_.size));
        frame_->resetView();
        // The cursor returns to the middle, since its old cell may lie outside a smaller board: on
        // 9 lines that is column 4, row 4, point 40.
        cursor_ = BoardKeyCursor(inputs_.size, inputs_.size, QPoint(inputs_.size / 2, inputs_.size / 2));
    }
    // Boards of different sizes number their points differently, so no stones are compared across
    // a size change.
    if (inputs_.board.size() == old.board.size()) {
        const int points = int(inputs_.board.size());
        // A drop needs a new last move whose point was empty and now holds a stone. After an undo
        // the last move may go back to an older stone, which was already there and so does not
        // drop again. The range checks must stay ahead of the indexing.
        if (inputs_.lastMove && inputs_.lastMove != old.lastMove && *inputs_.lastMove >= 0 && *inputs_.lastMove < points &&
            inputs_.board[*inputs_.lastMove] != 0 && old.board[*inputs_.lastMove] == 0) {
            dropPoint_ = inputs_.lastMove;
            drop_->jumpTo(0);
            drop_->animateTo(1, kDrop, QEasingCurve(QEasingCurve::Linear));
        }
        std::vector<GoFading> vanished;
        // The colour is taken from the old board, as the new one no longer has the stone.
        for (int point = 0; point < points; ++point)
            if (old.board[point] != 0 && inputs_.board[point] == 0) vanished.push_back({point, old.board[point]});
        // Losing half the points or more at once counts as a cleared board and does not fade. On 9
        // lines the limit is 81 / 2 = 40, so 39 vanished stones fade and 40 do not.
        if (!vanished.empty() && int(vanished.size()) < points / 2) {
            fading_ = std::move(vanished);
            fade_->jumpTo(0);
            fade_->animateTo(1, kFade, QEasingCurve(QEasingCurve::Linear));
        }
    }
    syncPulse();
    if (keys_) keys_->announce();
}

QPointF GoBoardView::pointCentre(int point) const
{
    const GoGeometry g = GoGeometry::of(frame_->side(), inputs_.size, inputs_.coordinates);
    return frame_->mapTo(this, frame_->fromBoard(g.point(point)).toPoint());
}

std::optional<int> GoBoardView::hit(QPointF boardPosition) const
{
    const GoGeometry g = GoGeometry::of(frame_->side(), inputs_.size, inputs_.coordinates);
    const std::optional<QPoint> at = gridIntersectionAt(g.grid(), boardPosition);
    if (!at) return std::nullopt;
    // Points are numbered row by row from 0: on 9 lines, column 2 of row 3 is 3 * 9 + 2 = 29.
    return at->y() * inputs_.size + at->x();
}

GoBasePaint GoBoardView::basePaint() const
{
    GoBasePaint paint;
    paint.raster = raster_;
    paint.woods = &woods_;
    paint.stoneImages = &stoneImages_;
    paint.territoryImages = &territoryImages_;
    paint.textures = &woodTextures_;
    paint.pixelRatio = devicePixelRatioF();
    paint.direct = frame_->zoomed();
    paint.n = inputs_.size;
    paint.stones = inputs_.board;
    paint.dark = inputs_.dark;
    paint.coordinates = inputs_.coordinates;
    paint.lastMove = inputs_.lastMove;
    if (!inputs_.scoring) paint.ko = inputs_.ko;
    // While the drop runs the base leaves this stone out, so it is not also seen at rest beneath
    // the falling one.
    paint.hidden = dropRunning() ? dropPoint_ : std::nullopt;
    paint.preview = link_.preview();
    paint.dead = inputs_.deadMarks;
    paint.territory = inputs_.territory;
    paint.ownership = inputs_.ownership;
    paint.accent = gameTokens(this).accent;
    paint.fontFamily = font().family();
    return paint;
}

GoFxPaint GoBoardView::fxPaint() const
{
    GoFxPaint paint;
    paint.n = inputs_.size;
    paint.coordinates = inputs_.coordinates;
    paint.stones = inputs_.board;
    // The effects layer gets the preview only when a side is to play and a controller is held,
    // unlike the base, which takes it as it stands.
    if (inputs_.toPlay && link_.controller()) paint.preview = link_.preview();
    paint.previewColour = inputs_.toPlay;
    paint.hint = inputs_.hint;
    paint.drop = dropPoint_;
    paint.flash = flashPoint_;
    paint.fading = fading_;
    paint.dropRunning = drop_->isRunning();
    paint.fadeRunning = fade_->isRunning();
    paint.flashRunning = flash_->isRunning();
    paint.dropValue = drop_->value();
    paint.fadeValue = fade_->value();
    paint.pulseValue = glow_->value();
    paint.flashValue = flash_->value();
    if (cursorShown()) paint.cursor = cursorPoint();
    paint.accent = gameTokens(this).accent;
    return paint;
}

std::optional<int> GoBoardView::dropPoint() const { return dropRunning() ? dropPoint_ : std::nullopt; }
std::optional<int> GoBoardView::flashPoint() const { return flashedPoint(); }
bool GoBoardView::dropRunning() const { return drop_->isRunning(); }
bool GoBoardView::fadeRunning() const { return fade_->isRunning(); }
double GoBoardView::pulseValue() const { return glow_->value(); }
int GoBoardView::cursorPoint() const { return cursor_.cell().y() * inputs_.size + cursor_.cell().x(); }
int GoBoardView::pieceAt(int point) const { return point >= 0 && point < int(inputs_.board.size()) ? inputs_.board[point] : 0; }

QString GoBoardView::pointDescription(int point) const
{
    const QString name = QString::fromStdString(goPointName(inputs_.size, point));
    const int stone = pieceAt(point);
    if (stone == kGoEmpty) return name;
    return name + QStringLiteral(", ") + goText(this, stone == kGoBlack ? QStringLiteral("black_short") : QStringLiteral("white_short"));
}

void GoBoardView::tapAt(QPointF boardPosition)
{
    // Done before the hit test, so even a tap that meets no intersection ends keyboard mode.
    forgetKeys();
    if (const std::optional<int> point = hit(boardPosition)) tap(*point);
}

void GoBoardView::tap(int point)
{
    if (!inputs_.scoring) return tryPlace(point);
    // In counting, an empty point or a missing handler ends the tap silently, with no cue.
    if (pieceAt(point) == 0 || !inputs_.onToggleDead) return;
    if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::select);
    // A copy: the page may hand over a new description from inside the callback.
    if (const auto onToggleDead = inputs_.onToggleDead) onToggleDead(point);
}

// Gives only ko or suicide: each reason other than ko is reported as suicide, and without a rule
// callback nothing is refused here.
std::optional<GoTapRejection> GoBoardView::refusal(int point) const
{
    if (!inputs_.illegalReason) return std::nullopt;
    const std::optional<GoIllegal> why = inputs_.illegalReason(point);
    if (!why) return std::nullopt;
    return *why == GoIllegal::ko ? GoTapRejection::ko : GoTapRejection::suicide;
}


void GoBoardView::syncPulse()
{
    // The page hands over a description after every change, so an unchanged hint must not restart
    // the pulse. Going from 40 to 41 starts it afresh; going to none stops it.
    if (inputs_.hint == pulsePoint_) return;
    pulsePoint_ = inputs_.hint;
    // Six passes out and back; a new hint begins the count anew.
    if (pulsePoint_) glow_->start();
    else glow_->stop();
}

void GoBoardView::refresh()
{
    const GoBasePaint paint = basePaint();
    // The base is costlier to repaint, so it is updated only when its description differs from the
    // last snapshot; the effects layer is updated each time.
    if (goBaseChanged(painted_, paint)) frame_->layers()[0]->update();
    painted_ = paint;
    frame_->layers()[1]->update();
}

void GoBoardView::retitle()
{
    setAccessibleName(goText(this, QStringLiteral("board_label")));
    frame_->setFitTooltip(goText(this, QStringLiteral("fit_board")));
}

} // namespace kavo::go
