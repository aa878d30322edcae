// Tells a tap from a drag on a board: a left press that moves past the platform's drag distance starts a
// pan at the press point, follows the pointer and ends on release; a press released before that is a tap.
#pragma once

#include <QPointF>

#include <functional>
#include <optional>

class QMouseEvent;

namespace kavo {

class BoardPointer final {
public:
    struct Handlers {
        std::function<void(QPointF)> tap;
        std::function<void(QPointF)> panStart;
        std::function<void(QPointF)> panUpdate;
        std::function<void()> panEnd;
    };

    explicit BoardPointer(Handlers handlers) : handlers_(std::move(handlers)) {}

    void press(QMouseEvent& event);
    void move(QMouseEvent& event);
    void release(QMouseEvent& event);
    [[nodiscard]] bool panning() const { return panning_; }

private:
    Handlers handlers_;
    std::optional<QPointF> pressed_;
    bool panning_ = false;
};

} // namespace kavo
