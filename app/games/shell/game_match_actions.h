// What the pages against the computer do alike: the action bar of Undo (disabled while refused), Flip and
// Resign, which becomes New game once the match has ended; the resign confirmation; and leaving the page.
#pragma once

#include "games/shell/game_bars.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace kavo {

struct GameMatchHandlers {
    std::function<void()> undo; // empty: Undo is shown disabled
    std::function<void()> flip;
    std::function<void()> resign;
    std::function<void()> newGame;
};

// The buttons are named "<prefix>-undo", "-flip", "-resign" and "-new-game".
[[nodiscard]] std::vector<GameAction> gameMatchActions(const QWidget* context, const QString& prefix, bool over,
                                                       GameMatchHandlers handlers);
// Undo, the game's hint (labelled, disabled without a handler) and Resign or New game, for the pages whose
// hint stands where Flip would: "<prefix>-undo", "-hint", "-resign" and "-new-game".
[[nodiscard]] std::vector<GameAction> gameHintActions(const QWidget* context, const QString& prefix, bool over,
                                                      const QString& hintLabel, std::function<void()> hint,
                                                      GameMatchHandlers handlers);
// True when the user confirmed resigning.
QCoro::Task<bool> confirmGameResign(QWidget* context);
// Pops the page's route when it can be popped.
void leaveGamePage(QWidget* page);

} // namespace kavo
