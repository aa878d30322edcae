// What a two-player board game built on the template makes known under its id: the hall's page against
// the computer, the rules sheet and the room page's online view.
#pragma once

#include "games/shell/board_room_frame.h"
#include "games/shell/game_ai_page.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace kavo {

class GameOnlineViews;
class GameServices;

struct BoardGameRegistration {
    QString id;
    std::function<QCoro::Task<void>(QWidget* context, GameAiServices services)> openComputer;
    std::function<QCoro::Task<void>(QWidget* context)> showRules;
    std::function<void(GameOnlineViews& views, BoardRoomFrame::Services services)> registerOnlineView;
};

// Registers the game's pieces; the pages play on the installation's feedback and clock unless the
// services name others.
void registerBoardGame(GameServices& games, GameAiServices services, BoardGameRegistration game);

} // namespace kavo
