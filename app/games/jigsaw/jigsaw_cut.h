// The seeded cut of a puzzle: seams, tray order, start rotations, piece outlines and the text that names it.
#pragma once

#include "games/jigsaw/jigsaw_edge.h"
#include "games/jigsaw/jigsaw_path.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavo::jigsaw {

class JigsawCut final {
public:
    // ArgumentError for fewer than one row or column.
    JigsawCut(int rows, int cols, std::uint64_t seed, bool rotate = false);

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int cols() const { return cols_; }
    [[nodiscard]] int count() const { return rows_ * cols_; }
    // The given seed's low 32 bits (0 stays 0 here although the generator starts elsewhere).
    [[nodiscard]] std::uint32_t seed() const { return seed_; }
    [[nodiscard]] bool rotate() const { return rotate_; }

    // Right seam of (r, c) at r * (cols - 1) + c.
    [[nodiscard]] const std::vector<JigsawEdge>& rightEdges() const { return rightEdges_; }
    // Bottom seam of (r, c) at r * cols + c.
    [[nodiscard]] const std::vector<JigsawEdge>& bottomEdges() const { return bottomEdges_; }
    // rightEdges followed by bottomEdges.
    [[nodiscard]] std::vector<JigsawEdge> edges() const;
    [[nodiscard]] std::optional<JigsawEdge> leftOf(int row, int col) const;
    [[nodiscard]] std::optional<JigsawEdge> aboveOf(int row, int col) const;
    // Fresh tray order.
    [[nodiscard]] const std::vector<int>& order() const { return order_; }
    // Start quarter turns per piece index; all 0 without rotation.
    [[nodiscard]] const std::vector<int>& rotations() const { return rotations_; }

    // The closed outline of a piece in its own frame, clockwise from the top-left corner; built on first
    // use and shared afterwards.
    [[nodiscard]] const JigsawPath& outline(int piece) const;

    // "jigsaw-cut-v1|rows|cols|seed|edge;edge;...|order|rotations or -".
    [[nodiscard]] std::string hashInput() const;

private:
    [[nodiscard]] JigsawPath buildOutline(int piece) const;

    int rows_;
    int cols_;
    std::uint32_t seed_;
    bool rotate_;
    std::vector<JigsawEdge> rightEdges_;
    std::vector<JigsawEdge> bottomEdges_;
    std::vector<int> order_;
    std::vector<int> rotations_;
    // Copies of a cut share the outlines already built; a built outline never changes.
    mutable std::vector<std::shared_ptr<const JigsawPath>> outlines_;
};

} // namespace kavo::jigsaw
