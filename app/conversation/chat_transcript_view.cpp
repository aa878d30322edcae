// Rows are laid out from the bottom: row i's near edge lies at the sum of the heights of rows 0 … i-1.
#include "conversation/chat_transcript_view.h"

#include "conversation/transcript_drag_scroll.h"
#include "verad/verad_style.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {

// The motion and the drag reach offset_ only through these hooks; moves from both go through
// setOffsetValue, so each is clamped, laid out and announced in the same way.
ChatTranscriptView::ChatTranscriptView(Clock& clock, RowBuilder builder, QWidget* parent)
    : QAbstractScrollArea(parent),
      rows_(std::make_unique<TranscriptRowPool>(std::move(builder), viewport(), this, this)),
      motion_(std::make_unique<TranscriptScrollMotion>(
          clock, static_cast<QObject*>(this),
          TranscriptMotionHooks{[this] { return offset_; }, [this](double to) { setOffsetValue(to); },
                                [this](const QString& key, double alignment) { return offsetShowing(key, alignment); },
                                [this](bool scrolling) { emit scrollingChanged(scrolling); }})),
      drag_(new TranscriptDragScroll(viewport(), TranscriptDragHooks{[this] { return offset_; },
                                                                     [this](double to) { setOffsetValue(to); },
                                                                     [this] { beginDrag(); }}))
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
    // Pressing the bar's handle counts as a drag, so a running animation stops before the handle
    // starts to move the offset.
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { beginDrag(); });
}

ChatTranscriptView::~ChatTranscriptView()
{
    // The rows' event filter is this view: they go before the view's own parts do.
    rows_.reset();
}

QWidget* ChatTranscriptView::rowWidget(const QString& key) const
{
    // Null both for a key that is not in the list and for a row that has no widget at the moment.
    const std::optional<int> index = indexOf(key);
    return index ? rows_->row(*index) : nullptr;
}

std::vector<ChatTranscriptView::BuiltRow> ChatTranscriptView::builtRows() const
{
    // A snapshot in index order; the next layout may release or refill these widgets, so the
    // pointers should not be kept.
    std::vector<BuiltRow> rows;
    rows.reserve(rows_->rows().size());
    for (const auto& [index, widget] : rows_->rows()) rows.push_back({index, places_.edge(index), places_.height(index), widget});
    return rows;
}

double ChatTranscriptView::viewportExtent() const { return viewport()->height(); }

// Rows of 1000 in a viewport of 600 give 400; rows shorter than the viewport give 0, so there is
// nothing to scroll.
double ChatTranscriptView::maxExtent() const { return std::max(0.0, places_.total() - viewportExtent()); }

bool ChatTranscriptView::hasScrollPosition() const { return viewport()->height() > 0; }

std::optional<double> ChatTranscriptView::offsetShowing(const QString& key, double alignment) const
{
    const std::optional<int> index = indexOf(key);
    if (!index) return std::nullopt;
    // A row with edge 1000 and height 100 has its middle at 1050; centred (0.5) in a viewport of
    // 600 it needs offset 750. Near either end the clamp wins and the row stands off the
    // alignment.
    const double middle = places_.edge(*index) + places_.height(*index) / 2;
    return std::clamp(middle - alignment * viewportExtent(), 0.0, maxExtent());
}

void ChatTranscriptView::restore(const std::optional<TranscriptRowPlaces::Anchor>& anchor, bool atNewest)
{
    // Writes offset_ directly, without layout or offsetChanged, so callers lay out afterwards. At
    // the newest end the result is 0, which brings newly added rows into view; an anchor that has
    // no offset any more leaves the present one, clamped to the new extent.
    double next = 0;
    if (!atNewest && anchor) next = places_.offsetOf(*anchor).value_or(offset_);
    offset_ = std::clamp(next, 0.0, maxExtent());
}

void ChatTranscriptView::setRows(QStringList keys, const QSet<QString>& standing)
{
    // The anchor, the resting state and the old keys must all be taken before setKeys replaces the
    // list they refer to.
    const auto kept = places_.anchorAt(offset_);
    const bool atNewest = offset_ <= 0;
    const QStringList before = this->keys();
    places_.setKeys(std::move(keys));
    // Maps a built row's old index to its new one: a standing row at 1 goes to 2 when one key is
    // added before it. -1 marks a row that is not kept, because it is not standing or its key has
    // gone.
    rows_->move([&](int index) {
        const QString& key = before[index];
        return standing.contains(key) ? places_.indexOf(key).value_or(-1) : -1;
    });
    restore(kept, atNewest);
    layoutRows();
}

void ChatTranscriptView::refreshRows(const QSet<QString>& standing)
{
    // The keys have not changed, so a kept row maps to its own index. The reading position needs
    // no care here, since layoutRows takes its own anchor.
    rows_->move([&](int index) { return standing.contains(keys()[index]) ? index : -1; });
    layoutRows();
}

void ChatTranscriptView::measure(int index, QWidget* widget)
{
    const int width = viewport()->width();
    // A row keeps its height until it is filled again, asks for a new layout or the width changes.
    if (!rows_->takeUnmeasured(widget) && places_.measured(keys()[index])) return;
    // A widget that wraps its content is asked for its height at the viewport's width; the others
    // give their preferred height whatever the width.
    places_.record(index, widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height());
}

void ChatTranscriptView::layoutRows()
{
    // Building or showing rows can ask for a layout again; the flag stops that from starting a
    // second run inside this one.
    if (inLayout_) return;
    inLayout_ = true;
    const double extent = viewportExtent();
    const int width = viewport()->width();
    const std::map<int, QWidget*>& built = rows_->rows();
    // Measuring may change heights below the anchor; a second pass puts the rows where the anchor says.
    for (int pass = 0; pass < 4 && !keys().isEmpty(); ++pass) {
        // Taken anew in each pass, before rows are measured, since the pass before may have moved
        // the offset.
        const auto kept = places_.anchorAt(offset_);
        const bool atNewest = offset_ <= 0;
        // The window reaches one viewport past each side of the visible part: at offset 1000 with
        // a viewport of 600, rows are built from 400 up to an edge of 2200.
        const int first = places_.rowAt(std::max(0.0, offset_ - extent));
        const double end = offset_ + 2 * extent;
        int last = first;
        for (int i = first; i < count(); ++i) {
            // The edge is read after the nearer rows were measured, so it counts their new
            // heights. The second condition builds at least one row, even in a viewport without
            // height, where end equals the offset.
            if (places_.edge(i) >= end && i > first) break;
            last = i;
            QWidget* row = rows_->row(i);
            measure(i, row != nullptr ? row : rows_->build(i));
        }
        // Collected first and released after the loop, so the map does not change while it is
        // walked.
        std::vector<int> outside;
        for (const auto& [index, widget] : built)
            if (index < first || index > last) outside.push_back(index);
        for (const int index : outside) rows_->release(index);
        places_.reestimate();
        const double before = offset_;
        // Runs after the heights are recorded and estimated again, so the anchor's row returns to
        // its place on the new heights.
        restore(kept, atNewest);
        // Settled once the offset moved by less than half a pixel and the window still starts at
        // the same row; otherwise another pass follows, up to four.
        if (std::abs(before - offset_) < 0.5 && places_.rowAt(std::max(0.0, offset_ - extent)) == first) break;
    }
    bool seenMore = false;
    for (auto it = built.rbegin(); it != built.rend(); ++it) {
        const int index = it->first;
        QWidget* widget = it->second;
        const double edge = places_.edge(index);
        const double height = places_.height(index);
        // Edges grow upwards from the newest end, widget coordinates downwards from the top.
        // Viewport 600, offset 100, edge 150 and height 80 give a bottom of 550 and a top of 470.
        const double bottom = extent - (edge - offset_);
        widget->setGeometry(0, static_cast<int>(std::lround(bottom - height)), width, static_cast<int>(height));
        widget->show();
        // Counts rows that overlap the visible part; those built only for the margin are not seen
        // yet.
        if (edge < offset_ + extent && edge + height > offset_) {
            if (!seen_.contains(keys()[index])) {
                seen_.insert(keys()[index]);
                seenMore = true;
            }
        }
    }
    rows_->order();
    syncScrollBar();
    inLayout_ = false;
    // Sent once per layout and after inLayout_ is cleared, so a receiver may change the rows or
    // scroll and still get a layout.
    if (seenMore) emit rowsSeen();
}

QSet<QString> ChatTranscriptView::takeSeenKeys()
{
    QSet<QString> seen;
    // The set starts empty again, so rows still in view are added once more at the next layout.
    seen.swap(seen_);
    return seen;
}

void ChatTranscriptView::syncScrollBar()
{
    // Setting the range and the value makes the scroll area call scrollContentsBy; without the
    // flag the bar's rounded value would come back as the offset.
    syncingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    const int maximum = static_cast<int>(std::lround(maxExtent()));
    bar->setRange(0, maximum);
    bar->setPageStep(static_cast<int>(viewportExtent()));
    // The bar counts from the top and the offset from the bottom: with a maximum of 400, offset
    // 100 is value 300.
    bar->setValue(maximum - static_cast<int>(std::lround(offset_)));
    syncingBar_ = false;
}

void ChatTranscriptView::setOffsetValue(double offset)
{
    const double clamped = std::clamp(offset, 0.0, maxExtent());
    if (clamped == offset_) return;
    offset_ = clamped;
    // The layout comes before the signal, so receivers find the rows in place. It may correct
    // offset_ for newly measured heights, which is why offset_ is sent and not the clamped value.
    layoutRows();
    motion_->noteMoved();
    emit offsetChanged(offset_);
}

void ChatTranscriptView::jumpTo(double offset)
{
    motion_->stop();
    setOffsetValue(offset);
}

void ChatTranscriptView::animateTo(double offset, std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    motion_->start(std::clamp(offset, 0.0, maxExtent()), std::nullopt, duration, curve);
}

void ChatTranscriptView::animateToShow(const QString& key, double alignment, std::chrono::milliseconds duration,
                                       const QEasingCurve& curve)
{
    const std::optional<double> target = offsetShowing(key, alignment);
    // An unknown key starts nothing and leaves a running animation alone.
    if (!target) return;
    motion_->start(*target, std::pair(key, alignment), duration, curve);
}

void ChatTranscriptView::beginDrag()
{
    motion_->stop();
    // The composer gives up the keyboard.
    QWidget* focused = QApplication::focusWidget();
    // Only a widget that takes text input loses the focus; a focused button keeps it.
    if (focused != nullptr && focused->testAttribute(Qt::WA_InputMethodEnabled)) focused->clearFocus();
    emit dragStarted();
}

void ChatTranscriptView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Recorded heights hold for one width; a change of height alone needs no new measuring.
    if (event->size().width() != event->oldSize().width()) rows_->markAllUnmeasured();
    const auto kept = places_.anchorAt(offset_);
    // A taller viewport lowers the maximum: with rows of 1000, growing from 600 to 800 takes it
    // from 400 to 200, so the offset must be clamped again.
    restore(kept, offset_ <= 0);
    layoutRows();
}

void ChatTranscriptView::wheelEvent(QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    // Devices that report pixels are followed exactly; for the others one wheel notch of 120 units
    // moves three steps of 40, that is 120 pixels.
    const double delta = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * 3 * 40;
    motion_->stop();
    // The wheel turned away from the user reads further back: towards larger offsets.
    setOffsetValue(offset_ + delta);
    event->accept();
}

void ChatTranscriptView::keyPressEvent(QKeyEvent* event)
{
    // A page keeps 40 pixels of the former view as overlap, and is never less than 40 itself.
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

void ChatTranscriptView::scrollContentsBy(int, int)
{
    // Passes only moves of the bar that did not come from syncScrollBar.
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
            rows_->markAllUnmeasured();
            layoutRows();
        } else {
            for (const auto& [index, widget] : rows_->rows()) {
                if (widget == watched) {
                    rows_->markUnmeasured(widget);
                    layoutRows();
                    // layoutRows may change the map being walked, so the loop must end here.
                    break;
                }
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace kavo
