// What a person would see wrong on a built game screen, found by walking its widgets: a line of text cut
// short although it is not meant to end in an ellipsis, a word or number broken across lines, text too
// faint on what it stands on, a text that stops mid-line at the bottom of its scroll area or a control cut
// there to a sliver, a banner, chip, badge, effect or toast drawn over a board, a hand of cards, the card
// counter or the own seat's chip, a face or picture cut by a one-bit mask, a card table's played set
// touching the seat above it, a person's seat drawn as a computer, and a top bar's subtitle that repeats
// its title.
#pragma once

#include <QStringList>

class QWidget;

namespace kavo::tools {

// One line per fault, naming the text and what is wrong with it; empty when the screen is clean.
[[nodiscard]] QStringList screenFaults(const QWidget& host);

} // namespace kavo::tools
