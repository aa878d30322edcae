// The online-view contract: what the room page hands every game's online view (the position, the revision
// as received, the user's seat, one seat record per seat, the action, title, live flag, leave and reload,
// and the extras a few games take), and the registry of the views by game id, which each game fills.
#pragma once

#include "base/json.h"
#include "games/shell/game_family.h"
#include "games/shell/game_registry.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {

// One seat as the online views show it: its label and a maker of its picture.
struct GameSeatInfo {
    QString label;
    std::function<QWidget*(QWidget* parent)> avatar;
};

struct GameOnlineContract {
    Json position = Json::object(); // a fresh copy of the room's "position"
    Json revision;                  // the room's "revision", unchanged
    int mySeat = -1;                // negative: the user watches
    std::vector<GameSeatInfo> seats; // one per entry of the room's "seats", in seat order
    // Posts the action; true once the server took it and the room was replaced by its answer.
    std::function<QCoro::Task<bool>(Json action)> onAction;
    QString title;
    bool live = true;
    std::function<void()> onLeave;
    std::function<void()> onReload;

    // The room's game id, and the extras the family table gives it (only some views take them).
    QString gameId;
    std::optional<int> boardSize;                     // go: 9, 13 or 19
    std::optional<gomoku::GomokuRule> rule;           // gomoku and renju
    std::optional<draughts::DraughtsVariant> variant; // the draughts ids
    std::function<void()> onJoin;          // jigsaw, only while the user watches
    std::function<void()> onPlayAgain;     // match-3 and the tacit quiz
};

// A game's online view: built once from a contract, then handed every later snapshot.
class GameOnlineView : public QWidget {
public:
    using QWidget::QWidget;
    virtual void setContract(const GameOnlineContract& contract) = 0;
};

using GameOnlineViewFactory = std::function<GameOnlineView*(const GameOnlineContract& contract, QWidget* parent)>;

// The views by game id; a view shared by a family is registered under the family's first id (see the
// family table). An id nobody registered makes the room page treat the game like one without a row in its
// dispatch.
class GameOnlineViews final : public GameRegistry<GameOnlineViewFactory> {};

} // namespace kavo
