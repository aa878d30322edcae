// The chess board view.
#include "games/chess/chess_board.h"

#include "games/chess/chess_notation.h"
#include "games/chess/chess_rules_sheet.h"
#include "games/chess/chess_strings.h"
#include "games/shell/game_easing.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_blur.h"
#include "verad/verad_focus_ring.h"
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
    : QWidget(parent), feedback_(feedback), fen_(fen(position_)), anim_(new VeradAnimation(this, 1)),
      cursor_(8, 8, QPoint(4, 6)),
      pointer_({[this](QPointF p) { tap(p); }, [this](QPointF p) { panStart(p); }, [this](QPointF p) { panUpdate(p); },
                [this] { panEnd(); }})
{
    setObjectName(QStringLiteral("chess-board"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(120, 120);
    veradWatchScopes(this);
    announceCursor();
}

void ChessBoardView::setPosition(const ChessPosition& position, std::optional<Move> lastMove)
{
    const std::string next = fen(position);
    if (lastMove == lastMove_ && next == fen_) return;
    const bool animate = lastMove.has_value() && lastMove != lastMove_;
    position_ = position.copy();
    fen_ = next;
    clearSelection();
    closePicker();
    lastMove_ = lastMove;
    if (animate) {
        animated_ = lastMove;
        anim_->jumpTo(0);
        anim_->animateTo(1, std::chrono::milliseconds(kMoveMillis), gameEaseOutCubic());
    } else {
        animated_.reset();
        anim_->jumpTo(1);
    }
    announceCursor();
    update();
}

void ChessBoardView::setOrientation(int orientation)
{
    const int next = orientation == kWhite ? kWhite : kBlack;
    if (next == orientation_) return;
    // The cursor stays on its square.
    const Square kept = cursorSquare();
    orientation_ = next;
    const QRectF r = chessSquareRect(kept, 8, orientation_);
    cursor_.setCell(QPoint(int(r.x()), int(r.y())));
    update();
}

void ChessBoardView::setMovable(std::optional<int> color)
{
    movable_ = color;
    update();
}

void ChessBoardView::setSemanticLabel(const QString& label) { setAccessibleDescription(label); }

std::optional<Move> ChessBoardView::animatedMove() const
{
    return anim_->isRunning() ? animated_ : std::nullopt;
}

Square ChessBoardView::cursorSquare() const
{
    const QPoint cell = cursor_.cell();
    return *chessSquareAt(QPointF(cell.x() + 0.5, cell.y() + 0.5), 8, orientation_);
}

bool ChessBoardView::showsCursor() const { return hasFocus() && keyboardFocus_; }

QRectF ChessBoardView::boardRect() const
{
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
        const int row = top == 0 ? int(i) : 7 - int(i);
        return QRectF(board.left() + to.x(), board.top() + row * cell, cell, cell);
    }
    return {};
}

bool ChessBoardView::canMove() const { return movable_.has_value() && *movable_ == position_.turn(); }

bool ChessBoardView::isOwn(Square square) const
{
    const Piece piece = position_.pieceAt(square);
    return piece != 0 && movable_.has_value() && pieceColor(piece) == *movable_;
}

void ChessBoardView::select(Square square)
{
    const MoveList moves = position_.legalMovesFrom(square);
    selected_ = square;
    targets_.assign(moves.begin(), moves.end());
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    update();
}

void ChessBoardView::clearSelection()
{
    selected_.reset();
    dragOrigin_.reset();
    dragPoint_.reset();
    hover_.reset();
    targets_.clear();
    update();
}

bool ChessBoardView::tryMove(Square destination)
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

void ChessBoardView::commit(Move move)
{
    clearSelection();
    closePicker();
    if (onMove_) onMove_(move);
}

void ChessBoardView::closePicker()
{
    if (promotion_.empty()) return;
    promotion_.clear();
    update();
}

std::optional<Square> ChessBoardView::squareAt(QPointF point) const
{
    const QRectF board = boardRect();
    return chessSquareAt(point - board.topLeft(), board.width(), orientation_);
}

void ChessBoardView::tap(QPointF point)
{
    if (!promotion_.empty()) {
        tapPicker(point);
        return;
    }
    const std::optional<Square> square = squareAt(point);
    if (!square) return;
    tapSquare(*square);
}

void ChessBoardView::tapSquare(Square square)
{
    if (!promotion_.empty() || !canMove()) return;
    if (selected_ && square != *selected_ && tryMove(square)) return;
    if (isOwn(square)) {
        if (selected_ != square) {
            select(square);
        } else {
            clearSelection();
        }
        return;
    }
    if (!selected_) return;
    if (feedback_ != nullptr) feedback_->play(GameCue::illegal);
    clearSelection();
}

void ChessBoardView::tapPicker(QPointF point)
{
    for (const int type : kPromotionTypes) {
        if (!promotionRect(type).contains(point)) continue;
        for (const Move m : promotion_)
            if (movePromotion(m) == type) {
                commit(m);
                return;
            }
    }
    // The veil: the choice is cancelled and nothing is played.
    closePicker();
    clearSelection();
}

void ChessBoardView::panStart(QPointF point)
{
    if (!canMove() || !promotion_.empty()) return;
    const std::optional<Square> square = squareAt(point);
    if (!square || !isOwn(*square)) return;
    if (selected_ != square) select(*square);
    dragOrigin_ = square;
    hover_ = square;
    dragPoint_ = point - boardRect().topLeft();
    update();
}

void ChessBoardView::panUpdate(QPointF point)
{
    if (!dragOrigin_) return;
    dragPoint_ = point - boardRect().topLeft();
    hover_ = squareAt(point);
    update();
}

void ChessBoardView::panEnd()
{
    if (!dragOrigin_) return;
    const std::optional<Square> noted = hover_;
    const Square origin = *dragOrigin_;
    dragOrigin_.reset();
    dragPoint_.reset();
    hover_.reset();
    update();
    if (!noted || *noted == origin) return;
    if (!tryMove(*noted)) {
        if (feedback_ != nullptr) feedback_->play(GameCue::illegal);
        clearSelection();
    }
}

void ChessBoardView::mousePressEvent(QMouseEvent* event)
{
    keyboardFocus_ = false;
    pointer_.press(*event);
}

void ChessBoardView::mouseMoveEvent(QMouseEvent* event) { pointer_.move(*event); }
void ChessBoardView::mouseReleaseEvent(QMouseEvent* event) { pointer_.release(*event); }

void ChessBoardView::keyPressEvent(QKeyEvent* event)
{
    if (!BoardKeyCursor::takes(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    keyboardFocus_ = true;
    if (!promotion_.empty()) {
        // The choices run from the destination towards the centre.
        const bool down = pickerTopRow() == 0;
        switch (event->key()) {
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
        update();
        event->accept();
        return;
    }
    switch (cursor_.handle(*event)) {
    case BoardKeyCursor::Key::moved:
        announceCursor();
        update();
        break;
    case BoardKeyCursor::Key::activate: tapSquare(cursorSquare()); break;
    case BoardKeyCursor::Key::cancel:
        if (!selected_) {
            // Nothing to clear: Escape is the page's back.
            event->ignore();
            return;
        }
        clearSelection();
        break;
    case BoardKeyCursor::Key::none: update(); break;
    }
    event->accept();
}

void ChessBoardView::focusInEvent(QFocusEvent* event)
{
    if (veradIsKeyboardFocusReason(event->reason())) keyboardFocus_ = true;
    QWidget::focusInEvent(event);
    update();
}

void ChessBoardView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ChessBoardView::announceCursor()
{
    const Square square = cursorSquare();
    QString name = QString::fromStdString(squareName(square));
    if (const Piece piece = position_.pieceAt(square); piece != 0) {
        const QString color = chessText(this, pieceColor(piece) == kWhite ? QStringLiteral("white_side") : QStringLiteral("black_side"));
        name += QStringLiteral(", ") + color + QLatin1Char(' ') + chessPieceName(this, pieceType(piece));
    }
    if (name == accessibleName()) return;
    setAccessibleName(name);
    if (hasFocus()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void ChessBoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF board = boardRect();
    if (board.width() <= 0) return;
    const double radius = 0.018 * board.width();
    veradPaintBoxShadows(painter, board, radius, VeradShadowList{VeradShadow{0x33000000, 0, 4, 14, 0}});
    QPainterPath clip;
    clip.addRoundedRect(board, radius, radius);
    painter.save();
    painter.setClipPath(clip);
    painter.translate(board.topLeft());
    ChessBoardPaint paint;
    paint.fontFamily = font().family();
    paint.position = &position_;
    paint.orientation = orientation_;
    paint.lastMove = lastMove_;
    paint.selected = selected_;
    paint.dragOrigin = dragOrigin_;
    paint.hover = hover_;
    paint.animated = animatedMove();
    paint.targets = targets_;
    paint.dragPoint = dragPoint_;
    paint.progress = anim_->value();
    if (showsCursor()) {
        paint.cursor = cursorSquare();
        paint.cursorColor = gameTokens(this).accent;
    }
    paintChessBoard(painter, board.width(), paint);
    if (!promotion_.empty()) {
        painter.fillRect(QRectF(0, 0, board.width(), board.height()), QColor::fromRgba(0x66000000));
        const double cell = board.width() / 8;
        for (std::size_t i = 0; i < kPromotionTypes.size(); ++i) {
            const QRectF r = promotionRect(kPromotionTypes[i]).translated(-board.topLeft());
            const QRectF circle = r.adjusted(0.04 * cell, 0.04 * cell, -0.04 * cell, -0.04 * cell);
            paintBlurredOval(painter, circle.translated(0, 2), veradBlurSigma(6), 0x40000000);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(circle);
            if (showsCursor() && int(i) == promotionIndex_) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(QColor::fromRgba(gameTokens(this).accent), 2.5));
                painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
            }
            defaultChessPieces().paint(painter, r, makePiece(position_.turn(), kPromotionTypes[i]));
        }
    }
    painter.restore();
}

} // namespace kavo::chess
