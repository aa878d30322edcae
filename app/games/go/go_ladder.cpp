// Ladder reading of the go search on a pool of boards, two per depth, kept for the life of the search.
#include "games/go/go_search.h"

#include <algorithm>

namespace kavo::go {

namespace {

template <class T>
std::size_t at(T index) { return static_cast<std::size_t>(index); }

} // namespace

bool GoSearch::ladder(const GoPlayoutBoard& board, int head, int depth)
{
    // A read this long is abandoned as an escape.
    if (depth > 3 * size_) return false;
    const int prey = board.colour[at(head)];
    const int hunter = 3 - prey;
    int stone = head;
    do {
        for (int d : board.dir4) {
            const int next = stone + d;
            if (board.colour[at(next)] == hunter && board.inAtari(board.chainHead[at(next)])) return false;
        }
        stone = board.chainNext[at(stone)];
    } while (stone != head);

    const int liberty = board.atariLiberty(head);
    while (static_cast<int>(ladderBoards_.size()) < 2 * depth + 2)
        ladderBoards_.push_back(std::make_unique<GoPlayoutBoard>(size_));
    GoPlayoutBoard& extended = *ladderBoards_[at(2 * depth)];
    GoPlayoutBoard& chased = *ladderBoards_[at(2 * depth + 1)];
    extended.copyFrom(board);
    if (!extended.isLegal(liberty)) return true;
    extended.play(liberty);

    std::array<std::uint16_t, 3> libs{};
    const int count = extended.chainLibs(liberty, libs.data(), 3);
    if (count >= 3) return false;
    if (count <= 1) return true;
    for (int i = 0; i < 2; ++i) {
        const int atari = libs[at(i)];
        chased.copyFrom(extended);
        if (!chased.isLegal(atari)) continue;
        chased.play(atari);
        if (chased.colour[at(liberty)] != prey) return true;
        if (chased.inAtari(chased.chainHead[at(atari)])) continue;
        const int preyHead = chased.chainHead[at(liberty)];
        if (chased.inAtari(preyHead) && ladder(chased, preyHead, depth + 1)) return true;
    }
    return false;
}

bool GoSearch::ladderAfterAtari(const GoPlayoutBoard& board, int cell, int target, int c)
{
    GoPlayoutBoard& probe = *probe_;
    probe.copyFrom(board);
    if (!probe.isLegal(cell)) return false;
    probe.play(cell);
    if (probe.colour[at(target)] != 3 - c) return true;
    // The atari stone itself in atari is no ladder.
    if (libCount(probe, probe.chainHead[at(cell)], 2) <= 1) return false;
    const int head = probe.chainHead[at(target)];
    return probe.inAtari(head) && ladder(probe, head, 0);
}

bool GoSearch::ladderAfterExtend(const GoPlayoutBoard& board, int cell, int c)
{
    GoPlayoutBoard& probe = *probe_;
    GoPlayoutBoard& kept = *probe2_;
    probe.copyFrom(board);
    if (!probe.isLegal(cell)) return true;
    probe.play(cell);
    if (libCount(probe, cell, 3) != 2) return false;
    const std::array<int, 2> libs{libList_[0], libList_[1]};
    kept.copyFrom(probe);
    for (int atari : libs) {
        probe.copyFrom(kept);
        if (!probe.isLegal(atari)) continue;
        probe.play(atari);
        if (probe.colour[at(cell)] != c) return true;
        const int head = probe.chainHead[at(cell)];
        if (probe.inAtari(head) && libCount(probe, atari, 2) >= 2 && ladder(probe, head, 0)) return true;
    }
    return false;
}

std::optional<int> GoSearch::ladderAttack(int point)
{
    GoPlayoutBoard& root = *root_;
    const int cell = root.cellOf(point);
    const int colour = root.colour[at(cell)];
    if (colour != 1 && colour != 2) return std::nullopt;
    std::array<std::uint16_t, 3> libs{};
    if (root.chainLibs(cell, libs.data(), 3) != 2) return std::nullopt;
    // The reader plays the side to move, so the attacker is put to move on a copy.
    GoPlayoutBoard& attack = *work_;
    attack.copyFrom(root);
    attack.toMove = 3 - colour;
    attack.koCell = 0;
    for (int i = 0; i < 2; ++i)
        if (ladderAfterAtari(attack, libs[at(i)], cell, 3 - colour)) return root.pointOf(libs[at(i)]);
    return std::nullopt;
}

} // namespace kavo::go
