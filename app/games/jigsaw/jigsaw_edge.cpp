// The seam's random shape and geometry.
#include "games/jigsaw/jigsaw_edge.h"

#include "games/jigsaw/jigsaw_rng.h"

namespace kavo::jigsaw {

// Draws a seam's numbers from the generator and turns them into text or into six curve segments.
// Each draw moves the generator on, so the order of the statements and the moduli decide this seam
// and whatever is drawn after it; JigsawCut relies on that.
JigsawEdge JigsawEdge::draw(JigsawRng& rng)
{
    JigsawEdge edge;
    edge.sign = rng.next() % 2 == 1 ? 1 : -1;
    // 420 to 580; the neck below is 70 to 95, the head 125 to 160, the height 190 to 240.
    edge.centre = 420 + static_cast<int>(rng.next() % 161);
    edge.neck = 70 + static_cast<int>(rng.next() % 26);
    edge.head = 125 + static_cast<int>(rng.next() % 36);
    edge.height = 190 + static_cast<int>(rng.next() % 51);
    edge.sagStart = static_cast<int>(rng.uni(-25, 25));
    edge.sagEnd = static_cast<int>(rng.uni(-25, 25));
    return edge;
}

std::string JigsawEdge::text() const
{
    std::string out;
    for (const int n : {sign, centre, neck, head, height, sagStart, sagEnd}) {
        if (!out.empty()) out += ',';
        out += std::to_string(n);
    }
    return out;
}

std::array<JigsawSegment, 6> JigsawEdge::segments() const
{
    const double c = centre;
    const double nk = neck;
    const double h = head;
    const double t = height;
    // With centre 500, neck 80, head 140 and height 210 the seam leaves the line at 420, widens to
    // 360, peaks at (500, 210) and returns at 580.
    return {{
        {{0.5 * (c - nk), double(sagStart)}, {c - nk - 30, 0}, {c - nk, 0}},
        {{c - nk + 20, 0.3 * t}, {c - h, 0.35 * t}, {c - h, 0.65 * t}},
        {{c - h, 0.9 * t}, {c - 0.55 * h, t}, {c, t}},
        {{c + 0.55 * h, t}, {c + h, 0.9 * t}, {c + h, 0.65 * t}},
        {{c + h, 0.35 * t}, {c + nk - 20, 0.3 * t}, {c + nk, 0}},
        {{c + nk + 30, 0}, {c + nk + 0.5 * (1000 - c - nk), double(sagEnd)}, {1000, 0}},
    }};
}

} // namespace kavo::jigsaw
