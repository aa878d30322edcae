// The own seat's chip: its lines beside the picture itself.
#include "games/cards/cards_seat_chip.h"

#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>

namespace kavo::cards {
namespace {

constexpr int kLinesGap = 6; // between the picture's round part and its lines

} // namespace

void cardsLayOutSeatChip(QWidget* chip, QWidget* picture, const QRect& square, QWidget* lines, const QRect& outstanding)
{
    picture->setParent(chip);
    picture->move(0, 0);
    const int right = outstanding.isEmpty() ? square.x() + square.width() : std::max(square.x() + square.width(), outstanding.x() + outstanding.width());
    const int left = right + kLinesGap;
    // Never narrower than the picture with its tag room, nor lower than it.
    lines->setMinimumWidth(std::max(lines->minimumWidth(), picture->width() - left));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(left, square.y(), 0, picture->height() - square.y() - square.height());
    row->setSpacing(0);
    row->addStrut(square.height());
    row->addWidget(lines, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

} // namespace kavo::cards
