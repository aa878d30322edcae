// The two celebrations of the classic stages: the fan of confetti thrown once behind the winner's emblem,
// and the ten sparks that fly out of the match status line for each new scoring move. Both run on the
// design system's animation (the virtual clock in tests) and stay quiet while motion is reduced.
#pragma once

#include <QGraphicsEffect>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <chrono>

class QObject;
class QPainter;

namespace kavo {

class AppState;
class VeradAnimation;

// Motion is reduced for the classic stages while the app saves energy or the platform (the nearest
// animation scope) asks to disable animations.
[[nodiscard]] bool classicReduceMotion(const AppState& state, const QObject* context);

struct GameBurstPiece {
    QPointF position;
    double turn = 0; // radians
    QRgb color = 0;  // with its alpha
};
inline constexpr int kGameBurstPieces = 24;
// The 24 pieces at the value v in a box of w × h (meaningful for 0 < v < 1).
[[nodiscard]] std::array<GameBurstPiece, kGameBurstPieces> gameBurstPieces(double v, QSizeF box);
// Nothing at v ≤ 0 or v ≥ 1.
void paintGameBurst(QPainter& painter, double v, QSizeF box);

// 180 × 150, the child centred in front of the confetti, which plays once for 850 ms from the first
// showing unless quiet or motion is reduced, and never again for this burst. A burst that stays quiet may
// be as small as its child needs.
class GameVictoryBurst final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{850};
    static constexpr QSize kSize{180, 150};

    GameVictoryBurst(QWidget* child, bool quiet, QWidget* parent = nullptr, QSize size = kSize);

    void setQuiet(bool quiet);
    [[nodiscard]] bool quiet() const { return quiet_; }
    [[nodiscard]] bool hasController() const { return animation_ != nullptr; }
    // The confetti layer is there (it is left out while quiet or motion is reduced).
    [[nodiscard]] bool confettiShown() const;
    [[nodiscard]] double value() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    QWidget* child_;
    QWidget* layer_;
    VeradAnimation* animation_ = nullptr;
    bool quiet_;
    bool started_ = false;
};

// The sparks at the progress p: segment i from e − 3 to e + 3 along i·π/5 from the centre.
struct GameSpark {
    QPointF from, to;
    QRgb color = 0;
};
[[nodiscard]] std::array<GameSpark, 10> gameScoreSparks(double p, QSizeF box);
void paintGameScoreSparks(QPainter& painter, double p, QSizeF box);

// The child with sparks painted over it for 320 ms (ease-out cubic); quiet or reduced motion: no sparks.
// A new score is a new celebration: the caller makes a new one with a new object name.
class GameScoreCelebration final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{320};

    GameScoreCelebration(QWidget* child, bool quiet, QWidget* parent = nullptr);
    [[nodiscard]] double progress() const;
    [[nodiscard]] bool quiet() const { return quiet_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* child_;
    QWidget* sparks_;
    VeradAnimation* animation_;
    bool quiet_;
    bool started_ = false;
};

// Draws its widget scaled about the widget's centre (a block's scale-in) without laying it out again.
class GameScaleEffect final : public QGraphicsEffect {
public:
    explicit GameScaleEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }

protected:
    void draw(QPainter* painter) override;

private:
    double scale_ = 1;
};

// A box whose content scales in once from `from` to 1 with an overshoot when first shown; at full size at
// once when reduced.
class GameScaleIn final : public QWidget {
    Q_OBJECT
public:
    GameScaleIn(double from, std::chrono::milliseconds duration, bool reduced, QWidget* parent = nullptr);
    [[nodiscard]] double scale() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    GameScaleEffect* effect_;
    VeradAnimation* scale_;
    std::chrono::milliseconds duration_;
    bool reduced_;
    bool started_ = false;
};

} // namespace kavo
