/*
 * Shows the player's hand and turns drags or keyboard steps across it into a path of card indices.
 * Pointer movement is sampled into hit tests, hits are appended to the path, and the end of the
 * swipe hands the path to report and empties it. Painting reads the same path to tint the cards
 * being swiped, alongside the selection and eligibility in the inputs.
 */
#include "games/guandan/gd_hand_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::guandan {

GdHandView::GdHandView(GdHandInputs inputs, QWidget* parent, cards::DdzCardArt* art)
    : CardsHandViewOf(QStringLiteral("gd-hand"), {kDealStepMs, 1.8}, std::move(inputs), art, parent)
{
    start();
}

// The swipe tint wins over the selection tint, and both win over the dark tint of cards that are
// not eligible. The ring is set separately, so a selected card keeps it while being swiped over.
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

// One glow at most, in order of precedence: suggested, fresh, eligible. Selecting a card removes
// only the eligible glow.
std::optional<QRgb> GdHandView::glowOf(int index) const
{
    const int id = inputs_.cards[std::size_t(index)];
    if (inputs_.suggested == id) return 0xCC5EEAD4;
    if (inputs_.fresh.contains(id)) return 0xCCFFD166;
    if (inputs_.eligible && inputs_.eligible->contains(id) && !inputs_.selected.contains(id)) return 0xB3FFC94A;
    return std::nullopt;
}

void GdHandView::nameItem(QWidget* item, int index) const
{
    const int id = inputs_.cards[std::size_t(index)];
    item->setObjectName(QStringLiteral("gd-card-%1").arg(id));
    item->setAccessibleName(gdCardName(id, inputs_.level));
}

// The glow is painted first so that the card covers its middle. Its colour is part of the key,
// which keeps differently coloured glows from sharing an image.
void GdHandView::paintCard(QPainter& painter, int index, QSizeF size) const
{
    // The glow's layers are the same on every frame: kept with the faces, 11 points of bleed for its reach.
    if (const auto glow = glowOf(index))
        art()->paintKept(painter, QRectF(QPointF(0, 0), size), QStringLiteral("gd-glow|%1").arg(*glow, 0, 16), 12,
                         [&](QPainter& p, const QRectF& box) { paintGdGlow(p, box, 0.09 * box.width(), *glow, 10, 1); });
    cardPainter(index).paint(painter, size, art());
}

// Returns true only if the path grew: a miss, an index past the end or a card already in the path
// changes nothing, so crossing a card twice records it once.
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
    // Samples along the line from the last point so a fast drag doesn't jump over cards: a move of
    // 2.5 sample steps is tested at three points. The first point of a drag has no distance and is
    // tested once.
    const int n = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) / kSampleStep)));
    bool appended = false;
    // appendIndex must stand left of the ||, or the first hit would short-circuit all later
    // samples.
    for (int k = 1; k <= n; ++k) appended = appendIndex(hitAt(from + d * (double(k) / n))) || appended;
    lastPoint_ = point;
    if (appended) touched();
}

void GdHandView::dragStart(QPointF point)
{
    if (!inputs_.onSwipe) return;
    path_.clear();
    lastPoint_.reset();
    // Kept apart from the path because a drag may begin off the cards: the start is then empty
    // although the path later gains cards.
    startIndex_ = hitAt(point);
    addPoint(point);
}

void GdHandView::dragUpdate(QPointF point)
{
    if (!inputs_.onSwipe) return;
    addPoint(point);
}

void GdHandView::reportPath(std::optional<double> velocityY)
{
    // The path is taken out and the swipe state reset before report runs, so whatever report
    // triggers finds no swipe in progress. The clear is needed because a moved-from vector has
    // unspecified contents.
    const std::vector<int> indices = std::move(path_);
    path_.clear();
    lastPoint_.reset();
    update();
    report(indices, startIndex_, velocityY);
}

void GdHandView::dragEnd(double velocityY)
{
    if (!inputs_.onSwipe) return;
    reportPath(velocityY);
}

void GdHandView::keySwipeStart(int index)
{
    path_.clear();
    appendIndex(index);
}

bool GdHandView::keySwipeAdd(int index) { return appendIndex(index); }

// A keyboard swipe has no speed, so the velocity is reported as absent, not as zero.
void GdHandView::keySwipeEnd() { reportPath(std::nullopt); }

} // namespace kavo::guandan
