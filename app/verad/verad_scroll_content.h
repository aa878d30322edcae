// Scrolled content that stands on whatever lies under its scroll area (a page, a sheet, a panel).
#pragma once

class QScrollArea;
class QWidget;

namespace kavo {

// Gives `scroll` its content without the background fill QScrollArea::setWidget turns on, which would
// paint the palette's window colour instead of the theme's surface under it.
void veradSetSeeThroughWidget(QScrollArea* scroll, QWidget* content);

} // namespace kavo
