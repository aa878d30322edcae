// What sets one game's play against the computer apart from another's: the small description the
// vs-computer template (the set-up sheet, the stored choice, the page) is made from. The game brings its
// own match, board, bars' trays and texts through its page; everything else is read from here.
#pragma once

#include "games/shell/game_board_page_layout.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

class QWidget;

namespace kavo {

// The levels a game offers, first..last.
struct GameAiLevelRange {
    int first = 1;
    int last = 8;
    [[nodiscard]] int clamp(int level) const { return std::clamp(level, first, std::max(first, last)); }
};

// One side the user may take: its stored value ("white", "random", ...), a fresh icon of the set-up
// sheet's tile and the tile's label.
struct GameAiSide {
    QString value;
    std::function<QWidget*()> icon;
    std::function<QString(const QWidget* context)> label;
};

struct GameAiDescription {
    // Object names: "<prefix>-ai-page", "<prefix>-ai-setup", "<prefix>-ai-record", "<prefix>-bar-you", ...;
    // the page's route is "<prefix>-ai"; the stored choice is kept under "games.<prefix>.ai_level" and
    // "games.<prefix>.ai_side", the record of results at a level under "games.<prefix>.ai." and the level.
    QString prefix;
    // The game's name, for the sheet's and the page's titles.
    std::function<QString(const QWidget* context)> title;
    // The Hint button's label in the game's words (the pages whose action bar offers a hint).
    std::function<QString(const QWidget* context)> hint;
    // The small pieces the set-up sheet's title stands after (connect four's and reversi's two discs); empty:
    // none.
    std::function<std::vector<QWidget*>(QWidget* parent)> titleMarks;
    GameAiLevelRange levels;
    int defaultLevel = 3;
    // The tiles in order; the first is the side that moves first and the default, a value "black" plays
    // second and "random" flips a coin.
    std::vector<GameAiSide> sides;
    // How long after the end the result sheet opens.
    std::chrono::milliseconds resultDelay{450};
    GameBoardPageShape shape;
    // The rules sheet the top bar's help opens; a game whose sheet depends on its choice writes openRules.
    std::function<QCoro::Task<void>(QWidget* context)> rules;

    [[nodiscard]] QString levelKey() const { return QStringLiteral("games.") + prefix + QStringLiteral(".ai_level"); }
    [[nodiscard]] QString sideKey() const { return QStringLiteral("games.") + prefix + QStringLiteral(".ai_side"); }
    [[nodiscard]] QString recordKey(int level) const
    {
        return QStringLiteral("games.") + prefix + QStringLiteral(".ai.") + QString::number(level);
    }
};

} // namespace kavo
