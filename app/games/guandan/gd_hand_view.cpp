#include "games/guandan/gd_hand_view.h"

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

namespace kavo::guandan {

namespace {

double handEase(double x) { return gameEaseOutCubic().valueForProgress(std::clamp(x, 0.0, 1.0)); }

} // namespace

GdHandView::GdHandView(GdHandInputs inputs, QWidget* parent, cards::DdzCardArt* art)
    : QWidget(parent), inputs_(std::move(inputs)), art_(art)
{
    if (!art_) {
        ownArt_ = std::make_unique<cards::DdzCardArt>();
        art_ = ownArt_.get();
    }
    setObjectName(QStringLiteral("gd-hand"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    deal_ = new VeradAnimation(this, 1.0);
    slide_ = new VeradAnimation(this, 1.0);
    setAccessibleName(inputs_.label);
    syncItems();
    if (inputs_.dealSerial != 0) startDeal();
}

GdHandView::~GdHandView() = default;

QSize GdHandView::sizeHint() const
{
    return {int(std::ceil(inputs_.layout.size.width())), int(std::ceil(inputs_.layout.size.height()))};
}

int GdHandView::shownCount() const
{
    return std::min(int(inputs_.cards.size()), int(inputs_.layout.offsets.size()));
}

void GdHandView::setInputs(GdHandInputs inputs)
{
    const GdHandInputs old = std::move(inputs_);
    inputs_ = std::move(inputs);
    if (focus_ && *focus_ >= int(inputs_.cards.size()))
        focus_ = inputs_.cards.empty() ? std::nullopt : std::optional<int>(int(inputs_.cards.size()) - 1);
    setAccessibleName(inputs_.label);
    retarget(old);
    syncItems();
    if (inputs_.dealSerial != old.dealSerial) startDeal();
    updateGeometry();
    update();
}

bool GdHandView::lifted(int index) const
{
    return index >= 0 && index < int(inputs_.cards.size()) && inputs_.selected.contains(inputs_.cards[std::size_t(index)]);
}

QPointF GdHandView::targetOf(int index) const
{
    const QPointF offset = inputs_.layout.offsets[std::size_t(index)];
    return lifted(index) ? offset - QPointF(0, inputs_.layout.liftOf(index)) : offset;
}

void GdHandView::retarget(const GdHandInputs& old)
{
    std::vector<Slide> slides;
    bool moved = false;
    for (int i = 0; i < shownCount(); ++i) {
        const QPointF to = targetOf(i);
        QPointF from = to;
        const auto was = std::find(old.cards.begin(), old.cards.end(), inputs_.cards[std::size_t(i)]);
        const int oldIndex = int(was - old.cards.begin());
        if (was != old.cards.end() && oldIndex < int(slides_.size())) {
            const Slide& s = slides_[std::size_t(oldIndex)];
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

void GdHandView::startDeal()
{
    dealMs_ = kDealStepMs * int(inputs_.cards.size()) + kDealCardMs;
    // A hand not shown yet deals once it is; with reduced motion the hand is there at once.
    pendingDeal_ = !isVisible();
    if (pendingDeal_ || VeradMotion::reduceMotion(this)) {
        deal_->jumpTo(1);
        return;
    }
    deal_->jumpTo(0);
    deal_->animateTo(1, std::chrono::milliseconds(dealMs_), QEasingCurve(QEasingCurve::Linear));
}

bool GdHandView::dealing() const { return deal_->isRunning(); }

QPointF GdHandView::shownOffset(int index) const
{
    QPointF at = targetOf(index);
    if (index < int(slides_.size()) && slide_->isRunning()) {
        const Slide& s = slides_[std::size_t(index)];
        at = s.from + (s.to - s.from) * slide_->value();
    }
    if (!dealing()) return at;
    const double w = inputs_.layout.cardWidth;
    const double elapsed = deal_->value() * dealMs_;
    const double e = handEase((elapsed - kDealStepMs * index) / kDealCardMs);
    const QPointF start(inputs_.layout.size.width() / 2 - w / 2, -1.8 * w / 0.7);
    return at + (start - at) * (1 - e);
}

bool GdHandView::shownVisible(int index) const
{
    if (!dealing()) return true;
    return deal_->value() * dealMs_ - kDealStepMs * index > 0;
}

GdCardPainter GdHandView::cardPainter(int index) const
{
    GdCardPainter painter;
    painter.card = inputs_.cards[std::size_t(index)];
    painter.level = inputs_.level;
    const bool selected = inputs_.selected.contains(painter.card);
    if (std::find(path_.begin(), path_.end(), index) != path_.end()) painter.tint = 0x33101828;
    else if (selected) painter.tint = 0x264F46E5;
    else if (inputs_.eligible && !inputs_.eligible->contains(painter.card)) painter.tint = 0x9E1A1220;
    if (selected) painter.ring = 0xFF6366F1;
    painter.fontFamily = font().family();
    return painter;
}

std::optional<QRgb> GdHandView::glowOf(int index) const
{
    const int id = inputs_.cards[std::size_t(index)];
    if (inputs_.suggested == id) return 0xCC5EEAD4;
    if (inputs_.fresh.contains(id)) return 0xCCFFD166;
    if (inputs_.eligible && inputs_.eligible->contains(id) && !inputs_.selected.contains(id)) return 0xB3FFC94A;
    return std::nullopt;
}

void GdHandView::syncItems()
{
    const int count = shownCount();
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
        item->setObjectName(QStringLiteral("gd-card-%1").arg(id));
        item->setAccessibleName(gdCardName(id, inputs_.level));
        item->setAccessibleDescription(lifted(i) ? QStringLiteral("selected") : QString());
        item->setGeometry(QRectF(targetOf(i), QSizeF(w, w / 0.7)).toAlignedRect());
    }
}

std::optional<int> GdHandView::hitAt(QPointF point) const
{
    return inputs_.layout.hit(point, [this](int i) { return lifted(i); });
}

void GdHandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = inputs_.layout.cardWidth;
    const QSizeF size(w, w / 0.7);
    for (int i = 0; i < shownCount(); ++i) {
        if (!shownVisible(i)) continue;
        painter.save();
        painter.translate(shownOffset(i));
        if (const auto glow = glowOf(i)) paintGdGlow(painter, QRectF(QPointF(0, 0), size), 0.09 * w, *glow, 10, 1);
        cardPainter(i).paint(painter, size, art_);
        painter.restore();
    }
    // The keyboard's card, ringed over its neighbours while the hand has the focus.
    if (hasFocus() && focus_ && *focus_ < shownCount() && shownVisible(*focus_)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(gameTokens(this).accent), 2));
        painter.drawRoundedRect(QRectF(shownOffset(*focus_), size).adjusted(-3, -3, 3, 3), 0.09 * w + 3, 0.09 * w + 3);
    }
}

bool GdHandView::appendIndex(std::optional<int> index)
{
    if (!index || *index >= int(inputs_.cards.size())) return false;
    if (std::find(path_.begin(), path_.end(), *index) != path_.end()) return false;
    path_.push_back(*index);
    return true;
}

void GdHandView::addPoint(QPointF point)
{
    const QPointF from = lastPoint_.value_or(point);
    const QPointF d = point - from;
    const int n = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) / kSampleStep)));
    bool appended = false;
    for (int k = 1; k <= n; ++k) appended = appendIndex(hitAt(from + d * (double(k) / n))) || appended;
    lastPoint_ = point;
    if (appended) {
        if (inputs_.haptics) inputs_.haptics->fire(HapticKind::selectionClick);
        update();
    }
}

void GdHandView::panStart(QPointF point)
{
    if (!inputs_.onSwipe) return;
    path_.clear();
    lastPoint_.reset();
    startIndex_ = hitAt(point);
    addPoint(point);
}

void GdHandView::panUpdate(QPointF point)
{
    if (!inputs_.onSwipe) return;
    addPoint(point);
}

void GdHandView::reportPath(bool allowFlick, double velocityY)
{
    std::vector<int> ids;
    for (const int i : path_)
        if (i < int(inputs_.cards.size())) ids.push_back(inputs_.cards[std::size_t(i)]);
    path_.clear();
    lastPoint_.reset();
    update();
    if (allowFlick && velocityY < -kFlickSpeed && ids.size() <= 1 && startIndex_ && lifted(*startIndex_) && inputs_.onFlick) {
        inputs_.onFlick();
        return;
    }
    if (!ids.empty() && inputs_.onSwipe) inputs_.onSwipe(ids);
}

void GdHandView::panEnd(double velocityY)
{
    if (!inputs_.onSwipe) return;
    reportPath(true, velocityY);
}

void GdHandView::tapAt(QPointF point)
{
    const std::optional<int> index = hitAt(point);
    if (index && *index < int(inputs_.cards.size()) && inputs_.onTap) inputs_.onTap(inputs_.cards[std::size_t(*index)]);
}

void GdHandView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    press_ = event->position();
    dragging_ = false;
    samples_ = {{qint64(event->timestamp()), event->position()}};
}

void GdHandView::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_) return;
    samples_.emplace_back(qint64(event->timestamp()), event->position());
    if (!dragging_) {
        if (!inputs_.onSwipe || (event->position() - *press_).manhattanLength() < QApplication::startDragDistance()) return;
        dragging_ = true;
        panStart(*press_);
    }
    panUpdate(event->position());
}

void GdHandView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_ || event->button() != Qt::LeftButton) return;
    samples_.emplace_back(qint64(event->timestamp()), event->position());
    press_.reset();
    if (!dragging_) {
        tapAt(event->position());
        return;
    }
    dragging_ = false;
    // The release velocity over the last 100 ms of samples.
    const auto& [lastTime, lastPoint] = samples_.back();
    auto first = samples_.begin();
    while (first + 1 != samples_.end() && lastTime - first->first > 100) ++first;
    const qint64 dt = lastTime - first->first;
    panEnd(dt > 0 ? (lastPoint.y() - first->second.y()) * 1000.0 / double(dt) : 0);
}

void GdHandView::keyPressEvent(QKeyEvent* event)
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
                path_.clear();
                appendIndex(focus_);
            }
            focus_ = next;
            if (appendIndex(focus_) && inputs_.haptics) inputs_.haptics->fire(HapticKind::selectionClick);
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
        if (lifted(*focus_) && inputs_.onFlick && inputs_.onSwipe) inputs_.onFlick();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void GdHandView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && keySwipe_) {
        keySwipe_ = false;
        reportPath(false, 0);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void GdHandView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (pendingDeal_) startDeal();
}

void GdHandView::focusInEvent(QFocusEvent* event)
{
    if (!focus_ && !inputs_.cards.empty()) focus_ = 0;
    update();
    QWidget::focusInEvent(event);
}

void GdHandView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace kavo::guandan
