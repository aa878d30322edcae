#include "games/cards/cards_table_layout.h"

#include "games/cards/cards_fx.h"
#include "games/cards/cards_fx_layer.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace kavo::cards {
namespace {

constexpr int kClearGap = 4; // between a piece and the one it stands clear of

} // namespace

CardsTableLayout::CardsTableLayout(CardsTableInputs inputs, const QString& name, CardsNotesFit notes,
                                   const std::function<QWidget*(bool dark, QWidget* stage)>& felt, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), notes_(notes), stage_(new QWidget(this)), felt_(felt(inputs_.dark, stage_))
{
    setObjectName(name);
    for (QWidget* child : {inputs_.centerInfo, inputs_.tracker, inputs_.leftSeat, inputs_.rightSeat, inputs_.seatChip,
                           inputs_.actions, inputs_.banner})
        if (child) child->setParent(stage_);
    if (inputs_.effects) {
        fx_ = new DdzFxLayer(inputs_.effects, this);
        fx_->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(inputs_.effects->shake(), &DdzShake::changed, this, [this](double s) { stage_->move(shakeOffset(s).toPoint()); });
    }
    if (inputs_.toast) inputs_.toast->setParent(this);
}

QPointF CardsTableLayout::shakeOffset(double s) { return {7 * s * std::sin(60 * s), 4 * s * std::cos(47 * s)}; }

QRect CardsTableLayout::placed(const QWidget& child, const QRectF& box, Qt::Alignment align, bool fit)
{
    QSizeF size = child.sizeHint().isValid() ? QSizeF(child.sizeHint()) : QSizeF(child.size());
    // A child of fixed size keeps it (and stays aligned in the box, overflowing evenly).
    if (fit) size = size.boundedTo(box.size()).expandedTo(QSizeF(child.minimumSize()));
    double x = box.left() + (box.width() - size.width()) / 2;
    double y = box.top() + (box.height() - size.height()) / 2;
    if (align & Qt::AlignLeft) x = box.left();
    if (align & Qt::AlignRight) x = box.right() - size.width();
    if (align & Qt::AlignTop) y = box.top();
    if (align & Qt::AlignBottom) y = box.bottom() - size.height();
    return QRectF(QPointF(x, y), size).toAlignedRect();
}

void CardsTableLayout::at(QWidget* child, const QRectF& box, Qt::Alignment align, bool fit)
{
    if (!child) return;
    if (box.isEmpty()) {
        child->hide();
        return;
    }
    child->setGeometry(placed(*child, box, align, fit));
    child->show();
    child->raise();
}

void CardsTableLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CardsTableLayout::relayout()
{
    CardsTableGeometry g = arrange(size());
    // A seat taller than its box (a glowing count pill, a tag) pushes down the played set that lies under it,
    // which keeps a side set's least height: the card counter and the middle set under it make way.
    double sidesEnd = 0;
    const auto under = [&sidesEnd](QRectF& trick, QWidget* seat, const QRectF& box) {
        if (!seat || box.isEmpty() || trick.isEmpty() || trick.top() < box.bottom()) return;
        const QRect shown = placed(*seat, box, Qt::AlignTop | Qt::AlignHCenter, true);
        const double bottom = trick.bottom();
        const double least = std::min(kCardsLeastSideTrick, trick.height());
        trick.setTop(std::max(trick.top(), double(shown.top() + shown.height() + kClearGap)));
        trick.setBottom(std::max(bottom, trick.top() + least));
        if (trick.bottom() > bottom) sidesEnd = std::max(sidesEnd, trick.bottom());
    };
    under(g.leftTrick, inputs_.leftSeat, g.leftSeat);
    under(g.rightTrick, inputs_.rightSeat, g.rightSeat);
    if (sidesEnd > 0) {
        double next = sidesEnd + kClearGap;
        if (g.tracker && g.tracker->top() < next) {
            g.tracker->moveTop(next);
            next = g.tracker->bottom() + kClearGap;
        }
        if (g.middleTrick.top() < next) g.middleTrick.setTop(std::min(g.middleTrick.bottom(), next));
    }
    // Where the own seat's chip would meet the left seat as shown (a table too short for both), it stands at
    // the left end of the hand's band instead, while the hand leaves it room there.
    if (inputs_.seatChip && inputs_.leftSeat && !g.seatChip.isEmpty() && !g.leftSeat.isEmpty() && !g.handBand.isEmpty()) {
        const QRect seat = placed(*inputs_.leftSeat, g.leftSeat, Qt::AlignTop | Qt::AlignHCenter, true);
        const QRect chip = placed(*inputs_.seatChip, g.seatChip, Qt::AlignBottom | Qt::AlignLeft, false);
        // The hand's leftmost card, its row centred on the table.
        const double handStart = (width() - g.hand.size.width()) / 2;
        double handLeft = handStart + g.hand.size.width();
        for (const QPointF& card : g.hand.offsets) handLeft = std::min(handLeft, handStart + card.x());
        if (chip.intersects(seat) && g.seatChip.left() + chip.width() + kClearGap <= handLeft)
            g.seatChip = QRectF(g.seatChip.left(), g.handBand.top(), g.seatChip.width(), g.handBand.height());
    }
    const std::optional<QRect> banner = bannerRect(g);
    // A counter whose box reaches into the action row or the banner's place has no room: it is left out, as a
    // piece whose box is empty is.
    if (g.tracker && g.tracker->bottom() > (banner ? std::min(g.actionTop, double(banner->top())) : g.actionTop)) g.tracker.reset();
    // The banner has a row of its own: the middle played set ends above it.
    if (banner && banner->intersects(g.middleTrick.toAlignedRect()))
        g.middleTrick.setBottom(std::max(g.middleTrick.top(), double(banner->top() - kClearGap)));
    stage_->setGeometry(QRect(shakeOffset(inputs_.effects ? inputs_.effects->shake()->value() : 0).toPoint(), size()));
    felt_->setGeometry(QRect(QPoint(0, 0), size()));
    at(inputs_.centerInfo, g.centre, Qt::AlignTop | Qt::AlignHCenter, true);
    const auto rebuild = [this](QWidget*& slot, const CardsTrickBuilder& make, const QRectF& box, DdzRowAlign align,
                                Qt::Alignment where) {
        delete slot;
        slot = nullptr;
        // The builders never see a size that is not positive.
        if (make && !box.isEmpty()) slot = make(DdzTrickArea{box.size(), align}, stage_);
        at(slot, box, where, false);
    };
    rebuild(leftTrick_, inputs_.leftTrick, g.leftTrick, DdzRowAlign::start,
            g.wide ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop);
    rebuild(rightTrick_, inputs_.rightTrick, g.rightTrick, DdzRowAlign::end,
            g.wide ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignTop);
    rebuild(middleTrick_, inputs_.middleTrick, g.middleTrick, DdzRowAlign::center, Qt::AlignCenter);
    if (inputs_.tracker) {
        if (g.tracker) at(inputs_.tracker, *g.tracker, Qt::AlignCenter, true);
        else inputs_.tracker->hide();
    }
    at(inputs_.leftSeat, g.leftSeat, Qt::AlignTop | Qt::AlignHCenter, true);
    at(inputs_.rightSeat, g.rightSeat, Qt::AlignTop | Qt::AlignHCenter, true);
    at(inputs_.seatChip, g.seatChip, Qt::AlignBottom | Qt::AlignLeft, false);
    at(inputs_.actions, g.actions, Qt::AlignCenter, false);
    delete hand_;
    hand_ = nullptr;
    if (inputs_.hand && !g.handBand.isEmpty()) hand_ = inputs_.hand(g.hand, stage_);
    at(hand_, g.handBand, Qt::AlignCenter, false);
    placeNotes(g, banner);
}

std::optional<QRect> CardsTableLayout::bannerRect(const CardsTableGeometry& g) const
{
    QWidget* banner = inputs_.banner;
    if (!banner || g.banner.isEmpty()) return std::nullopt;
    QRect shown;
    if (notes_ == CardsNotesFit::natural) {
        shown = placed(*banner, g.banner, Qt::AlignTop | Qt::AlignHCenter, false);
    } else {
        // The banner spans its box at its natural height for that width.
        const int width = int(g.banner.width());
        const int natural = banner->hasHeightForWidth() ? banner->heightForWidth(width) : banner->sizeHint().height();
        shown = QRect(int(g.banner.left()), int(g.banner.top()), width, std::max(natural, 1));
    }
    // Where it would lie over the own seat's chip, it stands in the row above the chip instead.
    if (inputs_.seatChip && !g.seatChip.isEmpty()) {
        const QRect chip = placed(*inputs_.seatChip, g.seatChip, Qt::AlignBottom | Qt::AlignLeft, false);
        if (shown.intersects(chip)) shown.moveBottom(chip.top() - kClearGap);
    }
    return shown;
}

void CardsTableLayout::placeNotes(const CardsTableGeometry& g, const std::optional<QRect>& bannerAt)
{
    QWidget* banner = inputs_.banner;
    if (banner && bannerAt) {
        banner->setGeometry(*bannerAt);
        banner->show();
        banner->raise();
    } else if (banner) {
        banner->hide();
    }
    if (fx_) {
        // The effects play over the felt between the card counter and the hand: both stay readable.
        const bool counter = inputs_.tracker != nullptr && g.tracker && inputs_.tracker->isVisibleTo(this);
        const QRect table = counter ? rect().adjusted(0, inputs_.tracker->geometry().bottom() + 1, 0, 0) : rect();
        placeFxAbove(*fx_, table, hand_ ? g.handBand.top() : height());
    }
    placeToast(g);
}

void CardsTableLayout::placeToast(const CardsTableGeometry& g)
{
    QWidget* toast = inputs_.toast;
    if (notes_ == CardsNotesFit::natural) {
        at(toast, g.toast, Qt::AlignTop | Qt::AlignHCenter, false);
    } else if (toast && !g.toast.isEmpty()) {
        // The toast keeps its one-line width while that fits the box; a longer one wraps inside the box, as
        // high as its lines need.
        const int width = std::min(toast->sizeHint().width(), int(g.toast.width()));
        const int height = toast->hasHeightForWidth() ? toast->heightForWidth(width) : toast->sizeHint().height();
        toast->setGeometry(int(std::lround(g.toast.center().x() - width / 2.0)), int(g.toast.top()), width, std::max(height, 1));
        toast->show();
        toast->raise();
    } else if (toast) {
        toast->hide();
    }
}

} // namespace kavo::cards
