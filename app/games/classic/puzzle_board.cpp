/*
 * Draws the nine-piece picture board and moves its pieces. A new configuration, picture or size
 * goes through layoutPieces, which finds each piece's cell in the tile list, chooses between a
 * slide and a direct placement, and gives the piece a fresh look. While a slide runs, its
 * animation calls placePiece to move the box around the piece. A tap travels the other way: it is
 * turned into the cell where the piece stands now and passed to the configured callback, and the
 * tiles change only with the next configuration.
 */
#include "games/classic/puzzle_board.h"
#include "verad/verad_focus_ring.h"

#include "games/classic/classic_art.h"
#include "games/classic/classic_cell_access.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <set>

namespace kavo {

// The index is the cell and the value is the piece in it, so {0,1,2,3,4,5,6,8,7} gives 7. An
// unreadable tile (-1) matches no cell, and an empty list gives 0.
int puzzleProgress(const std::vector<int>& tiles)
{
    int placed = 0;
    for (std::size_t c = 0; c < tiles.size(); ++c)
        if (tiles[c] == int(c)) ++placed;
    return placed;
}

bool puzzleTilesValid(const std::vector<int>& tiles)
{
    if (tiles.size() != 9) return false;
    // The set drops duplicates, so nine values left between 0 and 8 must be each piece exactly
    // once. layoutPieces relies on this when it uses tile values as array indices. The size is
    // tested before the first and last values are read.
    const std::set<int> values(tiles.begin(), tiles.end());
    return values.size() == 9 && *values.begin() >= 0 && *values.rbegin() <= 8;
}

QString puzzlePicturePath() { return QStringLiteral(":/assets/games/kavo_together.jpg"); }

PuzzleTile::PuzzleTile(PuzzleTileLook look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)), press_(new VeradAnimation(this, 1))
{
    // Tab reaches a piece, but a click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    // A button keeps to its (empty) height hint by default; a piece fills its cell.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    useClassicCellAccess(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Copies throughout: the room page's answer to a tap rebuilds the stage around this piece.
        const std::function<void()> tap = look_.enabled ? look_.onTap : std::function<void()>();
        if (tap) tap();
    });
    // look_ is already stored; sending a copy through setLook also applies what hangs on it, such
    // as the enabled state and the accessible name.
    setLook(look_);
}

// The look is replaced before anything else, so the release of a held piece below already runs
// with the new duration.
void PuzzleTile::setLook(PuzzleTileLook look)
{
    look_ = std::move(look);
    setProperty(kClassicCellSelected, look_.selected);
    setEnabled(look_.enabled);
    setAccessibleName(look_.label);
    if (!look_.enabled) setHeld(false); // a piece that was disabled while held lets go
    update();
}

double PuzzleTile::pressScale() const { return press_->value(); }

void PuzzleTile::setHeld(bool held)
{
    // The target is compared as well as the flag, so a repeated call does not restart a press
    // animation that is already heading the right way.
    if (held == held_ && press_->target() == (held ? 0.96 : 1.0)) return;
    held_ = held;
    // A look with zero duration means reduced motion, and the press then jumps too. Any other
    // duration only switches the press animation on; its length stays kPress.
    const std::chrono::milliseconds duration = look_.duration.count() == 0 ? std::chrono::milliseconds(0) : kPress;
    press_->animateTo(held ? 0.96 : 1.0, duration, QEasingCurve(QEasingCurve::OutCubic));
}

void PuzzleTile::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    if (look_.enabled) setHeld(true);
}

void PuzzleTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Let go before the base class runs: it emits clicked, and the tap's callback may rebuild the
    // stage around this piece.
    setHeld(false);
    QAbstractButton::mouseReleaseEvent(event);
}

void PuzzleTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const QPointF centre = box.center();
    // Moving the origin to the centre and back makes the piece shrink towards its middle. Only the
    // drawing is scaled; the widget keeps its size and click area.
    painter.translate(centre);
    painter.scale(pressScale(), pressScale());
    painter.translate(-centre);

    if (look_.selected) {
        painter.setPen(Qt::NoPen);
        for (int i = 4; i >= 1; --i) {
            painter.setBrush(QColor(0, 0, 0, 12));
            painter.drawRoundedRect(box.adjusted(-i / 2.0, i / 2.0, i / 2.0, i), 6 + i, 6 + i);
        }
    }
    QPainterPath rounded;
    rounded.addRoundedRect(box, 6, 6);
    painter.save();
    painter.setClipPath(rounded);
    PuzzleArtPainter(look_.image, look_.piece).paint(painter, box.size());
    painter.restore();
    if (look_.selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(0xFFFFE57C), 3));
        // The inset is half the 3-pixel pen, which keeps the whole stroke inside the piece.
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        // A tenth of the piece's width, within limits: 90 pixels give a radius of 9, 60 give 7 and
        // 160 give 11.
        const double r = std::clamp(box.width() * 0.1, 7.0, 11.0);
        const QPointF disc(box.right() - r - 5, box.top() + r + 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF8E1B3A));
        painter.drawEllipse(disc, r, r);
        QPainterPath check;
        check.moveTo(disc + QPointF(-0.45 * r, 0.02 * r));
        check.lineTo(disc + QPointF(-0.12 * r, 0.36 * r));
        check.lineTo(disc + QPointF(0.48 * r, -0.34 * r));
        painter.strokePath(check, QPen(Qt::white, std::max(1.6, 0.22 * r), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    if (veradShowsFocusRing(this)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(0xFF4F46E5), 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    }
}

KavoPuzzleBoard::KavoPuzzleBoard(KavoPuzzleBoardConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config))
{
    setObjectName(QStringLiteral("puzzle-board-paint"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Each piece sits in a box of its own. The slide moves the box, and the grid layout inside
    // keeps the button filling it.
    for (int p = 0; p < 9; ++p) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("puzzle-art-tile-%1").arg(p));
        auto* fill = new QGridLayout(box);
        fill->setContentsMargins(0, 0, 0, 0);
        auto* tile = new PuzzleTile({}, box);
        fill->addWidget(tile, 0, 0);
        boxes_[std::size_t(p)] = box;
        pieces_[std::size_t(p)] = tile;
        slides_[std::size_t(p)].progress = new VeradAnimation(box, 1, [this, p] { placePiece(p); });
    }
    layoutPieces(false);
}

void KavoPuzzleBoard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The picture is read at the first show, not at construction. The flag is set before the
    // attempt, so a failed load is not repeated, and a picture set earlier prevents the load
    // altogether.
    if (loaded_) return;
    loaded_ = true;
    QImage image(puzzlePicturePath());
    if (!image.isNull()) setPicture(std::move(image));
}

void KavoPuzzleBoard::setPicture(QImage picture)
{
    loaded_ = true;
    picture_ = std::move(picture); // the previous image goes as the new one is held
    // The pieces hold the image in their looks, so they need a new layout to receive it.
    layoutPieces(false);
    update();
}

void KavoPuzzleBoard::setConfig(KavoPuzzleBoardConfig config)
{
    config_ = std::move(config);
    layoutPieces(!config_.reduceMotion);
    update();
}

// Without a picture a request for the reference has no effect, and the pieces stay on show if the
// tiles are valid.
bool KavoPuzzleBoard::referenceShown() const { return config_.showReference && !picture_.isNull(); }
bool KavoPuzzleBoard::piecesShown() const { return !referenceShown() && puzzleTilesValid(config_.tiles); }

PuzzleTile* KavoPuzzleBoard::piece(int piece) const
{
    return piece >= 0 && piece < 9 ? pieces_[std::size_t(piece)] : nullptr;
}

QRectF KavoPuzzleBoard::cellRect(int cell, double side)
{
    // The 18 pixels are two margins of 5 and two gaps of 4. A side of 318 gives s = 100, and cell
    // 5 (column 2, row 1) starts at x = 213, y = 109.
    const double s = (side - 18) / 3;
    return {(cell % 3) * (s + 4) + 5, (cell / 3) * (s + 4) + 5, s, s};
}

void KavoPuzzleBoard::layoutPieces(bool animate)
{
    const bool shown = piecesShown();
    const double side = width();
    for (int p = 0; p < 9; ++p) {
        PuzzleTile* tile = pieces_[std::size_t(p)];
        QWidget* box = boxes_[std::size_t(p)];
        Slide& slide = slides_[std::size_t(p)];
        if (!shown) {
            box->hide();
            // A hidden piece forgets its cell, so it reappears in place instead of sliding in.
            slide.cell = -1;
            continue;
        }
        // The search cannot miss here, since piecesShown has checked that every piece is in the
        // list.
        const int cell = int(std::find(config_.tiles.begin(), config_.tiles.end(), p) - config_.tiles.begin());
        const QRectF to = cellRect(cell, side);
        const std::chrono::milliseconds duration = config_.reduceMotion ? std::chrono::milliseconds(0) : kSlide;
        if (animate && slide.cell >= 0 && slide.cell != cell && box->isVisible()) {
            // The slide starts from where the box is now, so a piece redirected halfway carries on
            // without a jump.
            slide.from = QRectF(box->geometry());
            slide.to = to;
            slide.progress->jumpTo(0);
            slide.progress->animateTo(1, duration, QEasingCurve(QEasingCurve::OutCubic));
        } else if (!slide.progress->isRunning() || slide.cell != cell) {
            // At rest, or moved without a slide: both ends are the target and the progress is 1.
            slide.from = slide.to = to;
            slide.progress->jumpTo(1);
        } else {
            // A slide to this same cell is still running, as when only the selection changed. It
            // is left to finish.
            slide.to = to;
        }
        slide.cell = cell;
        PuzzleTileLook look;
        look.image = picture_;
        look.piece = p;
        look.selected = config_.selected == cell;
        look.enabled = config_.enabled;
        look.duration = duration;
        look.label = config_.label + QLatin1Char(' ') + QString::number(p + 1);
        look.onTap = [this, p] {
            if (!config_.enabled || !config_.onTap) return;
            const auto at = std::find(config_.tiles.begin(), config_.tiles.end(), p);
            if (at == config_.tiles.end()) return;
            // Copied before the call, because the callback may replace config_ while it runs.
            const std::function<void(int)> tap = config_.onTap;
            tap(int(at - config_.tiles.begin()));
        };
        tile->setLook(std::move(look));
        tile->setObjectName(QStringLiteral("game-cell-%1").arg(cell));
        box->show();
        placePiece(p);
    }
    // The keyboard walks the cells in reading order, wherever the pieces stand.
    if (shown)
        for (int c = 0; c + 1 < 9; ++c)
            setTabOrder(pieces_[std::size_t(config_.tiles[std::size_t(c)])], pieces_[std::size_t(config_.tiles[std::size_t(c + 1)])]);
}

void KavoPuzzleBoard::placePiece(int p)
{
    const Slide& slide = slides_[std::size_t(p)];
    const double t = slide.progress->value();
    // Only the position is interpolated; the size is the target's from the start. Going from x = 5
    // to x = 109, a progress of 0.5 places the box at 57.
    const QRectF at(slide.from.topLeft() + t * (slide.to.topLeft() - slide.from.topLeft()), slide.to.size());
    boxes_[std::size_t(p)]->setGeometry(at.toRect());
}

void KavoPuzzleBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rectangles of the old size mean nothing now, so every slide is ended and its cell forgotten
    // before the pieces are placed afresh.
    for (Slide& slide : slides_) {
        slide.progress->jumpTo(1);
        slide.cell = -1;
    }
    layoutPieces(false);
}

void KavoPuzzleBoard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath rounded;
    rounded.addRoundedRect(box, 8, 8);
    painter.fillPath(rounded, QColor::fromRgba(gameTokens(this).isDark() ? 0xFF22252C : 0xFFDEE8EF));
    if (referenceShown()) {
        painter.setClipPath(rounded);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Cover: the picture's shorter side fills the board.
        const QSizeF picture = picture_.size();
        // The larger ratio wins: a 600 by 400 picture on a board of 300 scales by 0.75 to 450 by
        // 300, and 75 pixels are cut off on either side.
        const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF drawn = picture * scale;
        painter.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture_);
    }
}

} // namespace kavo
