// Opens a widget's menu on press-and-hold (a clock timer), a right click or the menu key.
#pragma once

#include <QObject>
#include <QPointF>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace kavo {

class Clock;
class ClockTimer;

class VeradLongPress final : public QObject {
public:
    static constexpr std::chrono::milliseconds kHold{500};
    // Watches the anchor (which owns this); a move of more than 8 px or a release before the hold
    // cancels.
    VeradLongPress(QWidget* anchor, Clock& clock, std::function<void()> onOpen);
    ~VeradLongPress() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* anchor_;
    std::unique_ptr<ClockTimer> timer_;
    std::function<void()> onOpen_;
    QPointF pressedAt_;
};

} // namespace kavo
