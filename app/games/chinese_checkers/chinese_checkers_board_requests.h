// What a match or an online view asks the Chinese checkers board to animate: moves and a completed camp.
#pragma once

#include <vector>

namespace kavo::chinese_checkers {

struct CcAnimatedMove {
    int from = -1;
    std::vector<int> path; // landing holes
    int color = 0;         // colour index of the moving marble
};

struct CcBoardAnimation {
    int id = 0;              // a new serial for each animation
    std::vector<int> before; // 289 colour indexes before the moves, -1 for an empty cell
    std::vector<CcAnimatedMove> moves;
    bool quick = false;      // the shorter timings
};

struct CcCelebration {
    int id = 0;    // a serial
    int camp = 0;  // the camp just completed
    int color = 0; // colour index of the seat that completed it
};

} // namespace kavo::chinese_checkers
