// Who holds a piece on a shared table, as the pieces show it, and the seat colours they are drawn in.
#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

namespace kavo::jigsaw {

// The six seat colours, 0xAARRGGBB, by seat index mod 6.
inline constexpr std::array<std::uint32_t, 6> jigsawSeatColors = {0xFF4F46E5, 0xFFE76F51, 0xFF2A9D8F,
                                                                   0xFFB5179E, 0xFFF4A261, 0xFF0EA5E9};

// A seat that holds a piece.
struct JigsawHolder final {
    QString name;
    std::uint32_t color = jigsawSeatColors[0];
    // Null when the holder was made from a bare seat number.
    QImage avatar;
};

} // namespace kavo::jigsaw
