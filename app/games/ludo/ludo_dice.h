// One seat's die as a small cube in perspective: rounded faces, pips, a soft shadow and an optional glow.
// It follows a die-state notifier: while rolling it tumbles and hops; a face arriving turns the cube to
// show it in front, drops it and bounces it twice. Die space spans −1..1, x right, y up, z to the viewer.
#pragma once

#include "games/ludo/ludo_access.h"
#include "games/ludo/ludo_scene.h"

#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kavo::ludo {
class LudoTicker;
}

namespace kavo {
class GameBlurredOvals;
}

namespace kavo::ludo {

// A quaternion (w, x, y, z).
struct LudoQuat {
    double w = 1;
    double x = 0;
    double y = 0;
    double z = 0;

    [[nodiscard]] static LudoQuat axis(double x, double y, double z, double angle);
    [[nodiscard]] LudoQuat operator*(const LudoQuat& b) const;
    [[nodiscard]] std::array<double, 3> apply(double vx, double vy, double vz) const;
    [[nodiscard]] LudoQuat normalized() const;
    [[nodiscard]] LudoQuat slerp(const LudoQuat& other, double t) const;
};

struct LudoDieFace {
    int value;
    std::array<double, 3> normal;
    std::array<double, 3> u;
    std::array<double, 3> v;
};
[[nodiscard]] const std::array<LudoDieFace, 6>& ludoDieFaces();

[[nodiscard]] LudoQuat ludoDieFaceFront(int value);
[[nodiscard]] LudoQuat ludoDieTilt();
// The orientation at rest showing the value in front; no value rests as 5.
[[nodiscard]] LudoQuat ludoDieRest(std::optional<int> value);
// The two tumble axes of a roll count.
[[nodiscard]] std::array<std::array<double, 3>, 2> ludoDieAxes(int rolls);

struct LudoDieFrame {
    LudoQuat orientation;
    double lift = 0;
    double squash = 1;
};
// Lift and squash of the settle at u in 0..1 (orientation left as given).
[[nodiscard]] LudoDieFrame ludoDieSettle(double u);

void paintLudoDie(QPainter& canvas, QSizeF size, const LudoDieFrame& frame, std::optional<QColor> glow, bool dim,
                  GameBlurredOvals* shadows = nullptr);

class LudoDice final : public QWidget, public LudoPressable {
public:
    static constexpr double kSettleMs = 340;

    LudoDice(LudoDieNotifier* die, int size, std::optional<QColor> glow = {}, std::function<void()> onTap = {},
             bool dim = false, QString label = {}, QWidget* parent = nullptr);
    ~LudoDice() override;

    void setDie(LudoDieNotifier* die);
    void setGlow(std::optional<QColor> glow);
    void setDim(bool dim);

    [[nodiscard]] const LudoDieFrame& frame() const { return frame_; }
    [[nodiscard]] bool tumbling() const { return rolling_; }
    [[nodiscard]] bool ticking() const;
    [[nodiscard]] QSize sizeHint() const override { return {size_, size_}; }
    void press() override;

    // One frame at the ticker's elapsed milliseconds.
    void tick(double elapsed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void changed();
    void startRolling();
    void ensureTicker();

    QPointer<LudoDieNotifier> die_;
    QMetaObject::Connection listening_;
    int size_;
    std::optional<QColor> glow_;
    std::function<void()> onTap_;
    bool dim_;
    LudoDieFrame frame_;
    LudoQuat from_;
    int rolls_ = -1;
    bool rolling_ = false;
    bool settling_ = false;
    std::optional<int> value_;
    double phaseStart_ = 0;
    double lastElapsed_ = 0;
    std::array<std::array<double, 3>, 2> axes_{{{1.0, 0.3, 0.2}, {0.2, 1.0, -0.4}}};
    LudoTicker* ticker_ = nullptr;
    std::unique_ptr<GameBlurredOvals> shadows_;
    QEasingCurve settleCurve_;
};

} // namespace kavo::ludo
