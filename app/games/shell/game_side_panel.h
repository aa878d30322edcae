// The side column of a wide board page: the upper group from the top, the lower group resting at the foot
// whenever everything fits, and the whole column scrolling (the design system's slim bar) when the window
// is too short for it. The layout places the parts on the panel's content in its coordinates.
#pragma once

#include <QScrollArea>

#include <functional>

namespace kavo {

class GameSidePanel final : public QScrollArea {
    Q_OBJECT
public:
    // `changed` runs when a part on the panel asks for a new layout (a tip folding away).
    GameSidePanel(std::function<void()> changed, QWidget* parent = nullptr);

    // What the parts are placed on.
    [[nodiscard]] QWidget* content() const { return content_; }
    // Shows the scroll bar or takes it away; answers the width left to the content.
    int setScrolling(bool scrolling);
    // Sizes the content to the width left to it and the given height (at least the panel's own).
    void setContentHeight(int height);
    [[nodiscard]] bool scrolls() const;

private:
    QWidget* content_;
};

} // namespace kavo
