// The move strip.
#include "games/shell/game_move_strip.h"

#include "games/shell/game_easing.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace kavo {
namespace {

// Lays the moves out once as boxes in unscrolled coordinates, then shifts them by the scroll
// offset whenever they are painted or looked up. New moves pass through relayout, which rebuilds
// the boxes and the content width, and then scrollToEnd, which needs that width to know where the
// end is. Painting, the wheel and chipRect share one clamped offset, so they agree on where a chip
// stands.
constexpr double kPadding = 12;
constexpr double kChipPadding = 8;
constexpr double kMoveChipHeight = 26;
constexpr double kGap = 4;
constexpr double kFontSize = 13;
// How far in from an edge the strip cuts a move the text fades out.
constexpr double kEdgeFade = 20;

} // namespace

GameMoveStrip::GameMoveStrip(QWidget* parent) : QWidget(parent), scroll_(new VeradAnimation(this))
{
    setObjectName(QStringLiteral("game-move-strip"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

void GameMoveStrip::setMoves(QStringList moves, GameMoveNumbering numbering)
{
    moves_ = std::move(moves);
    numbering_ = numbering;
    setAccessibleName(moves_.join(QLatin1Char(' ')));
    relayout();
    scrollToEnd();
    update();
}

// The animation's value may lie beyond the end after the content shrank or the strip widened, so
// it is clamped on every read.
double GameMoveStrip::offset() const { return std::clamp(scroll_->value(), 0.0, maxOffset()); }
// Content narrower than the strip gives 0, so a short game cannot scroll.
double GameMoveStrip::maxOffset() const { return std::max(0.0, contentWidth_ - width()); }

QRectF GameMoveStrip::chipRect(int index) const
{
    // A number shares its move's index, so the chip flag is what tells the two apart. An index
    // without a chip gives an empty rectangle.
    for (const Item& item : items_)
        if (item.chip && item.move == index) return item.box.translated(-offset(), 0);
    return {};
}

// Counting from the first player's turn, even plies are the first player's; a game begun by the
// second player is shifted by one.
bool GameMoveStrip::byFirstPlayer(int index) const { return (index + (numbering_.secondMovesFirst ? 1 : 0)) % 2 == 0; }

QString GameMoveStrip::numberBefore(int index) const
{
    if (index < 0 || index >= moves_.size()) return {};
    // With first 12 and the second player to begin, index 0 is ply 1 and reads "12…", index 1 is
    // ply 2 and reads "13.", and index 2 is ply 3 and has no number.
    const int ply = index + (numbering_.secondMovesFirst ? 1 : 0);
    const QString number = QString::number(numbering_.first + ply / 2);
    if (ply % 2 == 0) return number + QLatin1Char('.');
    if (index == 0) return number + QStringLiteral("…");
    return {};
}

void GameMoveStrip::setFirstPlayerInk(std::function<QRgb(const VeradTokens&)> ink)
{
    firstInk_ = std::move(ink);
    update();
}

QSize GameMoveStrip::sizeHint() const { return QSize(240, kHeight); }
QSize GameMoveStrip::minimumSizeHint() const { return QSize(0, kHeight); }

void GameMoveStrip::relayout()
{
    items_.clear();
    // Both fonts must match those in paintEvent, or the texts would no longer fit the boxes
    // measured here.
    const QFontMetricsF numbers(veradPlainFont(kFontSize, 500));
    const QFontMetricsF chips(veradPlainFont(kFontSize, 600));
    double x = kPadding;
    const double top = (kHeight - kMoveChipHeight) / 2;
    for (int i = 0; i < moves_.size(); ++i) {
        if (const QString number = numberBefore(i); !number.isEmpty()) {
            const double w = numbers.horizontalAdvance(number);
            items_.push_back(Item{number, QRectF(x, top, w, kMoveChipHeight), false, i});
            x += w + kGap;
        }
        const double w = chips.horizontalAdvance(moves_[i]) + 2 * kChipPadding;
        items_.push_back(Item{moves_[i], QRectF(x, top, w, kMoveChipHeight), true, i});
        x += w + kGap;
    }
    // The gap after the last chip is replaced by the end padding. A number 14 wide and a move text
    // 20 wide give 12 + 14 + 4 + (20 + 16) + 12 = 78.
    contentWidth_ = items_.empty() ? 0 : x - kGap + kPadding;
}

void GameMoveStrip::scrollToEnd()
{
    const double end = maxOffset();
    // A hidden strip goes straight to the end, with no animation to run.
    if (!isVisible()) {
        scroll_->jumpTo(end);
        return;
    }
    // Starts the animation from a position inside the new content; after a take-back the old value
    // may lie past the new end.
    scroll_->jumpTo(std::clamp(scroll_->value(), 0.0, end));
    scroll_->animateTo(end, std::chrono::milliseconds(100), gameEaseOutCubic());
}

// A new width changes the largest offset, so the strip returns to the end, and a position scrolled
// to by hand is lost.
void GameMoveStrip::resizeEvent(QResizeEvent*) { scroll_->jumpTo(maxOffset()); }

void GameMoveStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // A horizontal delta wins over a vertical one. A common wheel notch of 120 moves the strip by
    // 60, and a positive delta moves it toward the start.
    const double step = (delta.x() != 0 ? delta.x() : delta.y()) / 2.0;
    scroll_->jumpTo(std::clamp(offset() - step, 0.0, maxOffset()));
    event->accept();
}

void GameMoveStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    const double shift = offset();
    painter.translate(-shift, 0);
    // A move an edge cuts fades out toward it rather than stopping there as a stray piece of text.
    const bool fadeLeft = shift > 0, fadeRight = shift < maxOffset();
    const auto penFor = [&](QRgb ink, const QRectF& box) {
        const QColor solid = QColor::fromRgba(ink);
        QColor clear = solid;
        // The same colour at zero alpha makes the gradient change only the opacity, not the hue.
        clear.setAlpha(0);
        // The painter is translated, so the visible edges are given in content coordinates: shift
        // 100 and width 240 show 100 to 340.
        const double left = shift, right = shift + width();
        if (fadeLeft && box.left() < left + kEdgeFade) {
            QLinearGradient fade(left, 0, left + kEdgeFade, 0);
            fade.setColorAt(0, clear);
            fade.setColorAt(1, solid);
            return QPen(QBrush(fade), 1);
        }
        if (fadeRight && box.right() > right - kEdgeFade) {
            QLinearGradient fade(right - kEdgeFade, 0, right, 0);
            fade.setColorAt(0, solid);
            fade.setColorAt(1, clear);
            return QPen(QBrush(fade), 1);
        }
        return QPen(solid);
    };
    const QFont numberFont = veradPlainFont(kFontSize, 500);
    const QFont chipFont = veradPlainFont(kFontSize, 600);
    for (const Item& item : items_) {
        if (!item.chip) {
            painter.setFont(numberFont);
            painter.setPen(penFor(t.inkMuted, item.box));
            painter.drawText(item.box, Qt::AlignVCenter | Qt::AlignLeft, item.text);
            continue;
        }
        const bool latest = item.move == moves_.size() - 1;
        if (latest) {
            QPainterPath chip;
            chip.addRoundedRect(item.box, 8, 8);
            painter.fillPath(chip, QColor::fromRgba(veradOver(t.accentSoft, t.surface)));
        }
        painter.setFont(chipFont);
        QRgb ink = t.ink;
        // The accent of the latest move takes precedence over the first player's ink.
        if (latest) ink = t.accent;
        else if (firstInk_ && byFirstPlayer(item.move)) ink = firstInk_(t);
        painter.setPen(penFor(ink, item.box));
        painter.drawText(item.box, Qt::AlignCenter, item.text);
    }
}

} // namespace kavo
