// Emptying a layout that is filled again: its widgets leave the widget tree at once (so nothing finds
// them or draws them) and are deleted once control is back in the event loop, since one of them may be
// the button whose click started the rebuild.
#pragma once

class QLayout;

namespace kavo {

void clearContactLayout(QLayout* layout);

} // namespace kavo
