// Ladder reading of the go search on a pool of boards, two per depth, kept for the life of the search.
#include "games/go/go_search.h"

#include <algorithm>

namespace kavo::go {

namespace {

template <class T>
std::size_t ladderAt(T index) { return static_cast<std::size_t>(index); }

} // namespace

bool GoSearch::ladder(const GoPlayoutBoard& board, int head, int depth)
{
    // A read this long is abandoned as an escape.
    if (depth > 3 * size_) return false;
    const int prey = board.colour[ladderAt(head)];
    const int hunter = 3 - prey;
    // The prey's ways out: taking a neighbouring hunter chain in atari, then extending on its liberty. A
    // capture is read on, since one that gains a single liberty can leave the prey in the same ladder.
    std::array<int, 8> moves{};
    int count = 0;
    const auto add = [&](int move) {
        if (std::find(moves.begin(), moves.begin() + count, move) == moves.begin() + count) moves[ladderAt(count++)] = move;
    };
    int stone = head;
    do {
        for (int d : board.dir4) {
            const int next = stone + d;
            if (board.colour[ladderAt(next)] != hunter || !board.inAtari(board.chainHead[ladderAt(next)])) continue;
            // A prey with this many chains to take is no ladder.
            if (count == static_cast<int>(moves.size()) - 1) return false;
            add(board.atariLiberty(board.chainHead[ladderAt(next)]));
        }
        stone = board.chainNext[ladderAt(stone)];
    } while (stone != head);
    add(board.atariLiberty(head));

    while (static_cast<int>(ladderBoards_.size()) < 2 * depth + 2)
        ladderBoards_.push_back(std::make_unique<GoPlayoutBoard>(size_));
    GoPlayoutBoard& escaped = *ladderBoards_[ladderAt(2 * depth)];
    GoPlayoutBoard& chased = *ladderBoards_[ladderAt(2 * depth + 1)];
    std::array<std::uint16_t, 3> libs{};
    for (int i = 0; i < count; ++i) {
        escaped.copyFrom(board);
        if (!escaped.isLegal(moves[ladderAt(i)])) continue;
        escaped.play(moves[ladderAt(i)]);
        const int liberties = escaped.chainLibs(head, libs.data(), 3);
        if (liberties >= 3) return false;
        if (liberties <= 1) continue;
        bool caught = false;
        for (int k = 0; k < 2 && !caught; ++k) {
            const int atari = libs[ladderAt(k)];
            chased.copyFrom(escaped);
            if (!chased.isLegal(atari)) continue;
            chased.play(atari);
            const int preyHead = chased.chainHead[ladderAt(head)];
            caught = chased.colour[ladderAt(head)] != prey || (chased.inAtari(preyHead) && ladder(chased, preyHead, depth + 1));
        }
        if (!caught) return false;
    }
    return true;
}

bool GoSearch::ladderAfterAtari(const GoPlayoutBoard& board, int cell, int target, int c)
{
    GoPlayoutBoard& probe = *probe_;
    probe.copyFrom(board);
    if (!probe.isLegal(cell)) return false;
    probe.play(cell);
    if (probe.colour[ladderAt(target)] != 3 - c) return true;
    // An atari stone left in atari is read on as well: the prey's taking it need not save the prey.
    const int head = probe.chainHead[ladderAt(target)];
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
        if (probe.colour[ladderAt(cell)] != c) return true;
        const int head = probe.chainHead[ladderAt(cell)];
        if (probe.inAtari(head) && ladder(probe, head, 0)) return true;
    }
    return false;
}

std::optional<int> GoSearch::ladderAttack(int point)
{
    GoPlayoutBoard& root = *root_;
    const int cell = root.cellOf(point);
    const int colour = root.colour[ladderAt(cell)];
    if (colour != 1 && colour != 2) return std::nullopt;
    std::array<std::uint16_t, 3> libs{};
    if (root.chainLibs(cell, libs.data(), 3) != 2) return std::nullopt;
    // The reader plays the side to move, so the attacker is put to move on a copy; a ko cell binds only the
    // side to move, so it stays when that is the attacker.
    GoPlayoutBoard& attack = *work_;
    attack.copyFrom(root);
    if (attack.toMove != 3 - colour) {
        attack.toMove = 3 - colour;
        attack.koCell = 0;
    }
    for (int i = 0; i < 2; ++i)
        if (ladderAfterAtari(attack, libs[ladderAt(i)], cell, 3 - colour)) return root.pointOf(libs[ladderAt(i)]);
    return std::nullopt;
}

} // namespace kavo::go
