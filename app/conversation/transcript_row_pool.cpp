#include "conversation/transcript_row_pool.h"

#include <QWidget>

namespace kavo {

namespace {

// The next widget Tab reaches from `from` along the chain as it is linked now; the widgets in between take
// no Tab focus.
QWidget* nextTabStop(QWidget* from)
{
    for (QWidget* next = from->nextInFocusChain(); next != nullptr && next != from; next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus) return next;
    return nullptr;
}

} // namespace

TranscriptRowPool::TranscriptRowPool(RowBuilder builder, QWidget* viewport, QObject* watcher, QWidget* firstStop)
    : builder_(std::move(builder)), viewport_(viewport), watcher_(watcher), firstStop_(firstStop)
{
}

TranscriptRowPool::~TranscriptRowPool()
{
    for (const auto& [index, widget] : built_) delete widget;
    for (QWidget* widget : pool_) delete widget;
}

QWidget* TranscriptRowPool::row(int index) const
{
    const auto found = built_.find(index);
    return found == built_.end() ? nullptr : found->second;
}

QWidget* TranscriptRowPool::build(int index)
{
    QWidget* recycled = nullptr;
    if (!pool_.empty()) {
        recycled = pool_.back();
        pool_.pop_back();
    }
    QWidget* widget = builder_(index, recycled);
    if (recycled != nullptr && widget != recycled) recycled->deleteLater();
    if (widget->parentWidget() != viewport_) widget->setParent(viewport_);
    widget->installEventFilter(watcher_);
    built_[index] = widget;
    unmeasured_.insert(widget);
    tabsStale_ = true;
    return widget;
}

void TranscriptRowPool::releaseAll()
{
    move([](int) { return -1; });
}

void TranscriptRowPool::move(const std::function<int(int index)>& moved)
{
    std::map<int, QWidget*> kept;
    for (const auto& [index, widget] : built_) {
        if (const int to = moved(index); to >= 0) kept.emplace(to, widget);
        else putAside(widget);
    }
    built_ = std::move(kept);
}

void TranscriptRowPool::release(int index)
{
    const auto found = built_.find(index);
    if (found == built_.end()) return;
    putAside(found->second);
    built_.erase(found);
}

void TranscriptRowPool::putAside(QWidget* widget)
{
    // A row put aside is filled hidden: its parts then do not lay it out as each of them shows.
    widget->hide();
    pool_.push_back(widget);
    unmeasured_.remove(widget);
    tabsStale_ = true;
}

void TranscriptRowPool::markAllUnmeasured()
{
    for (const auto& [index, widget] : built_) unmeasured_.insert(widget);
}

void TranscriptRowPool::order()
{
    stackRows();
    if (tabsStale_) orderTabs();
}

void TranscriptRowPool::stackRows()
{
    // Oldest first among the children, above any other child: the reading order of assistive tools.
    // Raised only when out of that order, as raising marks the row for painting again.
    const QObjectList& children = viewport_->children();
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

void TranscriptRowPool::orderTabs()
{
    // Recycled rows keep their place in the focus chain from when they were made: Tab walks the rows
    // oldest to newest after the first stop, each row's stops in the order of its children.
    tabsStale_ = false;
    QWidget* previous = firstStop_;
    // Each widget before its children, the children in their order; a plain walk, as a row is many
    // objects and this runs whenever the rows change.
    const std::function<void(QObject*)> visit = [&](QObject* object) {
        if (!object->isWidgetType()) return;
        auto* stop = static_cast<QWidget*>(object);
        if (stop->focusPolicy() & Qt::TabFocus) {
            // Rows that kept their place keep their links: only the links out of order are made again.
            if (nextTabStop(previous) != stop) QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
        for (QObject* child : object->children()) visit(child);
    };
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) visit(it->second);
}

} // namespace kavo
