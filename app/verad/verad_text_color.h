// The colour a label's text is drawn in.
#pragma once

#include <QtGui/qrgb.h>

class QWidget;

namespace kavo {

// Paints the widget's text in the colour, whatever it stands in: a label inside a scroll area or a
// button would otherwise take the Text or ButtonText role its parent's background implies, not this one.
void veradSetTextColor(QWidget* widget, QRgb color);

} // namespace kavo
