// The board model, its JSON form and the table geometry.
#include "games/jigsaw/jigsaw_board.h"

#include "base/errors.h"
#include "games/jigsaw/jigsaw_cut.h"
#include "games/core/room_reader.h"
#include "games/jigsaw/jigsaw_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace kavo::jigsaw {

namespace {

// Holds a puzzle as a group id per piece, poses for the loose groups and a tray list, and converts
// it to and from JSON. Reading checks each array as it goes and throws on the first bad value, so
// a caller never receives a half-read board. The geometry works in thousandths of a cell: a
// piece's centre is found in the picture, turned about the picture's top-left corner, then shifted
// by its group's pose. The fit test and the quarter turn both build on that one calculation.
[[noreturn]] void badBoard(const std::string& why)
{
    throw FormatError("Malformed jigsaw board: " + why);
}

const Json& arrayAt(const Json& view, const char* key)
{
    const Json* value = jigsawMember(view, key);
    if (value == nullptr || !value->is_array()) badBoard(std::string("\"") + key + "\" must be an array");
    return *value;
}

// Callers pass bounds that lie within int, which is what keeps the narrowing cast lossless.
int intIn(const Json& value, std::int64_t lo, std::int64_t hi, const char* what)
{
    const auto n = jigsawInteger(value, lo, hi);
    if (!n) badBoard(std::string(what) + " is not a number within " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(*n);
}

// With y growing downward, these are clockwise turns about the origin: (500, 500) turned once
// becomes (-500, 500). The mask wraps any whole number of turns into 0..3.
JigsawTablePoint turned(int x, int y, int rot)
{
    switch (rot & 3) {
    case 1: return {-y, x};
    case 2: return {-x, -y};
    case 3: return {y, -x};
    default: return {x, y};
    }
}

// Pieces are numbered row by row. With 4 columns, piece 6 sits in column 2 of row 1, so its centre
// is (2500, 1500).
JigsawTablePoint cellCentre(int cols, int piece)
{
    return {(piece % cols) * 1000 + 500, (piece / cols) * 1000 + 500};
}

} // namespace

std::string JigsawPose::text() const
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(rot) + ")";
}

// Ids start at 1 because 0 in `pieces_` marks a placed piece. No group entries are made, since a
// piece in the tray has no pose yet.
JigsawBoard JigsawBoard::fresh(const JigsawCut& cut)
{
    JigsawBoard board(cut.rows(), cut.cols());
    board.pieces_.resize(cut.count());
    for (int i = 0; i < cut.count(); ++i) board.pieces_[i] = i + 1;
    board.tray_ = cut.order();
    return board;
}

JigsawBoard JigsawBoard::fromView(const Json& view, int cols, int rows)
{
    if (!view.is_object()) badBoard("not an object");
    if (rows < 1 || cols < 1) badBoard("no grid");
    // Widened before multiplying, so a huge grid is caught by the check below instead of
    // overflowing int.
    const std::int64_t count = static_cast<std::int64_t>(rows) * cols;
    if (count > INT_MAX) badBoard("grid too large");
    const int n = static_cast<int>(count);

    const Json& pieces = arrayAt(view, "pieces");
    const Json& tray = arrayAt(view, "tray");
    const Json& groups = arrayAt(view, "groups");
    // Checked before the reserve, so memory is only set aside for a grid the data really fills.
    if (static_cast<std::int64_t>(pieces.size()) != count)
        badBoard("\"pieces\" holds " + std::to_string(pieces.size()) + " entries for " + std::to_string(count) + " pieces");

    JigsawBoard board(rows, cols);
    board.pieces_.reserve(n);
    for (const Json& id : pieces) board.pieces_.push_back(intIn(id, 0, n, "a piece's group id"));

    std::vector<bool> listed(n, false);
    board.tray_.reserve(tray.size());
    for (const Json& entry : tray) {
        const int piece = intIn(entry, 0, n - 1, "a tray entry");
        if (listed[piece]) badBoard("piece " + std::to_string(piece) + " is listed twice in the tray");
        listed[piece] = true;
        board.tray_.push_back(piece);
    }

    board.groups_.reserve(groups.size());
    for (const Json& entry : groups) {
        if (!entry.is_array() || entry.size() != 4) badBoard("a group entry is not [id, x, y, rot]");
        JigsawGroupEntry group;
        group.id = intIn(entry[0], 1, n, "a group id");
        group.pose.x = intIn(entry[1], -kJigsawPoseLimit, kJigsawPoseLimit, "a group's x");
        group.pose.y = intIn(entry[2], -kJigsawPoseLimit, kJigsawPoseLimit, "a group's y");
        group.pose.rot = intIn(entry[3], 0, 3, "a group's rotation");
        // Relies on `pieces_` being filled already, which is why the groups are read after it.
        if (!board.exists(group.id)) badBoard("group " + std::to_string(group.id) + " has no pieces");
        board.groups_.push_back(group);
    }

    // A view without a revision is accepted and keeps 0.
    if (const Json* rev = jigsawMember(view, "rev")) {
        const auto value = games::numberAsInt64(*rev);
        if (!value) badBoard("\"rev\" is not a number");
        board.rev_ = *value;
    }
    return board;
}

Json JigsawBoard::toJson() const
{
    Json groups = Json::array();
    for (const JigsawGroupEntry& g : groups_) groups.push_back(Json::array({g.id, g.pose.x, g.pose.y, g.pose.rot}));
    Json out = Json::object();
    out["rev"] = rev_;
    out["pieces"] = pieces_;
    out["groups"] = std::move(groups);
    out["tray"] = tray_;
    // Derived from the zeros in `pieces_` for the reader's benefit; `fromView` doesn't read it
    // back.
    out["placed"] = placed();
    return out;
}

std::vector<int> JigsawBoard::members(int group) const
{
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(pieces_.size()); ++i)
        if (pieces_[i] == group) out.push_back(i);
    return out;
}

std::optional<JigsawPose> JigsawBoard::poseOf(int group) const
{
    for (const JigsawGroupEntry& g : groups_)
        if (g.id == group) return g.pose;
    return std::nullopt;
}

bool JigsawBoard::exists(int group) const
{
    // Zero is ruled out first, as it would otherwise match every placed piece and pass for a
    // group.
    return group != 0 && std::find(pieces_.begin(), pieces_.end(), group) != pieces_.end();
}

int JigsawBoard::placed() const
{
    return static_cast<int>(std::count(pieces_.begin(), pieces_.end(), 0));
}

// Only centres are measured, so a piece may overhang the table's edge by half a cell. A group
// without members fits anywhere.
bool JigsawBoard::fits(int group, JigsawPose pose) const
{
    const auto [left, top, right, bottom] = jigsawTable(rows_, cols_);
    for (const int piece : members(group)) {
        const JigsawTablePoint c = jigsawPieceCentre(cols_, piece, pose);
        if (c.x < left || c.x > right || c.y < top || c.y > bottom) return false;
    }
    return true;
}

std::array<int, 4> jigsawTable(int rows, int cols)
{
    // Half the longer side in whole cells, rounded up: 3 rows by 4 columns give a margin of 2 and
    // a table of [-2000, -2000, 6000, 5000], while a longer side of 5 gives 3.
    const int margin = (std::max(rows, cols) + 1) / 2;
    return {-1000 * margin, -1000 * margin, (cols + margin) * 1000, (rows + margin) * 1000};
}

JigsawTablePoint jigsawPieceCentre(int cols, int piece, JigsawPose pose)
{
    const JigsawTablePoint cell = cellCentre(cols, piece);
    const JigsawTablePoint t = turned(cell.x, cell.y, pose.rot);
    return {pose.x + t.x, pose.y + t.y};
}

// Finds where the piece's centre lies now, then solves for the corner that puts it there again
// under the new rotation. Piece 0 at pose (0, 0, 0) has its centre at (500, 500); one turn makes
// its offset (-500, 500), so the new pose is (1000, 0, 1).
JigsawPose jigsawTurnAbout(int cols, int piece, JigsawPose pose)
{
    const JigsawTablePoint centre = jigsawPieceCentre(cols, piece, pose);
    // The mask brings a fourth turn back to 0, keeping the rotation in the 0..3 that `fromView`
    // accepts.
    const int rot = (pose.rot + 1) & 3;
    const JigsawTablePoint cell = cellCentre(cols, piece);
    const JigsawTablePoint d = turned(cell.x, cell.y, rot);
    return {centre.x - d.x, centre.y - d.y, rot};
}

} // namespace kavo::jigsaw
