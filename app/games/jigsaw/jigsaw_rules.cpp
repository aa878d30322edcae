// The placement rules, in integer table units.
#include "games/jigsaw/jigsaw_rules.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kavo::jigsaw {

// The rules' write access to a copy of a board.
class JigsawBoardEdit final {
public:
    explicit JigsawBoardEdit(const JigsawBoard& board) : board_(board) {}

    JigsawBoard& board() { return board_; }
    std::vector<int>& pieces() { return board_.pieces_; }
    std::vector<JigsawGroupEntry>& groups() { return board_.groups_; }
    std::vector<int>& tray() { return board_.tray_; }
    void raiseRevision() { ++board_.rev_; }

    // Drops only the list entry: the pieces keep the group's number in pieces_ until renumber or a
    // placement changes it. A group without an entry changes nothing.
    void removeEntry(int group)
    {
        auto& list = board_.groups_;
        list.erase(std::remove_if(list.begin(), list.end(), [group](const JigsawGroupEntry& g) { return g.id == group; }), list.end());
    }

    void renumber(int from, int to)
    {
        std::replace(board_.pieces_.begin(), board_.pieces_.end(), from, to);
    }

    // Ids of the groups that own a grid neighbour of some member.
    std::set<int> neighbourGroups(int group) const
    {
        const int rows = board_.rows_;
        const int cols = board_.cols_;
        const auto& pieces = board_.pieces_;
        std::set<int> out;
        for (const int piece : board_.members(group)) {
            // Pieces are numbered row by row, so the column tests keep a row's end apart from the
            // next row's start: with 4 columns, piece 7 is row 1, column 3, and piece 8 is not its
            // neighbour. The result can hold the group itself and 0 for placed pieces; jigsawDrop
            // skips both.
            const int r = piece / cols;
            const int c = piece % cols;
            if (c > 0) out.insert(pieces[piece - 1]);
            if (c + 1 < cols) out.insert(pieces[piece + 1]);
            if (r > 0) out.insert(pieces[piece - cols]);
            if (r + 1 < rows) out.insert(pieces[piece + cols]);
        }
        return out;
    }

private:
    JigsawBoard board_;
};

namespace {

void checkMovable(const JigsawBoard& board, int group, const std::set<int>& heldByOthers)
{
    // The order of the checks decides which message the caller gets. 0 marks pieces already
    // placed, so it is never a group to move.
    if (group <= 0) throw JigsawRuleError(kJigsawInvalidAction);
    if (!board.exists(group)) throw JigsawRuleError(kJigsawUnknownGroup);
    if (heldByOthers.count(group) != 0) throw JigsawRuleError(kJigsawPieceHeld);
}

} // namespace

JigsawDropResult jigsawDrop(const JigsawBoard& board, int group, JigsawPose pose, bool rotate,
                            const std::set<int>& heldByOthers, JigsawSnap snap)
{
    checkMovable(board, group, heldByOthers);
    if (pose.rot < 0 || pose.rot > 3 || (!rotate && pose.rot != 0)) throw JigsawRuleError(kJigsawInvalidAction);
    if (std::llabs(pose.x) > kJigsawPoseLimit || std::llabs(pose.y) > kJigsawPoseLimit)
        throw JigsawRuleError(kJigsawInvalidAction);
    if (!board.fits(group, pose)) throw JigsawRuleError(kJigsawOutOfTable);

    JigsawBoardEdit edit(board);
    const std::vector<int> members = board.members(group);
    // The group may come from the tray or from the table, so it is cleared from both; where it is
    // not listed, nothing changes.
    auto& tray = edit.tray();
    tray.erase(std::remove_if(tray.begin(), tray.end(),
                              [&](int piece) { return std::find(members.begin(), members.end(), piece) != members.end(); }),
               tray.end());
    edit.removeEntry(group);

    // A pose is an offset from the group's home in the picture, so unturned and near 0, 0 means
    // home: with the default snap, x 200 and y -200 settle, x 201 does not. Settling is tried
    // before joining, so a group that settles joins nothing.
    if (pose.rot == 0 && std::llabs(pose.x) <= snap.board && std::llabs(pose.y) <= snap.board) {
        for (const int piece : members) edit.pieces()[piece] = 0;
        edit.raiseRevision();
        return {std::move(edit.board()), 0, members, {}};
    }

    edit.groups().push_back({group, pose});
    int current = group;
    JigsawPose currentPose = pose;
    std::vector<int> joined;
    // Each pass joins one group and searches again, since the grown group may touch new
    // neighbours. Every join removes an entry, so the loop ends.
    for (;;) {
        const std::set<int> touching = edit.neighbourGroups(current);
        int candidate = 0;
        JigsawPose candidatePose;
        for (const JigsawGroupEntry& other : edit.groups()) {
            if (other.id == current || other.id == 0 || heldByOthers.count(other.id) != 0) continue;
            if (other.pose.rot != currentPose.rot) continue;
            // Groups with equal poses fit exactly, so the difference between two poses is the
            // misfit.
            if (std::llabs(std::int64_t(other.pose.x) - currentPose.x) > snap.neighbor) continue;
            if (std::llabs(std::int64_t(other.pose.y) - currentPose.y) > snap.neighbor) continue;
            // Close poses are not enough: the two groups must also own pieces side by side in the
            // grid.
            if (touching.count(other.id) == 0) continue;
            // The lowest id wins, so the choice does not depend on the order of the list.
            if (candidate == 0 || other.id < candidate) {
                candidate = other.id;
                candidatePose = other.pose;
            }
        }
        if (candidate == 0) break;
        if (joined.empty()) {
            // The dropped pieces join the group they were laid against and take its pose.
            edit.renumber(current, candidate);
            edit.removeEntry(current);
            // Later passes measure from the joined group's pose. With equal y and a snap of 150, a
            // drop at x 1100 joins a neighbour at 1000, and then a touching group at 860 is in
            // reach, though it lay 240 from the drop.
            current = candidate;
            currentPose = candidatePose;
        } else {
            edit.renumber(candidate, current);
            edit.removeEntry(candidate);
        }
        joined.push_back(candidate);
    }
    if (!joined.empty()) {
        // Moves the merged entry to the list's end, where a drop that joined nothing already
        // stands.
        edit.removeEntry(current);
        edit.groups().push_back({current, currentPose});
    }
    edit.raiseRevision();
    return {std::move(edit.board()), current, {}, std::move(joined)};
}

JigsawBoard jigsawDropToTray(const JigsawBoard& board, int group, const std::set<int>& heldByOthers)
{
    checkMovable(board, group, heldByOthers);
    const std::vector<int> members = board.members(group);
    if (members.size() > 1) throw JigsawRuleError(kJigsawInvalidAction);
    JigsawBoardEdit edit(board);
    edit.removeEntry(group);
    auto& tray = edit.tray();
    // A piece already in the tray keeps its place there, though the revision still rises.
    if (std::find(tray.begin(), tray.end(), members.front()) == tray.end()) tray.push_back(members.front());
    edit.raiseRevision();
    return std::move(edit.board());
}

} // namespace kavo::jigsaw
