// The own seat's chip on a card table: the picture, and beside it the lines (the name and what follows it).
#pragma once

#include <QRect>

class QWidget;

namespace kavo::cards {

// Lays the chip out: `picture` at its left, `lines` just past the picture's round part `square` (in the
// room the picture keeps beyond its edge for its tags), centred on it, however large a box the chip is given.
// A mark that stands out past the square's right (a badge or tag, `outstanding`) pushes the lines past it too.
void cardsLayOutSeatChip(QWidget* chip, QWidget* picture, const QRect& square, QWidget* lines, const QRect& outstanding = {});

} // namespace kavo::cards
