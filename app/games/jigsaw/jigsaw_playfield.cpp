// The play field: camera, gestures, synchronisation with the model, drops, the tray's moves and the keys.
#include "games/jigsaw/jigsaw_playfield.h"

#include "base/clock.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_playfield_views.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_feedback.h"

#include <QAccessible>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::jigsaw {

namespace {

// Turns pointer, tray and key input into model moves, and model changes back into moving pieces. A
// gesture lives in drag_ as a pose in table units and ends in put(), which asks the model to drop
// the group. The model's changed signal leads through onModel() to sync(), which compares where
// pieces are shown with where the board has them and animates the difference. Screen points are
// table points times zoom_ plus pan_. Everything timed is advanced by tick(), a one-shot timer
// that is set again only while something still moves.
constexpr double kLiftPixels = 6;
// Pixels per second that the camera moves while a drag rests in the edge band; a 16 ms tick moves
// it by about 8.6 pixels.
constexpr double kEdgeScroll = 540;
constexpr double kEdgeBand = 36;
// Wall-clock milliseconds that must pass during a drag before the model is told again that the
// group is still held.
constexpr std::int64_t kHoldPingMs = 20000;
// Ticking goes on for this long after the last piece is placed, and only then is the solve
// reported.
constexpr std::int64_t kCelebrationMs = 1950;
constexpr std::int64_t kTickMs = 16;

// Turns an offset by r quarter turns, clockwise on screen since y grows downwards: (500, 0) with r
// = 1 becomes (0, 500). The mask also accepts negative turns, so -1 acts as 3.
QPointF turnedOffset(QPointF v, int r)
{
    switch (r & 3) {
    case 1: return {-v.y(), v.x()};
    case 2: return {-v.x(), -v.y()};
    case 3: return {v.y(), -v.x()};
    default: return v;
    }
}

// Cells are 1000 table units wide and pieces are numbered row by row: piece 7 of a cut with 5
// columns has its centre at (2500, 1500).
QPointF homeCentre(int cols, int piece) { return {(piece % cols) * 1000.0 + 500, (piece / cols) * 1000.0 + 500}; }

double fieldDistance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

// Rotation counts quarter turns and takes the shorter way round: from 3 to 0 the difference -3
// becomes +1, so the piece turns once, from 3 to 4. Results can thus lie outside 0 to 3, and
// readers must wrap them.
JigsawXf JigsawXf::lerp(const JigsawXf& a, const JigsawXf& b, double t)
{
    double d = b.rot - a.rot;
    while (d > 2) d -= 4;
    while (d < -2) d += 4;
    return {a.centre + (b.centre - a.centre) * t, a.rot + d * t};
}

// The tray stands at the side only when the field is clearly wider than tall: 1000 x 800 passes
// (1000 > 920), a square field does not.
bool jigsawTrayAtSide(QSizeF field) { return field.width() > 1.15 * field.height(); }

// The tray's width at the side or its height at the bottom. At the side it is 17 % of the field
// within limits: 170 pixels for a width of 1000, and 220 from about 1294 on.
double jigsawTrayExtent(QSizeF field)
{
    return jigsawTrayAtSide(field) ? std::clamp(0.17 * field.width(), 156.0, 220.0) : 112.0;
}

JigsawPlayfield::JigsawPlayfield(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("jigsaw-playfield"));
    model_ = inputs_.model;
    table_ = new JigsawTableArea(*this, this);
    tray_ = new JigsawTrayView(*this, this);
    overlay_ = new JigsawOverlayView(*this, this);
    // The tools become children of the tray, so they move with it and are deleted with it.
    for (QWidget* tool : inputs_.tools) tool->setParent(tray_);
    tray_->setTools(inputs_.tools);
    connect(this, &JigsawPlayfield::tableRepaint, table_, qOverload<>(&QWidget::update));
    // The badges follow the camera, which every table repaint may have moved.
    connect(this, &JigsawPlayfield::tableRepaint, this, &JigsawPlayfield::placeBadges);
    connect(this, &JigsawPlayfield::overlayRepaint, overlay_, qOverload<>(&QWidget::update));
    modelLink_ = connect(inputs_.model, &JigsawTableModel::changed, this, [this] { onModel(); });
    // Fills the settled places without animation or flashes, so the pieces of a loaded puzzle
    // start where they lie.
    sync(false);
    // A negative time marks a puzzle that was solved before it was opened: input stays blocked as
    // after any solve, but tick() neither celebrates nor reports it.
    if (model().board().solved()) solvedAt_ = -100000;
    setTabOrder(tray_, table_);
}

JigsawPlayfield::~JigsawPlayfield()
{
    // The scheduled callback captures this, so it must not outlive the field.
    if (tickTimer_ && inputs_.clock) inputs_.clock->cancel(tickTimer_);
    disconnect(modelLink_);
}

// Monotonic milliseconds, the time base of animations, flashes, shakes and camera flights. Hold
// pings use the wall clock and taps the event's own time, so these values must not be mixed.
std::int64_t JigsawPlayfield::now() const { return inputs_.clock ? inputs_.clock->monotonicMicros() / 1000 : 0; }

// jigsawTable() answers left, top, right and bottom in table units, which become the two corners
// here.
QRectF JigsawPlayfield::tableWorld() const
{
    const auto t = jigsawTable(model().cut().rows(), model().cut().cols());
    return QRectF(QPointF(t[0], t[1]), QPointF(t[2], t[3]));
}

QRectF JigsawPlayfield::boardWorld() const { return {0, 0, model().cut().cols() * 1000.0, model().cut().rows() * 1000.0}; }

// The edge filter changes what the tray lists and the preview is made or hidden by the layout, so
// both are laid out again.
void JigsawPlayfield::setSwitches(bool edgesOnly, bool ghost, bool preview)
{
    inputs_.edgesOnly = edgesOnly;
    inputs_.ghost = ghost;
    inputs_.preview = preview;
    layoutField();
    tray_->relayout();
    repaintAll();
}

void JigsawPlayfield::resizeEvent(QResizeEvent*) { layoutField(); }

// Splits the field between table and tray, then brings everything that depends on the split up to
// date. It also runs after each model change, so the camera is touched only when the table's size
// really differs.
void JigsawPlayfield::layoutField()
{
    const QSizeF field = size();
    const double extent = jigsawTrayExtent(field);
    QSizeF table;
    if (jigsawTrayAtSide(field)) {
        trayRect_ = QRectF(field.width() - extent, 0, extent, field.height());
        table = QSizeF(field.width() - extent, field.height());
    } else {
        trayRect_ = QRectF(0, field.height() - extent, field.width(), extent);
        table = QSizeF(field.width(), field.height() - extent);
    }
    table_->setGeometry(QRectF(QPointF(0, 0), table).toRect());
    tray_->setGeometry(trayRect_.toRect());
    overlay_->setGeometry(rect());
    overlay_->raise();
    tray_->relayout();
    if (table != tableSize_) {
        // A camera moved by hand survives small size changes; a change above 40 pixels either way,
        // such as the tray switching sides, fits the view again.
        const bool far = std::abs(table.width() - tableSize_.width()) > 40 || std::abs(table.height() - tableSize_.height()) > 40;
        tableSize_ = table;
        if (!fitted_ || !cameraMoved_ || far) fit(false);
        fitted_ = true;
    }
    if (inputs_.preview) {
        // The preview is created on first use and afterwards only shown or hidden.
        if (!preview_) preview_ = new JigsawPreviewView(*this, inputs_.onPreviewTap, this);
        const double w = std::min(0.34 * table.width(), 220.0);
        // The height follows the cut's columns and rows: 6 by 4 at a width of 220 gives about 147.
        const double h = w / (double(model().cut().cols()) / model().cut().rows());
        preview_->setGeometry(QRectF(12 - 4, 12 - 4, w + 10, h + 10).toRect());
        preview_->show();
        preview_->raise();
        // Raising the preview put it above the overlay, so the overlay goes back on top to keep a
        // dragged group visible over it.
        overlay_->raise();
    } else if (preview_) {
        preview_->hide();
    }
    syncGroupItems();
    table_->setAccessibleName(jigsawText(this, QStringLiteral("board_semantics"),
                                         {{QStringLiteral("n"), model().board().placed()},
                                          {QStringLiteral("total"), model().cut().count()},
                                          {QStringLiteral("tray"), int(model().board().tray().size())}}));
}

// Where the board wants the piece: its home cell when its group is 0, which means placed,
// otherwise the place given by its group's pose. A piece whose group has no pose is not on the
// table and gets none.
std::optional<JigsawXf> JigsawPlayfield::target(int piece) const
{
    const JigsawBoard board = model().board();
    const int cols = model().cut().cols();
    const int group = board.pieces()[std::size_t(piece)];
    if (group == 0) return JigsawXf{homeCentre(cols, piece), 0};
    const auto pose = board.poseOf(group);
    if (!pose) return std::nullopt;
    const JigsawTablePoint c = jigsawPieceCentre(cols, piece, *pose);
    return JigsawXf{QPointF(c.x, c.y), double(pose->rot)};
}

// Where the piece is shown now: the eased point of a running animation first, then its settled
// place. None means that it is not on the table.
std::optional<JigsawXf> JigsawPlayfield::current(int piece) const
{
    if (const auto a = anims_.find(piece); a != anims_.end()) {
        const double t = a->second.duration > 0
                             ? std::clamp(double(now() - a->second.start) / double(a->second.duration), 0.0, 1.0)
                             : 1.0;
        return JigsawXf::lerp(a->second.from, a->second.to, jigsawEaseOutCubic(t));
    }
    if (const auto s = settled_.find(piece); s != settled_.end()) return s->second;
    return std::nullopt;
}

// Compares each piece's shown place with its target and starts what is needed to close the gap.
// settled_ takes the goal at once while anims_ carries the visible movement, so code that reads
// settled_ sees final places.
void JigsawPlayfield::sync(bool animate)
{
    const JigsawBoard board = model().board();
    const std::int64_t t = now();
    for (int piece = 0; piece < model().cut().count(); ++piece) {
        const auto goal = target(piece);
        if (!goal) {
            // Forgetting the place makes a later return to the table count as an appearance
            // instead of a slide from an old spot.
            settled_.erase(piece);
            anims_.erase(piece);
            continue;
        }
        // Must be read before settled_ is overwritten below, or the movement would have no
        // starting point.
        const auto cur = current(piece);
        if (animate && synced_ && !inputs_.reduceMotion) {
            const auto running = anims_.find(piece);
            // A piece already on its way to this goal is left alone; otherwise every model change
            // would restart its animation.
            const bool heading = running != anims_.end() && running->second.to == *goal;
            const bool stays = heading || (cur && *cur == *goal);
            const double dist = cur ? fieldDistance(cur->centre, goal->centre) : 0;
            // Longer ways take longer, within limits: 1700 units give 200 ms, and from 3400 units
            // on it stays at 300.
            const std::int64_t d = std::llround(std::clamp(dist / 17 + 100, 100.0, 300.0));
            if (!stays) {
                // The flash of a placed piece is timed for its arrival, so its start lies in the
                // future until then. A flash already present is kept.
                if (board.pieces()[std::size_t(piece)] == 0 && !flashes_.contains(piece)) flashes_[piece] = t + d;
                // With no earlier place to slide from, the piece appears at its goal over 190 ms.
                if (!cur) anims_[piece] = JigsawAnim{*goal, *goal, t, 190, true};
                else anims_[piece] = JigsawAnim{*cur, *goal, t, d, false};
            }
        } else if (animate && synced_ && inputs_.reduceMotion) {
            // Reduced motion: pieces jump; a placed piece still gets its short flash.
            if (board.pieces()[std::size_t(piece)] == 0 && cur && !(*cur == *goal) && !flashes_.contains(piece))
                flashes_[piece] = t;
            // Without a running animation current() falls back to the settled place, which makes
            // the piece jump.
            anims_.erase(piece);
        }
        settled_[piece] = *goal;
    }
    synced_ = true;
    if (!anims_.empty() || !flashes_.empty()) ensureTicking();
}

// Reacts to each model change in a fixed order: gestures that no longer hold are dropped, pieces
// are synchronised, a fresh solve is noticed, and the layout and drawing follow.
void JigsawPlayfield::onModel()
{
    if (drag_ && !drag_->fromTray) {
        const JigsawBoard board = model().board();
        // A table drag ends when its group is gone, when somebody else holds it, or when play has
        // stopped. A drag from the tray is handled apart and is not checked for existence.
        if (!board.exists(drag_->group) || model().holderOf(drag_->group) || !model().playable()) {
            drag_.reset();
            edgeVelocity_ = {};
            emit overlayRepaint();
        }
    } else if (drag_ && (!model().playable() || model().holderOf(drag_->group))) {
        drag_.reset();
        edgeVelocity_ = {};
        emit overlayRepaint();
    }
    // The key choice must name a group with a pose, since the key moves start from that pose.
    if (keyGroup_ && !model().board().poseOf(*keyGroup_)) keyGroup_.reset();
    sync(true);
    if (model().board().solved() && !solvedAt_) {
        // Set only once, so later changes to a solved board do not start the celebration again.
        solvedAt_ = now();
        // The camera moves to show the whole board with 300 units of room around it.
        const QRectF b = boardWorld().adjusted(-300, -300, 300, 300);
        if (tableSize_.width() > 0 && tableSize_.height() > 0) {
            const double z = std::min(tableSize_.width() / b.width(), tableSize_.height() / b.height());
            const QPointF p = QPointF(tableSize_.width() / 2, tableSize_.height() / 2) - b.center() * z;
            if (inputs_.reduceMotion) {
                zoom_ = z;
                pan_ = p;
            } else {
                animateCamera(z, p, 380);
            }
        }
        ensureTicking();
    }
    layoutField();
    tray_->relayout();
    repaintAll();
}

// Puts one badge on each held group that has a settled piece. Badge widgets are reused by position
// in the list, so a badge may serve another group on the next call.
void JigsawPlayfield::placeBadges()
{
    const JigsawBoard board = model().board();
    std::size_t shown = 0;
    for (const auto& g : board.groups()) {
        const auto holder = model().holderOf(g.id);
        if (!holder) continue;
        // The member highest on screen, from settled places rather than animations.
        std::optional<QPointF> top;
        // Settled places keep the badge from following a slide, where the topmost member could
        // change on the way.
        for (const int m : board.members(g.id))
            if (const auto s = settled_.find(m); s != settled_.end()) {
                const QPointF at = toScreen(s->second.centre);
                if (!top || at.y() < top->y()) top = at;
            }
        if (!top) continue;
        if (shown == badges_.size()) badges_.push_back(new JigsawHolderBadge(this));
        JigsawHolderBadge* badge = badges_[shown++];
        badge->setHolder(*holder);
        // Centres the 30-pixel disc on the piece with its lower edge at the cell's top, less the
        // shadow margin. At zoom 0.1 a centre of (200, 150) puts the disc at (185, 70) and the
        // widget at (177, 62).
        badge->move(QPointF(top->x() - 15 - JigsawHolderBadge::kMargin, top->y() - zoom_ * 500 - 30 - JigsawHolderBadge::kMargin).toPoint());
        // Badges stay below the preview, or below the tray when no preview is shown, so they never
        // cover either.
        badge->stackUnder(preview_ && preview_->isVisible() ? preview_ : static_cast<QWidget*>(tray_));
        badge->show();
    }
    // Badges left over from a call with more held groups are hidden and kept for reuse.
    for (std::size_t i = shown; i < badges_.size(); ++i) badges_[i]->hide();
    // The named places follow the camera too, but only while an assistive tool listens.
    if (QAccessible::isActive()) syncGroupItems();
}

// Builds one named item for each group on the table for assistive tools, with a screen rectangle
// that encloses the cells of all its members. A single piece gets its own name, a larger group its
// count.
void JigsawPlayfield::syncGroupItems()
{
    const JigsawBoard board = model().board();
    std::vector<JigsawItemEntry> entries;
    const double half = zoom_ * 500;
    for (const auto& g : board.groups()) {
        const std::vector<int> members = board.members(g.id);
        QRectF place;
        for (const int m : members)
            if (const auto s = settled_.find(m); s != settled_.end()) {
                const QPointF at = toScreen(s->second.centre);
                place = place.united(QRectF(at - QPointF(half, half), at + QPointF(half, half)));
            }
        // An empty rectangle means that no member has a settled place yet.
        if (place.isEmpty()) continue;
        const QString name = members.size() == 1
                                 ? jigsawPieceName(model().cut(), members.front())
                                 : jigsawText(this, QStringLiteral("pieces_n"), {{QStringLiteral("n"), int(members.size())}});
        entries.push_back({g.id, name, place.toAlignedRect()});
    }
    jigsawSyncItems(groupItems_, entries, table_);
    // The chosen group is announced only while the table has the keyboard focus.
    if (keyGroup_ && table_->hasFocus())
        if (JigsawPieceItem* item = jigsawItemOf(groupItems_, *keyGroup_)) item->announce();
}

// The tableRepaint signal also places the badges, so a camera change followed by this call moves
// them too.
void JigsawPlayfield::repaintAll()
{
    emit tableRepaint();
    emit overlayRepaint();
    tray_->update();
}

// Starts the one-shot timer unless one is already pending, so it can be called freely by whatever
// begins a movement. Without a clock nothing is scheduled.
void JigsawPlayfield::ensureTicking()
{
    if (ticking_ || !inputs_.clock) return;
    ticking_ = true;
    // Restarting the time here keeps an idle pause from counting as elapsed scroll time.
    lastTick_ = now();
    tickTimer_ = inputs_.clock->schedule(std::chrono::milliseconds(kTickMs), [this] {
        tickTimer_ = 0;
        tick();
    });
}

// One animation step: ends what has run out, moves the camera, repaints, and asks for another step
// if anything is left.
void JigsawPlayfield::tick()
{
    // Cleared first, so that calls made during this step, such as moveDragTo(), can schedule the
    // next one.
    ticking_ = false;
    const std::int64_t t = now();
    // A late tick counts as 50 ms at most, which limits one edge scroll step to 27 pixels per
    // axis.
    const std::int64_t dt = std::clamp<std::int64_t>(t - lastTick_, 0, 50);
    lastTick_ = t;
    for (auto it = anims_.begin(); it != anims_.end();)
        it = t - it->second.start >= it->second.duration ? anims_.erase(it) : std::next(it);
    // A flash that has not begun gives a negative age and is kept; it is removed 520 ms after its
    // start.
    for (auto it = flashes_.begin(); it != flashes_.end();) it = t - it->second > 520 ? flashes_.erase(it) : std::next(it);
    if (shakeGroup_ && t - shakeStart_ > 310) shakeGroup_.reset();
    if (flight_) {
        const double k = std::clamp(double(t - flight_->start) / double(flight_->duration), 0.0, 1.0);
        const double e = jigsawEaseInOutCubic(k);
        zoom_ = flight_->fromZoom + (flight_->toZoom - flight_->fromZoom) * e;
        pan_ = flight_->fromPan + (flight_->toPan - flight_->fromPan) * e;
        if (k >= 1) flight_.reset();
    }
    if (!edgeVelocity_.isNull() && drag_ && drag_->lifted) {
        // The pointer may rest while the camera scrolls under it, so the drag is worked out again
        // from its last point to stay under the pointer.
        pan_ += edgeVelocity_ * (double(dt) / 1000.0);
        clampView();
        moveDragTo(drag_->last);
    }
    const bool celebrating = solvedAt_ && *solvedAt_ >= 0 && t - *solvedAt_ < kCelebrationMs;
    // The last celebrating tick schedules one more, and that one arrives here after the time is
    // up.
    if (solvedAt_ && *solvedAt_ >= 0 && !celebrating) reportSolved();
    repaintAll();
    const bool moving = !anims_.empty() || !flashes_.empty() || shakeGroup_ || celebrating || flight_ ||
                        (!edgeVelocity_.isNull() && drag_);
    if (moving) ensureTicking();
}

void JigsawPlayfield::reportSolved()
{
    if (solvedReported_) return;
    // Set before the call, so the callback cannot be reached twice even if it leads back here.
    solvedReported_ = true;
    if (inputs_.onSolved) inputs_.onSolved();
}

// What a fitted view should show: the board with 900 units of room and a square around each piece
// on the table, cut off 400 units beyond the table's edge.
QRectF JigsawPlayfield::fitWorld() const
{
    QRectF r = boardWorld().adjusted(-900, -900, 900, 900);
    const JigsawBoard board = model().board();
    for (const auto& g : board.groups())
        for (const int m : board.members(g.id))
            if (const auto s = settled_.find(m); s != settled_.end())
                r = r.united(QRectF(s->second.centre - QPointF(800, 800), QSizeF(1600, 1600)));
    return r.intersected(tableWorld().adjusted(-400, -400, 400, 400));
}

// The smaller of the two ratios lets the whole area fit. With nothing to measure the present zoom
// is kept.
double JigsawPlayfield::fitZoom() const
{
    const QRectF f = fitWorld();
    if (f.isEmpty() || tableSize_.isEmpty()) return zoom_;
    return std::min(tableSize_.width() / f.width(), tableSize_.height() / f.height());
}

// At this zoom the whole table takes up at most 98 % of the view.
double JigsawPlayfield::minZoom() const
{
    const QRectF t = tableWorld();
    return 0.98 * std::min(tableSize_.width() / t.width(), tableSize_.height() / t.height());
}

double JigsawPlayfield::maxZoom() const { return std::max(4 * fitZoom(), 0.34); }

// Shifts the camera so that the table cannot be pushed out of sight. In a view of 1000 x 600 the
// margin is 210 pixels, so the table's left edge stops at x = 790 and its right edge at 210.
void JigsawPlayfield::clampView()
{
    const double m = 0.35 * std::min(tableSize_.width(), tableSize_.height());
    const QRectF t = tableWorld();
    const QPointF tl = toScreen(t.topLeft());
    const QPointF br = toScreen(t.bottomRight());
    if (tl.x() > tableSize_.width() - m) pan_.rx() -= tl.x() - (tableSize_.width() - m);
    else if (br.x() < m) pan_.rx() += m - br.x();
    if (tl.y() > tableSize_.height() - m) pan_.ry() -= tl.y() - (tableSize_.height() - m);
    else if (br.y() < m) pan_.ry() += m - br.y();
}

// Starts from the camera as it is shown, so a flight begun during another continues from there
// without a jump.
void JigsawPlayfield::animateCamera(double zoom, QPointF pan, std::int64_t duration)
{
    flight_ = CameraFlight{zoom_, pan_, zoom, pan, now(), duration};
    ensureTicking();
}

// Centres the fitted area, at once or over 260 ms. It does nothing before the table has a size.
void JigsawPlayfield::fit(bool animate)
{
    if (tableSize_.width() <= 0 || tableSize_.height() <= 0) return;
    const double z = fitZoom();
    const QPointF p = QPointF(tableSize_.width() / 2, tableSize_.height() / 2) - fitWorld().center() * z;
    if (!animate || inputs_.reduceMotion) {
        flight_.reset();
        zoom_ = z;
        pan_ = p;
    } else {
        animateCamera(z, p, 260);
    }
    // The view counts as untouched again, so later size changes keep fitting it.
    cameraMoved_ = false;
    repaintAll();
}

// Keeps the table point under the given screen point while zooming, unless the view limits shift
// it. With x = 300 over table x 1000, a zoom from 0.2 to 0.3 changes the pan from 100 to 0.
void JigsawPlayfield::zoomAt(QPointF point, double z)
{
    const QPointF w = toWorld(point);
    zoom_ = std::clamp(z, minZoom(), maxZoom());
    pan_ = point - w * zoom_;
    clampView();
    cameraMoved_ = true;
    repaintAll();
}

// Equal wheel steps multiply the zoom by equal factors: a delta of 120 gives about 0.81, and -120
// about 1.24.
void JigsawPlayfield::scroll(QPointF point, double deltaY) { zoomAt(point, zoom_ * std::pow(1.0018, -deltaY)); }

// Finds the piece under a screen point. The first outline that contains the point wins, with later
// groups tried first; without one, the piece with the nearest centre is taken.
std::optional<JigsawPlayfield::Hit> JigsawPlayfield::hit(QPointF point) const
{
    const QPointF w = toWorld(point);
    const JigsawBoard board = model().board();
    std::optional<Hit> candidate;
    // A near miss still counts within 640 units of a centre, which makes small pieces easier to
    // grab.
    double best = 640;
    for (auto g = board.groups().rbegin(); g != board.groups().rend(); ++g) {
        if (drag_ && drag_->group == g->id) continue;
        for (const int m : board.members(g->id)) {
            const auto xf = current(m);
            if (!xf) continue;
            const QPointF off = w - xf->centre;
            // Undoes the piece's rotation, rounded to a quarter turn, and moves the origin to the
            // cell's corner, so the point can be tested against the unturned outline.
            const QPointF local = turnedOffset(off, -int(std::lround(xf->rot)) & 3) + QPointF(500, 500);
            // Cheap test first: points more than 260 units outside the cell skip the outline.
            if (local.x() < -260 || local.x() > 1260 || local.y() < -260 || local.y() > 1260) continue;
            if (jigsawPainterPath(model().cut().outline(m)).contains(local)) return Hit{g->id, m};
            const double d = fieldDistance(local, {500, 500});
            if (d < best) {
                best = d;
                candidate = Hit{g->id, m};
            }
        }
    }
    return candidate;
}

void JigsawPlayfield::play(GameCue cue, double volume)
{
    if (inputs_.feedback) inputs_.feedback->play(cue, std::nullopt, volume);
}

void JigsawPlayfield::notice(const QString& text)
{
    if (inputs_.onNotice) inputs_.onNotice(text);
}

// Marks a refused move. tick() ends the mark after 310 ms.
void JigsawPlayfield::shake(int group)
{
    shakeGroup_ = group;
    shakeStart_ = now();
    play(GameCue::illegal, 0.5);
    ensureTicking();
}

// The first pointer takes hold of a piece or starts to pan; the second starts a pinch. The model
// is not asked for the group yet, because a press without movement may be only a tap.
void JigsawPlayfield::pointerDown(int id, QPointF point)
{
    if (!pointers_.contains(id)) pointerOrder_.push_back(id);
    pointers_[id] = point;
    if (pointers_.size() == 1) {
        bool started = false;
        if (model().playable() && !solvedAt_) {
            if (const auto h = hit(point)) {
                if (const auto holder = model().holderOf(h->group)) {
                    // The press also goes on to pan the table, since no drag was started.
                    shake(h->group);
                    notice(jigsawText(this, QStringLiteral("held_by"), {{QStringLiteral("name"), holder->name}}));
                } else if (const auto pose = model().board().poseOf(h->group)) {
                    const QPointF w = toWorld(point);
                    JigsawDrag d;
                    d.group = h->group;
                    d.piece = h->piece;
                    d.pointer = id;
                    // Distance from the group's origin to the grabbed point. Subtracting it on
                    // each move keeps that point under the pointer.
                    d.grabOffset = w - QPointF(pose->x, pose->y);
                    d.startPose = *pose;
                    d.world = QPointF(pose->x, pose->y);
                    d.startPoint = point;
                    d.last = point;
                    drag_ = d;
                    keyGroup_ = h->group;
                    play(GameCue::jigsawPick, 0.8);
                    repaintAll();
                    started = true;
                }
            }
        }
        if (!started) panAnchor_ = point;
    } else if (pointers_.size() == 2) {
        if (drag_ && !drag_->lifted && !drag_->fromTray) {
            // A drag not yet lifted gives way to the pinch. A lifted one goes on, and the second
            // pointer then starts nothing.
            drag_.reset();
            repaintAll();
        }
        if (!drag_) {
            const QPointF a = pointers_[pointerOrder_[0]];
            const QPointF b = pointers_[pointerOrder_[1]];
            // Keeps the camera and finger positions of the start, from which each later pinch step
            // is computed.
            pinch_ = Pinch{fieldDistance(a, b), (a + b) / 2, pan_, zoom_};
            panAnchor_.reset();
        }
    }
}

void JigsawPlayfield::pointerMove(int id, QPointF point)
{
    if (!pointers_.contains(id)) return;
    pointers_[id] = point;
    if (!pinch_ || pointers_.size() < 2) {
        if (drag_ && drag_->pointer == id) {
            if (!drag_->lifted) {
                // Below 6 pixels the press still counts as a tap, so a slightly unsteady finger
                // can turn a piece.
                if (fieldDistance(point, drag_->startPoint) < kLiftPixels) return;
                // The group is claimed only now, and a refusal ends the drag with a shake.
                if (!inputs_.model->grab(drag_->group)) {
                    const int group = drag_->group;
                    drag_.reset();
                    shake(group);
                    repaintAll();
                    return;
                }
                drag_->lifted = true;
            }
            moveDragTo(point);
            return;
        }
        if (panAnchor_ && pointers_.size() == 1) {
            pan_ += point - *panAnchor_;
            clampView();
            cameraMoved_ = true;
            // Panning works in steps, so the anchor follows the pointer.
            panAnchor_ = point;
            repaintAll();
        }
        return;
    }
    const QPointF a = pointers_[pointerOrder_[0]];
    const QPointF b = pointers_[pointerOrder_[1]];
    const double dist = fieldDistance(a, b);
    const QPointF mid = (a + b) / 2;
    // The table point that lay between the fingers at the start; the pan below keeps it under
    // their present midpoint.
    const QPointF w = (pinch_->midpoint - pinch_->pan) / pinch_->zoom;
    // Scaled from the start of the pinch, so rounding does not add up: fingers going from 200 to
    // 300 pixels apart turn zoom 0.1 into 0.15. The lower bound of 1 avoids dividing by zero when
    // both touch the same point.
    zoom_ = std::clamp(pinch_->zoom * dist / std::max(pinch_->distance, 1.0), minZoom(), std::max(4 * fitZoom(), 0.34));
    pan_ = mid - w * zoom_;
    clampView();
    cameraMoved_ = true;
    repaintAll();
}

// Updates the drag's place from a screen point, pings the hold and sets the edge scroll. Both
// pointer and tray drags come through here, and so does tick() while the camera scrolls.
void JigsawPlayfield::moveDragTo(QPointF point)
{
    if (!drag_) return;
    drag_->last = point;
    drag_->world = toWorld(point) - drag_->grabOffset;
    const std::int64_t wall = inputs_.clock ? inputs_.clock->now().millis() : 0;
    // The first move only starts the count, as the grab itself has just told the model.
    if (drag_->holdPing == 0) drag_->holdPing = wall;
    else if (wall - drag_->holdPing > kHoldPingMs) {
        drag_->holdPing = wall;
        inputs_.model->holding(drag_->group);
    }
    QPointF v;
    // Over the tray nothing scrolls, so a piece can be held there without the table running away.
    if (!trayRect_.contains(point)) {
        // A growing pan moves the table to the right, so holding at the left edge uncovers what
        // lies further left.
        if (point.x() < kEdgeBand) v.rx() = kEdgeScroll;
        else if (point.x() > tableSize_.width() - kEdgeBand && point.x() <= tableSize_.width()) v.rx() = -kEdgeScroll;
        if (point.y() < kEdgeBand) v.ry() = kEdgeScroll;
        else if (point.y() > tableSize_.height() - kEdgeBand && point.y() <= tableSize_.height()) v.ry() = -kEdgeScroll;
    }
    edgeVelocity_ = v;
    if (!v.isNull()) ensureTicking();
    emit overlayRepaint();
}

// Ends whichever gesture the pointer belonged to: pinch, drag, or a pan that may turn out to be a
// tap.
void JigsawPlayfield::pointerUp(int id, QPointF point, std::int64_t timeMs, bool cancel)
{
    pointers_.erase(id);
    std::erase(pointerOrder_, id);
    if (pinch_) {
        if (pointers_.size() < 2) {
            pinch_.reset();
            // The remaining finger goes on panning from where it is, without a jump.
            if (!pointers_.empty()) panAnchor_ = pointers_.begin()->second;
        }
        return;
    }
    if (drag_ && drag_->pointer == id) {
        finishDrag(cancel);
        return;
    }
    if (pointers_.empty()) {
        // Two releases within 300 ms and 30 pixels make a double tap, provided the press did not
        // begin on a piece that could be dragged.
        if (panAnchor_ && !cancel && lastTapTime_ != 0 && timeMs - lastTapTime_ < 300 &&
            fieldDistance(point, lastTapPoint_) < 30) {
            const double fz = fitZoom();
            // Near the fitted zoom, within 10 %, a double tap zooms in to twice that; from any
            // other zoom it returns to the fit.
            if (std::abs(zoom_ - fz) / fz < 0.1) zoomAt(point, 2 * fz);
            else fit(true);
            // Zero means no earlier tap, so a third quick tap does not pair with the second.
            lastTapTime_ = 0;
        } else {
            lastTapTime_ = timeMs;
            lastTapPoint_ = point;
        }
        panAnchor_.reset();
    }
}

std::vector<int> JigsawPlayfield::trayPieces() const
{
    const JigsawBoard board = model().board();
    const int rows = model().cut().rows();
    const int cols = model().cut().cols();
    std::vector<int> shown;
    for (const int piece : board.tray()) {
        const int r = piece / cols;
        const int c = piece % cols;
        const bool edge = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
        // A piece being dragged out stays in the list even if the edge filter would hide it.
        const bool dragged = drag_ && drag_->fromTray && drag_->piece == piece;
        if (!inputs_.edgesOnly || edge || dragged) shown.push_back(piece);
    }
    return shown;
}

std::optional<QPointF> JigsawPlayfield::traySlotCentre(int piece) const
{
    const auto slot = tray_->slotOf(piece);
    if (!slot) return std::nullopt;
    // Slots are measured inside the tray, so its corner is added to get field coordinates.
    return slot->center() + trayRect_.topLeft();
}

// Limits a pose so that the centres of all members stay on the table, and rounds it to whole
// units. The turned home centres give the group's extent around its origin.
JigsawPose JigsawPlayfield::clamped(int group, int rot, double x, double y) const
{
    const JigsawBoard board = model().board();
    const int cols = model().cut().cols();
    std::vector<int> members = board.members(group);
    // A piece still in the tray may have no members on the board; its group id is its own number
    // plus one.
    if (members.empty() && group >= 1 && group <= model().cut().count()) members = {group - 1};
    double xmin = 1e18, xmax = -1e18, ymin = 1e18, ymax = -1e18;
    for (const int m : members) {
        const QPointF o = turnedOffset(homeCentre(cols, m), rot);
        xmin = std::min(xmin, o.x());
        xmax = std::max(xmax, o.x());
        ymin = std::min(ymin, o.y());
        ymax = std::max(ymax, o.y());
    }
    const QRectF t = tableWorld();
    const double lx = t.left() - xmin;
    const double ly = t.top() - ymin;
    // The inner maximum keeps the bounds in order when a group is wider than the table, since
    // std::clamp needs the lower one first.
    return JigsawPose{int(std::lround(std::clamp(x, lx, std::max(lx, t.right() - xmax)))),
                      int(std::lround(std::clamp(y, ly, std::max(ly, t.bottom() - ymax)))), rot & 3};
}

// Looks for a good visible place for a piece from the tray by scoring points on a grid 700 units
// apart. The lowest score wins, and the first found wins a tie.
QPointF JigsawPlayfield::freeSpot() const
{
    const QRectF view(toWorld(QPointF(0, 0)), toWorld(QPointF(tableSize_.width(), tableSize_.height())));
    const QRectF t = tableWorld();
    // Built edge by edge: a view narrower than its margins leaves no area (a rectangle would turn it over).
    const double left = std::max(view.left() + 560, t.left() + 500);
    const double right = std::min(view.right() - 560, t.right() - 500);
    const double top = std::max(view.top() + 560, t.top() + 500);
    const double bottom = std::min(view.bottom() - 560, t.bottom() - 500);
    const QRectF area(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
    const QRectF avoid = boardWorld().adjusted(-420, -420, 420, 420);
    const JigsawBoard board = model().board();
    std::vector<QPointF> others;
    for (const auto& g : board.groups())
        for (const int m : board.members(g.id))
            if (const auto s = settled_.find(m); s != settled_.end()) others.push_back(s->second.centre);
    const QPointF centre = boardWorld().center();
    std::optional<QPointF> best;
    double bestScore = 0;
    if (right > left && bottom > top) {
        for (double y = area.top(); y <= area.bottom(); y += 700) {
            for (double x = area.left(); x <= area.right(); x += 700) {
                const QPointF p(x, y);
                double score = 0;
                // Covering the board costs far more than being near a few pieces, so spots beside
                // it are preferred.
                if (x >= avoid.left() && x < avoid.right() && y >= avoid.top() && y < avoid.bottom()) score += 50;
                for (const QPointF& o : others) {
                    const double d = fieldDistance(p, o);
                    // Crowding counts within 1100 units: a piece 600 away adds 5.
                    if (d < 1100) score += (1100 - d) / 100;
                }
                // A mild pull towards the board, 1 for each 4000 units, decides between spots that
                // are otherwise equal.
                score += fieldDistance(p, centre) / 4000;
                if (!best || score < bestScore) {
                    best = p;
                    bestScore = score;
                }
            }
        }
    }
    // When the view leaves no room, the spot is just right of the board at the height of its first
    // row.
    return best.value_or(QPointF(boardWorld().right() + 700, boardWorld().top() + 500));
}

// Puts a tapped tray piece on a free spot of the table without a drag.
void JigsawPlayfield::trayTap(int piece)
{
    if (!model().playable() || drag_ || solvedAt_) return;
    if (const auto holder = model().holderOf(piece + 1)) {
        notice(jigsawText(this, QStringLiteral("held_by"), {{QStringLiteral("name"), holder->name}}));
        play(GameCue::illegal, 0.5);
        return;
    }
    const int cols = model().cut().cols();
    const int r = model().cut().rotations()[std::size_t(piece)];
    const QPointF s = freeSpot();
    // The piece's centre under a pose at the origin. Subtracting it from the wanted centre gives
    // the pose that brings the piece there.
    const JigsawTablePoint c = jigsawPieceCentre(cols, piece, JigsawPose{0, 0, r});
    const JigsawPose pose = clamped(piece + 1, r, s.x() - c.x, s.y() - c.y);
    // The piece is shown flying in from the middle of the tray.
    const std::map<int, JigsawXf> start{{piece, JigsawXf{toWorld(trayRect_.center()), double(r)}}};
    put(piece + 1, pose, &start);
    // The drop may have joined the piece to another group, so its group is read again; 0 means
    // placed, which leaves nothing to choose.
    keyGroup_ = model().board().pieces()[std::size_t(piece)];
    if (keyGroup_ == 0) keyGroup_.reset();
}

void JigsawPlayfield::trayStart(int piece, QPointF fieldPoint)
{
    if (!model().playable() || drag_ || solvedAt_) return;
    if (const auto holder = model().holderOf(piece + 1)) {
        notice(jigsawText(this, QStringLiteral("held_by"), {{QStringLiteral("name"), holder->name}}));
        play(GameCue::illegal, 0.5);
        return;
    }
    // Unlike a press on the table, a drag from the tray is claimed at once and starts out lifted.
    if (!inputs_.model->grab(piece + 1)) return;
    const int cols = model().cut().cols();
    const int r = model().cut().rotations()[std::size_t(piece)];
    const JigsawTablePoint c = jigsawPieceCentre(cols, piece, JigsawPose{0, 0, r});
    const QPointF w = toWorld(fieldPoint);
    // The pose that holds the piece's centre 420 units above the pointer, so that a finger does
    // not hide it.
    const QPointF a = w - QPointF(0, 420) - QPointF(c.x, c.y);
    JigsawDrag d;
    d.group = piece + 1;
    d.piece = piece;
    d.grabOffset = w - a;
    d.startPose = JigsawPose{int(std::lround(a.x())), int(std::lround(a.y())), r};
    d.world = a;
    d.startPoint = fieldPoint;
    d.last = fieldPoint;
    d.lifted = true;
    d.fromTray = true;
    drag_ = d;
    play(GameCue::jigsawPick, 0.8);
    tray_->relayout();
    repaintAll();
}

void JigsawPlayfield::trayMove(QPointF fieldPoint)
{
    if (drag_ && drag_->fromTray) moveDragTo(fieldPoint);
}

void JigsawPlayfield::trayEnd()
{
    if (drag_ && drag_->fromTray) finishDrag(false);
}

// Ends a pointer or tray drag. A lifted group is dropped, returned or sent to the tray; one that
// was never lifted was tapped, and turns if the puzzle allows it.
void JigsawPlayfield::finishDrag(bool cancel)
{
    if (!drag_) return;
    edgeVelocity_ = {};
    // Copied because drag_ is cleared before the model is called, so a change signal no longer
    // finds a drag to cancel.
    const JigsawDrag d = *drag_;
    const int cols = model().cut().cols();
    if (d.lifted) {
        const int r = d.startPose.rot;
        drag_.reset();
        std::map<int, JigsawXf> start;
        std::vector<int> members = model().board().members(d.group);
        if (members.empty()) members = {d.piece};
        // The places where the members are shown at release, from which they slide to their goals.
        for (const int m : members) start[m] = JigsawXf{d.world + turnedOffset(homeCentre(cols, m), r), double(r)};
        const bool overTray = trayRect_.contains(d.last);
        if (cancel) {
            // A cancelled tray piece only needs its hold released; a table group is dropped
            // quietly at the pose the board still has.
            if (d.fromTray) inputs_.model->release(d.group);
            else if (const auto pose = model().board().poseOf(d.group)) put(d.group, *pose, &start, true);
        } else if (!overTray) {
            put(d.group, clamped(d.group, r, d.world.x(), d.world.y()), &start);
        } else if (members.size() > 1) {
            // Joined pieces cannot go to the tray, so the group is dropped above it instead: a
            // tray 112 pixels high at zoom 0.1 lifts it by 1120 units.
            put(d.group, clamped(d.group, r, d.world.x(), d.world.y() - trayRect_.height() / zoom_), &start);
        } else if (d.fromTray) {
            // The piece never left the tray on the board, so giving up the hold is enough.
            inputs_.model->release(d.group);
        } else if (inputs_.model->toTray(d.group)) {
            play(GameCue::jigsawDrop, 0.8);
        }
        // The group may have been placed, merged or sent to the tray, and then can no longer be
        // the key choice.
        keyGroup_ = model().board().exists(d.group) && model().board().poseOf(d.group) ? std::optional<int>(d.group)
                                                                                         : std::nullopt;
        tray_->relayout();
    } else {
        drag_.reset();
        if (!cancel && model().cut().rotate()) {
            if (const auto pose = model().board().poseOf(d.group)) {
                // The quarter turn is about the tapped piece, so that piece stays under the finger
                // unless the table's limits move the group.
                const JigsawPose turned = jigsawTurnAbout(cols, d.piece, *pose);
                put(d.group, clamped(d.group, turned.rot, turned.x, turned.y), nullptr);
            }
        }
    }
    repaintAll();
}

// The common end of the moves that drop a group. The start places, when given, replace the shown
// ones first, so the next sync animates from the hand and not from the old pose. Quiet leaves out
// the sounds and flashes of a successful drop.
void JigsawPlayfield::put(int group, JigsawPose pose, const std::map<int, JigsawXf>* start, bool quiet)
{
    const std::int64_t t = now();
    if (start) {
        for (const auto& [piece, xf] : *start) {
            settled_[piece] = xf;
            anims_.erase(piece);
        }
        for (const auto& [piece, xf] : *start) anims_[piece] = JigsawAnim{xf, xf, t, 1, false};
    }
    const std::optional<JigsawDropResult> d = inputs_.model->drop(group, pose);
    if (!d) {
        play(GameCue::illegal, 0.5);
        notice(jigsawText(this, QStringLiteral("cannot_drop")));
        // The model refused, so the pieces slide back to where the board has them.
        sync(true);
        return;
    }
    if (!quiet) {
        if (d->group != 0 && !d->joined.empty()) {
            // Joining lights up the whole new group, including the pieces that were already lying
            // there.
            for (const int m : model().board().members(d->group)) flashes_[m] = t + 120;
            play(GameCue::jigsawSnap);
        } else if (d->group != 0) {
            play(GameCue::jigsawDrop, 0.8);
        } else {
            // A result group of 0 means that the pieces reached their home cells, so only the
            // newly placed ones flash.
            for (const int m : d->placed) flashes_[m] = t + (inputs_.reduceMotion ? 0 : 120);
            play(model().board().solved() ? GameCue::jigsawDone : GameCue::jigsawPlace);
        }
        ensureTicking();
    }
    if (keyGroup_ && !model().board().poseOf(*keyGroup_)) keyGroup_.reset();
    // The drop may answer with another group id than the one passed in, and the key choice follows
    // it.
    if (d->group != 0) keyGroup_ = d->group;
}

// Moves the key choice to the best group in a direction, measured from the first member of the
// present choice or, without one, from the board's centre.
void JigsawPlayfield::keyChoose(QPointF direction)
{
    const JigsawBoard board = model().board();
    if (board.groups().empty()) return;
    QPointF from = boardWorld().center();
    if (keyGroup_) {
        const auto members = board.members(*keyGroup_);
        if (!members.empty())
            if (const auto xf = current(members.front())) from = xf->centre;
    }
    std::optional<int> best;
    double bestScore = 1e18;
    for (const auto& g : board.groups()) {
        if (keyGroup_ && g.id == *keyGroup_) continue;
        const auto members = board.members(g.id);
        const auto xf = current(members.front());
        if (!xf) continue;
        const QPointF v = xf->centre - from;
        const double along = v.x() * direction.x() + v.y() * direction.y();
        // With a choice made only groups ahead count; for the first choice the nearest one on
        // either side will do.
        if (keyGroup_ && along <= 0) continue;
        const double across = std::abs(v.x() * direction.y() - v.y() * direction.x());
        // Sideways distance counts double: a group 1000 ahead and 600 aside scores 2200 and loses
        // to one 2000 straight ahead.
        const double score = std::abs(along) + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = g.id;
        }
    }
    if (best) keyGroup_ = best;
    else if (!keyGroup_) keyGroup_ = board.groups().back().id;
    drag_.reset();
    syncGroupItems();
    repaintAll();
}

// Moves the chosen group by a quarter of a cell. The first nudge claims it and starts a keyboard
// drag; the board keeps the old pose until keyPut().
void JigsawPlayfield::keyNudge(QPointF direction)
{
    if (!model().playable() || solvedAt_) return;
    if (!keyGroup_) keyChoose(direction);
    if (!keyGroup_) return;
    const auto pose = model().board().poseOf(*keyGroup_);
    if (!pose) return;
    if (!drag_ || !drag_->keyboard) {
        if (!inputs_.model->grab(*keyGroup_)) {
            shake(*keyGroup_);
            return;
        }
        JigsawDrag d;
        d.group = *keyGroup_;
        d.piece = model().board().members(*keyGroup_).front();
        d.startPose = *pose;
        d.world = QPointF(pose->x, pose->y);
        d.lifted = true;
        d.keyboard = true;
        d.last = toScreen(d.world);
        drag_ = d;
        play(GameCue::jigsawPick, 0.8);
    }
    drag_->world += direction * 250.0;
    // No pointer takes part, so its place is set far outside the field, where the tray cannot
    // contain it.
    drag_->last = QPointF(-1e6, -1e6);
    emit overlayRepaint();
}

// Drops the group of a keyboard drag where the nudges left it. Pointer drags are left alone.
void JigsawPlayfield::keyPut()
{
    if (!drag_ || !drag_->keyboard) return;
    const JigsawDrag d = *drag_;
    drag_.reset();
    const int cols = model().cut().cols();
    std::map<int, JigsawXf> start;
    for (const int m : model().board().members(d.group))
        start[m] = JigsawXf{d.world + turnedOffset(homeCentre(cols, m), d.startPose.rot), double(d.startPose.rot)};
    put(d.group, clamped(d.group, d.startPose.rot, d.world.x(), d.world.y()), &start);
    repaintAll();
}

void JigsawPlayfield::keyTurn()
{
    if (!keyGroup_ || !model().cut().rotate() || !model().playable()) return;
    // Nudges not yet dropped are put down first, so the turn starts from the new pose.
    if (drag_ && drag_->keyboard) keyPut();
    // That drop may have placed the group, which clears the choice.
    if (!keyGroup_) return;
    const auto pose = model().board().poseOf(*keyGroup_);
    if (!pose) return;
    const int piece = model().board().members(*keyGroup_).front();
    const JigsawPose turned = jigsawTurnAbout(model().cut().cols(), piece, *pose);
    put(*keyGroup_, clamped(*keyGroup_, turned.rot, turned.x, turned.y), nullptr);
    repaintAll();
}

// Sends the chosen group to the tray if it is a single piece. The choice is then cleared, as a
// tray piece has no pose for the keys to work on.
void JigsawPlayfield::keyToTray()
{
    if (!keyGroup_ || !model().playable()) return;
    drag_.reset();
    if (model().board().members(*keyGroup_).size() == 1 && inputs_.model->toTray(*keyGroup_)) {
        play(GameCue::jigsawDrop, 0.8);
        keyGroup_.reset();
    }
    repaintAll();
}

} // namespace kavo::jigsaw
