/*
 * Places, paints and hit-tests playing cards, and turns a drag across a hand into the list of
 * cards it touched. The layout is plain arithmetic that yields top-left corners in index order;
 * painting, hit tests and the rise of selected cards work from those corners. The hand view's
 * gesture points at the layout held in the view's inputs, so new inputs bring a new gesture.
 * Pointer and key events feed the gesture, and its finished indices go to report, which hands card
 * ids to the callbacks.
 */
#include "games/cards/cards_hand.h"

#include "games/shell/game_texts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::cards {
namespace {

// The first row takes the odd card: 17 cards split into 9 and 8.
int firstHalf(int count) { return (count + 1) / 2; }

// The golden glow of a highlighted card: layered fills spreading about the blur.
void paintGlow(QPainter& painter, const QRectF& rect, double radius)
{
    constexpr int kLayers = 5;
    QColor colour = QColor::fromRgba(0xCCFFD166);
    // The stacked fills must add up to the colour's own alpha, so each gets a share of it: 0xCC is
    // 0.8, and 1 - 0.2^(1/5) gives about 0.275 a layer.
    colour.setAlphaF(1 - std::pow(1 - colour.alphaF(), 1.0 / kLayers));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < kLayers; ++i) {
        // The fills grow by 11, 9, 7, 5 and 3 pixels, widest first, so they pile up near the card
        // and fade outwards.
        const double grow = 1 + 10.0 * (kLayers - i) / kLayers;
        painter.drawRoundedRect(rect.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

} // namespace

// The hand stays in one row while its cards can stand at least minStep apart. With width 366, a
// largest card of 80 and the default arguments, w is 60 and minStep 22: 14 cards step 306 / 13 =
// 23.5 and fit one row, 15 would step 21.9 and split in two.
DdzHandLayout DdzHandLayout::of(int count, double width, double maxCardWidth, double minCardWidth, double perWidth)
{
    DdzHandLayout layout;
    const double largest = std::max(maxCardWidth, 0.0);
    const double smallest = std::min(minCardWidth, largest);
    const double w = std::clamp(width / perWidth, smallest, largest);
    const double H = w / kDdzCardAspect;
    layout.cardWidth = w;
    // Headroom above the first row: its cards rest at y = lift and rise by the same amount, so a
    // selected one ends at 0, inside the size.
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
    // Both rows share the step of the longer first row, but each is centred by its own length. For
    // 17 cards at w = 60 in 366, the step is capped at 33.6 and the rows start at x = 18.6 and
    // 35.4.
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

// The second row lies over the first, so its cards rise less and hide less of the cards above.
double DdzHandLayout::riseOf(int index) const { return inSecondRow(index) ? 0.55 * lift : lift; }

std::optional<int> DdzHandLayout::hit(QPointF point, const std::function<bool(int)>& lifted) const
{
    return hitRisen(point, [&](int i) { return lifted && lifted(i) ? riseOf(i) : 0.0; });
}

// A given art is borrowed and must outlive the card; without one the card owns its art and art_
// points at that.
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
    // The widget is rounded up to whole pixels, while painting keeps the exact width, so no edge
    // is cut off.
    setFixedSize(int(std::ceil(width)), int(std::ceil(width / kDdzCardAspect)));
    setAttribute(Qt::WA_TranslucentBackground);
    // A face-down card gets an empty name, so assistive tools don't read out which card it is.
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
    // The widget's font goes into a copy: painter_ keeps its empty family and so follows later
    // font changes.
    DdzCardPainter shown = painter_;
    if (shown.fontFamily.isEmpty()) shown.fontFamily = font().family();
    shown.paint(painter, QSizeF(width_, width_ / kDdzCardAspect), art_);
}

QSizeF DdzCardRow::sizeOf(std::size_t count, double cardWidth, double overlap, int perRow)
{
    // An empty row needs its own answer, as the formula below would count -1 steps and still give
    // it a size.
    if (count == 0) return {0, 0};
    const std::size_t per = std::size_t(std::max(perRow, 1));
    // Rounds up: 20 cards at 8 a row make 3 rows, the last holding 4.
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
        // The room a short row leaves beside the longest one. With cards 50 wide, overlap 0.5 and
        // rows of 8 and 4, the widths are 225 and 125: the short row shifts by 0, 100 or 50 for
        // start, end or center.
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
    // Comes last, since sizeHint reads the ids and measures set above.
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

// Without a layout the whole hand counts as one row.
bool DdzHandGesture::rowKey(int index) const { return layout_ && layout_->inSecondRow(index); }

// A drag may begin off the cards: the anchor is then empty and the first card reached starts the
// list.
void DdzHandGesture::start(std::optional<int> anchor)
{
    active_ = true;
    swiped_.clear();
    last_.reset();
    anchor_ = anchor;
    add(anchor);
}

// From card 3 to card 6 in one row this appends 4, 5 and 6; going back to 2 walks 5, 4, 3, 2 and
// appends only 2. A point off the cards leaves last_ alone, so the gap is still filled when the
// drag returns to that row.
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
        // A card touched twice keeps its first place in the list; going back over it doesn't take
        // it out.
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
    // The layout may hold more places than there are cards, so indices past the count are dropped.
    for (const int j : swiped_)
        if (j < count_) touched.push_back(j);
    swiped_.clear();
    last_.reset();
    active_ = false;
    return touched;
}

// The count is read from inputs_, as the parameter has been moved from by then. start runs here
// and not in a base constructor, where calls to nameItem wouldn't reach this class.
DdzHandView::DdzHandView(DdzHandInputs inputs, QWidget* parent, DdzCardArt* art)
    : CardsHandViewOf(QStringLiteral("ddz-hand"), {kDealStepMs, 1.6}, std::move(inputs), art, parent),
      gesture_(&inputs_.layout, int(inputs_.cards.size()))
{
    start();
}

void DdzHandView::setInputs(DdzHandInputs inputs)
{
    CardsHandViewOf::setInputs(std::move(inputs));
    // The old gesture's indices refer to the old cards, so a swipe under way is dropped and the
    // count taken afresh.
    gesture_ = DdzHandGesture(&inputs_.layout, int(inputs_.cards.size()));
}

DdzCardPainter DdzHandView::cardPainter(int index) const
{
    DdzCardPainter painter;
    painter.id = inputs_.cards[std::size_t(index)];
    const bool selected = inputs_.selected.contains(painter.id);
    const auto& swiped = gesture_.swiped();
    // The swipe tint wins over the selection tint; the ring is set apart from both, so a selected
    // card under a swipe still shows it.
    if (std::find(swiped.begin(), swiped.end(), index) != swiped.end()) painter.tint = 0x33101828;
    else if (selected) painter.tint = 0x1F4F46E5;
    if (selected) painter.ring = 0xFF6366F1;
    painter.fontFamily = font().family();
    return painter;
}

void DdzHandView::nameItem(QWidget* item, int index) const
{
    const int id = inputs_.cards[std::size_t(index)];
    item->setObjectName(QStringLiteral("ddz-card-%1").arg(id));
    item->setAccessibleName(ddzCardName(id));
    item->setProperty("selected", lifted(index));
}

void DdzHandView::paintCard(QPainter& painter, int index, QSizeF size) const
{
    // The glow goes first, so the card covers its middle and only the rim shows.
    if (inputs_.glow.contains(inputs_.cards[std::size_t(index)])) paintGlow(painter, QRectF(QPointF(0, 0), size), 0.09 * size.width());
    cardPainter(index).paint(painter, size, art());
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

void DdzHandView::dragEnd(double velocityY)
{
    // The gesture is read and closed before report runs the callbacks, so a callback that sets new
    // inputs finds no swipe half done.
    const std::optional<int> anchor = gesture_.anchor();
    const std::vector<int> indices = gesture_.finish();
    update();
    report(indices, anchor, velocityY);
}

void DdzHandView::keySwipeStart(int index) { gesture_.start(index); }

bool DdzHandView::keySwipeAdd(int index) { return gesture_.add(index); }

// With no velocity, report can't take a key swipe for a flick.
void DdzHandView::keySwipeEnd() { report(gesture_.finish(), std::nullopt, std::nullopt); }

} // namespace kavo::cards
