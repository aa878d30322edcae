// The state of one puzzle: where every piece is and how the loose groups lie, with its JSON form and the
// table geometry the rules measure against.
#pragma once

#include "base/json_fwd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavo::jigsaw {

class JigsawCut;

// Poses beyond this many units from the picture are refused, so table arithmetic stays far from overflow.
inline constexpr int kJigsawPoseLimit = 10'000'000;

// Where a group lies: the table point of the picture's top-left corner if the group were the whole picture,
// and its clockwise quarter turns about that point.
struct JigsawPose final {
    int x = 0;
    int y = 0;
    int rot = 0;

    // "(x, y, rot)".
    [[nodiscard]] std::string text() const;
    friend bool operator==(const JigsawPose&, const JigsawPose&) = default;
};

struct JigsawTablePoint final {
    int x = 0;
    int y = 0;

    friend bool operator==(const JigsawTablePoint&, const JigsawTablePoint&) = default;
};

struct JigsawGroupEntry final {
    int id = 0;
    JigsawPose pose;

    friend bool operator==(const JigsawGroupEntry&, const JigsawGroupEntry&) = default;
};

class JigsawBoard final {
public:
    // Piece i has id i + 1, every piece lies in the tray in the cut's order, revision 0.
    [[nodiscard]] static JigsawBoard fresh(const JigsawCut& cut);
    // A board object for a rows x cols grid; FormatError when an array is missing or malformed, "pieces" does
    // not hold rows x cols ids within 0..rows x cols, the tray is not a list of distinct piece indices, or a
    // group entry names no existing group, lies beyond the pose limit or turns outside 0..3.
    [[nodiscard]] static JigsawBoard fromView(const Json& view, int cols, int rows);
    // {"rev", "pieces", "groups": [[id, x, y, rot], ...], "tray", "placed"}.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int cols() const { return cols_; }
    [[nodiscard]] std::int64_t rev() const { return rev_; }
    // Group id per piece index; 0 means placed.
    [[nodiscard]] const std::vector<int>& pieces() const { return pieces_; }
    // Loose groups in drawing order, the last on top.
    [[nodiscard]] const std::vector<JigsawGroupEntry>& groups() const { return groups_; }
    [[nodiscard]] const std::vector<int>& tray() const { return tray_; }

    // Piece indices of the group, ascending.
    [[nodiscard]] std::vector<int> members(int group) const;
    [[nodiscard]] std::optional<JigsawPose> poseOf(int group) const;
    [[nodiscard]] bool exists(int group) const;
    [[nodiscard]] int placed() const;
    [[nodiscard]] bool solved() const { return placed() == rows_ * cols_; }
    // Every member's centre under the pose lies on the table, borders included.
    [[nodiscard]] bool fits(int group, JigsawPose pose) const;

    friend bool operator==(const JigsawBoard&, const JigsawBoard&) = default;

private:
    friend class JigsawBoardEdit;

    JigsawBoard(int rows, int cols) : rows_(rows), cols_(cols) {}

    int rows_;
    int cols_;
    std::vector<int> pieces_;
    std::vector<JigsawGroupEntry> groups_;
    std::vector<int> tray_;
    std::int64_t rev_ = 0;
};

// [left, top, right, bottom]: the picture with half its longer side of margin all round.
[[nodiscard]] std::array<int, 4> jigsawTable(int rows, int cols);
// A piece's centre when its group has the pose.
[[nodiscard]] JigsawTablePoint jigsawPieceCentre(int cols, int piece, JigsawPose pose);
// The group's pose after a clockwise quarter turn about the centre of one of its pieces, which stays put.
[[nodiscard]] JigsawPose jigsawTurnAbout(int cols, int piece, JigsawPose pose);

} // namespace kavo::jigsaw

template <>
struct std::hash<kavo::jigsaw::JigsawPose> {
    std::size_t operator()(const kavo::jigsaw::JigsawPose& p) const noexcept
    {
        std::size_t h = std::hash<int>()(p.x);
        h = h * 1000003u ^ std::hash<int>()(p.y);
        return h * 1000003u ^ std::hash<int>()(p.rot);
    }
};
