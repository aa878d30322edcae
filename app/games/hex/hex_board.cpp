// The hex board view: placement, refusals, preview, animations, zoom and the keyboard cursor.
#include "games/hex/hex_board.h"

#include "games/hex/hex_position.h"
#include "games/hex/hex_strings.h"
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

#include <algorithm>

namespace kavo::hex {
namespace {

// Draws the hex board in two layers of a zoomable frame and turns each new description into
// animations. adopt compares the new inputs with the old and starts or stops the drop, swap, path
// and glow; paint gathers inputs, preview, cursor and animation values into one HexPaint for both
// layers. refresh repaints the live layer each time and the plate only when something on it
// changed. The frame is a square as large as the view's longer side, so positions pass through
// areaOffset between the two. Taps and keys both end in tryPlace.
ZoomableBoardLook hexFrameLook(int size)
{
    // The plate has its own shadow and rounded outline: the frame adds neither.
    ZoomableBoardLook look;
    look.cornerRatio = 0;
    look.shadowAlpha = 0;
    look.maxScale = HexBoardView::maxZoom(size);
    look.zoomedAbove = 1.01;
    return look;
}

// The cells a side; 11 for a size the game does not know.
int hexSize(int size) { return size < kHexMinSize || size > kHexMaxSize ? 11 : size; }

HexBoardInputs normalisedHex(HexBoardInputs in)
{
    // The size is corrected first because the cell count is checked against it. With size 11, any
    // list that does not hold 121 cells is replaced by 121 empty ones, so a cell from 0 to 120 can
    // be indexed.
    in.size = hexSize(in.size);
    if (int(in.cells.size()) != in.size * in.size) in.cells.assign(std::size_t(in.size * in.size), 0);
    return in;
}

const QEasingCurve kLinear(QEasingCurve::Linear);

} // namespace

double HexBoardView::maxZoom(int size) { return size < 15 ? 3.0 : 4.0; }

HexBoardView::HexBoardView(HexBoardInputs inputs, QWidget* parent)
    : ZoomablePlacementViewOf(hexFrameLook(hexSize(inputs.size)), hexSize(inputs.size), normalisedHex(inputs), parent)
{
    frame_->setFitTooltip(hexText(this, QStringLiteral("fit_board")));
    holdKeys([this] { tryPlace(cursorCell()); }, [this] { link_.clear(); }, [this] { return cellDescription(cursorCell()); });
    // The order of adding fixes the indices: the plate is layer 0 and the live layer 1, and
    // refresh relies on that.
    frame_->addLayer([this](QPainter& painter, const BoardLayerFrame& at) {
        HexPaint p = paint();
        // The plate takes the pixel ratio and zoom state of the layer being painted, not the
        // values paint() reads from the widget and the frame.
        p.pixelRatio = at.pixelRatio;
        p.zoomed = at.zoomed;
        painter.translate(areaOffset());
        paintHexPlate(painter, p);
    });
    frame_->addLayer([this](QPainter& painter, const BoardLayerFrame&) {
        painter.translate(areaOffset());
        paintHexLive(painter, paint());
    });
    BoardLayer* plate = frame_->layers()[0];
    BoardLayer* live = frame_->layers()[1];
    connect(raster_, &BoardRaster::changed, plate, qOverload<>(&QWidget::update));
    // Every tick repaints only the live layer.
    drop_ = new VeradAnimation(live, 0);
    path_ = new VeradAnimation(live, 0);
    glow_.emplace(live, kPulse, kPulsePasses);
    flash_ = new VeradAnimation(live, 0);
    swap_ = new VeradAnimation(live, 0);
    // One more repaint after the last tick, so that the stone is also drawn with its running flag
    // off.
    drop_->setOnFinished([this] { refresh(); });
    swap_->setOnFinished([this] { refresh(); });
    path_->setOnFinished([this] {
        // The path may have been cleared again by the time its run ends, and then there is nothing
        // to glow.
        if (!inputs_.winningPath.empty()) glow_->start();
    });
    frame_->setOnTap([this](QPointF at) { tapAt(at); });
    connect(frame_, &ZoomableBoard::zoomedChanged, this, [this](bool) {
        placeFitButton();
        refresh();
    });

    link_.hold(inputs_.controller);
    veradWatchScopes(this, [this] { refresh(); });
    // A game already won at construction gets its whole path without the run; the glow waits for
    // showEvent.
    if (!inputs_.winningPath.empty()) path_->jumpTo(1);
    setAccessibleName(inputs_.semanticLabel.isEmpty() ? hexText(this, QStringLiteral("board_label")) : inputs_.semanticLabel);
    // Taken after the path has jumped and the controller is held, so that the first refresh
    // compares with the state as set up.
    painted_ = paint();
    if (keys_) keys_->announce();
}

HexBoardInputs HexBoardView::normalised(HexBoardInputs inputs) const { return normalisedHex(std::move(inputs)); }

void HexBoardView::adopt(const HexBoardInputs& old)
{
    // Zoom limit, view and cursor all depend on the size. The cursor restarts in the middle: 11 /
    // 2 gives 5, the sixth row and column.
    if (inputs_.size != old.size) {
        frame_->setMaxScale(maxZoom(inputs_.size));
        frame_->resetView();
        cursor_ = BoardKeyCursor(inputs_.size, inputs_.size, QPoint(inputs_.size / 2, inputs_.size / 2));
    }
    const int cells = int(inputs_.cells.size());
    // The drop runs only for a last move that is new, lies on the board and has a stone on it; an
    // emptied or unknown cell would have nothing to let fall.
    if (inputs_.lastMove != old.lastMove && inputs_.lastMove && *inputs_.lastMove >= 0 && *inputs_.lastMove < cells &&
        inputs_.cells[*inputs_.lastMove] != 0) {
        dropCell_ = inputs_.lastMove;
        drop_->jumpTo(0);
        drop_->animateTo(1, kDrop, kLinear);
    }
    // Any difference counts, a lower number as well as a higher one.
    if (inputs_.swapCount != old.swapCount) {
        swap_->jumpTo(0);
        swap_->animateTo(1, kSwap, kLinear);
    }
    // Only the step from no path to a path starts the run, so later descriptions with the same
    // path do not draw it again.
    if (!inputs_.winningPath.empty() && old.winningPath.empty()) {
        path_->jumpTo(0);
        path_->animateTo(1, kPath, kLinear);
        // Hidden, the run jumps to its end at once.
        if (!path_->isRunning()) glow_->start();
    } else if (inputs_.winningPath.empty() && !old.winningPath.empty()) {
        path_->jumpTo(0);
        glow_->stop();
    }
    // A new hint starts the glow unless it is already running. A vanished hint stops it only
    // without a winning path, since the path uses the same glow.
    if (inputs_.hint && inputs_.hint != old.hint && !pulseRunning()) glow_->start();
    else if (!inputs_.hint && inputs_.winningPath.empty() && pulseRunning()) glow_->stop();
    setAccessibleName(inputs_.semanticLabel.isEmpty() ? hexText(this, QStringLiteral("board_label")) : inputs_.semanticLabel);
    if (keys_) keys_->announce();
}

QPointF HexBoardView::areaOffset() const
{
    // The frame is the square around the view's larger side; the board fills the visible part of it.
    return {(frame_->width() - width()) / 2.0, (frame_->height() - height()) / 2.0};
}

HexLayout HexBoardView::layout() const { return HexLayout(inputs_.size, QSizeF(size())); }

QPointF HexBoardView::cellCentre(int cell) const
{
    // Goes from the layout to the frame's square, then through the zoom, then to this widget; the
    // position is rounded to whole pixels on the way.
    const QPointF board = layout().cell(cell) + areaOffset();
    return frame_->mapTo(this, frame_->fromBoard(board).toPoint());
}

HexPaint HexBoardView::paint() const
{
    HexPaint p;
    p.raster = raster_;
    // A pointer to the view's own cache, so a HexPaint must not be used after the view is gone.
    p.statics = &statics_;
    p.pixelRatio = devicePixelRatioF();
    p.zoomed = frame_->zoomed();
    p.layout = layout();
    p.area = QSizeF(size());
    p.cells = inputs_.cells;
    p.dark = inputs_.dark;
    p.coordinates = inputs_.coordinates;
    p.fontFamily = font().family();
    p.lastMove = inputs_.lastMove;
    p.preview = link_.preview();
    p.turnStone = inputs_.toPlay;
    p.hint = inputs_.hint;
    p.swapCell = inputs_.swapCell;
    p.drop = dropCell_;
    p.flash = flashPoint_;
    p.path = inputs_.winningPath;
    p.primary = gameTokens(this).accent;
    p.dropRunning = drop_->isRunning();
    p.flashRunning = flash_->isRunning();
    p.swapRunning = swap_->isRunning();
    p.dropValue = drop_->value();
    p.pathValue = path_->value();
    p.pulseValue = glow_->value();
    p.flashValue = flash_->value();
    p.swapValue = swap_->value();
    if (cursorShown()) p.cursor = cursorCell();
    return p;
}

bool HexBoardView::dropRunning() const { return drop_->isRunning(); }
bool HexBoardView::pathRunning() const { return path_->isRunning(); }
double HexBoardView::pathValue() const { return path_->value(); }
bool HexBoardView::swapRunning() const { return swap_->isRunning(); }
double HexBoardView::swapValue() const { return swap_->value(); }
std::optional<int> HexBoardView::flashCell() const { return flashedPoint(); }

int HexBoardView::cursorCell() const
{
    // Standing, the rows run from left to right.
    const QPoint at = cursor_.cell();
    const bool upright = layout().upright();
    // With 11 cells a side and the cursor at x = 2, y = 5, a lying board gives row 5, column 2 and
    // cell 57; a standing one gives row 2, column 5 and cell 27.
    const int row = upright ? at.x() : at.y();
    const int column = upright ? at.y() : at.x();
    return row * inputs_.size + column;
}

QString HexBoardView::cellDescription(int cell) const
{
    const QString name = QString::fromStdString(hexCellName(inputs_.size, cell));
    const int stone = cell >= 0 && cell < int(inputs_.cells.size()) ? inputs_.cells[cell] : 0;
    if (stone == 0) return name;
    return name + QStringLiteral(", ") + hexText(this, stone == kHexRed ? QStringLiteral("red") : QStringLiteral("blue"));
}

void HexBoardView::tapAt(QPointF boardPosition)
{
    forgetKeys();
    // The tap arrives in frame coordinates and the layout starts at the visible area, so the
    // offset comes off first. A tap that hits no cell is dropped.
    if (const std::optional<int> cell = layout().hit(boardPosition - areaOffset())) tryPlace(*cell);
}


void HexBoardView::refresh()
{
    const HexPaint p = paint();
    // Compares with the last snapshot, which is then replaced; without the update of painted_ the
    // same difference would repaint the plate every time.
    if (hexPlateChanged(painted_, p)) frame_->layers()[0]->update();
    painted_ = p;
    frame_->layers()[1]->update();
}

void HexBoardView::placeFitButton()
{
    // The frame overflows the view along its shorter side: the button goes to the visible corner.
    const QPointF offset = areaOffset();
    // In a 400 × 300 view the offset is (0, 50), so the button's top lies at 58 in the frame, 8
    // below the visible edge.
    frame_->fitButton()->move(int(offset.x() + width()) - 8 - BoardFitButton::kSide, int(offset.y()) + 8);
}

void HexBoardView::retitle()
{
    frame_->setFitTooltip(hexText(this, QStringLiteral("fit_board")));
    if (inputs_.semanticLabel.isEmpty()) setAccessibleName(hexText(this, QStringLiteral("board_label")));
}

void HexBoardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing starts the glow; hiding and showing the view again does not repeat
    // it.
    if (shown_) return;
    shown_ = true;
    // A finished game opened shows the whole path at once, glowing; otherwise a hint present from the start glows.
    if (!inputs_.winningPath.empty() || inputs_.hint) glow_->start();
}

void HexBoardView::resizeEvent(QResizeEvent*)
{
    const int side = std::max(width(), height());
    // A 400 × 300 view places the frame at (0, -50) with side 400, so 50 are cut off above and
    // below.
    frame_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    placeFitButton();
    if (keys_) keys_->announce();
}

} // namespace kavo::hex
