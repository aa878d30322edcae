// The reflow grid's cells, their glide, entrance and exit, and the rebuild that assigns them slots.
#include "verad/verad_reflow_grid.h"

#include "verad/verad_animation.h"
#include "verad/verad_frames.h"
#include "verad/verad_motion.h"
#include "verad/verad_transitions.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Keeps one framed cell per identity and lays all of them out again whenever the items, slots or
// row heights change. A rebuild gives listed cells a rectangle to glide to, creates the missing
// ones, marks the rest as leaving and then lets each cell start its entrance or exit. A cell whose
// exit has ended reports back by identity and epoch, is removed, and causes another rebuild. The
// epoch rises when a leaving cell is listed again, so a report from the earlier exit no longer
// matches.
constexpr std::chrono::milliseconds kExit{160};

QRectF mix(const QRectF& a, const QRectF& b, double t)
{
    const auto m = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(QPointF(m(a.left(), b.left()), m(a.top(), b.top())), QPointF(m(a.right(), b.right()), m(a.bottom(), b.bottom())));
}

} // namespace

// One cell: its widget inside a frame that glides between slot rectangles. While not fully shown it
// paints a picture of the widget with the entrance's lift, scale and fade instead of the live widget.
class VeradReflowGrid::Item final : public QWidget {
public:
    // The glide starts at its end and the entrance at 0, so a new cell has no movement pending and
    // stays unshown until enter runs.
    Item(VeradReflowGrid* grid, QString id, QWidget* child)
        : QWidget(grid), grid_(grid), id_(std::move(id)), child_(child),
          move_(new VeradAnimation(this, 1.0, [this] { follow(); })), show_(new VeradAnimation(this, 0.0))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        child_->setParent(this);
        show_->setOnFinished([this] {
            // Both entrance and exit end here; exiting_ with a value of 0 marks a finished exit.
            // The cell is then being removed, so its state is not synced again.
            if (exiting_ && show_->value() <= 0) {
                const int epoch = exitEpoch_;
                grid_->gone(id_, epoch);
                return;
            }
            sync();
        });
    }

    QWidget* child() const { return child_; }
    bool leaving = false;
    int epoch = 0;

    // Moves to the rectangle: gliding over the duration, or at once for a new cell.
    void setTarget(const QRectF& rect, std::chrono::milliseconds duration, bool fresh)
    {
        // A fresh cell has no earlier place to glide from, and a zero duration must not leave a
        // glide running.
        if (fresh || duration.count() == 0) {
            from_ = to_ = rect;
            move_->jumpTo(1.0);
            follow();
            return;
        }
        // A rebuild that keeps the target lets a running glide go on instead of restarting its
        // time.
        if (rect == to_)
            return;
        // Must be read before to_ and move_ change, since current() is computed from them. A cell
        // redirected halfway therefore continues from where it is.
        from_ = current();
        to_ = rect;
        move_->jumpTo(0.0);
        move_->animateTo(1.0, duration, veradEasingCurve(VeradCurve::standard));
    }
    QRectF current() const { return mix(from_, to_, move_->value()); }

    void enter(std::chrono::milliseconds delay)
    {
        exiting_ = false;
        const std::chrono::milliseconds length = reduced() ? std::chrono::milliseconds(120) : std::chrono::milliseconds(260);
        const auto total = delay + length;
        // The delay is part of one linear run, and start_ is the share of it spent waiting: 60 ms
        // before 260 ms gives 60 / 320 = 0.1875.
        start_ = total.count() > 0 ? double(delay.count()) / double(total.count()) : 0;
        if (delay.count() > 0)
            show_->jumpTo(0.0);
        // A turn-back runs only the rest of the way, at the same pace.
        const double rest = delay.count() > 0 ? 1.0 : 1.0 - show_->value();
        // Without a delay, a cell turned back at 0.25 runs the remaining 0.75 in 195 ms of the
        // full 260.
        show_->animateTo(1.0, std::chrono::milliseconds(std::lround(total.count() * rest)), QEasingCurve(QEasingCurve::Linear));
        sync();
    }

    // The rebuild's look at the cell.
    void refresh()
    {
        // A changed epoch means the cell was leaving and is listed again, so it enters from its
        // present value without a delay. New cells start with equal epochs and are entered by
        // rebuild itself.
        if (epoch != seenEpoch_) {
            seenEpoch_ = epoch;
            if (!leaving) {
                enter(std::chrono::milliseconds(0));
                return;
            }
        }
        // A cell already at 0 and at rest has nothing to fade and skips the exit. One that is
        // already exiting is not restarted.
        if (leaving && !exiting_ && !(show_->value() <= 0 && !show_->isRunning()))
            leave();
        else if (leaving && show_->value() <= 0 && !show_->isRunning())
            goneAfterFrame();
        sync();
    }

    double shown() const
    {
        double t = std::clamp(show_->value(), 0.0, 1.0);
        // Cuts the waiting share off and stretches the rest to 0..1: with start_ at 0.1875, a raw
        // 0.59375 gives 0.5 before easing. An exit has no wait, so its value is used as it is.
        if (!leaving && start_ > 0)
            t = t <= start_ ? 0.0 : (t - start_) / (1 - start_);
        return veradEasingCurve(VeradCurve::standard).valueForProgress(t);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (child_->isVisible())
            return;
        const double s = shown();
        if (s <= 0 && !cover())
            return;
        // Compared in logical pixels, so a grab made at double density still matches the widget's
        // size.
        if (picture_.isNull() || picture_.deviceIndependentSize().toSize() != size())
            picture_ = child_->grab();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool still = leaving || reduced();
        const auto draw = [&](QPainter& p) {
            p.save();
            if (!still) {
                // At s = 0 the picture is at 0.97 and 14 pixels low, at 0.5 at 0.985 and 7 pixels
                // low, and at 1 it sits exactly where the live widget will appear.
                const double scale = 0.97 + 0.03 * s;
                p.translate(width() / 2.0, height() / 2.0 + 14 * (1 - s));
                p.scale(scale, scale);
                p.translate(-width() / 2.0, -height() / 2.0);
            }
            p.drawPixmap(QPointF(0, 0), picture_);
            p.restore();
        };
        const double opacity = std::clamp(s, 0.0, 1.0);
        if (cover()) {
            veradPaintFadeCover(painter, QRectF(rect()), opacity, grid_->backdrop_, draw);
        } else {
            painter.setOpacity(opacity);
            draw(painter);
        }
    }
    void resizeEvent(QResizeEvent*) override
    {
        child_->setGeometry(rect());
        // The old picture has the wrong size now; the next paint that needs one grabs it anew.
        picture_ = QPixmap();
    }

private:
    bool reduced() const { return VeradMotion::reduceMotion(grid_); }
    bool cover() const { return qAlpha(grid_->backdrop_) == 255; }

    void follow() { setGeometry(current().toAlignedRect()); }

    // The live widget shows only while fully shown; leaving items take no clicks and are not read out.
    void sync()
    {
        const bool live = !leaving && show_->value() >= 1 && !show_->isRunning();
        setAttribute(Qt::WA_TransparentForMouseEvents, leaving);
        // Grabbed before the child is hidden, so the fade starts from what was last on screen.
        if (!live && child_->isVisible())
            picture_ = child_->grab();
        child_->setVisible(live);
        update();
    }

    void leave()
    {
        // Remembers which stay this exit belongs to, for the check in gone.
        exitEpoch_ = seenEpoch_;
        exiting_ = true;
        if (reduced()) {
            show_->jumpTo(0.0);
            goneAfterFrame();
            return;
        }
        // Drops the entrance's waiting share, which does not apply to the exit.
        start_ = 0;
        // From part way in, the exit runs only the rest of the way, at the same pace.
        const double from = std::clamp(show_->value(), 0.0, 1.0);
        // From 0.5 the exit takes 80 ms. The minimum of 1 ms keeps a tiny rest from rounding to a
        // zero duration.
        show_->animateTo(0.0, std::chrono::milliseconds(std::max(1L, std::lround(kExit.count() * from))),
                         QEasingCurve(QEasingCurve::Linear));
        // Nothing to fade (not yet in, or off screen) reports no end: the leaver goes after the frame.
        if (!show_->isRunning())
            goneAfterFrame();
    }

    // Removal has to wait: rebuild calls refresh while looping over cells_, and gone erases from
    // that same list.
    void goneAfterFrame()
    {
        const int e = seenEpoch_;
        // The grid may be destroyed before the frame comes, so it is held weakly, with the
        // identity and epoch copied.
        QPointer<VeradReflowGrid> grid = grid_;
        VeradFrames::afterNextFrame(this, [grid, id = id_, e] {
            if (grid)
                grid->gone(id, e);
        });
    }

    VeradReflowGrid* grid_;
    QString id_;
    QWidget* child_;
    QPixmap picture_;
    QRectF from_, to_;
    VeradAnimation* move_;
    VeradAnimation* show_;
    double start_ = 0;
    int seenEpoch_ = 0;
    int exitEpoch_ = 0;
    bool exiting_ = false;
};

VeradReflowGrid::VeradReflowGrid(VeradGridSlots slotGrid, double rowHeight, ItemBuilder builder, QWidget* parent)
    : QWidget(parent), slots_(std::move(slotGrid)), rowHeight_(rowHeight), builder_(std::move(builder)),
      height_(new VeradAnimation(this, 0.0, [this] {
          setFixedHeight(int(std::ceil(height_->value())));
      }))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

VeradReflowGrid::~VeradReflowGrid() = default;

double VeradReflowGrid::heightFor(int count, const VeradGridSlots& slotGrid, const std::vector<double>& rowHeights,
                                  double rowHeight)
{
    if (count < 1)
        return 0;
    // With no slots this counts as one column, which keeps the division valid.
    const int c = std::max(1, slotGrid.count());
    // Rounds up: 7 items in 3 columns need 3 rows, with 2 gaps between them.
    const int rows = (count + c - 1) / c;
    double total = (rows - 1) * kVeradSlotGap;
    for (int r = 0; r < rows; ++r)
        total += r < int(rowHeights.size()) ? rowHeights[std::size_t(r)] : rowHeight;
    return total;
}

QRectF VeradReflowGrid::rectFor(int index, const VeradGridSlots& slotGrid, const std::vector<double>& rowHeights,
                                double rowHeight)
{
    const int c = std::max(1, slotGrid.count());
    const int row = index / c;
    // Index 7 in 3 columns is row 2, column 1, so its top is two row heights plus two gaps.
    const int column = index % c;
    double top = 0;
    for (int r = 0; r < row; ++r)
        top += (r < int(rowHeights.size()) ? rowHeights[std::size_t(r)] : rowHeight) + kVeradSlotGap;
    const double h = row < int(rowHeights.size()) ? rowHeights[std::size_t(row)] : rowHeight;
    // Without slots there is nothing to index below, so the rectangle is empty.
    if (slotGrid.count() == 0)
        return {};
    return {slotGrid.starts[std::size_t(column)], top, slotGrid.widths[std::size_t(column)], h};
}

void VeradReflowGrid::setItems(const QStringList& items)
{
    items_ = items;
    rebuild();
}

void VeradReflowGrid::setSlots(VeradGridSlots slotGrid)
{
    slots_ = std::move(slotGrid);
    rebuild();
}

void VeradReflowGrid::setRowHeights(std::vector<double> rowHeights, double rowHeight)
{
    rowHeights_ = std::move(rowHeights);
    rowHeight_ = rowHeight;
    rebuild();
}

void VeradReflowGrid::setBackdrop(QRgb backdrop)
{
    backdrop_ = backdrop;
    update();
}

void VeradReflowGrid::rebuild()
{
    const bool reduced = VeradMotion::reduceMotion(this);
    // A zero duration makes cells and grid height jump to their targets.
    const std::chrono::milliseconds move =
        reduced ? std::chrono::milliseconds(0) : VeradMotion::standard(VeradMotionKind::page).duration;
    int newCount = 0;
    std::vector<Item*> present;
    for (int i = 0; i < int(items_.size()); ++i) {
        const QString& id = items_[i];
        const QRectF rect = rectFor(i, slots_, rowHeights_, rowHeight_);
        auto it = std::find_if(cells_.begin(), cells_.end(), [&](const auto& cell) { return cell.first == id; });
        if (it == cells_.end()) {
            // The first build staggers by position. Later ones count only the new cells, so a
            // single item added at position 40 has stagger index 0.
            const int k = first_ ? i : newCount++;
            auto* item = new Item(this, id, builder_(id));
            cells_.emplace_back(id, item);
            // The cell gets its place before it is shown, so it does not appear elsewhere first.
            item->setTarget(rect, move, true);
            item->show();
            item->enter(VeradMotion::staggerDelay(k, reduced));
            present.push_back(item);
            continue;
        }
        Item* item = it->second;
        // Only the marks change here; refresh notices the new epoch below and turns the exit
        // around.
        if (item->leaving) {
            item->leaving = false;
            ++item->epoch;
        }
        item->setTarget(rect, move, false);
        present.push_back(item);
    }
    for (auto& [id, item] : cells_) {
        if (!items_.contains(id))
            item->leaving = true;
    }
    // Stacks listed cells in item order; leaving cells are raised after them and so fade out on
    // top.
    for (Item* item : present)
        item->raise();
    for (auto& [id, item] : cells_) {
        if (item->leaving)
            item->raise();
    }
    // Runs once all marks, targets and the stacking are set, since refresh acts on leaving and
    // epoch.
    for (auto& cell : cells_)
        cell.second->refresh();

    // Leaving cells do not count, so the grid starts shrinking while they still fade.
    const double target = heightFor(int(items_.size()), slots_, rowHeights_, rowHeight_);
    if (first_ || move.count() == 0)
        height_->jumpTo(target);
    else
        height_->animateTo(target, move, veradEasingCurve(VeradCurve::standard));
    setFixedHeight(int(std::ceil(height_->value())));
    first_ = false;
}

void VeradReflowGrid::gone(const QString& id, int epoch)
{
    auto it = std::find_if(cells_.begin(), cells_.end(), [&](const auto& cell) { return cell.first == id; });
    // Also covers a second report for a cell that has already been removed.
    if (it == cells_.end() || !it->second->leaving || it->second->epoch != epoch)
        return; // the item came back meanwhile
    it->second->hide();
    // The call can come from the cell's own animation callback, so the cell must outlive this
    // function.
    it->second->deleteLater();
    cells_.erase(it);
    rebuild();
}

QStringList VeradReflowGrid::shownIdentities() const
{
    // Leaving cells are included, and the order is that of creation, not of the items.
    QStringList ids;
    for (const auto& cell : cells_)
        ids << cell.first;
    return ids;
}

// Finds leaving cells too; an unknown identity gives null.
QWidget* VeradReflowGrid::itemWidget(const QString& id) const
{
    for (const auto& cell : cells_)
        if (cell.first == id)
            return cell.second->child();
    return nullptr;
}

QRectF VeradReflowGrid::itemGeometry(const QString& id) const
{
    for (const auto& cell : cells_)
        if (cell.first == id)
            return cell.second->current();
    return {};
}

bool VeradReflowGrid::isLeaving(const QString& id) const
{
    for (const auto& cell : cells_)
        if (cell.first == id)
            return cell.second->leaving;
    return false;
}

double VeradReflowGrid::shownValue(const QString& id) const
{
    for (const auto& cell : cells_)
        if (cell.first == id)
            return cell.second->shown();
    return 0;
}

QSize VeradReflowGrid::sizeHint() const
{
    // The natural width is the right edge of the last slot, or 0 without slots; the height follows
    // the running animation.
    return {int(std::ceil(slots_.count() ? slots_.endOf(slots_.count() - 1) : 0)), int(std::ceil(height_->value()))};
}

} // namespace kavo
