// The registries through which the hall and the room page reach every game without including one: the
// hall's entry points of each game, the rules sheets, the waiting room's pre-start panels and computer seats,
// and the classic stages. A game's library registers its entries from its one registration function.
#pragma once

#include "base/json.h"
#include "games/shell/game_family.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_registry.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {

class AppState;

// A choice of the time-control sheet beyond the clock and the variants (a go handicap, the colour of the
// stones): the choices it offers depend on the chosen variant, and it may show a hint under them.
struct GameSheetExtra {
    struct Choice {
        Json value;
        QString label;
    };
    QString key;   // its key in the sheet's answer
    QString label; // the heading above its choices
    std::function<std::vector<Choice>(const std::optional<QString>& variant)> options;
    Json initial;
    std::function<std::optional<QString>(const std::optional<QString>& variant, const Json& choices)> note;
};

// A variant of the time-control sheet: its value (a game id, a game length) and its label.
struct GameSheetVariant {
    QString value;
    QString label;
};

// What the hall's dispatch opens for one game. Every member may be empty: the hall reads an empty one as
// the game not offering that way in.
struct GameHallEntry {
    using Opener = std::function<void(QWidget* context, const Json& game)>;
    // Answers room options, or none when dismissed.
    using Setup = std::function<QCoro::Task<std::optional<Json>>(QWidget* context, const Json& game)>;

    Opener computerPage;                              // play against the computer
    std::function<QString(QWidget* context)> modeTitle;
    std::function<QString(QWidget* context)> computerSubtitle;
    bool computerAsBots = false;                      // the card games' computer option plays online with bots
    std::optional<Json> botOptions;                   // the room options of that option
    std::optional<Json> friendOptions;                // the room options of play with friends

    // The time-control sheet: the variants with their title, the extras, and how its answer becomes
    // room options (none: the answer as it stands).
    bool timeControl = false;
    bool timeControlClock = true;
    std::function<QString(QWidget* context)> variantTitle;
    std::vector<GameSheetVariant> variants;
    std::vector<GameSheetExtra> extras;
    std::function<Json(const Json& answer)> options;

    Setup ownSheet;     // a game's own invite, mode or setup sheet
    Opener soloPage;    // a solo page or level map
    // A solo page that can ask the hall to create a room of the game with options (an online challenge
    // from a level map); the hall prefers it to soloPage.
    using Creator = std::function<void(QWidget* context, std::optional<Json> options)>;
    std::function<void(QWidget* context, const Json& game, Creator create)> soloPageCreating;
};

class GameHallEntries final : public GameRegistry<GameHallEntry> {};

// What a rules sheet is opened with: the game id asked for, read by the family table (the go size, the
// gomoku rule, the draughts variant), and the room's rule set where the caller has one (ludo).
struct GameRulesRequest {
    GameFamilyMember game;
    std::optional<QString> rule;
};
using GameRulesSheet = std::function<QCoro::Task<void>(QWidget* context, GameRulesRequest request)>;

// By game id (a family's sheet under its first id). A game nobody registered gets the plain rules sheet
// of the classic texts.
class GameRulesSheets final : public GameRegistry<GameRulesSheet> {};

// What the waiting room gives a game's pre-start panel; the panel reads its own further inputs (the
// rule, the options, the ready flags) from the room.
struct GamePreStartInputs {
    Json room;
    Json seats = Json::array(); // the room's seat entries as they are
    int mySeat = -1;
    bool isHost = false;
    std::function<QCoro::Task<bool>(Json action)> onAction;
    std::function<GameSeatInfo(int seat)> seatInfo;
};
using GamePreStartPanel = std::function<QWidget*(const GamePreStartInputs& inputs, QWidget* parent)>;

// By game id. A game nobody registered shows no panel.
class GamePreStartPanels final : public GameRegistry<GamePreStartPanel> {};

// How a game names and pictures a computer's seat, by game id, so that the waiting room's players panel
// shows a computer as the game's own table and seat panel do (from the room where its seat's colour depends on
// the room's seats or rule). A game nobody registered: the room's own.
using GameComputerSeat = std::function<GameSeatInfo(QWidget* context, const Json& room, int seat)>;
class GameComputerSeats final : public GameRegistry<GameComputerSeat> {
public:
    // A game whose computers are named and pictured by their seat alone, whatever the room.
    void addBySeat(const QString& key, std::function<GameSeatInfo(QWidget* context, int seat)> bySeat)
    {
        add(key, [bySeat = std::move(bySeat)](QWidget* context, const Json&, int seat) { return bySeat(context, seat); });
    }
};

// What the room body gives the stage of a classic room.
struct GameClassicStageInputs {
    AppState* state = nullptr; // the page's own state (each signed-in account has one)
    Json room;
    Json position = Json::object();
    int mySeat = -1;
    bool enabled = true; // the page is active, not busy and no action is pending
    bool busy = false;
    bool sound = true;
    std::function<QCoro::Task<bool>(Json action)> onAction;
    std::function<void()> onPlayAgain; // empty while it is not offered
    std::function<void(int cell)> onCell;
    std::optional<int> selectedCell;
    Json tiles = Json::array();
};
using GameClassicStage = std::function<QWidget*(const GameClassicStageInputs& inputs, QWidget* parent)>;

// A classic stage that takes each later set of inputs itself: the room body keeps it while it is rebuilt
// around it, so the stage sees the previous inputs beside the new ones (its selection and its replays
// live on). A stage made as a plain widget is made anew each time.
class GameClassicStageView : public QWidget {
public:
    using QWidget::QWidget;
    virtual void setInputs(const GameClassicStageInputs& inputs) = 0;
};

// By position family ("match", "puzzle"). A family nobody registered gets the notice that the app needs
// an update.
class GameClassicStages final : public GameRegistry<GameClassicStage> {};

} // namespace kavo
