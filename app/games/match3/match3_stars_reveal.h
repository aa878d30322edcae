// The three stars of a won level popping in one by one, each with its cue, and sparkling as they land.
#pragma once

#include <QSizeF>
#include <QWidget>

#include <functional>

class QPainter;

namespace kavo {
class VeradAnimation;
}

namespace kavo::match3 {

class M3StarsReveal final : public QWidget {
public:
    static constexpr double kTimeline = 1500; // painter units, passing in kRunMs
    static constexpr int kRunMs = 1125;

    // count: stars earned (1..3); onStar gets the index of each star once, as its cue is due.
    M3StarsReveal(int count, std::function<void(int)> onStar, QWidget* parent = nullptr);

    [[nodiscard]] double time() const; // the painter's timeline, 0..1500
    [[nodiscard]] int revealed() const { return revealed_; }
    // The row's box with room around it for the pop's overshoot and the sparkles.
    static constexpr int kMargin = 14;
    [[nodiscard]] QSize sizeHint() const override { return {195 + 2 * kMargin, 71 + 2 * kMargin}; }

    // How many stars are announced at time t: the first at once, then one every 380 units from 250.
    [[nodiscard]] static int announcedAt(double t, int count);
    // A star's scale at its own progress g: the elastic pop, 1 from g = 1 on, never below 0.01.
    [[nodiscard]] static double popScale(double g);
    // The whole row at time t in a box (194.4 × 70.2 in the card).
    static void paintReveal(QPainter& canvas, QSizeF box, double t, int count, bool dark);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    int count_;
    std::function<void(int)> onStar_;
    VeradAnimation* run_;
    bool started_ = false;
    int revealed_ = 0;
};

} // namespace kavo::match3
