// One seam between two neighbouring pieces: its seven drawn numbers, its text form and its six cubic segments.
#pragma once

#include "games/jigsaw/jigsaw_path.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace kavo::jigsaw {

class JigsawRng;

// One cubic segment of a seam in the seam's frame: t along it, n across it.
struct JigsawSegment final {
    JigsawPoint control1;
    JigsawPoint control2;
    JigsawPoint end;
};

struct JigsawEdge final {
    // +1: the tab belongs to the left (or upper) piece and bulges into the other one.
    int sign = 1;
    int centre = 500;
    int neck = 80;
    int head = 140;
    int height = 210;
    int sagStart = 0;
    int sagEnd = 0;

    // Seven numbers in field order, in this order from the generator.
    [[nodiscard]] static JigsawEdge draw(JigsawRng& rng);

    // "sign,centre,neck,head,height,sagStart,sagEnd".
    [[nodiscard]] std::string text() const;
    // The seam from (0, 0) to (1000, 0) with n not yet multiplied by the sign.
    [[nodiscard]] std::array<JigsawSegment, 6> segments() const;

    friend bool operator==(const JigsawEdge& a, const JigsawEdge& b) { return a.text() == b.text(); }
};

} // namespace kavo::jigsaw

template <>
struct std::hash<kavo::jigsaw::JigsawEdge> {
    std::size_t operator()(const kavo::jigsaw::JigsawEdge& edge) const noexcept { return std::hash<std::string>()(edge.text()); }
};
