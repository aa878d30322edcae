// A stone board's wood (go's, gomoku's): its three tones along the diagonal, its grain and the inks of its
// lines and labels; the base each game draws its grain over, the seeded dice it draws the grain with, and the
// bevel round its edge.
#pragma once

#include <QColor>
#include <QRgb>
#include <QSizeF>

#include <array>
#include <random>

class QPainter;

namespace kavo {

struct BoardWood {
    std::array<QRgb, 3> tones;
    QRgb grain;
    QRgb lines;
    QRgb labels;
};

// Turns antialiasing on and fills the size with the tones from the top-left corner through the middle to the
// bottom-right one.
void paintBoardWoodBase(QPainter& painter, QSizeF size, const BoardWood& wood);

// The bevel: a rounded outline 0.008 of the width wide, inset by half of that, from light at the top-left to
// dark at the bottom-right; the painter's brush is left off.
void paintBoardBevel(QPainter& painter, QSizeF size, QColor light, QColor dark, double radius);

// Seeded, so that every board of one size shows the same grain: the next number in 0..1 and the grain's
// scale, the board's width (at least 60) over 400.
class BoardGrainDice final {
public:
    BoardGrainDice(unsigned seed, double width);

    double operator()() { return double(generator_() >> 8) / double(1u << 24); }
    [[nodiscard]] double scale() const { return scale_; }

private:
    std::mt19937 generator_;
    double scale_;
};

} // namespace kavo
