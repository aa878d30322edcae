// The outline path of a piece: moves, lines and cubic curves in table units, turned into a painter's path
// only by the screens.
#pragma once

#include <array>
#include <vector>

namespace kavo::jigsaw {

struct JigsawPoint final {
    double x = 0;
    double y = 0;

    friend bool operator==(const JigsawPoint&, const JigsawPoint&) = default;
};

class JigsawPath final {
public:
    enum class Verb { move, line, cubic, close };

    // A move or a line uses points[0]; a cubic its two control points then its end; a close none.
    struct Element final {
        Verb verb = Verb::move;
        std::array<JigsawPoint, 3> points{};

        friend bool operator==(const Element&, const Element&) = default;
    };

    void moveTo(JigsawPoint p) { elements_.push_back({Verb::move, {p, {}, {}}}); }
    void lineTo(JigsawPoint p) { elements_.push_back({Verb::line, {p, {}, {}}}); }
    void cubicTo(JigsawPoint c1, JigsawPoint c2, JigsawPoint end) { elements_.push_back({Verb::cubic, {c1, c2, end}}); }
    void close() { elements_.push_back({Verb::close, {}}); }

    [[nodiscard]] const std::vector<Element>& elements() const { return elements_; }

private:
    std::vector<Element> elements_;
};

} // namespace kavo::jigsaw
