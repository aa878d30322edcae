// The two small animations of the game shell: the three thinking dots beside a player who is thinking,
// and the confetti burst over the result of a won game. Both run on the design system's animation, so
// tests drive them from the virtual clock, and neither ticks once hidden.
#pragma once

#include <QRgb>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <chrono>

class QPainter;

namespace kavo {

class VeradAnimation;

// The dots at the cycle value v (0..1): centre x of dot i is gap + size / 2 + i × (size + 2 gap), the
// opacity 0.3 + 0.7 × max(0, sin(2π (v − 0.18 i))).
[[nodiscard]] double gameThinkingDotCentre(int index, double size, double gap);
[[nodiscard]] double gameThinkingDotOpacity(int index, double value);
void paintGameThinkingDots(QPainter& painter, double value, QRgb color, double size, double gap);

class GameThinkingDots final : public QWidget {
public:
    static constexpr std::chrono::milliseconds kCycle{900};

    GameThinkingDots(QRgb color, double size, double gap, QWidget* parent = nullptr);

    void setColor(QRgb color);
    [[nodiscard]] double value() const;
    [[nodiscard]] bool isTicking() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void cycle();

    QRgb color_;
    double size_;
    double gap_;
    VeradAnimation* animation_;
};

// One confetti piece at progress t in an area.
struct GameConfettiPiece {
    double x = 0;
    double y = 0;
    double rotation = 0; // radians
    QRgb color = 0;
    double opacity = 1;
};
inline constexpr int kGameConfettiPieces = 46;
// The 46 pieces of the frame at t, from a generator seeded with 7 made anew for the frame.
[[nodiscard]] std::array<GameConfettiPiece, kGameConfettiPieces> gameConfettiPieces(double t, QSizeF area);
void paintGameConfetti(QPainter& painter, double t, QSizeF area);

// Fills its area, plays once over 1800 ms from the moment it is first shown and stays on its last,
// fully faded frame; it lets every touch through.
class GameConfetti final : public QWidget {
public:
    static constexpr std::chrono::milliseconds kDuration{1800};

    explicit GameConfetti(QWidget* parent = nullptr);

    [[nodiscard]] double progress() const;
    [[nodiscard]] bool isRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    VeradAnimation* animation_;
    bool started_ = false;
};

} // namespace kavo
