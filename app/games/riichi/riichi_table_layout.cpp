/*
 * Turns the table's size into slots for its pieces, then builds, moves and stacks the widgets to
 * match. A resize starts the path: the geometry is computed as pure numbers first, and the widgets
 * are rebuilt only when the river or hand tile width has changed; otherwise the existing ones are
 * placed again. Placing goes from bottom to top, since each raise puts a widget above the siblings
 * raised before it. Painting is separate: it draws just the felt behind the pieces, from a cached
 * image that depends on the board rectangle of the last arrangement.
 */
#include "games/riichi/riichi_table_layout.h"

#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_table.h"
#include "games/shell/board_piece.h"
#include "verad/verad_raster_cache.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace kavo::riichi {
namespace {

double tileHeight(double w) { return riichiTileSize(w).height(); }

// The size a view asks for, or the one it has when it asks for none.
QSizeF naturalOf(const QWidget* view)
{
    // A plain QWidget without a layout reports an invalid hint of (-1, -1); using that as a size
    // would give negative boxes, so the current size stands in.
    const QSize hint = view->sizeHint();
    return QSizeF(hint.isValid() ? hint : view->size());
}

QRectF box(double left, double top, double width, double height) { return {left, top, width, height}; }

RiichiTableSlot slotOf(QRectF rect, Qt::Alignment align, bool fitted = false, std::optional<double> maxWidth = {})
{
    return {rect, align, fitted, maxWidth};
}

constexpr Qt::Alignment kCentreLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentreRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kBottomCentre = Qt::AlignBottom | Qt::AlignHCenter;
constexpr Qt::Alignment kTopCentre = Qt::AlignTop | Qt::AlignHCenter;

// Algorithm of the board: four rivers starting at the panel's corner on their owner's left, then the panel.
void board(RiichiTableGeometry& g, QPointF c, double x)
{
    // All lengths are multiples of the river tile width x, so the board scales as one. A river is
    // 12.5 x long against a panel side of 5.1 x and so runs on past the panel's far corner. The
    // four still do not cross: the bottom river's top is at half + gap below the centre, while the
    // right one ends at half, and the same gap parts the other neighbours by rotation.
    const double s = 5.1 * x;
    const double half = s / 2;
    const double gap = 0.36 * x;
    const double L = 12.5 * x;
    const double D = RiichiTableGeometry::depth(x);
    g.rivers[0] = box(c.x() - half, c.y() + half + gap, L, D);
    g.rivers[1] = box(c.x() + half + gap, c.y() + half - L, D, L);
    g.rivers[2] = box(c.x() + half - L, c.y() - half - gap - D, L, D);
    g.rivers[3] = box(c.x() - half - gap - D, c.y() - half, D, L);
    g.centrePanel = box(c.x() - half, c.y() - half, s, s);
    g.centreGap = gap;
    g.boardSide = RiichiTableGeometry::boardSideOf(x);
    g.board = box(c.x() - g.boardSide / 2, c.y() - g.boardSide / 2, g.boardSide, g.boardSide);
}

// Sizes are settled from the outside in: the hand tile from the width, then the height left for
// the board, then the largest river tile that fits it. The slots are measured from the fixed top
// rows and from the hand's top edge at the bottom, with the board between them.
RiichiTableGeometry portraitOf(double W, double H)
{
    RiichiTableGeometry g;
    // At a width of 390 this is 372 / 14.7, about 25.3; from a width of about 782 on, the cap of
    // 52 holds and the hand tile stops changing.
    const double c = std::min((W - 12 - 6) / (14 * 1.05), 52.0);
    const double d = RiichiHandView::heightFor(c);
    const double e = 0.8 * c;
    const double f = tileHeight(e) + 1.1 * e;
    // The height for the top hand and the board. The 56 covers the chips at the top (4 down to 52)
    // and 4 more; the lower part is 10 more than the own chip row, calls and hand take from the
    // bottom edge.
    const double room = H - (f + 58 + d + 12) - 56;
    double x = 34;
    // Both directions must hold: the board with a side hand's tile height and 4 on either side,
    // and the top hand with its extra 1.1 m above the board.
    const auto fits = [&](double x) {
        const double m = 0.82 * x;
        const double l = 1.1 * m;
        return RiichiTableGeometry::boardSideOf(x) + 2 * (tileHeight(m) + 4) <= W - 4 &&
               tileHeight(m) + l + 2 + RiichiTableGeometry::boardSideOf(x) <= room;
    };
    // 34 down to 12 in quarter steps; nothing fitting leaves exactly 12.
    while (x > 12 && !fits(x)) x -= 0.25;
    // Steps of 0.25 are exact in binary, so the search lands on 12 itself and this bound changes
    // nothing; it states the minimum that the code below can count on.
    x = std::max(x, 12.0);
    const double m = 0.82 * x;
    const double l = 1.1 * m;
    const double side = RiichiTableGeometry::boardSideOf(x);
    // Half of the height left over goes above the board. When even the smallest tile does not fit,
    // the difference is negative and is held at 0, so the board runs over downwards instead of
    // sliding up under the top chips.
    const double o = std::max(0.0, (room - (tileHeight(m) + l + 2 + side)) / 2);
    g.handTile = c;
    g.handHeight = d;
    g.riverTile = x;
    g.oppTile = m;
    g.slack = o;
    g.centre = QPointF(W / 2, 56 + o + tileHeight(m) + l + 2 + side / 2);
    board(g, g.centre, x);
    const double C = H - 6 - d;
    // Three equal chips with margins of 6 and gaps of 4. For a width of 390, r is about 123.3 and
    // the chips start at 6, 133.3 and 260.7.
    const double r = (W - 12 - 8) / 3;
    const double top = g.board.top();
    g.chips[3] = slotOf(box(6, 4, r, 48), kCentreLeft, true, r);
    g.chips[2] = slotOf(box(r + 10, 4, r, 48), Qt::AlignCenter, true, r);
    g.chips[1] = slotOf(box(W - 6 - r, 4, r, 48), kCentreRight, true, r);
    g.oppHands[2] = slotOf(box(6, 56 + o, W - 12, tileHeight(m) + l), kBottomCentre, true);
    // The side hands are aligned to their owners' left: the top for the left seat, the bottom for
    // the right one. Their slots reach 4 beyond the board at both ends.
    g.oppHands[3] = slotOf(box(0, top - 4, tileHeight(m) + l, side + 8), kTopCentre, true);
    g.oppHands[1] = slotOf(box(W - (tileHeight(m) + l), top - 4, tileHeight(m) + l, side + 8), kBottomCentre, true);
    g.ownMeldTile = e;
    g.ownMeldGap = 0.25 * e;
    g.ownMelds = slotOf(box(6, C - f, W - 12, f), Qt::AlignBottom | Qt::AlignRight);
    // The own chip and the actions share one row: the chip ends at 118 and the actions start at
    // 122. The row starts 54 above the calls' slot and is 58 high, so it reaches 4 into that slot;
    // the prompt below ends 2 above the row.
    g.chips[0] = slotOf(box(6, C - f - 54, 112, 58), kCentreLeft, true, 112.0);
    g.actions = slotOf(box(122, C - f - 54, W - 122 - 6, 58), kCentreRight);
    g.hand = slotOf(box(0, C, W, d), Qt::AlignCenter);
    g.prompt = slotOf(box(6, 0, W - 12, C - f - 54 - 2), kBottomCentre);
    g.banner = slotOf(box(6, g.board.bottom() - 30, W - 12, H - (g.board.bottom() - 30)), kTopCentre);
    return g;
}

// Height is the scarce side here, so the river tile is searched against the height alone. The own
// calls get a tile width and a gap but no slot, because they are placed in one row with the hand;
// slack also keeps its 0.
RiichiTableGeometry landscapeOf(double W, double H)
{
    RiichiTableGeometry g;
    // For 1000 × 500 the three limits are about 43.4, 42.5 and 56, so the height decides and the
    // tile is 42.5 wide.
    const double c = std::min({0.66 * W / 15.2, 0.085 * H, 56.0});
    const double e = RiichiHandView::heightFor(c);
    const auto fits = [&](double x) {
        return RiichiTableGeometry::boardSideOf(x) + tileHeight(0.8 * x) + 0.9 * x + e + 60 + 30 <= H;
    };
    // The same search as in portrait, from 44 down to 14. When a size fits, the board's bottom
    // stays at least 10 above the row of the own chip and actions; at the minimum of 14 that may
    // no longer hold.
    double x = 44;
    while (x > 14 && !fits(x)) x -= 0.25;
    x = std::max(x, 14.0);
    const double m = 0.8 * x;
    const double t = tileHeight(m) + 0.9 * m + 10;
    const double side = RiichiTableGeometry::boardSideOf(x);
    g.landscape = true;
    g.handTile = c;
    g.handHeight = e;
    g.riverTile = x;
    g.oppTile = m;
    g.centre = QPointF(W / 2, t + side / 2);
    board(g, g.centre, x);
    const QRectF b = g.board;
    const double h = tileHeight(m) + 1.1 * m;
    // The column left of the side hand: it starts at 10 and ends 10 short of that hand. The
    // minimum of 140 keeps the chips readable on narrow tables, at the cost of that distance.
    const double k = std::max(140.0, b.left() - h - 20 - 6);
    const double B = H - 10 - e - 60;
    g.oppHands[2] = slotOf(box(b.left(), 10, b.width(), t - 10), kBottomCentre, true);
    g.oppHands[3] = slotOf(box(b.left() - h - 6, b.top(), h, side), kTopCentre, true);
    g.oppHands[1] = slotOf(box(b.right() + 6, b.top(), h, side), kBottomCentre, true);
    g.chips[3] = slotOf(box(10, b.top() + 4, k, 64), kCentreLeft, true, k);
    g.chips[1] = slotOf(box(W - 10 - k, b.bottom() - 64, k, 64), kCentreRight, true, k);
    g.chips[2] = slotOf(box(W - 10 - k, 10, k, 64), kCentreRight, true, k);
    g.chips[0] = slotOf(box(10, B, k, 60), kCentreLeft, true, k);
    g.actions = slotOf(box(b.left() - 40, B, W - 10 - (b.left() - 40), 60), kCentreRight);
    g.hand = slotOf(box(10, H - 10 - e, W - 20, e), Qt::AlignBottom | Qt::AlignHCenter);
    g.ownMeldTile = 0.82 * c;
    g.ownMeldGap = 0.25 * 0.82 * c;
    g.prompt = slotOf(box(10, 0, std::max(b.left() - h - 26, 220.0), B - 8), Qt::AlignBottom | Qt::AlignLeft);
    g.banner = slotOf(box(10, b.bottom() - 34, W - 20, H - (b.bottom() - 34)), kTopCentre);
    return g;
}

} // namespace

int riichiQuarterTurns(int position)
{
    // The double remainder keeps the index in 0..3 for negative positions too: -1 becomes 3 and
    // gives 1 turn.
    constexpr std::array<int, 4> turns{0, 3, 2, 1};
    return turns[std::size_t(((position % 4) + 4) % 4)];
}

QRectF RiichiTableSlot::place(QSizeF natural, double* scale) const
{
    QSizeF size = natural;
    // Only the width is cut, the height stays: the caller has to lay the view out at the narrower
    // width itself, as RiichiFitBox does before it calls this.
    if (maxWidth) size.setWidth(std::min(size.width(), *maxWidth));
    double k = 1;
    // One factor for both directions keeps the proportions: 100 × 116 in a slot of 112 × 58 gives
    // 0.5 and a box of 50 × 58. The check for an empty size avoids a division by zero. An unfitted
    // view keeps its size and may run over the slot, away from the edge it is aligned to, or on
    // both sides when centred.
    if (fitted && !size.isEmpty()) k = std::min({1.0, rect.width() / size.width(), rect.height() / size.height()});
    size *= k;
    if (scale != nullptr) *scale = k;
    double left = rect.left() + (rect.width() - size.width()) / 2;
    if (align & Qt::AlignLeft) left = rect.left();
    else if (align & Qt::AlignRight) left = rect.right() - size.width();
    double top = rect.top() + (rect.height() - size.height()) / 2;
    if (align & Qt::AlignTop) top = rect.top();
    else if (align & Qt::AlignBottom) top = rect.bottom() - size.height();
    return {QPointF(left, top), size};
}

double RiichiTableGeometry::depth(double x) { return 3 * (x / 0.76) + 0.17 * x + 2; }

// For x = 34 the depth is about 142 and the side about 481.9.
double RiichiTableGeometry::boardSideOf(double x) { return 5.1 * x + 2 * (0.36 * x + depth(x)); }

RiichiTableGeometry RiichiTableGeometry::of(QSizeF area)
{
    const double W = area.width();
    const double H = area.height();
    // A table of 410 × 400 is still portrait, as the limit is 420; one of 430 × 400 is landscape.
    RiichiTableGeometry g = W > 1.05 * H ? landscapeOf(W, H) : portraitOf(W, H);
    // Set here for both arrangements, as it needs nothing but the board's centre: the toast starts
    // 24 above it.
    g.toast = slotOf(box(16, g.centre.y() - 24, W - 32, H - (g.centre.y() - 24)), kTopCentre);
    return g;
}

RiichiFitBox::RiichiFitBox(QWidget* child, const RiichiTableSlot& slot, QWidget* parent) : QWidget(parent), child_(child)
{
    setAttribute(Qt::WA_TranslucentBackground);
    child_->setParent(this);
    // The natural size must be known before the slot can scale it. A child over the maximum width
    // is then resized to it, cut to whole pixels so that it never exceeds the limit; its height is
    // kept.
    child_->adjustSize();
    QSizeF natural = child_->size();
    if (slot.maxWidth && natural.width() > *slot.maxWidth) {
        child_->resize(int(*slot.maxWidth), child_->height());
        natural = child_->size();
    }
    const QRectF placed = slot.place(natural, &scale_);
    setGeometry(placed.toAlignedRect());
    if (scale_ >= 1) {
        child_->move(0, 0);
        child_->show();
        return;
    }
    // Too big for its slot: drawn scaled by the box, its own box left out of sight.
    child_->hide();
    // The hidden child is no longer presented to assistive tools, so the box carries its name.
    setAccessibleName(child_->accessibleName());
}

void RiichiFitBox::paintEvent(QPaintEvent*)
{
    // At full size the child is visible and paints itself; rendering it here as well would draw it
    // twice.
    if (scale_ >= 1) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale_, scale_);
    // DrawChildren without the window background flag leaves the child's backdrop out, so the felt
    // shows through around it.
    child_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

RiichiTableLayout::RiichiTableLayout(RiichiTableParts parts, bool dark, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)), dark_(dark)
{
    setObjectName(QStringLiteral("riichi-table"));
    // The felt covers every pixel: nothing under it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pieces get the kit by way of parts_, so the table's own painter and entrances must be
    // filled in before the first build. Both stay with the table and thus last across rebuilds.
    if (parts_.kit.tiles == nullptr) {
        ownTiles_ = std::make_unique<RiichiTilePainter>();
        parts_.kit.tiles = ownTiles_.get();
    }
    if (parts_.kit.entrances == nullptr) {
        ownEntrances_ = std::make_unique<RiichiEntrances>();
        parts_.kit.entrances = ownEntrances_.get();
    }
    // setParent hides a widget, hence the show after it. No positions are set here; the first
    // resize event does that.
    for (QWidget* view : {parts_.actions, parts_.prompt, parts_.banner, parts_.toast, parts_.fx}) {
        if (view == nullptr) continue;
        view->setParent(this);
        view->show();
    }
    // The effects cover the whole table and lie above the hand and the buttons; without this they
    // would take the clicks meant for those.
    if (parts_.fx != nullptr) parts_.fx->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The chips are boxed at the first arrangement; a table gone before it owns them all the same.
    for (QWidget* chip : parts_.chips) {
        if (chip == nullptr) continue;
        chip->setParent(this);
        chip->hide();
    }
}

RiichiTableLayout::~RiichiTableLayout() = default;

void RiichiTableLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Replaces the pieces whose tile widths are fixed when they are made. It reads geometry_, which
// must be current, and leaves the hand and the rivers unplaced; arrange does that next. The keys
// are the prefix and the position, the same at each rebuild, so a resize hands the entrances the
// keys they already know.
void RiichiTableLayout::buildPieces()
{
    const RiichiTableGeometry& g = geometry_;
    for (int p = 0; p < 4; ++p) {
        delete rivers_[std::size_t(p)];
        auto* river = new RiichiRiver(parts_.rivers[std::size_t(p)], g.riverTile, parts_.callFrom == p,
                                      parts_.keyPrefix + QString::number(p), this, parts_.kit);
        river->setFrame(riichiQuarterTurns(p));
        river->show();
        rivers_[std::size_t(p)] = river;
        delete hands_[std::size_t(p)];
        hands_[std::size_t(p)] = nullptr;
        // The viewer's hand comes from buildHand, so entry 0 stays null.
        if (p == 0) continue;
        hands_[std::size_t(p)] = new RiichiOpponentHand(parts_.handCounts[std::size_t(p)], parts_.melds[std::size_t(p)],
                                                        g.oppTile, parts_.revealed[std::size_t(p)],
                                                        parts_.keyPrefix + QString::number(p), this, parts_.kit);
        hands_[std::size_t(p)]->show();
    }
    QWidget* centre = parts_.buildCenter ? parts_.buildCenter(g.centrePanel.width(), g.centreGap) : nullptr;
    // A builder may return the widget it returned before; deleting it then would leave centre_
    // dangling. The hand below is treated the same way.
    if (centre != centre_) delete centre_;
    centre_ = centre;
    if (centre_ != nullptr) {
        centre_->setParent(this);
        centre_->show();
    }
    QWidget* hand = parts_.buildHand ? parts_.buildHand(g.handTile) : nullptr;
    if (hand != hand_) delete hand_;
    hand_ = hand;
    delete ownMelds_;
    ownMelds_ = nullptr;
    if (!parts_.ownMelds.empty())
        ownMelds_ = new RiichiMeldRow(parts_.ownMelds, g.ownMeldTile, g.ownMeldGap, parts_.keyPrefix + u'0', this, parts_.kit);
    if (ownMelds_ != nullptr) ownMelds_->show();
    // The chips were handed over once and have no builder, so the same widgets move into new
    // boxes, whose slots and scales may differ.
    for (int p = 0; p < 4; ++p) {
        QWidget* chip = parts_.chips[std::size_t(p)];
        if (chip == nullptr) continue;
        chip->setParent(this); // out of the old box before it goes
        delete chipBoxes_[std::size_t(p)];
        chipBoxes_[std::size_t(p)] = new RiichiFitBox(chip, g.chips[std::size_t(p)], this);
        chipBoxes_[std::size_t(p)]->show();
    }
}

void RiichiTableLayout::placeHand()
{
    const RiichiTableGeometry& g = geometry_;
    if (!g.landscape) {
        if (hand_ != nullptr) {
            if (hand_->parentWidget() != this) hand_->setParent(this);
            hand_->setGeometry(g.hand.place(naturalOf(hand_)).toAlignedRect());
            hand_->show();
        }
        if (ownMelds_ != nullptr) ownMelds_->setGeometry(g.ownMelds.place(QSizeF(ownMelds_->size())).toAlignedRect());
        return;
    }
    // The hand and, after 0.6 of a hand tile, the own calls: one row centred, standing on one edge.
    if (handRow_ == nullptr) {
        handRow_ = new QWidget(this);
        handRow_->setAttribute(Qt::WA_TranslucentBackground);
        handRow_->show();
    }
    const QSizeF handSize = hand_ != nullptr ? naturalOf(hand_) : QSizeF();
    QSizeF row = handSize;
    if (ownMelds_ != nullptr) {
        row.rwidth() += 0.6 * g.handTile + ownMelds_->width();
        row.rheight() = std::max(row.height(), double(ownMelds_->height()));
    }
    // The row takes its final whole-pixel height here, before the children are placed: both
    // measure their tops from that height, which puts their bottoms on the same line. With a hand
    // tile of 50 the calls start 30 to the right of the hand.
    handRow_->setGeometry(g.hand.place(row).toAlignedRect());
    if (hand_ != nullptr) {
        if (hand_->parentWidget() != handRow_) hand_->setParent(handRow_);
        hand_->setGeometry(QRectF(QPointF(0, handRow_->height() - handSize.height()), handSize).toAlignedRect());
        hand_->show();
    }
    if (ownMelds_ != nullptr) {
        if (ownMelds_->parentWidget() != handRow_) ownMelds_->setParent(handRow_);
        ownMelds_->show();
        ownMelds_->move(int(std::lround(handSize.width() + 0.6 * g.handTile)), handRow_->height() - ownMelds_->height());
    }
}

void RiichiTableLayout::arrange()
{
    geometry_ = RiichiTableGeometry::of(QSizeF(size()));
    const RiichiTableGeometry& g = geometry_;
    const std::pair<double, double> widths{g.riverTile, g.handTile};
    // builtFor_ is empty at first, so the first arrangement builds. The loops below rely on this:
    // they use the rivers and the three other hands without a null check. River tiles change in
    // steps of 0.25 and the hand tile is capped, so some resizes only move the pieces.
    if (builtFor_ != widths) {
        buildPieces();
        builtFor_ = widths;
    } else {
        for (int p = 0; p < 4; ++p)
            if (chipBoxes_[std::size_t(p)] != nullptr)
                chipBoxes_[std::size_t(p)]->setGeometry(
                    g.chips[std::size_t(p)].place(QSizeF(chipBoxes_[std::size_t(p)]->child()->size())).toAlignedRect());
    }
    // In the table's order: chips of the others, their hands, the board, the own calls, chip, actions, hand.
    for (int p : {3, 2, 1})
        if (chipBoxes_[std::size_t(p)] != nullptr) chipBoxes_[std::size_t(p)]->raise();
    for (int p : {2, 3, 1}) {
        RiichiOpponentHand* hand = hands_[std::size_t(p)];
        const QSizeF natural = hand->naturalSize();
        // The slots are in screen directions, but a hand reports its size unturned. At the sides,
        // with an odd number of quarter turns, 300 × 40 takes a box of 40 × 300; the scale has to
        // be found from that box.
        const QSizeF turned = riichiQuarterTurns(p) % 2 == 1 ? natural.transposed() : natural;
        double scale = 1;
        const QRectF placed = g.oppHands[std::size_t(p)].place(turned, &scale);
        hand->setFrame(riichiQuarterTurns(p), scale);
        hand->move(placed.topLeft().toPoint());
        hand->raise();
    }
    for (int p = 0; p < 4; ++p) {
        rivers_[std::size_t(p)]->move(g.rivers[std::size_t(p)].topLeft().toPoint());
        rivers_[std::size_t(p)]->raise();
    }
    if (centre_ != nullptr) {
        centre_->setGeometry(g.centrePanel.toAlignedRect());
        centre_->raise();
    }
    placeHand();
    if (ownMelds_ != nullptr && !g.landscape) ownMelds_->raise();
    if (chipBoxes_[0] != nullptr) chipBoxes_[0]->raise();
    // A row taller than its slot (its buttons in two lines) grows up from the slot's bottom, and the prompt
    // above it moves up as far, so neither covers the other nor the hand below.
    double taller = 0;
    if (parts_.actions != nullptr) {
        const QSizeF natural = naturalOf(parts_.actions);
        RiichiTableSlot slot = g.actions;
        // A row 90 high in the portrait slot of 58 gives 32: the slot's top rises by 32, and in
        // portrait the prompt's bottom does too. The slot is a copy, so geometry_ keeps the plain
        // numbers.
        taller = std::max(0.0, natural.height() - slot.rect.height());
        slot.rect.setTop(slot.rect.top() - taller);
        parts_.actions->setGeometry(slot.place(natural).toAlignedRect());
        parts_.actions->raise();
    }
    if (handRow_ != nullptr) handRow_->raise();
    else if (hand_ != nullptr) hand_->raise();
    RiichiTableSlot promptSlot = g.prompt;
    if (!g.landscape) promptSlot.rect.setBottom(promptSlot.rect.bottom() - taller);
    // The bindings are copies, so moving the banner's slot leaves geometry_ as it was. With the
    // board's bottom at 500 in portrait, a banner 80 high moves from 470 up to 420, while one 20
    // high stays at 470. Widths are cut to the slot, heights are not.
    for (auto [view, slot] : {std::pair{parts_.prompt, promptSlot}, std::pair{parts_.banner, g.banner}}) {
        if (view == nullptr) continue;
        const QSizeF hint = naturalOf(view);
        // The banner lies over the board's lower edge: a tall one rises to end above the frame's bottom line.
        if (view == parts_.banner) slot.rect.moveTop(std::min(slot.rect.top(), std::floor(g.board.bottom() - hint.height())));
        view->setGeometry(slot.place(QSizeF(std::min(hint.width(), slot.rect.width()), hint.height())).toAlignedRect());
        view->raise();
    }
    if (parts_.fx != nullptr) {
        parts_.fx->setGeometry(rect());
        parts_.fx->raise();
    }
    if (parts_.toast != nullptr) {
        const QSizeF hint = naturalOf(parts_.toast);
        parts_.toast->setGeometry(g.toast.place(QSizeF(std::min(hint.width(), g.toast.rect.width()), hint.height())).toAlignedRect());
        parts_.toast->raise();
    }
    // The board may have moved without a change of the table's tile widths, and the felt is drawn
    // around it.
    update();
}

void RiichiTableLayout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The felt (thousands of dots) is painted once per theme, board and size, then replayed.
    // At the density painted at: a table rendered into an image of its own ratio is not its screen's.
    const double ratio = veradPixelRatio(painter);
    // A small record of the theme and the board, kept after painting so that the next frame can
    // compare against it and reuse the image.
    const RiichiFeltPainter felt{dark_, geometry_.board};
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The pixel size and the ratio are compared besides the felt's own values, since the same
    // logical size needs another image on another screen: 800 × 600 at 1.5 is 1200 × 900 pixels.
    if (!feltPainted_ || felt.shouldRepaint(*feltPainted_) || felt_.size() != pixels || felt_.devicePixelRatio() != ratio) {
        // Opaque pixels: later frames copy them without blending.
        felt_ = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // Set before the painter opens, so that the felt is painted in the widget's logical
        // coordinates. A new QImage holds undefined pixels, which the fill replaces.
        felt_.setDevicePixelRatio(ratio);
        felt_.fill(Qt::black);
        QPainter cloth(&felt_);
        felt.paint(cloth, QRectF(rect()));
        feltPainted_ = felt;
    }
    // Copied pixel for pixel: drawn at the painter's scale, Qt would sample it through its scaling blit.
    if (!paintBoardImageCopy(painter, QPointF(0, 0), felt_, ratio)) painter.drawImage(QPointF(0, 0), felt_);
}

} // namespace kavo::riichi
