// Small helpers shared by the go tests: boards drawn as rows of text.
#pragma once

#include "games/core/search_stopper.h"
#include "games/go/go_playout_board.h"
#include "games/go/go_position.h"
#include "games/go/go_search.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace kavo::go {

// Reaches the policy and the tree of a search for the tests.
class GoSearchProbe final {
public:
    static int playoutMove(GoSearch& search, GoPlayoutBoard& board) { return search.playoutMove(board); }
    static int playout(GoSearch& search, GoPlayoutBoard& board, int start) { return search.playout(board, start); }
    static int tactical(GoSearch& search, GoPlayoutBoard& board) { return search.tactical(board, board.toMove); }
    static bool ladderAfterExtend(GoSearch& search, int point, int colour)
    {
        return search.ladderAfterExtend(search.rootBoard(), search.rootBoard().cellOf(point), colour);
    }
    static int select(const GoSearch& search, int node) { return search.select(node); }
    // Sets a node's prior-laden N and W, its RAVE N and W and its real visits.
    static void setNode(GoSearch& search, int node, double n, double w, double raveN, double raveW, int visits)
    {
        const auto i = static_cast<std::size_t>(node);
        search.nodeN_[i] = n;
        search.nodeW_[i] = w;
        search.raveN_[i] = raveN;
        search.raveW_[i] = raveW;
        search.visits_[i] = visits;
    }
    static int firstChild(const GoSearch& search, int node) { return search.firstChild_[static_cast<std::size_t>(node)]; }
};

} // namespace kavo::go

namespace kavo::go::testing {

// One text per row, top first: "X" black, "O" white, anything else empty.
inline GoCells cells(std::initializer_list<const char*> rows)
{
    GoCells board;
    for (const char* row : rows)
        for (const char* ch = row; *ch != '\0'; ++ch)
            board.push_back(*ch == 'X' ? kGoBlack : *ch == 'O' ? kGoWhite : kGoEmpty);
    return board;
}

inline int point(int size, int row, int col) { return row * size + col; }

inline std::vector<int> sorted(std::vector<int> points)
{
    std::sort(points.begin(), points.end());
    return points;
}

// A clock that advances by step milliseconds at every reading (0: time stands still).
inline kavo::games::NowMs steppingClock(std::int64_t step)
{
    return [now = std::int64_t{0}, step]() mutable { return now += step; };
}

// A playout board with the drawn stones placed row by row (the drawing must hold no capture).
inline GoPlayoutBoard playoutBoard(int size, const GoCells& stones, int toMove = kGoBlack)
{
    GoPlayoutBoard board(size);
    for (int p = 0; p < size * size; ++p)
        if (stones[static_cast<std::size_t>(p)] != kGoEmpty) board.place(board.cellOf(p), stones[static_cast<std::size_t>(p)]);
    board.koCell = 0;
    board.toMove = toMove;
    return board;
}

} // namespace kavo::go::testing
