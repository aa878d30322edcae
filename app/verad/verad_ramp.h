// A gradient's colours as a table of premultiplied pixels, for fills that blend straight into an image and look
// a colour up per pixel where the raster engine would look it up in its own gradient table.
#pragma once

#include <QColor>
#include <QGradientStops>
#include <QtGlobal>

#include <array>
#include <cstddef>

namespace kavo {

// A gradient's colours at 1024 steps of 0..1, premultiplied and mixed premultiplied as the raster engine's
// own gradient table is; a position outside 0..1 takes the nearer end's colour.
class VeradRamp final {
public:
    static constexpr int kSteps = 1024;

    explicit VeradRamp(const QGradientStops& stops);
    explicit VeradRamp(const QColor& colour); // one colour all along

    [[nodiscard]] quint32 at(double position) const;
    // The colour of one step, 0..kSteps - 1.
    [[nodiscard]] quint32 operator[](int step) const { return colours_[std::size_t(step)]; }

private:
    std::array<quint32, kSteps> colours_{};
};

} // namespace kavo
