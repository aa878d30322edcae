// A row of the circle that can be tapped and long-pressed (a comment: tap replies, long press edits one's
// own). A press held half a second, the context-menu click or the menu key count as a long press; Enter
// and Space as a tap.
#pragma once

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>

namespace kavo {

class Clock;

class CirclePressable final : public QWidget {
public:
    static constexpr std::chrono::milliseconds longPressAfter{500};

    CirclePressable(Clock& clock, QWidget* parent = nullptr);

    std::function<void()> onTap;
    // None: a long press is a tap.
    std::function<void()> onLongPress;

    void tap();
    void longPress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Clock& clock_;
    std::int64_t pressedAt_ = 0;
    bool pressed_ = false;
};

} // namespace kavo
