// The small floating window that keeps a running call in reach while the user works elsewhere: it is
// placed at the top right, dragged within its bounds, snaps to the nearer side (kept for the next call's
// window), expands to the full call screen on a tap and goes shortly after the call ends.
#pragma once

#include "base/clock.h"

#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class CallControl;
class CallIntegration;
class CallScreenAwake;
class CallVideoView;
class KavoCallController;
class UserAvatar;

// The window's bounds in an area: x from safe left + 8 to the larger of that and width − safe right − 8 − 124,
// y from safe top + 64 to the larger of that and height − safe bottom − 96 − the window's height.
struct MinimizedCallBounds {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    [[nodiscard]] QPointF clamp(QPointF point) const;
};
[[nodiscard]] MinimizedCallBounds minimizedCallBounds(QSizeF area, QMargins safe, double windowHeight);

class MinimizedCallWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double windowWidth = 124;
    static constexpr double videoBodyHeight = 164;
    static constexpr double voiceBodyHeight = 92;
    static constexpr double controlRowHeight = 40;
    static constexpr std::chrono::milliseconds moveDuration{160};

    // Laid over the whole area of its parent; it places its card itself.
    MinimizedCallWindow(CallIntegration& calls, std::function<void()> expand, QWidget* parent = nullptr);
    ~MinimizedCallWindow() override;

    // The card's place and size in this widget.
    [[nodiscard]] QRectF card() const;
    // Where the card is going (where it is, when no move runs).
    [[nodiscard]] QPointF targetPosition() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool closeTimerRunning() const { return closeTimer_.isActive(); }

    // The drag as the pointer reports it (public for tests that drive it without a mouse).
    void dragStart();
    void dragUpdate(QPointF delta);
    void dragEnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] KavoCallController* controller() const;
    [[nodiscard]] double windowHeight() const;
    [[nodiscard]] MinimizedCallBounds bounds() const;
    [[nodiscard]] QPointF shownPosition() const;
    void changed();
    void rebuild();
    void moveTo(QPointF target, bool animate);
    void syncAwake();
    void placeChildren();

    QPointer<CallIntegration> calls_;
    std::function<void()> expand_;
    std::optional<QPointF> offset_;
    QPointF animated_;
    bool dragging_ = false;
    bool pressed_ = false;
    QPointF pressPoint_;
    bool moved_ = false;
    QVariantAnimation move_;
    ClockTimer closeTimer_;
    std::unique_ptr<CallScreenAwake> awake_;
    QWidget* body_;
    CallVideoView* remote_;
    CallVideoView* local_;
    UserAvatar* avatar_;
    CallControl* mute_;
    CallControl* speaker_;
    CallControl* camera_;
    CallControl* end_;
    CallControl* expandButton_;
};

} // namespace kavo
