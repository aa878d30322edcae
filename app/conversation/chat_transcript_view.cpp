// Rows are laid out from the bottom: row i's near edge lies at the sum of the heights of rows 0 … i-1,
// kept in a Fenwick tree so that finding the row at an offset and its edge costs log n for any length.
#include "conversation/chat_transcript_view.h"

#include "verad/verad_animation.h"
#include "verad/verad_style.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kavo {

struct ChatTranscriptView::Heights {
    std::vector<double> value;
    std::vector<double> tree; // 1-based Fenwick sums

    void reset(std::vector<double> heights)
    {
        value = std::move(heights);
        tree.assign(value.size() + 1, 0);
        for (std::size_t i = 0; i < value.size(); ++i) {
            tree[i + 1] += value[i];
            const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent < tree.size()) tree[parent] += tree[i + 1];
        }
    }
    void set(int index, double height)
    {
        const double delta = height - value[static_cast<std::size_t>(index)];
        value[static_cast<std::size_t>(index)] = height;
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < tree.size(); i += i & (~i + 1)) tree[i] += delta;
    }
    // The sum of rows 0 … index-1.
    [[nodiscard]] double edge(int index) const
    {
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(index); i > 0; i -= i & (~i + 1)) sum += tree[i];
        return sum;
    }
    [[nodiscard]] double total() const { return edge(static_cast<int>(value.size())); }
    // The row that holds the offset (the last row for an offset at or past the end).
    [[nodiscard]] int rowAt(double offset) const
    {
        const std::size_t n = value.size();
        if (n == 0) return 0;
        std::size_t position = 0;
        std::size_t step = 1;
        while (step * 2 <= n) step *= 2;
        double left = offset;
        for (; step > 0; step /= 2) {
            if (position + step <= n && tree[position + step] <= left) {
                position += step;
                left -= tree[position];
            }
        }
        return static_cast<int>(std::min(position, n - 1));
    }
};

ChatTranscriptView::ChatTranscriptView(Clock& clock, RowBuilder builder, QWidget* parent)
    : QAbstractScrollArea(parent), clock_(clock), builder_(std::move(builder)), heights_(std::make_unique<Heights>()),
      rest_(clock), animation_(new VeradAnimation(static_cast<QObject*>(this), [this] { animationStep(); }))
{
    setObjectName(QStringLiteral("chat-transcript"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->installEventFilter(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    VeradStyle::applyTo(verticalScrollBar()); // the slim bar, whatever the platform's style
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        animation_->stop();
        dismissComposerFocus();
        emit dragStarted();
    });
}

ChatTranscriptView::~ChatTranscriptView()
{
    // The rows' event filter is this view: they go before the view's own parts do.
    for (const auto& [index, widget] : built_) delete widget;
    for (QWidget* widget : pool_) delete widget;
    unmeasured_.clear();
}

std::optional<int> ChatTranscriptView::indexOf(const QString& key) const
{
    const auto found = indexOfKey_.constFind(key);
    if (found == indexOfKey_.cend()) return std::nullopt;
    return *found;
}

bool ChatTranscriptView::isBuilt(const QString& key) const
{
    const std::optional<int> index = indexOf(key);
    return index && built_.contains(*index);
}

QWidget* ChatTranscriptView::rowWidget(const QString& key) const
{
    const std::optional<int> index = indexOf(key);
    if (!index) return nullptr;
    const auto found = built_.find(*index);
    return found == built_.end() ? nullptr : found->second;
}

std::vector<ChatTranscriptView::BuiltRow> ChatTranscriptView::builtRows() const
{
    std::vector<BuiltRow> rows;
    rows.reserve(built_.size());
    for (const auto& [index, widget] : built_)
        rows.push_back({index, heights_->edge(index), heights_->value[static_cast<std::size_t>(index)], widget});
    return rows;
}

double ChatTranscriptView::viewportExtent() const { return viewport()->height(); }

double ChatTranscriptView::maxExtent() const { return std::max(0.0, heights_->total() - viewportExtent()); }

bool ChatTranscriptView::hasScrollPosition() const { return viewport()->height() > 0; }

std::optional<double> ChatTranscriptView::offsetShowing(const QString& key, double alignment) const
{
    const std::optional<int> index = indexOf(key);
    if (!index) return std::nullopt;
    const double height = heights_->value[static_cast<std::size_t>(*index)];
    const double middle = heights_->edge(*index) + height / 2;
    return std::clamp(middle - alignment * viewportExtent(), 0.0, maxExtent());
}

std::optional<std::pair<QString, double>> ChatTranscriptView::anchor() const
{
    if (keys_.isEmpty()) return std::nullopt;
    const int index = heights_->rowAt(offset_);
    return std::pair(keys_[index], offset_ - heights_->edge(index));
}

void ChatTranscriptView::restore(const std::optional<std::pair<QString, double>>& anchor, bool atNewest)
{
    double next = 0;
    if (!atNewest && anchor) {
        if (const std::optional<int> index = indexOf(anchor->first)) next = heights_->edge(*index) + anchor->second;
        else next = offset_;
    }
    offset_ = std::clamp(next, 0.0, maxExtent());
}

void ChatTranscriptView::setRows(QStringList keys)
{
    const auto kept = anchor();
    const bool atNewest = offset_ <= 0;
    releaseAll();
    keys_ = std::move(keys);
    indexOfKey_.clear();
    indexOfKey_.reserve(keys_.size());
    for (int i = 0; i < keys_.size(); ++i) indexOfKey_.insert(keys_[i], i);
    resetHeights();
    restore(kept, atNewest);
    layoutRows();
}

void ChatTranscriptView::resetHeights()
{
    estimate_ = measuredCount_ > 0 ? measuredSum_ / measuredCount_ : defaultRowHeight;
    std::vector<double> heights;
    heights.reserve(static_cast<std::size_t>(keys_.size()));
    for (const QString& key : keys_) heights.push_back(heightOfKey_.value(key, estimate_));
    heights_->reset(std::move(heights));
}

void ChatTranscriptView::reestimate()
{
    // Rows never built stand in at the average measured height; once that drifts by a tenth, they follow it.
    if (measuredCount_ == 0) return;
    const double average = measuredSum_ / measuredCount_;
    if (std::abs(average - estimate_) <= estimate_ / 10) return;
    resetHeights();
}

void ChatTranscriptView::refreshRows()
{
    releaseAll();
    layoutRows();
}

QWidget* ChatTranscriptView::build(int index)
{
    QWidget* recycled = nullptr;
    if (!pool_.empty()) {
        recycled = pool_.back();
        pool_.pop_back();
    }
    QWidget* widget = builder_(index, recycled);
    if (recycled != nullptr && widget != recycled) recycled->deleteLater();
    if (widget->parentWidget() != viewport()) widget->setParent(viewport());
    widget->installEventFilter(this);
    built_[index] = widget;
    unmeasured_.insert(widget);
    tabsStale_ = true;
    return widget;
}

void ChatTranscriptView::releaseAll()
{
    for (const auto& [index, widget] : built_) {
        widget->hide();
        pool_.push_back(widget);
    }
    built_.clear();
    unmeasured_.clear();
    tabsStale_ = true;
}

void ChatTranscriptView::release(int index)
{
    const auto found = built_.find(index);
    if (found == built_.end()) return;
    // A row put aside is filled hidden: its parts then do not lay it out as each of them shows.
    found->second->hide();
    pool_.push_back(found->second);
    unmeasured_.remove(found->second);
    built_.erase(found);
    tabsStale_ = true;
}

void ChatTranscriptView::measure(int index, QWidget* widget)
{
    const int width = viewport()->width();
    // A row keeps its height until it is filled again, asks for a new layout or the width changes.
    if (!unmeasured_.remove(widget) && heightOfKey_.contains(keys_[index])) return;
    const double height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    const QString& key = keys_[index];
    const auto known = heightOfKey_.constFind(key);
    if (known == heightOfKey_.cend()) {
        measuredSum_ += height;
        ++measuredCount_;
    } else {
        measuredSum_ += height - *known;
    }
    heightOfKey_.insert(key, height);
    if (heights_->value[static_cast<std::size_t>(index)] != height) heights_->set(index, height);
}

void ChatTranscriptView::layoutRows()
{
    if (inLayout_) return;
    inLayout_ = true;
    const double extent = viewportExtent();
    const int width = viewport()->width();
    // Measuring may change heights below the anchor; a second pass puts the rows where the anchor says.
    for (int pass = 0; pass < 4 && !keys_.isEmpty(); ++pass) {
        const auto kept = anchor();
        const bool atNewest = offset_ <= 0;
        const int first = heights_->rowAt(std::max(0.0, offset_ - extent));
        const double end = offset_ + 2 * extent;
        int last = first;
        for (int i = first; i < count(); ++i) {
            if (heights_->edge(i) >= end && i > first) break;
            last = i;
            const auto found = built_.find(i);
            measure(i, found != built_.end() ? found->second : build(i));
        }
        std::vector<int> outside;
        for (const auto& [index, widget] : built_)
            if (index < first || index > last) outside.push_back(index);
        for (const int index : outside) release(index);
        reestimate();
        const double before = offset_;
        restore(kept, atNewest);
        if (std::abs(before - offset_) < 0.5 && heights_->rowAt(std::max(0.0, offset_ - extent)) == first) break;
    }
    bool seenMore = false;
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) {
        const int index = it->first;
        QWidget* widget = it->second;
        const double edge = heights_->edge(index);
        const double height = heights_->value[static_cast<std::size_t>(index)];
        const double bottom = extent - (edge - offset_);
        widget->setGeometry(0, static_cast<int>(std::lround(bottom - height)), width, static_cast<int>(height));
        widget->show();
        if (edge < offset_ + extent && edge + height > offset_) {
            if (!seen_.contains(keys_[index])) {
                seen_.insert(keys_[index]);
                seenMore = true;
            }
        }
    }
    stackRows();
    syncScrollBar();
    if (tabsStale_) orderTabs();
    inLayout_ = false;
    if (seenMore) emit rowsSeen();
}

QSet<QString> ChatTranscriptView::takeSeenKeys()
{
    QSet<QString> seen;
    seen.swap(seen_);
    return seen;
}

void ChatTranscriptView::syncScrollBar()
{
    syncingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    const int maximum = static_cast<int>(std::lround(maxExtent()));
    bar->setRange(0, maximum);
    bar->setPageStep(static_cast<int>(viewportExtent()));
    bar->setValue(maximum - static_cast<int>(std::lround(offset_)));
    syncingBar_ = false;
}

void ChatTranscriptView::setOffsetValue(double offset)
{
    const double clamped = std::clamp(offset, 0.0, maxExtent());
    if (clamped == offset_) return;
    offset_ = clamped;
    layoutRows();
    noteMoved();
    emit offsetChanged(offset_);
}

void ChatTranscriptView::noteMoved()
{
    if (!scrolling_) {
        scrolling_ = true;
        emit scrollingChanged(true);
    }
    const QPointer<ChatTranscriptView> self(this);
    rest_.start(scrollRest, [self] {
        if (!self || self->animation_->isRunning()) {
            if (self) self->noteMoved();
            return;
        }
        self->scrolling_ = false;
        emit self->scrollingChanged(false);
    });
}

void ChatTranscriptView::jumpTo(double offset)
{
    animation_->stop();
    setOffsetValue(offset);
}

void ChatTranscriptView::animateTo(double offset, std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    startAnimation(std::clamp(offset, 0.0, maxExtent()), std::nullopt, duration, curve);
}

void ChatTranscriptView::animateToShow(const QString& key, double alignment, std::chrono::milliseconds duration,
                                       const QEasingCurve& curve)
{
    const std::optional<double> target = offsetShowing(key, alignment);
    if (!target) return;
    startAnimation(*target, std::pair(key, alignment), duration, curve);
}

void ChatTranscriptView::startAnimation(double target, std::optional<std::pair<QString, double>> follow,
                                        std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    animation_->stop();
    animationFrom_ = offset_;
    animationTarget_ = target;
    animationFollow_ = std::move(follow);
    animation_->jumpTo(0);
    if (duration.count() <= 0) {
        setOffsetValue(currentAnimationTarget());
        return;
    }
    animation_->animateTo(1, duration, curve);
}

double ChatTranscriptView::currentAnimationTarget() const
{
    // A row being brought into view is followed: rows measured on the way may move it.
    if (animationFollow_) {
        if (const std::optional<double> target = offsetShowing(animationFollow_->first, animationFollow_->second))
            return *target;
    }
    return animationTarget_;
}

void ChatTranscriptView::animationStep()
{
    const double progress = animation_->value();
    setOffsetValue(animationFrom_ + (currentAnimationTarget() - animationFrom_) * progress);
    if (progress >= 1 && animationFollow_) setOffsetValue(currentAnimationTarget());
}

bool ChatTranscriptView::isAnimating() const { return animation_->isRunning(); }

void ChatTranscriptView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        for (const auto& [index, widget] : built_) unmeasured_.insert(widget);
    const auto kept = anchor();
    restore(kept, offset_ <= 0);
    layoutRows();
}

void ChatTranscriptView::wheelEvent(QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    const double delta = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * 3 * 40;
    animation_->stop();
    // The wheel turned away from the user reads further back: towards larger offsets.
    setOffsetValue(offset_ + delta);
    event->accept();
}

void ChatTranscriptView::keyPressEvent(QKeyEvent* event)
{
    const double page = std::max(40.0, viewportExtent() - 40);
    switch (event->key()) {
    case Qt::Key_PageUp: jumpTo(offset_ + page); break;
    case Qt::Key_PageDown: jumpTo(offset_ - page); break;
    case Qt::Key_Home: jumpTo(maxExtent()); break;
    case Qt::Key_End: jumpTo(0); break;
    case Qt::Key_Up: jumpTo(offset_ + 40); break;
    case Qt::Key_Down: jumpTo(offset_ - 40); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void ChatTranscriptView::dismissComposerFocus()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused->testAttribute(Qt::WA_InputMethodEnabled)) focused->clearFocus();
}

void ChatTranscriptView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressAt_ = event->position().toPoint();
        pressOffset_ = offset_;
        dragging_ = false;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ChatTranscriptView::mouseMoveEvent(QMouseEvent* event)
{
    if (pressAt_) {
        const int moved = event->position().toPoint().y() - pressAt_->y();
        if (!dragging_ && std::abs(moved) >= QApplication::startDragDistance()) {
            dragging_ = true;
            animation_->stop();
            dismissComposerFocus();
            emit dragStarted();
        }
        if (dragging_) setOffsetValue(pressOffset_ + moved);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ChatTranscriptView::mouseReleaseEvent(QMouseEvent* event)
{
    pressAt_.reset();
    dragging_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ChatTranscriptView::scrollContentsBy(int, int)
{
    if (syncingBar_) return;
    QScrollBar* bar = verticalScrollBar();
    setOffsetValue(bar->maximum() - bar->value());
}

bool ChatTranscriptView::eventFilter(QObject* watched, QEvent* event)
{
    // A built row asked for a new layout (its height may have changed): measure it again, keeping the
    // anchor. A row without a layout of its own asks the viewport, which cannot tell which row: all are.
    if (event->type() == QEvent::LayoutRequest && !inLayout_) {
        if (watched == viewport()) {
            for (const auto& [index, widget] : built_) unmeasured_.insert(widget);
            layoutRows();
        } else {
            for (const auto& [index, widget] : built_) {
                if (widget == watched) {
                    unmeasured_.insert(widget);
                    layoutRows();
                    break;
                }
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ChatTranscriptView::stackRows()
{
    // Oldest first among the children, above any other child: the reading order of assistive tools.
    // Raised only when out of that order, as raising marks the row for painting again.
    const QObjectList& children = viewport()->children();
    auto wanted = built_.rbegin();
    bool ordered = true;
    for (QObject* child : children) {
        if (wanted != built_.rend() && child == wanted->second) {
            ++wanted;
            continue;
        }
        // Past the first row only rows put aside (hidden) may stand between the rows.
        if (wanted != built_.rbegin() && !(child->isWidgetType() && static_cast<QWidget*>(child)->isHidden())) {
            ordered = false;
            break;
        }
    }
    if (ordered && wanted == built_.rend()) return;
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) it->second->raise();
}

void ChatTranscriptView::orderTabs()
{
    // Recycled rows keep their place in the focus chain from when they were made: Tab walks the rows
    // oldest to newest after the transcript itself, each row's stops in the order of its children.
    tabsStale_ = false;
    QWidget* previous = this;
    // Each widget before its children, the children in their order; a plain walk, as a row is many
    // objects and this runs whenever the rows change.
    const std::function<void(QObject*)> visit = [&](QObject* object) {
        if (!object->isWidgetType()) return;
        auto* stop = static_cast<QWidget*>(object);
        if (stop->focusPolicy() & Qt::TabFocus) {
            setTabOrder(previous, stop);
            previous = stop;
        }
        for (QObject* child : object->children()) visit(child);
    };
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) visit(it->second);
}

} // namespace kavo
