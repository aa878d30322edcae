// The accessible face of the ludo board's and die's pressable parts: a button named by the widget's
// accessible name whose press action runs the part's own press.
#pragma once

class QWidget;

namespace kavo::ludo {

class LudoPressable {
public:
    virtual ~LudoPressable() = default;
    virtual void press() = 0;
};

// The widget (which must also be a LudoPressable) shows itself as a button, or again as a plain widget.
void setLudoButtonAccess(QWidget* widget, bool button);

} // namespace kavo::ludo
