// The xiangqi board view.
#include "games/xiangqi/xiangqi_board.h"

#include "base/clock.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_easing.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "verad/verad_animation.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo::xiangqi {

// Shows a position the owner hands in and turns the user's touches into either one legal move or a
// reason for refusing it. setPosition compares the new position with the view's own copy and
// decides between animating one move and jumping. setSide and setWaitText decide what a touch
// does: with the move allowed it can end in tryMove or refuse, otherwise tapTaken answers it with
// the wait text. Three animations running from 0 to 1 drive the move, the check stamp and the
// toast, and whether each is running decides what shows. paintEvent gathers this state for the
// board painter, then lays the stamp and the toast over the board.
QString xiangqiIllegalKey(std::optional<XiangqiIllegal> reason)
{
    if (!reason) return {};
    switch (*reason) {
    case XiangqiIllegal::horseLeg: return QStringLiteral("ill_horse_leg");
    case XiangqiIllegal::elephantEye: return QStringLiteral("ill_elephant_eye");
    case XiangqiIllegal::elephantRiver: return QStringLiteral("ill_elephant_river");
    case XiangqiIllegal::palace: return QStringLiteral("ill_palace");
    case XiangqiIllegal::pawnBackward: return QStringLiteral("ill_pawn_back");
    case XiangqiIllegal::pawnSideways: return QStringLiteral("ill_pawn_side");
    case XiangqiIllegal::cannonScreen: return QStringLiteral("ill_cannon");
    case XiangqiIllegal::blocked: return QStringLiteral("ill_blocked");
    case XiangqiIllegal::flyingGeneral: return QStringLiteral("ill_flying");
    case XiangqiIllegal::mustAnswerCheck: return QStringLiteral("ill_check");
    case XiangqiIllegal::exposesKing: return QStringLiteral("ill_exposes");
    case XiangqiIllegal::pattern: return QStringLiteral("ill_pattern");
    // These two give an empty key, so refuse() plays its cue but shows no toast.
    case XiangqiIllegal::notOwnPiece:
    case XiangqiIllegal::ownPieceThere: return {};
    }
    return {};
}

XiangqiBoardView::XiangqiBoardView(GameFeedback* feedback, QWidget* parent)
    : GameBoardViewOf(feedback, 9, 10, QPoint(4, 6), parent), move_(new VeradAnimation(this, 1)), stamp_(new VeradAnimation(this, 1)),
      toast_(new VeradAnimation(this, 1))
{
    setObjectName(QStringLiteral("xiangqi-board"));
    setMinimumSize(120, 140);
    position_ = positionFromFen();
    // Taken from the start position so that the first move, one ply later, counts as a single step
    // and animates.
    shownPly_ = position_.undoCount();
    announceCursor();
}

XiangqiBoardView::~XiangqiBoardView() { raster_->dispose(); }

void XiangqiBoardView::setPosition(const XiangqiPosition& position, std::optional<Move> lastMove)
{
    const int ply = position.undoCount();
    // Lets the owner call this on every refresh without restarting an animation or dropping the
    // selection. The hash catches a different position that happens to have the same ply and last
    // move.
    if (lastMove == lastMove_ && ply == shownPly_ && position.hash() == position_.hash()) return;
    // Only a single step forward animates: from ply 4 to 5 with a new last move it does, while 4
    // to 3 (an undo) or 4 to 6 shows the result directly.
    const bool animate = ply == shownPly_ + 1 && lastMove.has_value() && lastMove != lastMove_;
    // The selection goes before the position is replaced, because tryMove would otherwise find a
    // move among targets worked out for the old one.
    if (lastMove != lastMove_ || ply != shownPly_ || position.hash() != position_.hash()) clearSelection();
    position_ = position;
    if (animate) {
        moving_ = lastMove;
        move_->jumpTo(0);
        move_->animateTo(1, std::chrono::milliseconds(kMoveMillis), gameEaseOutCubic());
        // position_ is already the new one here, so this asks whether the side now to move stands
        // in check.
        if (position_.inCheck()) {
            stamp_->jumpTo(0);
            stamp_->animateTo(1, std::chrono::milliseconds(kStampMillis), QEasingCurve(QEasingCurve::Linear));
        }
    } else if (ply != shownPly_) {
        moving_.reset();
        move_->jumpTo(1);
    }
    // Stored only now, since the tests above compare against the previous values.
    shownPly_ = ply;
    lastMove_ = lastMove;
    announceCursor();
    update();
}

void XiangqiBoardView::setSide(std::optional<Side> side)
{
    side_ = side;
    update();
}

void XiangqiBoardView::setWaitText(std::optional<QString> text) { waitText_ = std::move(text); }

// moving_ keeps its value after the animation has ended, so the running state decides whether a
// move is still on its way.
std::optional<Move> XiangqiBoardView::animatedMove() const { return move_->isRunning() ? moving_ : std::nullopt; }
bool XiangqiBoardView::stampShown() const { return stamp_->isRunning(); }
// The resting value 1 makes the sine in xiangqiCheckGlowRadius vanish, which leaves the glow at
// its plain radius.
double XiangqiBoardView::stampValue() const { return stamp_->isRunning() ? stamp_->value() : 1; }
bool XiangqiBoardView::toastShown() const { return toast_->isRunning(); }

// Over the 2000 ms of a toast this fades in for the first 160 ms and out for the last 360 ms; at v
// = 0.91 the opacity is 0.09 / 0.18 = 0.5.
double XiangqiBoardView::toastOpacity() const
{
    if (!toast_->isRunning()) return 0;
    const double v = toast_->value();
    if (v < 0.08) return v / 0.08;
    if (v > 0.82) return (1 - v) / 0.18;
    return 1;
}

int XiangqiBoardView::squareOfCell(QPoint cell) const { return xiangqiSquareOf(cell.x(), cell.y(), orientation_); }

QPoint XiangqiBoardView::cellOfSquare(int square) const
{
    return QPoint(xiangqiColumn(square, orientation_), xiangqiRow(square, orientation_));
}

XiangqiGeometry XiangqiBoardView::geometry() const
{
    // The board is 9.3 cells wide and 10.9 high, and the tighter side sets the cell: 372 by 500
    // gives min(40, 45.9) = 40. The result is never negative, and paintEvent draws nothing at
    // zero.
    return XiangqiGeometry{std::max(0.0, std::min(width() / 9.3, height() / 10.9))};
}

QRectF XiangqiBoardView::boardRect() const
{
    const QSizeF size = geometry().size();
    return QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

QPointF XiangqiBoardView::pointOf(Square square) const
{
    return boardRect().topLeft() + geometry().point(xiangqiColumn(square, orientation_), xiangqiRow(square, orientation_));
}

std::optional<int> XiangqiBoardView::squareAt(QPointF point) const
{
    // The painter's geometry counts from the board's corner, so the centring offset that pointOf
    // adds is taken off here.
    return xiangqiSquareAt(point - boardRect().topLeft(), geometry(), orientation_);
}

bool XiangqiBoardView::canMove() const { return side_.has_value() && *side_ == position_.sideToMove(); }

bool XiangqiBoardView::isOwn(int square) const
{
    const Piece piece = position_.at(square);
    // 0 is an empty square and has to be ruled out before the side of the piece is asked for.
    return piece != 0 && side_.has_value() && pieceSide(piece) == *side_;
}

bool XiangqiBoardView::tryMove(int destination)
{
    const auto found = std::find_if(targets_.begin(), targets_.end(), [destination](Move m) { return moveTo(m) == destination; });
    if (found == targets_.end()) return false;
    // found points into targets_, so the move is copied out before the selection is cleared.
    const Move move = *found;
    clearSelection();
    hand(move);
    return true;
}

void XiangqiBoardView::refuse(int from, int to)
{
    // The cue comes first and without condition, so a refusal that has no text is still noticed.
    play(true);
    const QString key = xiangqiIllegalKey(explainIllegal(position_, from, to));
    if (!key.isEmpty()) showToast(xqTexts().text(this, key));
}

void XiangqiBoardView::showToast(const QString& text)
{
    toastText_ = text;
    // Starting again from 0 gives a second message its full time even while the first still shows.
    toast_->jumpTo(0);
    toast_->animateTo(1, std::chrono::milliseconds(kToastMillis), QEasingCurve(QEasingCurve::Linear));
    update();
}

bool XiangqiBoardView::tapTaken(int square)
{
    // False lets the tap go on to picking up or moving a piece; true ends it here, silently on an
    // empty square or without a wait text.
    if (canMove()) return false;
    if (waitText_ && position_.at(square) != 0) showToast(*waitText_);
    return true;
}

QString XiangqiBoardView::squareDescription(int square) const
{
    QString name = QString::fromStdString(squareName(square));
    if (const Piece piece = position_.at(square); piece != 0)
        name += QStringLiteral(", ") + xqTexts().text(this, pieceSide(piece) == kRed ? QStringLiteral("red") : QStringLiteral("black")) +
                QLatin1Char(' ') + xiangqiPieceName(this, pieceType(piece));
    return name;
}

QRectF XiangqiBoardView::toastRect() const
{
    if (!toast_->isRunning()) return {};
    const QRectF board = boardRect();
    const double c = geometry().cell;
    // The same font as in paintToast; with another one the measured pill would not fit the drawn
    // text.
    QFont font = veradPlainFont(14, 600);
    const QFontMetricsF metrics(font);
    const double width = std::max(0.0, board.width() - 1.2 * c);
    // The 28 is the 14 of padding on each side that paintToast takes off again, and the huge
    // height lets the text wrap to as many lines as it needs.
    const QRectF text = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width - 28), 1e6), Qt::TextWordWrap | Qt::AlignHCenter, toastText_);
    // Room for at least one line is kept: 14 * 1.25 + 16 = 33.5 high even for a very short text.
    return QRectF(board.left() + 0.6 * c, board.top() + 5.0 * c, width, std::max(text.height(), 14 * 1.25) + 16);
}

void XiangqiBoardView::paintToast(QPainter& painter, const QRectF&, double)
{
    const QRectF pill = toastRect();
    if (pill.isEmpty()) return;
    painter.save();
    painter.setOpacity(std::clamp(toastOpacity(), 0.0, 1.0));
    QPainterPath shape;
    shape.addRoundedRect(pill, 20, 20);
    painter.fillPath(shape, QColor::fromRgba(0xE6201812));
    painter.setFont(veradPlainFont(14, 600));
    painter.setPen(Qt::white);
    painter.drawText(pill.adjusted(14, 8, -14, -8), Qt::AlignCenter | Qt::TextWordWrap, toastText_);
    painter.restore();
}

void XiangqiBoardView::paintStamp(QPainter& painter, const QRectF& board, double c)
{
    if (!stamp_->isRunning()) return;
    const double v = stamp_->value();
    // Nothing shows for the first 0.15 of the run, about 124 of 825 ms, and the stamp is fully
    // there at 0.35, about 289 ms.
    const double a = std::clamp((v - 0.15) / 0.2, 0.0, 1.0);
    // The fade out takes the last quarter of the run; multiplied with a it gives the opacity.
    const double b = v > 0.75 ? (1 - v) / 0.25 : 1;
    const double opacity = std::clamp(a * b, 0.0, 1.0);
    if (opacity <= 0) return;
    // Shrinks from 1.6 to 1 as a grows; OutBack overshoots, so the stamp dips slightly below its
    // final size before it settles.
    const double scale = 1.6 - 0.6 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(a);
    QFont font = veradPlainFont(0.78 * c, 900);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.08 * c);
    const QString text = xqTexts().text(this, QStringLiteral("check"));
    const QFontMetricsF metrics(font);
    const double tw = metrics.horizontalAdvance(text);
    const double th = 1.1 * 0.78 * c;
    // Centred on the origin, so that after the translation the tilt and the scale both act about
    // the middle of the board.
    const QRectF box(-tw / 2 - 0.45 * c, -th / 2 - 0.16 * c, tw + 0.9 * c, th + 0.32 * c);
    painter.save();
    painter.translate(board.center());
    // rotate() takes degrees: -0.08 radians is about -4.6, a slight counter-clockwise tilt.
    painter.rotate(-0.08 * 180 / 3.14159265358979);
    painter.scale(scale, scale);
    painter.setOpacity(opacity);
    veradPaintBoxShadows(painter, box, 0.22 * c, VeradShadowList{VeradShadow{0x55000000, 0, 4, 14, 0}});
    QPainterPath shape;
    shape.addRoundedRect(box, 0.22 * c, 0.22 * c);
    painter.fillPath(shape, QColor::fromRgba(0xEEC62828));
    painter.setPen(QPen(QColor::fromRgba(0xFFFFE0B2), 0.06 * c));
    painter.drawPath(shape);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(0xFFFFF3E0));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

void XiangqiBoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF board = boardRect();
    const XiangqiGeometry geometry = this->geometry();
    if (geometry.cell <= 0) return;
    painter.save();
    painter.translate(board.topLeft());
    XiangqiBoardPaint paint;
    paint.raster = raster_;
    paint.pixelRatio = devicePixelRatioF();
    paint.chineseNumerals = gameLanguageOf(this) == QLatin1String("zh") || gameLanguageOf(this) == QLatin1String("ja");
    paint.geometry = geometry;
    paint.theme = &XiangqiBoardTheme::of(this);
    paint.font = XiangqiPieceFont::of(this);
    // Without a position paintXiangqiBoard returns at once, and the fields set by hand here do not
    // include one, so this call has to supply it.
    fillPaint(paint, gameTokens(this).accent);
    paint.moving = animatedMove();
    paint.progress = move_->value();
    paint.pulse = stampValue();
    paintXiangqiBoard(painter, board.size(), paint, caches_);
    // Back to widget coordinates, which the rectangles of the stamp and the toast are given in.
    painter.restore();
    paintStamp(painter, board, geometry.cell);
    paintToast(painter, board, geometry.cell);
}

} // namespace kavo::xiangqi
