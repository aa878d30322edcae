// The chess board view.
#include "games/chess/chess_board.h"

#include "games/chess/chess_notation.h"
#include "games/chess/chess_rules_sheet.h"
#include "games/chess/chess_strings.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_easing.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_blur.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_tokens.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace kavo::chess {
namespace {

// Queen, knight, rook, bishop: the order of the promotion choices.
constexpr std::array kPromotionTypes{kQueen, kKnight, kRook, kBishop};
// Room around the board for its shadow.
constexpr double kShadowRoom = 6;

} // namespace

ChessBoardView::ChessBoardView(GameFeedback* feedback, QWidget* parent)
    : GameBoardViewOf(feedback, 8, 8, QPoint(4, 6), parent), fen_(fen(position_)), anim_(new VeradAnimation(this, 1))
{
    setObjectName(QStringLiteral("chess-board"));
    setMinimumSize(120, 120);
    announceCursor();
}

ChessBoardView::~ChessBoardView() { raster_->dispose(); }

// Positions are compared by their FEN text, so repeating the same position and last move leaves
// the selection and an open picker alone. Only a last move that is present and differs from the
// stored one slides; a changed position with the same last move, or with none, is shown at once.
void ChessBoardView::setPosition(const ChessPosition& position, std::optional<Move> lastMove)
{
    const std::string next = fen(position);
    if (lastMove == lastMove_ && next == fen_) return;
    // Has to be read before lastMove_ is overwritten below: after that the two are equal and
    // nothing would slide.
    const bool animate = lastMove.has_value() && lastMove != lastMove_;
    position_ = position.copy();
    fen_ = next;
    // The selected targets and the promotion choices are moves of the old position, so both are
    // dropped with it.
    clearSelection();
    closePicker();
    lastMove_ = lastMove;
    if (animate) {
        animated_ = lastMove;
        // Back to 0 first, so a move that arrives during an earlier slide starts from its own
        // origin square.
        anim_->jumpTo(0);
        anim_->animateTo(1, std::chrono::milliseconds(kMoveMillis), gameEaseOutCubic());
    } else {
        animated_.reset();
        anim_->jumpTo(1);
    }
    announceCursor();
    update();
}

void ChessBoardView::setMovable(std::optional<int> color)
{
    movable_ = color;
    update();
}

std::optional<Move> ChessBoardView::animatedMove() const
{
    // animated_ keeps its value after the slide has ended, so the running state decides. Once this
    // is empty the painter draws the moved piece with the others again.
    return anim_->isRunning() ? animated_ : std::nullopt;
}

int ChessBoardView::squareOfCell(QPoint cell) const
{
    // On a board of side 8 a cell is 1 wide, and the half puts the point in the cell's middle.
    // With White below, cell (4, 6) gives 4 + 1 * 16 = 20, which is e2. The cell must lie within 0
    // to 7, or there is no square to dereference.
    return *chessSquareAt(QPointF(cell.x() + 0.5, cell.y() + 0.5), 8, orientation_);
}

QPoint ChessBoardView::cellOfSquare(int square) const
{
    const QRectF r = chessSquareRect(square, 8, orientation_);
    return QPoint(int(r.x()), int(r.y()));
}

QRectF ChessBoardView::boardRect() const
{
    // A 120 by 120 widget gives a side of 108 at left 6 and top 3, which leaves 9 below for the
    // shadow. A widget too small for the room gets side 0, which painting and hit testing treat as
    // no board.
    const double side = std::max(0.0, std::min(width(), height()) - 2 * kShadowRoom);
    return QRectF((width() - side) / 2, kShadowRoom * 0.5, side, side);
}

QRectF ChessBoardView::squareRect(Square square) const
{
    const QRectF board = boardRect();
    return chessSquareRect(square, board.width(), orientation_).translated(board.topLeft());
}

int ChessBoardView::pickerTopRow() const
{
    // Returns the screen row of the destination, 0 or 7, not a rank: White promoting gives 0 with
    // White below and 7 with Black below. The first choice is enough, since tryMove collects moves
    // to one destination.
    if (promotion_.empty()) return 0;
    const QRectF to = chessSquareRect(moveTo(promotion_.front()), 8, orientation_);
    return to.y() < 0.5 ? 0 : 7;
}

QRectF ChessBoardView::promotionRect(int type) const
{
    if (promotion_.empty()) return {};
    const QRectF board = boardRect();
    const double cell = board.width() / 8;
    const QRectF to = chessSquareRect(moveTo(promotion_.front()), board.width(), orientation_);
    const int top = pickerTopRow();
    for (std::size_t i = 0; i < kPromotionTypes.size(); ++i) {
        if (kPromotionTypes[i] != type) continue;
        // The queen lies on the destination square and the rest follow towards the centre: rows 0,
        // 1, 2, 3 from the top edge or 7, 6, 5, 4 from the bottom edge.
        const int row = top == 0 ? int(i) : 7 - int(i);
        return QRectF(board.left() + to.x(), board.top() + row * cell, cell, cell);
    }
    return {};
}

bool ChessBoardView::canMove() const { return movable_.has_value() && *movable_ == position_.turn(); }

bool ChessBoardView::isOwn(int square) const
{
    const Piece piece = position_.pieceAt(square);
    return piece != 0 && movable_.has_value() && pieceColor(piece) == *movable_;
}

// Several moves to one destination differ in their promotion piece, so they open the picker
// instead of being played. True then means that the destination was accepted, not that a move was
// handed over; commit does that later.
bool ChessBoardView::tryMove(int destination)
{
    std::vector<Move> candidates;
    for (const Move m : targets_)
        if (moveTo(m) == destination) candidates.push_back(m);
    if (candidates.empty()) return false;
    if (candidates.size() == 1) {
        commit(candidates.front());
    } else {
        promotion_ = candidates;
        promotionIndex_ = 0;
        update();
    }
    return true;
}

// The selection and the picker are cleared before the move is handed on, so whatever hand sets off
// finds no leftover choice. The move is taken by value because closePicker empties promotion_,
// where it may come from.
void ChessBoardView::commit(Move move)
{
    clearSelection();
    closePicker();
    hand(move);
}

void ChessBoardView::closePicker()
{
    if (promotion_.empty()) return;
    promotion_.clear();
    update();
}

std::optional<int> ChessBoardView::squareAt(QPointF point) const
{
    const QRectF board = boardRect();
    return chessSquareAt(point - board.topLeft(), board.width(), orientation_);
}

void ChessBoardView::tap(QPointF point)
{
    // An open picker takes every tap, so no piece can be selected beneath it.
    if (!promotion_.empty()) {
        tapPicker(point);
        return;
    }
    GameBoardView::tap(point);
}

void ChessBoardView::tapPicker(QPointF point)
{
    for (const int type : kPromotionTypes) {
        if (!promotionRect(type).contains(point)) continue;
        for (const Move m : promotion_)
            if (movePromotion(m) == type) {
                commit(m);
                // Leave at once: commit has emptied promotion_, the vector this loop walks.
                return;
            }
    }
    // The veil: the choice is cancelled and nothing is played.
    closePicker();
    clearSelection();
}

bool ChessBoardView::keyTaken(QKeyEvent& event)
{
    if (!promotion_.empty()) {
        // The choices run from the destination towards the centre.
        const bool down = pickerTopRow() == 0;
        // The arrows follow the screen, not the list. With the picker at the top, Down goes from
        // queen (0) to knight (1); at the bottom, Up does that. The clamp stops at both ends
        // without wrapping.
        switch (event.key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: promotionIndex_ = std::clamp(promotionIndex_ + (down ? -1 : 1), 0, 3); break;
        case Qt::Key_Down:
        case Qt::Key_Right: promotionIndex_ = std::clamp(promotionIndex_ + (down ? 1 : -1), 0, 3); break;
        case Qt::Key_Escape:
            closePicker();
            clearSelection();
            break;
        default:
            for (const Move m : promotion_)
                if (movePromotion(m) == kPromotionTypes[std::size_t(promotionIndex_)]) {
                    commit(m);
                    break;
                }
        }
        return true;
    }
    return false;
}

QString ChessBoardView::squareDescription(int square) const
{
    QString name = QString::fromStdString(squareName(square));
    if (const Piece piece = position_.pieceAt(square); piece != 0) {
        const QString color = chessTexts().text(this, pieceColor(piece) == kWhite ? QStringLiteral("white_side") : QStringLiteral("black_side"));
        name += QStringLiteral(", ") + color + QLatin1Char(' ') + chessPieceName(this, pieceType(piece));
    }
    return name;
}

void ChessBoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF board = boardRect();
    if (board.width() <= 0) return;
    ChessBoardPaint paint;
    paint.raster = raster_;
    paint.pixelRatio = devicePixelRatioF();
    paint.fontFamily = font().family();
    paint.pieces = &pieces_;
    paint.shadows = &shadows_;
    fillPaint(paint, gameTokens(this).accent);
    paint.animated = animatedMove();
    paint.progress = anim_->value();
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) {
        std::function<void(QPainter&)> picker;
        // Without a promotion the function stays empty, and paintChessBoardFramed then skips the
        // overlay and its rounded clip.
        if (!promotion_.empty()) picker = [this, board](QPainter& over) { paintPicker(over, board); };
        paintChessBoardFramed(painter, caches, board, paint, picker);
    });
}

void ChessBoardView::paintPicker(QPainter& painter, const QRectF& board)
{
    painter.fillRect(QRectF(0, 0, board.width(), board.height()), QColor::fromRgba(0x66000000));
    const double cell = board.width() / 8;
    for (std::size_t i = 0; i < kPromotionTypes.size(); ++i) {
        // promotionRect answers in widget coordinates, while this painter already has its origin
        // at the board's corner, so the offset is taken off again.
        const QRectF r = promotionRect(kPromotionTypes[i]).translated(-board.topLeft());
        const QRectF circle = r.adjusted(0.04 * cell, 0.04 * cell, -0.04 * cell, -0.04 * cell);
        shadows_.paint(painter, circle.translated(0, 2), veradBlurSigma(6), 0x40000000);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(circle);
        if (showsCursor() && int(i) == promotionIndex_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor::fromRgba(gameTokens(this).accent), 2.5));
            // Inset by 1.5 with a pen 2.5 wide, the ring's outer edge lies 0.25 inside the white
            // disc.
            painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
        }
        // The pawn has not moved yet, so the side to move is still the one that promotes.
        pieces_.paint(painter, r, makePiece(position_.turn(), kPromotionTypes[i]));
    }
}

} // namespace kavo::chess
