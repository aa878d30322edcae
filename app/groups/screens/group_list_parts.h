// What the groups page and the members page share in building their lists: the round buttons at a row's
// end, and the swap of a rebuilt list that keeps the keyboard focus on the control of the same key.
#pragma once

#include <vector>

class QScrollArea;
class QWidget;

namespace kavo {

class VeradCircleButton;

// The buttons side by side, for a settings row's end; the holder takes them.
[[nodiscard]] QWidget* groupRowButtons(const std::vector<VeradCircleButton*>& buttons);

// Puts the freshly built list in place of `list` in the body's layout (the old one is deleted: never call
// it from inside a control of the old list) and gives the focus back to the control of the same key when
// the old list had it.
void replaceGroupList(QWidget* body, QWidget*& list, QWidget* fresh);

} // namespace kavo
