// How assistive technology sees a cell of the classic boards: a button with its label, disabled without
// an action, and marked selected (not a check box) when it is the picked cell.
#pragma once

class QWidget;

namespace kavo {

// The property a cell sets to be announced as selected.
inline constexpr const char* kClassicCellSelected = "classicCellSelected";

// Makes the cell widget a selectable button for assistive technology (once per process for the class).
void useClassicCellAccess(QWidget* cell);

} // namespace kavo
