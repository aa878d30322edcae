// The own hand's frame: deal, slide, items, pointer and keyboard.
#include "games/cards/cards_hand_view.h"

#include "games/shell/game_easing.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::cards {

// Walks from the last card down, because later cards are painted over earlier ones. A risen card's
// box moves up with it, so the strip it left no longer hits it. Left and top edges count, right
// and bottom ones don't.
std::optional<int> CardsHandPlaces::hitRisen(QPointF point, const std::function<double(int)>& rise) const
{
    const double h = cardHeight();
    for (int i = int(offsets.size()) - 1; i >= 0; --i) {
        const double r = rise ? rise(i) : 0;
        const QPointF o = offsets[std::size_t(i)];
        if (o.x() <= point.x() && point.x() < o.x() + cardWidth && o.y() - r <= point.y() && point.y() < o.y() - r + h) return i;
    }
    return std::nullopt;
}

CardsHandView::CardsHandView(const QString& name, Deal deal, DdzCardArt* art, QWidget* parent)
    : QWidget(parent), deal_(deal), art_(art)
{
    if (!art_) {
        ownArt_ = std::make_unique<DdzCardArt>();
        art_ = ownArt_.get();
    }
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    dealing_ = new VeradAnimation(this, 1.0);
    slide_ = new VeradAnimation(this, 1.0);
}

CardsHandView::~CardsHandView() = default;

// For the derived constructor to call once its inputs are in place, since it relies on hand() and
// nameItem. A dealSerial of 0 shows the cards without a deal.
void CardsHandView::start()
{
    setAccessibleName(hand().label);
    syncItems();
    if (hand().dealSerial != 0) startDeal();
}

// By now hand() answers the new inputs; old serves to tell which cards moved and whether the deal
// changed.
void CardsHandView::adopt(const CardsHandInputs& old)
{
    const int count = int(hand().cards.size());
    // Keeps the keyboard's card inside the hand: with focus on 9 and 5 cards left it moves to 4,
    // and an empty hand has none.
    if (focus_ && *focus_ >= count) focus_ = count == 0 ? std::nullopt : std::optional<int>(count - 1);
    setAccessibleName(hand().label);
    retarget(old);
    syncItems();
    // Any difference replays the deal, not only a higher serial.
    if (hand().dealSerial != old.dealSerial) startDeal();
    updateGeometry();
    update();
}

QSize CardsHandView::sizeHint() const
{
    return {int(std::ceil(places().size.width())), int(std::ceil(places().size.height()))};
}

// Cards and places may differ in number; the smaller count keeps both lookups in range.
int CardsHandView::shownCount() const { return std::min(int(hand().cards.size()), int(places().offsets.size())); }

// The selection holds card ids, not indices. An index past the cards is simply not lifted, which
// hitAt relies on when there are more places than cards.
bool CardsHandView::lifted(int index) const
{
    const std::vector<int>& cards = hand().cards;
    return index >= 0 && index < int(cards.size()) && hand().selected.contains(cards[std::size_t(index)]);
}

// The index must be below the number of places; it isn't checked here.
QPointF CardsHandView::targetOf(int index) const
{
    const QPointF offset = places().offsets[std::size_t(index)];
    return lifted(index) ? offset - QPointF(0, riseOf(index)) : offset;
}

std::optional<int> CardsHandView::hitAt(QPointF point) const
{
    return places().hitRisen(point, [this](int i) { return lifted(i) ? riseOf(i) : 0.0; });
}

// Cards are matched by id, so one that changes its index slides from its old place to the new one.
// The old slides and the slide's value are read for every card before either is replaced.
void CardsHandView::retarget(const CardsHandInputs& old)
{
    std::vector<Slide> slides;
    bool moved = false;
    for (int i = 0; i < shownCount(); ++i) {
        const QPointF to = targetOf(i);
        QPointF from = to;
        const auto was = std::find(old.cards.begin(), old.cards.end(), hand().cards[std::size_t(i)]);
        const int oldIndex = int(was - old.cards.begin());
        if (was != old.cards.end() && oldIndex < int(slides_.size())) {
            const Slide& s = slides_[std::size_t(oldIndex)];
            // Starts from where the card is on its current slide, not from its last target:
            // halfway from x = 100 to 200 the new slide begins at 150, without a jump.
            from = s.from + (s.to - s.from) * slide_->value();
        }
        moved = moved || from != to;
        slides.push_back({from, to});
    }
    slides_ = std::move(slides);
    if (moved && !VeradMotion::reduceMotion(this)) {
        slide_->jumpTo(0);
        slide_->animateTo(1, std::chrono::milliseconds(kSlideMs), gameEaseOutCubic());
    } else {
        slide_->jumpTo(1);
    }
}

void CardsHandView::startDeal()
{
    // The last card sets off one step before the steps run out: 17 cards at 35 ms start it at 560
    // ms, and the deal lasts 595 ms plus kDealCardMs.
    dealMs_ = deal_.stepMs * int(hand().cards.size()) + kDealCardMs;
    // A hand not shown yet deals once it is; with reduced motion the hand is there at once.
    pendingDeal_ = !isVisible();
    if (pendingDeal_ || VeradMotion::reduceMotion(this)) {
        dealing_->jumpTo(1);
        return;
    }
    dealing_->jumpTo(0);
    // Linear, because the value is read back as elapsed time; the easing is applied to each card
    // in shownOffset.
    dealing_->animateTo(1, std::chrono::milliseconds(dealMs_), QEasingCurve(QEasingCurve::Linear));
}

bool CardsHandView::dealing() const { return dealing_->isRunning(); }

// Gives the place to paint at: the slide decides where the card belongs now, and a running deal
// then blends from the dealing point to that place.
QPointF CardsHandView::shownOffset(int index) const
{
    QPointF at = targetOf(index);
    if (index < int(slides_.size()) && slide_->isRunning()) {
        const Slide& s = slides_[std::size_t(index)];
        at = s.from + (s.to - s.from) * slide_->value();
    }
    if (!dealing()) return at;
    const double w = places().cardWidth;
    const double elapsed = dealing_->value() * dealMs_;
    // Each card runs on its own clock: at 35 ms a step, card 4 stays at 0 until 140 ms have
    // passed, then eases to 1 over kDealCardMs.
    const double e = gameEaseOutCubic().valueForProgress(std::clamp((elapsed - deal_.stepMs * index) / kDealCardMs, 0.0, 1.0));
    // The dealing point is centred across the hand, deal_.rise card heights above its top.
    const QPointF from(places().size.width() / 2 - w / 2, -deal_.rise * w / kDdzCardAspect);
    return at + (from - at) * (1 - e);
}

// A card stays hidden until its turn in the deal, or the waiting ones would be drawn stacked at
// the dealing point.
bool CardsHandView::shownVisible(int index) const
{
    if (!dealing()) return true;
    return dealing_->value() * dealMs_ - deal_.stepMs * index > 0;
}

// Keeps one child widget for each shown card, carrying its name and selected state, while the hand
// itself paints the cards. The children sit at the resting targets and don't follow the slide or
// the deal.
void CardsHandView::syncItems()
{
    const int count = shownCount();
    while (int(items_.size()) > count) {
        delete items_.back();
        items_.pop_back();
    }
    while (int(items_.size()) < count) {
        auto* item = new QWidget(this);
        // Clicks and drags must reach the hand, which does the hit testing.
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setFocusPolicy(Qt::NoFocus);
        // A child added to a parent already on screen stays hidden until it is shown.
        item->show();
        items_.push_back(item);
    }
    const QSizeF size(places().cardWidth, places().cardHeight());
    for (int i = 0; i < count; ++i) {
        QWidget* item = items_[std::size_t(i)];
        // Widgets are reused by index, so after a change one may stand for another card and is
        // named again.
        nameItem(item, i);
        item->setAccessibleDescription(lifted(i) ? QStringLiteral("selected") : QString());
        item->setGeometry(QRectF(targetOf(i), size).toAlignedRect());
    }
}

void CardsHandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = places().cardWidth;
    const QSizeF size(w, places().cardHeight());
    // Index order puts later cards on top, matching the order hitRisen searches in.
    for (int i = 0; i < shownCount(); ++i) {
        if (!shownVisible(i)) continue;
        painter.save();
        painter.translate(shownOffset(i));
        paintCard(painter, i, size);
        painter.restore();
    }
    // The keyboard's card, ringed over its neighbours while the hand has the focus.
    if (hasFocus() && focus_ && *focus_ < shownCount() && shownVisible(*focus_)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(gameTokens(this).accent), 2));
        painter.drawRoundedRect(QRectF(shownOffset(*focus_), size).adjusted(-3, -3, 3, 3), 0.09 * w + 3, 0.09 * w + 3);
    }
}

void CardsHandView::touched()
{
    if (hand().haptics) hand().haptics->fire(HapticKind::selectionClick);
    update();
}

// Turns indices into ids and calls at most one callback. A flick needs an upward speed beyond
// kFlickSpeed (y grows downwards, hence the minus), at most one card touched and a drag begun on a
// selected card; otherwise the touched cards are reported as a swipe, if there are any.
void CardsHandView::report(const std::vector<int>& indices, std::optional<int> anchor, std::optional<double> velocityY)
{
    const CardsHandInputs& inputs = hand();
    std::vector<int> ids;
    for (const int i : indices)
        if (i >= 0 && i < int(inputs.cards.size())) ids.push_back(inputs.cards[std::size_t(i)]);
    if (velocityY && *velocityY < -kFlickSpeed && ids.size() <= 1 && anchor && lifted(*anchor) && inputs.onFlick) {
        inputs.onFlick();
        return;
    }
    if (!ids.empty() && inputs.onSwipe) inputs.onSwipe(ids);
}

void CardsHandView::tapAt(QPointF point)
{
    const std::optional<int> index = hitAt(point);
    // hitAt searches the places, which may outnumber the cards, so the index is checked again.
    if (index && *index < int(hand().cards.size()) && hand().onTap) hand().onTap(hand().cards[std::size_t(*index)]);
}

void CardsHandView::dragStart(QPointF point)
{
    if (hand().onSwipe && swipeStart(hitAt(point), point)) touched();
}

void CardsHandView::dragUpdate(QPointF point)
{
    if (hand().onSwipe && swipeAdd(hitAt(point), point)) touched();
}

void CardsHandView::dragEnd(double velocityY)
{
    if (!hand().onSwipe) return;
    const Swiped swiped = swipeFinish();
    update();
    report(swiped.indices, swiped.anchor, velocityY);
}

void CardsHandView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    press_ = event->position();
    dragging_ = false;
    // Each press starts a new list, so an earlier drag can't affect the release velocity.
    samples_ = {{qint64(event->timestamp()), event->position()}};
}

void CardsHandView::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_) return;
    samples_.emplace_back(qint64(event->timestamp()), event->position());
    if (!dragging_) {
        // Short of the drag distance the press can still become a tap. Without onSwipe no drag
        // ever begins, and the release taps wherever the pointer then is.
        if (!hand().onSwipe || (event->position() - *press_).manhattanLength() < QApplication::startDragDistance()) return;
        dragging_ = true;
        // Starts at the press point, not the current one, so the card first pressed is the anchor;
        // the update below then adds the card under the pointer.
        dragStart(*press_);
    }
    dragUpdate(event->position());
}

void CardsHandView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_ || event->button() != Qt::LeftButton) return;
    samples_.emplace_back(qint64(event->timestamp()), event->position());
    // The press is cleared before any callback runs.
    press_.reset();
    if (!dragging_) {
        tapAt(event->position());
        return;
    }
    dragging_ = false;
    // The release velocity over the last 100 ms of samples.
    const auto& [lastTime, lastPoint] = samples_.back();
    // Skips samples more than 100 ms older than the release: with samples at 0, 40, 120 and 200 ms
    // it stops at 120. It can't run past the last sample.
    auto first = samples_.begin();
    while (first + 1 != samples_.end() && lastTime - first->first > 100) ++first;
    const qint64 dt = lastTime - first->first;
    // From y = 300 at 120 ms to 260 at 200 ms gives -500 pixels a second. After a rest of over 100
    // ms only the release sample is left, so dt is 0 and the speed 0, which is no flick.
    dragEnd(dt > 0 ? (lastPoint.y() - first->second.y()) * 1000.0 / double(dt) : 0);
}

void CardsHandView::keyPressEvent(QKeyEvent* event)
{
    const CardsHandInputs& inputs = hand();
    const int count = int(inputs.cards.size());
    // With no cards the key goes to the base class, and the code below can count on a valid index.
    if (count == 0) return QWidget::keyPressEvent(event);
    // The first key counts from card 0, so Right on a hand without a focused card moves to card 1.
    if (!focus_) focus_ = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = std::clamp(*focus_ + (event->key() == Qt::Key_Left ? -1 : 1), 0, count - 1);
        if (event->modifiers() & Qt::ShiftModifier && inputs.onSwipe) {
            // The swipe begins on the card the focus is about to leave and lasts until Shift is
            // released; further arrows only add to it.
            if (!keySwipe_) {
                keySwipe_ = true;
                (void)swipeStart(*focus_, std::nullopt);
            }
            focus_ = next;
            if (swipeAdd(*focus_, std::nullopt)) touched();
        } else {
            focus_ = next;
        }
        update();
        return;
    }
    case Qt::Key_Space:
        if (inputs.onTap) inputs.onTap(inputs.cards[std::size_t(*focus_)]);
        return;
    case Qt::Key_Up:
        // Swipes and flicks go together: a hand without swipes flicks nothing.
        if (lifted(*focus_) && inputs.onFlick && inputs.onSwipe) inputs.onFlick();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CardsHandView::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing Shift ends the swipe. The empty anchor and velocity keep report from treating it
    // as a flick.
    if (event->key() == Qt::Key_Shift && keySwipe_) {
        keySwipe_ = false;
        report(swipeFinish().indices, std::nullopt, std::nullopt);
        update();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CardsHandView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt marks the widget visible before sending this event, so startDeal doesn't put the deal off
    // again.
    if (pendingDeal_) startDeal();
}

void CardsHandView::focusInEvent(QFocusEvent* event)
{
    if (!focus_ && !hand().cards.empty()) focus_ = 0;
    update();
    QWidget::focusInEvent(event);
}

void CardsHandView::focusOutEvent(QFocusEvent* event)
{
    // Repaints to remove the ring; focus_ is kept, so the keyboard resumes at the same card.
    update();
    QWidget::focusOutEvent(event);
}

} // namespace kavo::cards
