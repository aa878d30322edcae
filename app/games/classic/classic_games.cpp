/*
 * Translates the room page's generic inputs into the configs of the two stages and registers a
 * factory for each under its key. The first inputs build the stage; later ones go through the same
 * converter into setConfig, so the stage widget lives on across updates.
 */
#include "games/classic/classic_games.h"

#include "games/classic/classic_position.h"
#include "games/classic/match_stage.h"
#include "games/classic/puzzle_stage.h"
#include "games/shell/game_services.h"
#include "home/home_views.h"
#include "session/screen_context.h"

#include <QVBoxLayout>

namespace kavo {

namespace {

// The registry's view over a stage: each later set of inputs goes to the same stage.
template <typename Stage, typename Config, Config (*configFor)(const GameClassicStageInputs&)>
class ClassicStageView final : public GameClassicStageView {
public:
    ClassicStageView(AppState& state, const GameClassicStageInputs& inputs, QWidget* parent)
        : GameClassicStageView(parent), stage_(new Stage(state, configFor(inputs), this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stage_);
    }
    void setInputs(const GameClassicStageInputs& inputs) override { stage_->setConfig(configFor(inputs)); }

private:
    // A child of this view: the layout's addWidget parents it here, so it is deleted with the
    // view.
    Stage* stage_;
};

using MatchView = ClassicStageView<KavoMatchStage, KavoMatchConfig, matchConfigFor>;
using PuzzleView = ClassicStageView<KavoPuzzleStage, KavoPuzzleConfig, puzzleConfigFor>;

} // namespace

KavoMatchConfig matchConfigFor(const GameClassicStageInputs& inputs)
{
    KavoMatchConfig config;
    // A copy of the position, so the config does not point into the caller's inputs.
    config.position = std::make_shared<const Json>(inputs.position);
    config.mySeat = inputs.mySeat;
    config.live = inputs.enabled;
    config.sound = inputs.sound;
    config.onAction = inputs.onAction;
    config.onAgain = inputs.onPlayAgain;
    return config;
}

KavoPuzzleConfig puzzleConfigFor(const GameClassicStageInputs& inputs)
{
    KavoPuzzleConfig config;
    config.position = std::make_shared<const Json>(inputs.position);
    config.tiles = puzzleTilesOf(inputs.tiles);
    config.onCell = inputs.onCell;
    config.selected = inputs.selectedCell;
    config.busy = inputs.busy;
    config.canPlay = inputs.enabled;
    // The winner member holds either the word "team" or a seat number, so it is read both ways.
    // With status "won", winner 2 is a win for seat 2 alone, while "team" is one for everybody. A
    // viewer with mySeat -1 matches no seat, not even a winner of -1, but does share a team win.
    const bool teamWin = classic::textAt(inputs.position, "winner") == u"team";
    const std::optional<int> seat = classic::intAt(inputs.position, "winner");
    config.won = classic::textAt(inputs.position, "status") == u"won" &&
                 (teamWin || (seat && inputs.mySeat >= 0 && *seat == inputs.mySeat));
    config.onAgain = inputs.onPlayAgain;
    return config;
}

void registerClassicGames(GameServices& games, AppState& state, GameTurnPushTile::SessionApi sessionApi)
{
    // The state is held by reference and must outlive the registered factories; a state carried by
    // the inputs takes precedence over it.
    games.classicStages.add(QStringLiteral("match"), [&state](const GameClassicStageInputs& inputs, QWidget* parent) -> QWidget* {
        return new MatchView(inputs.state != nullptr ? *inputs.state : state, inputs, parent);
    });
    games.classicStages.add(QStringLiteral("puzzle"), [&state](const GameClassicStageInputs& inputs, QWidget* parent) -> QWidget* {
        return new PuzzleView(inputs.state != nullptr ? *inputs.state : state, inputs, parent);
    });
    // The closure runs after this call has returned, so it keeps its own copy of sessionApi. The
    // tile gets the state of the context it is built in.
    HomeViews::of(state).gameTurnPushTile = [sessionApi](const ScreenContext& context) -> QWidget* {
        return new GameTurnPushTile(context.state, sessionApi);
    };
}

} // namespace kavo
