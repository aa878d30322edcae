/*
 * Shows the player's own hand as one widget and turns mouse and keyboard input into tile
 * callbacks. A new configuration passes through _assign(), which matches codes to the tiles
 * already on show so that they keep their identity, and then place(), which animates new tiles in
 * and glides kept ones to their slots. Painting follows the animated positions, while hit testing
 * uses the resting slots. The view does not change the hand or the selection itself: it reports
 * presses, taps, long presses and releases, and the owner answers with setConfig().
 */
#include "games/riichi/riichi_table.h"

#include "games/riichi/riichi_entrance.h"
#include "games/riichi/riichi_strings.h"
#include "games/riichi/riichi_tiles.h"
#include "games/shell/game_easing.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo::riichi {
namespace {

// The leading byte is alpha, about one half, so the value has to go through QColor::fromRgba();
// QColor's plain QRgb constructor would drop it.
constexpr QRgb kDoraGlow = 0x80FFD36B;
constexpr QRgb kHintBorder = 0xFF7A4B00;

} // namespace

// One tile on show: its id and code, its glide, lift and entrance.
struct RiichiHandView::Shown {
    Shown(RiichiHandView* view, int id, QString code) : id(id), code(std::move(code)), left(view), top(view), entrance(view, 1) {}

    int id;
    QString code;
    VeradAnimation left;
    VeradAnimation top;
    VeradAnimation entrance; // 0..1 over the delay and the entrance
    // Wait and entrance share one animation, so the wait is kept as a fraction of the whole run;
    // entranceOf() takes it out again.
    double delayShare = 0;   // the part of the entrance run spent waiting
    // Handed to the entrance look as its direction. place() clears it for a tile drawn singly, so
    // that it enters differently from a deal.
    bool vertical = true;
};

// A painter passed in is borrowed and must outlive the view; without one the view makes and owns
// its own. _assign() has to run before place(), which reads the tiles and the fresh ids it leaves.
RiichiHandView::RiichiHandView(Clock& clock, RiichiHandConfig config, QWidget* parent, RiichiTilePainter* tiles)
    : QWidget(parent), clock_(clock), config_(std::move(config)), tiles_(tiles)
{
    if (tiles_ == nullptr) {
        ownTiles_ = std::make_unique<RiichiTilePainter>();
        tiles_ = ownTiles_.get();
    }
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    _assign(true);
    place(true);
}

// The scheduled hold captures this, so it must not outlive the view.
RiichiHandView::~RiichiHandView() { cancelHold(); }

// Held tiles stand 1.02 widths apart; the last 1.42 is a gap of 0.42 and one more tile. Thirteen
// tiles of width 40 take 530.4 + 56.8 = 587.2, which sizeHint() rounds up to 588. The drawn tile's
// room is kept even when there is none, so drawing does not change the width.
double RiichiHandView::widthFor(int held, double w) { return held * 1.02 * w + 1.42 * w; }

// The extra 0.62 widths are headroom above the resting tiles, into which a selected tile rises by
// 0.38.
double RiichiHandView::heightFor(double w) { return riichiTileSize(w).height() + 0.62 * w; }

QSize RiichiHandView::sizeHint() const
{
    return {int(std::ceil(widthFor(int(config_.heldTiles.size()), config_.tileWidth))),
            int(std::ceil(heightFor(config_.tileWidth)))};
}

void RiichiHandView::setConfig(RiichiHandConfig config)
{
    // Compared before the move overwrites the old deal.
    const bool reset = config.deal != config_.deal;
    config_ = std::move(config);
    _assign(reset);
    place(false);
}

std::vector<RiichiHandView::Entry> RiichiHandView::entries() const
{
    std::vector<Entry> entries;
    for (const auto& shown : shown_) entries.push_back({shown->id, shown->code});
    return entries;
}

// Rebuilds shown_ in the order of the new codes, reusing old tiles where it can, and records the
// ids of newly made ones in fresh_. After discarding p3 from m1 m1 p3 with s5 drawn, the new codes
// m1 m1 s5 all find their old tiles, so s5 glides from the draw slot into the row and p3 is
// destroyed with the leftovers.
void RiichiHandView::_assign(bool reset)
{
    QStringList codes = config_.heldTiles;
    // The drawn tile goes last, which drawnAt() relies on.
    if (config_.drawnTile) codes << *config_.drawnTile;
    fresh_.clear();
    std::vector<std::unique_ptr<Shown>> old;
    // On a new deal the old list stays empty, so every tile counts as fresh, even one whose code
    // was in the last hand.
    if (!(reset || seenDeal_ != config_.deal)) old = std::move(shown_);
    seenDeal_ = config_.deal;
    shown_.clear();
    for (const QString& code : codes) {
        // The first unused old tile of the same code keeps its identity; equal tiles keep their order.
        auto match = std::find_if(old.begin(), old.end(), [&](const auto& entry) { return entry && entry->code == code; });
        // A reused entry is moved out and leaves a null pointer behind; the search skips those, so
        // two equal codes cannot claim the same tile.
        if (match != old.end()) {
            shown_.push_back(std::move(*match));
            continue;
        }
        shown_.push_back(std::make_unique<Shown>(this, nextId_, code));
        fresh_.insert(nextId_++);
    }
    // Keeps the keyboard position on a tile when the hand shrinks; an empty hand leaves it at 0,
    // so users of focus_ must still check the count.
    if (focus_ >= int(shown_.size())) focus_ = std::max(0, int(shown_.size()) - 1);
    const QSize size = sizeHint();
    setFixedSize(size);
    describe();
}

bool RiichiHandView::drawnAt(int index) const
{
    return config_.drawnTile.has_value() && index == int(shown_.size()) - 1;
}

double RiichiHandView::slotLeft(int index) const
{
    const double w = config_.tileWidth;
    const int held = int(config_.heldTiles.size());
    // The drawn tile stands 0.42 widths past the end of the held row; the rest follow their index.
    if (drawnAt(index)) return held * 1.02 * w + 0.42 * w;
    return index * 1.02 * w;
}

// Must follow _assign() once per change: fresh_ is not cleared here, so a second call would
// restart the entrances.
void RiichiHandView::place(bool)
{
    const double w = config_.tileWidth;
    const bool reduced = VeradMotion::reduceMotion(this);
    const int freshCount = int(fresh_.size());
    for (int i = 0; i < int(shown_.size()); ++i) {
        Shown& tile = *shown_[std::size_t(i)];
        const double left = slotLeft(i);
        const double top = 0.62 * w - (config_.selectedIndex == i ? 0.38 * w : 0);
        if (fresh_.contains(tile.id)) {
            tile.left.jumpTo(left);
            tile.top.jumpTo(top);
            // Tiles come in one after another when more than two are new, as in a deal, each
            // waiting one step per slot to its left. One or two new tiles enter at once.
            const int delay = int(shown_.size()) > 2 && freshCount > 2 ? int(kDealStep.count()) * i : 0;
            tile.vertical = !(drawnAt(i) && freshCount <= 2);
            tile.delayShare = double(delay) / double(delay + kEntrance.count());
            if (reduced) {
                tile.entrance.jumpTo(1);
            } else {
                tile.entrance.jumpTo(0);
                // The run must be linear, because delayShare is a share of time; an eased run
                // would shift the moment the wait ends.
                tile.entrance.animateTo(1, std::chrono::milliseconds(delay) + kEntrance, QEasingCurve(QEasingCurve::Linear));
            }
            continue;
        }
        if (reduced) {
            tile.left.jumpTo(left);
            tile.top.jumpTo(top);
            continue;
        }
        // Compared with the target, not the current value, so a configuration arriving in
        // mid-glide does not restart a move already under way to the same place.
        if (tile.left.target() != left) tile.left.animateTo(left, kGlide, gameEaseOutCubic());
        if (tile.top.target() != top) tile.top.animateTo(top, kLift, gameEaseOut());
    }
    update();
}

bool RiichiHandView::playable(int index) const
{
    // No set at all means that every tile may be played; an empty set means none.
    return !config_.playable || config_.playable->contains(index);
}

// The entrance's progress after its delay.
double RiichiHandView::entranceOf(const Shown& tile)
{
    // Rescales the run so that progress is 0 during the wait. With a share of 0.5, a run of 0.4
    // gives 0 and 0.75 gives 0.5. A share of 1 would divide by zero and counts as finished.
    const double run = tile.entrance.value();
    return tile.delayShare >= 1 ? 1 : std::clamp((run - tile.delayShare) / (1 - tile.delayShare), 0.0, 1.0);
}

QRectF RiichiHandView::tileRect(int index) const
{
    const Shown& tile = *shown_.at(std::size_t(index));
    const RiichiEntranceLook look = RiichiEntranceLook::of(RiichiEntranceKind::enter, entranceOf(tile), tile.vertical);
    return {QPointF(tile.left.value(), tile.top.value()) + look.offset, riichiTileSize(config_.tileWidth)};
}

double RiichiHandView::tileOpacity(int index) const
{
    const Shown& tile = *shown_.at(std::size_t(index));
    return RiichiEntranceLook::of(RiichiEntranceKind::enter, entranceOf(tile), tile.vertical).opacity;
}

// Uses the resting slots and the full height, so a tile can be hit while it still glides, and the
// space above it counts too. At width 40 slot 2 covers 81.6 up to but not including 122.4. The
// 16.8 pixels before a drawn tile belong to no tile.
std::optional<int> RiichiHandView::indexAt(QPointF point) const
{
    const double w = config_.tileWidth;
    if (point.y() < 0 || point.y() > height()) return std::nullopt;
    for (int i = 0; i < int(shown_.size()); ++i) {
        const double left = slotLeft(i);
        const double width = drawnAt(i) ? 1.21 * w : 1.02 * w;
        if (point.x() >= left && point.x() < left + width) return i;
    }
    return std::nullopt;
}

void RiichiHandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = gameTokens(this).isDark();
    const RiichiTileFont font = RiichiTileFont::of(this);
    const double w = config_.tileWidth;
    for (int i = 0; i < int(shown_.size()); ++i) {
        const Shown& tile = *shown_[std::size_t(i)];
        const double opacity = tileOpacity(i);
        // A tile with no opacity, such as one not yet visible in its entrance, costs no painting.
        if (opacity <= 0) continue;
        RiichiTileLook look;
        look.tile = tile.code;
        look.width = w;
        look.dim = !playable(i);
        // Selection wins over dora: a selected dora tile shows the gold glow alone.
        if (config_.selectedIndex == i) look.glow = QColor::fromRgba(kRiichiGold);
        else if (config_.doraTiles.contains(riichiKey5(tile.code.toStdString()))) look.glow = QColor::fromRgba(kDoraGlow);
        const QRectF box = tileRect(i);
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(box.topLeft());
        tiles_->paintLook(painter, look, dark, font);
        if (config_.hinted.contains(i)) {
            const double d = 0.26 * w;
            // Drawn in the tile's own coordinates, so the dot moves and fades with it. At width 40
            // it is 10.4 across and starts 12 above the tile's top edge.
            const QRectF dot(box.width() / 2 - d / 2, -0.3 * w, d, d);
            painter.setPen(Qt::NoPen);
            QColor halo = QColor::fromRgba(kRiichiGold);
            halo.setAlphaF(0.3f);
            painter.setBrush(halo);
            painter.drawEllipse(dot.adjusted(-2.5, -2.5, 2.5, 2.5));
            painter.setBrush(QColor::fromRgba(kRiichiGold));
            painter.setPen(QPen(QColor::fromRgba(kHintBorder), 1));
            painter.drawEllipse(dot);
        }
        painter.restore();
    }
    // Painted after all tiles so that no neighbour covers the ring. The index check also covers an
    // empty hand.
    if (keyboardFocus_ && hasFocus() && focus_ < int(shown_.size())) {
        const QRectF box = tileRect(focus_).adjusted(-2, -2, 2, 2);
        painter.setPen(QPen(QColor::fromRgba(gameTokens(this).accent), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 0.18 * w, 0.18 * w);
    }
}

void RiichiHandView::cancelHold()
{
    // The id is forgotten along with the cancel, so calling this with nothing pending is harmless.
    if (hold_) clock_.cancel(*hold_);
    hold_.reset();
}

void RiichiHandView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    keyboardFocus_ = false;
    cancelHold();
    pressed_ = indexAt(event->position());
    held_ = false;
    pressedAt_ = event->position();
    if (!pressed_) return;
    const int index = *pressed_;
    if (playable(index) && config_.onPressTile) config_.onPressTile(index);
    // Runs unless release, movement or a new press cancels it first. The id is dropped at the
    // start because the timer is spent. held_ is set even for an unplayable tile, so a long press
    // on one does not end as a tap.
    hold_ = clock_.schedule(kHold, [this, index] {
        hold_.reset();
        held_ = true;
        if (playable(index) && config_.onLongPressTile) config_.onLongPressTile(index);
    });
}

void RiichiHandView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || held_) return;
    // The distance is horizontal plus vertical travel: 5 across and 4 down make 9 and end the
    // press, while 4 and 4 do not. Once the hold has fired, movement no longer matters and the
    // release is still reported.
    if ((event->position() - pressedAt_).manhattanLength() <= 8) return;
    // A press that wanders off is no tap.
    cancelHold();
    pressed_.reset();
    if (config_.onRelease) config_.onRelease();
}

void RiichiHandView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const int index = *pressed_;
    // Cleared before any callback runs, so the press is over by the time the owner reacts.
    pressed_.reset();
    cancelHold();
    // A tap needs a short press that ends on the tile it began on. Everything else, including a
    // press on an unplayable tile, ends in onRelease, which lets the owner undo what onPressTile
    // started.
    if (!held_ && indexAt(event->position()) == index && playable(index) && config_.onTapTile) {
        config_.onTapTile(index);
        return;
    }
    if (config_.onRelease) config_.onRelease();
}

void RiichiHandView::keyPressEvent(QKeyEvent* event)
{
    const int count = int(shown_.size());
    // An empty hand leaves its keys to the parent class; it would also give the clamp below an
    // upper bound of -1, which std::clamp does not allow.
    if (count == 0) return QWidget::keyPressEvent(event);
    keyboardFocus_ = true;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Stops at both ends and does not wrap. Unplayable tiles can be focused but are not
        // reported as pressed.
        focus_ = std::clamp(focus_ + (event->key() == Qt::Key_Left ? -1 : 1), 0, count - 1);
        if (playable(focus_) && config_.onPressTile) config_.onPressTile(focus_);
        update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!playable(focus_)) return;
        // Shift with Enter is the keyboard's long press.
        if (event->modifiers() & Qt::ShiftModifier) {
            if (config_.onLongPressTile) config_.onLongPressTile(focus_);
        } else if (config_.onTapTile) {
            config_.onTapTile(focus_);
        }
        return;
    case Qt::Key_Escape:
        if (config_.onRelease) config_.onRelease();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void RiichiHandView::focusInEvent(QFocusEvent* event)
{
    // The ring appears when focus arrives by Tab, not by a click; the first key press turns it on
    // as well.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void RiichiHandView::focusOutEvent(QFocusEvent* event)
{
    keyboardFocus_ = false;
    QWidget::focusOutEvent(event);
    update();
}

// Called from _assign(), so the spoken text follows the tiles, dora and hints of the latest
// configuration. Tiles are joined in display order, with their marks after the name.
void RiichiHandView::describe()
{
    setAccessibleName(config_.handLabel);
    QStringList names;
    for (int i = 0; i < int(shown_.size()); ++i) {
        QString name = riichiTileName(this, shown_[std::size_t(i)]->code);
        if (drawnAt(i)) name += QStringLiteral(", drawn");
        if (config_.doraTiles.contains(riichiKey5(shown_[std::size_t(i)]->code.toStdString()))) name += QStringLiteral(", dora");
        if (config_.hinted.contains(i)) name += QStringLiteral(", keeps you tenpai");
        names << name;
    }
    setAccessibleDescription(names.join(QStringLiteral("; ")));
}

} // namespace kavo::riichi
