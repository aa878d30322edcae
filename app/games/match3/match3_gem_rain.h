// The shower of falling gems behind a won level's result card: 26 gems from a fixed seed, each with its
// own column, delay, speed, size and spin, falling once over 2.6 seconds and fading out at the bottom.
#pragma once

#include "games/match3/match3_gems.h"

#include <QWidget>

namespace kavo {
class VeradAnimation;
}

namespace kavo::match3 {

class M3GemRain final : public QWidget {
public:
    static constexpr int kRunMs = 2600;
    static constexpr int kGems = 26;

    explicit M3GemRain(QWidget* parent = nullptr);

    [[nodiscard]] double progress() const;
    // The shower at t (0..1) over an area of that size; the same t paints the same picture.
    static void paintRain(QPainter& canvas, M3GemArt& art, QSizeF area, double t);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    M3GemArt art_;
    VeradAnimation* run_;
    bool started_ = false;
};

} // namespace kavo::match3
