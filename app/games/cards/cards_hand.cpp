#include "games/cards/cards_hand.h"

#include "games/shell/game_easing.h"
#include "games/shell/game_texts.h"
#include "platform/haptics.h"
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
namespace {

double easeOutCubic(double x) { return gameEaseOutCubic().valueForProgress(std::clamp(x, 0.0, 1.0)); }

int firstHalf(int count) { return (count + 1) / 2; }

// The golden glow of a highlighted card: layered fills spreading about the blur.
void paintGlow(QPainter& painter, const QRectF& rect, double radius)
{
    constexpr int kLayers = 5;
    QColor colour = QColor::fromRgba(0xCCFFD166);
    colour.setAlphaF(1 - std::pow(1 - colour.alphaF(), 1.0 / kLayers));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < kLayers; ++i) {
        const double grow = 1 + 10.0 * (kLayers - i) / kLayers;
        painter.drawRoundedRect(rect.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

} // namespace

DdzHandLayout DdzHandLayout::of(int count, double width, double maxCardWidth, double minCardWidth, double perWidth)
{
    DdzHandLayout layout;
    const double largest = std::max(maxCardWidth, 0.0);
    const double smallest = std::min(minCardWidth, largest);
    const double w = std::clamp(width / perWidth, smallest, largest);
    const double H = w / kDdzCardAspect;
    layout.cardWidth = w;
    layout.lift = 0.2 * H;
    const int n = std::max(count, 0);
    const double minStep = std::max(0.34 * w, 22.0);
    const double maxStep = 0.56 * w;
    const double step = n <= 1 ? 0 : std::min(maxStep, (width - w) / (n - 1));
    if (n <= 1 || step >= minStep) {
        for (int i = 0; i < n; ++i)
            layout.offsets.emplace_back((width - ((n - 1) * step + w)) / 2 + i * step, layout.lift);
        layout.rows = 1;
        layout.size = QSizeF(width, layout.lift + H);
        return layout;
    }
    const int r = firstHalf(n);
    const double step2 = r > 1 ? std::min(maxStep, (width - w) / (r - 1)) : 0;
    for (int k = 0; k < 2; ++k) {
        const int m = k == 0 ? r : n - r;
        for (int j = 0; j < m; ++j)
            layout.offsets.emplace_back((width - ((m - 1) * step2 + w)) / 2 + j * step2, layout.lift + k * 0.46 * H);
    }
    layout.rows = 2;
    layout.size = QSizeF(width, layout.lift + H + 0.46 * H);
    return layout;
}

bool DdzHandLayout::inSecondRow(int index) const
{
    return rows == 2 && index >= firstHalf(int(offsets.size()));
}

double DdzHandLayout::riseOf(int index) const { return inSecondRow(index) ? 0.55 * lift : lift; }

std::optional<int> DdzHandLayout::hit(QPointF point, const std::function<bool(int)>& lifted) const
{
    const double h = cardHeight();
    for (int i = int(offsets.size()) - 1; i >= 0; --i) {
        const double rise = lifted && lifted(i) ? riseOf(i) : 0;
        const QPointF o = offsets[std::size_t(i)];
        if (o.x() <= point.x() && point.x() < o.x() + cardWidth && o.y() - rise <= point.y() && point.y() < o.y() - rise + h)
            return i;
    }
    return std::nullopt;
}

DdzCard::DdzCard(int id, double width, bool faceUp, bool shadow, QWidget* parent, DdzCardArt* art)
    : QWidget(parent), width_(width), art_(art)
{
    if (!art_) {
        ownArt_ = std::make_unique<DdzCardArt>();
        art_ = ownArt_.get();
    }
    painter_.id = id;
    painter_.faceUp = faceUp;
    painter_.shadow = shadow;
    setFixedSize(int(std::ceil(width)), int(std::ceil(width / kDdzCardAspect)));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(faceUp ? ddzCardName(id) : QString());
}

void DdzCard::setPainter(const DdzCardPainter& painter)
{
    if (!painter.shouldRepaint(painter_)) return;
    painter_ = painter;
    update();
}

void DdzCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DdzCardPainter shown = painter_;
    if (shown.fontFamily.isEmpty()) shown.fontFamily = font().family();
    shown.paint(painter, QSizeF(width_, width_ / kDdzCardAspect), art_);
}

QSizeF DdzCardRow::sizeOf(std::size_t count, double cardWidth, double overlap, int perRow)
{
    if (count == 0) return {0, 0};
    const std::size_t per = std::size_t(std::max(perRow, 1));
    const std::size_t rows = (count + per - 1) / per;
    const std::size_t longest = std::min(count, per);
    const double h = cardWidth / kDdzCardAspect;
    return {(double(longest) - 1) * overlap * cardWidth + cardWidth, h + (double(rows) - 1) * 0.42 * h};
}

std::vector<QPointF> DdzCardRow::placesOf(std::size_t count, double cardWidth, double overlap, int perRow,
                                          DdzRowAlign alignment)
{
    std::vector<QPointF> places;
    const std::size_t per = std::size_t(std::max(perRow, 1));
    const double step = overlap * cardWidth;
    const double h = cardWidth / kDdzCardAspect;
    const double total = sizeOf(count, cardWidth, overlap, perRow).width();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = i / per;
        const std::size_t inRow = std::min(per, count - row * per);
        const double rowWidth = (double(inRow) - 1) * step + cardWidth;
        const double free = total - rowWidth;
        const double shift = alignment == DdzRowAlign::start ? 0 : alignment == DdzRowAlign::end ? free : free / 2;
        places.emplace_back(shift + double(i % per) * step, double(row) * 0.42 * h);
    }
    return places;
}

DdzCardRow::DdzCardRow(std::vector<int> ids, double cardWidth, double overlap, int perRow, DdzRowAlign alignment,
                       QWidget* parent, DdzCardArt* art)
    : QWidget(parent), ids_(std::move(ids)), cardWidth_(cardWidth), overlap_(overlap), perRow_(std::max(perRow, 1)),
      alignment_(alignment), art_(art)
{
    if (!art_) {
        ownArt_ = std::make_unique<DdzCardArt>();
        art_ = ownArt_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize DdzCardRow::sizeHint() const
{
    const QSizeF size = sizeOf(ids_.size(), cardWidth_, overlap_, perRow_);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void DdzCardRow::paintRow(QPainter& painter)
{
    const std::vector<QPointF> places = placesOf(ids_.size(), cardWidth_, overlap_, perRow_, alignment_);
    const QString family = font().family();
    for (std::size_t i = 0; i < ids_.size(); ++i)
        paintDdzCard(painter, QRectF(places[i], QSizeF(cardWidth_, cardWidth_ / kDdzCardAspect)), ids_[i], family, {}, art_);
}

void DdzCardRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRow(painter);
}

bool DdzHandGesture::rowKey(int index) const { return layout_ && layout_->inSecondRow(index); }

void DdzHandGesture::start(std::optional<int> anchor)
{
    active_ = true;
    swiped_.clear();
    last_.reset();
    anchor_ = anchor;
    add(anchor);
}

bool DdzHandGesture::add(std::optional<int> index)
{
    if (!index) return false;
    const int i = *index;
    std::vector<int> fresh;
    if (!last_ || rowKey(*last_) != rowKey(i)) {
        fresh.push_back(i);
    } else if (*last_ != i) {
        const int dir = i > *last_ ? 1 : -1;
        for (int j = *last_ + dir; j != i + dir; j += dir) fresh.push_back(j);
    }
    bool appended = false;
    for (const int j : fresh) {
        if (std::find(swiped_.begin(), swiped_.end(), j) != swiped_.end()) continue;
        swiped_.push_back(j);
        appended = true;
    }
    last_ = i;
    return appended;
}

std::vector<int> DdzHandGesture::finish()
{
    std::vector<int> touched;
    for (const int j : swiped_)
        if (j < count_) touched.push_back(j);
    swiped_.clear();
    last_.reset();
    active_ = false;
    return touched;
}

DdzHandView::DdzHandView(DdzHandInputs inputs, QWidget* parent, DdzCardArt* art)
    : QWidget(parent), inputs_(std::move(inputs)), art_(art), gesture_(&inputs_.layout, int(inputs_.cards.size()))
{
    if (!art_) {
        ownArt_ = std::make_unique<DdzCardArt>();
        art_ = ownArt_.get();
    }
    setObjectName(QStringLiteral("ddz-hand"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    deal_ = new VeradAnimation(this, 1.0);
    slide_ = new VeradAnimation(this, 1.0);
    setAccessibleName(inputs_.label);
    syncItems();
    if (inputs_.dealSerial != 0) startDeal();
}

DdzHandView::~DdzHandView() = default;

QSize DdzHandView::sizeHint() const
{
    return {int(std::ceil(inputs_.layout.size.width())), int(std::ceil(inputs_.layout.size.height()))};
}

void DdzHandView::setInputs(DdzHandInputs inputs)
{
    const DdzHandInputs old = std::move(inputs_);
    inputs_ = std::move(inputs);
    gesture_ = DdzHandGesture(&inputs_.layout, int(inputs_.cards.size()));
    if (focus_ && *focus_ >= int(inputs_.cards.size()))
        focus_ = inputs_.cards.empty() ? std::nullopt : std::optional<int>(int(inputs_.cards.size()) - 1);
    setAccessibleName(inputs_.label);
    retarget(old);
    syncItems();
    if (inputs_.dealSerial != old.dealSerial) startDeal();
    updateGeometry();
    update();
}

bool DdzHandView::lifted(int index) const
{
    return index >= 0 && index < int(inputs_.cards.size()) && inputs_.selected.contains(inputs_.cards[std::size_t(index)]);
}

QPointF DdzHandView::targetOf(int index) const
{
    const QPointF offset = inputs_.layout.offsets[std::size_t(index)];
    return lifted(index) ? offset - QPointF(0, inputs_.layout.riseOf(index)) : offset;
}

void DdzHandView::retarget(const DdzHandInputs& old)
{
    std::vector<Slide> slides;
    const int count = std::min(int(inputs_.cards.size()), int(inputs_.layout.offsets.size()));
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        const QPointF to = targetOf(i);
        QPointF from = to;
        const auto was = std::find(old.cards.begin(), old.cards.end(), inputs_.cards[std::size_t(i)]);
        const int oldIndex = int(was - old.cards.begin());
        if (was != old.cards.end() && oldIndex < int(slides_.size())) {
            const double v = slide_->value();
            const Slide& s = slides_[std::size_t(oldIndex)];
            from = s.from + (s.to - s.from) * v;
        }
        moved = moved || from != to;
        slides.push_back({from, to});
    }
    slides_ = std::move(slides);
    if (moved) {
        slide_->jumpTo(0);
        slide_->animateTo(1, std::chrono::milliseconds(kSlideMs), gameEaseOutCubic());
    } else {
        slide_->jumpTo(1);
    }
}

void DdzHandView::startDeal()
{
    // A hand not shown yet deals once it is.
    pendingDeal_ = !isVisible();
    if (pendingDeal_ || VeradMotion::reduceMotion(this)) {
        deal_->jumpTo(1);
        return;
    }
    dealMs_ = kDealStepMs * int(inputs_.cards.size()) + kDealCardMs;
    deal_->jumpTo(0);
    deal_->animateTo(1, std::chrono::milliseconds(dealMs_), QEasingCurve(QEasingCurve::Linear));
}

bool DdzHandView::dealing() const { return deal_->isRunning(); }

QPointF DdzHandView::shownOffset(int index) const
{
    QPointF at = targetOf(index);
    if (index < int(slides_.size()) && slide_->isRunning()) {
        const Slide& s = slides_[std::size_t(index)];
        at = s.from + (s.to - s.from) * slide_->value();
    }
    if (!dealing()) return at;
    const double w = inputs_.layout.cardWidth;
    const double elapsed = deal_->value() * dealMs_;
    const double c = std::clamp((elapsed - kDealStepMs * index) / kDealCardMs, 0.0, 1.0);
    const double e = easeOutCubic(c);
    const QPointF start(inputs_.layout.size.width() / 2 - w / 2, -1.6 * w / kDdzCardAspect);
    return at + (start - at) * (1 - e);
}

bool DdzHandView::shownVisible(int index) const
{
    if (!dealing()) return true;
    const double elapsed = deal_->value() * dealMs_;
    return elapsed - kDealStepMs * index > 0;
}

DdzCardPainter DdzHandView::cardPainter(int index) const
{
    DdzCardPainter painter;
    painter.id = inputs_.cards[std::size_t(index)];
    const bool selected = inputs_.selected.contains(painter.id);
    const auto& swiped = gesture_.swiped();
    if (std::find(swiped.begin(), swiped.end(), index) != swiped.end()) painter.tint = 0x33101828;
    else if (selected) painter.tint = 0x1F4F46E5;
    if (selected) painter.ring = 0xFF6366F1;
    painter.fontFamily = font().family();
    return painter;
}

void DdzHandView::syncItems()
{
    const int count = std::min(int(inputs_.cards.size()), int(inputs_.layout.offsets.size()));
    while (int(items_.size()) > count) {
        delete items_.back();
        items_.pop_back();
    }
    while (int(items_.size()) < count) {
        auto* item = new QWidget(this);
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setFocusPolicy(Qt::NoFocus);
        item->show();
        items_.push_back(item);
    }
    const double w = inputs_.layout.cardWidth;
    for (int i = 0; i < count; ++i) {
        QWidget* item = items_[std::size_t(i)];
        const int id = inputs_.cards[std::size_t(i)];
        item->setObjectName(QStringLiteral("ddz-card-%1").arg(id));
        item->setAccessibleName(ddzCardName(id));
        item->setAccessibleDescription(lifted(i) ? QStringLiteral("selected") : QString());
        item->setProperty("selected", lifted(i));
        const QPointF at = targetOf(i);
        item->setGeometry(QRectF(at, QSizeF(w, w / kDdzCardAspect)).toAlignedRect());
    }
}

std::optional<int> DdzHandView::hitAt(QPointF point) const
{
    return inputs_.layout.hit(point, [this](int i) { return lifted(i); });
}

void DdzHandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = inputs_.layout.cardWidth;
    const QSizeF size(w, w / kDdzCardAspect);
    const int count = std::min(int(inputs_.cards.size()), int(inputs_.layout.offsets.size()));
    for (int i = 0; i < count; ++i) {
        if (!shownVisible(i)) continue;
        painter.save();
        painter.translate(shownOffset(i));
        if (inputs_.glow.contains(inputs_.cards[std::size_t(i)])) paintGlow(painter, QRectF(QPointF(0, 0), size), 0.09 * w);
        cardPainter(i).paint(painter, size, art_);
        painter.restore();
    }
    // The keyboard's card, ringed over its neighbours while the hand has the focus.
    if (hasFocus() && focus_ && *focus_ < count && shownVisible(*focus_)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(gameTokens(this).accent), 2));
        painter.drawRoundedRect(QRectF(shownOffset(*focus_), size).adjusted(-3, -3, 3, 3), 0.09 * w + 3, 0.09 * w + 3);
    }
}

void DdzHandView::touched()
{
    if (inputs_.haptics) inputs_.haptics->fire(HapticKind::selectionClick);
    update();
}

void DdzHandView::dragStart(QPointF point)
{
    gesture_.start(hitAt(point));
    if (!gesture_.swiped().empty()) touched();
}

void DdzHandView::dragUpdate(QPointF point)
{
    if (gesture_.add(hitAt(point))) touched();
}

void DdzHandView::reportSwipe(const std::vector<int>& indices)
{
    std::vector<int> ids;
    for (const int j : indices) ids.push_back(inputs_.cards[std::size_t(j)]);
    if (!ids.empty() && inputs_.onSwipe) inputs_.onSwipe(ids);
}

void DdzHandView::dragEnd(double velocityY)
{
    const std::optional<int> anchor = gesture_.anchor();
    const std::vector<int> indices = gesture_.finish();
    update();
    if (velocityY < -kFlickSpeed && indices.size() <= 1 && anchor && lifted(*anchor) && inputs_.onFlick) {
        inputs_.onFlick();
        return;
    }
    reportSwipe(indices);
}

void DdzHandView::tapAt(QPointF point)
{
    const std::optional<int> index = hitAt(point);
    if (index && *index < int(inputs_.cards.size()) && inputs_.onTap) inputs_.onTap(inputs_.cards[std::size_t(*index)]);
}

void DdzHandView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    press_ = event->position();
    dragging_ = false;
    samples_ = {{qint64(event->timestamp()), event->position()}};
}

void DdzHandView::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_) return;
    samples_.emplace_back(qint64(event->timestamp()), event->position());
    if (!dragging_) {
        if (!inputs_.onSwipe || (event->position() - *press_).manhattanLength() < QApplication::startDragDistance()) return;
        dragging_ = true;
        dragStart(*press_);
    }
    dragUpdate(event->position());
}

void DdzHandView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_ || event->button() != Qt::LeftButton) return;
    samples_.emplace_back(qint64(event->timestamp()), event->position());
    const QPointF pressAt = *press_;
    press_.reset();
    if (!dragging_) {
        tapAt(event->position());
        (void)pressAt;
        return;
    }
    dragging_ = false;
    // The release velocity over the last 100 ms of samples.
    const auto& [lastTime, lastPoint] = samples_.back();
    auto first = samples_.begin();
    while (first + 1 != samples_.end() && lastTime - first->first > 100) ++first;
    const qint64 dt = lastTime - first->first;
    const double velocity = dt > 0 ? (lastPoint.y() - first->second.y()) * 1000.0 / double(dt) : 0;
    dragEnd(velocity);
}

void DdzHandView::keyPressEvent(QKeyEvent* event)
{
    const int count = int(inputs_.cards.size());
    if (count == 0) return QWidget::keyPressEvent(event);
    if (!focus_) focus_ = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = std::clamp(*focus_ + (event->key() == Qt::Key_Left ? -1 : 1), 0, count - 1);
        if (event->modifiers() & Qt::ShiftModifier && inputs_.onSwipe) {
            if (!keySwipe_) {
                keySwipe_ = true;
                gesture_.start(focus_);
            }
            focus_ = next;
            if (gesture_.add(focus_)) touched();
        } else {
            focus_ = next;
        }
        update();
        return;
    }
    case Qt::Key_Space:
        if (inputs_.onTap) inputs_.onTap(inputs_.cards[std::size_t(*focus_)]);
        return;
    case Qt::Key_Up:
        if (lifted(*focus_) && inputs_.onFlick) inputs_.onFlick();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DdzHandView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && keySwipe_) {
        keySwipe_ = false;
        reportSwipe(gesture_.finish());
        update();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void DdzHandView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (pendingDeal_) startDeal();
}

void DdzHandView::focusInEvent(QFocusEvent* event)
{
    if (!focus_ && !inputs_.cards.empty()) focus_ = 0;
    update();
    QWidget::focusInEvent(event);
}

void DdzHandView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace kavo::cards
