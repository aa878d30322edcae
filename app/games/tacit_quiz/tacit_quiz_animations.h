// The quiz's moving pieces: the answer card that turns from its back to its face, the burst of hearts or
// sparkles, the popping verdict, the counting percentage ring, the delayed tilt and the delayed burst.
// Each reads its parameters once and runs one motion over delay + motion; a caller that wants a fresh
// motion gives a new view (a new key per question and seat), so a rebuild never restarts one. Under the
// design system's reduced motion each shows its end at once and bursts are left out.
#pragma once

#include <QColor>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace kavo {
class VeradAnimation;
}

namespace kavo::tacit {

enum class TacitIcon;

// The motion's progress p for the controller value v of a run over delay + motion: 0 during the delay,
// then linear to 1.
[[nodiscard]] double tacitMotionProgress(double value, int delayMs, int motionMs);

[[nodiscard]] double tacitEaseOutCubic(double t);

// A run of the widget's own (it owns it) whose value goes 0 → 1 linearly over the duration from the
// widget's first show (at once under the reduced motion it finds then); atEnd: at 1 from the start. Each
// change repaints the widget, or calls onChange when given.
[[nodiscard]] VeradAnimation* tacitStartedRun(QWidget* widget, int durationMs, bool atEnd, std::function<void()> onChange = {});
[[nodiscard]] double tacitEaseOutBack(double t);
[[nodiscard]] double tacitEaseInOutBack(double t);
// 2^(−10t) × sin((t − 0.1) × 2π / 0.4) + 1.
[[nodiscard]] double tacitElasticOut(double t);

// The pink, gold and light pink of every burst.
[[nodiscard]] const std::vector<QRgb>& tacitBurstColors();

// The host of children drawn through a transform: each stands in place over the whole host, shown (so its
// own motions run), and an effect on it draws what Qt painted of it through the transform, or nothing.
// The effect draws within Qt's own paint of the child: a child rendered by hand from the host's paint
// re-entered the window's paint and broke it.
class TacitTransformHost : public QWidget {
public:
    explicit TacitTransformHost(QWidget* parent = nullptr);

protected:
    // Takes the child over the whole host, with the effect that draws it.
    void adopt(QWidget* child);
    // The child as it stands (no transform), through the transform, or not drawn at all.
    void setLook(QWidget* child, bool drawn, std::optional<QTransform> transform = std::nullopt);
    // Gives each child its look for the motion's value and the host's size.
    virtual void settle() = 0;
    void resizeEvent(QResizeEvent* event) override;
};

// The card that turns from its back to its face in 380 ms after the delay (ease-in-out back, overshoot
// cut), about its vertical axis with perspective; shown: face up from the start.
class TacitFlipCard final : public TacitTransformHost {
public:
    TacitFlipCard(QWidget* front, QWidget* back, std::chrono::milliseconds delay, bool shown, QWidget* parent = nullptr);

    static constexpr int kMotionMs = 380;
    // The turn in radians at the controller value: 0 shows the back, π the face.
    [[nodiscard]] static double angleAt(double value, int delayMs);
    [[nodiscard]] double value() const;
    [[nodiscard]] double angle() const { return angleAt(value(), delayMs_); }
    // The face is drawn once the card has passed edge-on.
    [[nodiscard]] bool showsFace() const;
    [[nodiscard]] QWidget* front() const { return front_; }
    [[nodiscard]] QWidget* back() const { return back_; }

private:
    void settle() override;
    QWidget* front_;
    QWidget* back_;
    int delayMs_;
    VeradAnimation* run_;
};

enum class TacitBurstKind { hearts, sparkles };

// One particle of a burst at a progress.
struct TacitParticle {
    QPointF position;
    double scale = 0;
    QRgb color = 0;
    double opacity = 0;
    bool heart = false;
    double size = 0;
    double rotation = 0;
};
// The particles at progress t in a box of the size: none at t ≤ 0 or t ≥ 1; seeded with 11 on every call.
[[nodiscard]] std::vector<TacitParticle> tacitBurstParticles(double t, TacitBurstKind kind, const std::vector<QRgb>& colors,
                                                             int count, QSizeF size);
void paintTacitBurst(QPainter& painter, QSizeF size, double t, TacitBurstKind kind, const std::vector<QRgb>& colors, int count);

// A burst that never takes a tap: its own run over the duration, or a fixed progress.
class TacitBurst final : public QWidget {
public:
    TacitBurst(TacitBurstKind kind, std::vector<QRgb> colors, int count, std::chrono::milliseconds duration,
               std::optional<double> progress = std::nullopt, QWidget* parent = nullptr);
    [[nodiscard]] double progress() const;
    // Left out under reduced motion.
    [[nodiscard]] bool isLeftOut() const { return leftOut_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TacitBurstKind kind_;
    std::vector<QRgb> colors_;
    int count_;
    std::optional<double> progress_;
    VeradAnimation* run_ = nullptr;
    bool leftOut_ = false;
};

// What the pop text shows at progress p.
struct TacitPopLook {
    double scale = 1;
    double rotation = 0;
    double opacity = 1;
};
[[nodiscard]] TacitPopLook tacitPopLook(double p, bool wobble);

// The verdict popping in after the delay over 660 ms: elastic, or with a wobble on a miss. The content is
// the icon and text, or a drawing of a given size in their place.
class TacitPopText final : public QWidget {
public:
    using Drawing = std::function<void(QPainter& painter, QRectF box)>;

    TacitPopText(QString text, QRgb color, std::optional<TacitIcon> icon, double size, std::chrono::milliseconds delay,
                 bool wobble, QWidget* parent = nullptr, Drawing child = {}, QSizeF childSize = {});
    static constexpr int kMotionMs = 660;
    [[nodiscard]] double value() const;
    [[nodiscard]] TacitPopLook look() const;
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;
    QString text_;
    QRgb color_;
    std::optional<TacitIcon> icon_;
    double size_;
    int delayMs_;
    bool wobble_;
    Drawing child_;
    QSizeF childSize_;
    VeradAnimation* run_;
};

// The percentage ring counting up over 1100 ms (ease-out cubic); without animate it shows the end.
class TacitScoreRing final : public QWidget {
public:
    TacitScoreRing(int percent, double size, QString label, bool animate, QWidget* parent = nullptr);
    static constexpr int kMotionMs = 1100;
    [[nodiscard]] int shownNumber() const;
    [[nodiscard]] double ringProgress() const;
    [[nodiscard]] double value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_;
    double size_;
    QString label_;
    VeradAnimation* run_;
};
// The track, and from the top clockwise the arc of the progress with its white-gold sweep.
void paintTacitScoreRing(QPainter& painter, QSizeF size, double progress);

// The child turned by the angle (elastic out over 440 ms after the delay); an angle of 0 adds nothing.
class TacitTilt final : public TacitTransformHost {
public:
    TacitTilt(double angle, std::chrono::milliseconds delay, QWidget* child, QWidget* parent = nullptr);
    static constexpr int kMotionMs = 440;
    [[nodiscard]] double currentAngle() const;
    [[nodiscard]] bool transforms() const { return angle_ != 0; }
    [[nodiscard]] QWidget* child() const { return child_; }

private:
    void settle() override;
    double angle_;
    int delayMs_;
    QWidget* child_;
    VeradAnimation* run_ = nullptr;
};

// A burst of the kind that waits for the delay and then plays 1200 ms (28 hearts or 20 sparkles).
class TacitDelayedBurst final : public QWidget {
public:
    TacitDelayedBurst(std::chrono::milliseconds delay, TacitBurstKind kind, QWidget* parent = nullptr);
    static constexpr int kMotionMs = 1200;
    [[nodiscard]] double progress() const;
    [[nodiscard]] int count() const;
    [[nodiscard]] bool isLeftOut() const { return leftOut_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int delayMs_;
    TacitBurstKind kind_;
    VeradAnimation* run_ = nullptr;
    bool leftOut_ = false;
};

} // namespace kavo::tacit
