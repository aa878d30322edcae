/*
 * Turns a room snapshot into a rules request and opens the matching sheet, awaiting its result.
 * showRoomRules gets the request from roomRulesChoice, prefers the sheet registered for the game,
 * and builds a plain text sheet when there is none.
 */
#include "games/room_page/room_rules.h"

#include "games/shell/classic_texts.h"
#include "games/shell/game_services.h"
#include "games/shell/game_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavo {

std::optional<GameRulesRequest> roomRulesChoice(const Json& room)
{
    const Json* gameId = jsonMember(room, "game_id");
    const std::optional<QString> id = gameId != nullptr ? jsonString(*gameId) : std::nullopt;
    if (!id)
        return std::nullopt;
    GameRulesRequest request{gameFamilyMember(*id), std::nullopt};
    if (*id == u"ludo") {
        const Json* options = jsonMember(room, "options");
        const Json* rule = options != nullptr ? jsonMember(*options, "rule") : nullptr;
        // A ludo room without options, or with a rule that is not a text, gets "flight".
        request.rule = (rule != nullptr ? jsonString(*rule) : std::nullopt).value_or(QStringLiteral("flight"));
    }
    return request;
}

QCoro::Task<void> showRoomRules(QWidget* context, const AppState& state, Json room)
{
    const std::optional<GameRulesRequest> choice = roomRulesChoice(room);
    if (!choice)
        co_return;
    const GameServices* games = gameServicesOf(state);
    // The services, the sheet pointer and the callable behind it can each be absent, so all three
    // are tested before the call.
    if (const GameRulesSheet* sheet = games != nullptr ? games->piecesOf(choice->game.gameId).rulesSheet : nullptr; sheet && *sheet) {
        // The choice is a local of this coroutine, so it stays alive while the awaited sheet may
        // still refer to it.
        auto shown = (*sheet)(context, *choice);
        co_await std::move(shown);
        co_return;
    }
    // The plain sheet: the classic text of the game (empty for a game that has none).
    auto* plain = new GameSheet(QStringLiteral("game-rules-plain"), GameSheet::Place::bottom, 0.8);
    plain->column->setContentsMargins(24, 24, 24, 24);
    plain->column->addWidget(gameSheetText(classicGameRules(state, choice->game.gameId), 16, 400,
                                           [](const VeradTokens& t) { return t.ink; }, Qt::AlignLeading, plain->card));
    auto result = VeradOverlayHost::of(context)->open(plain);
    co_await std::move(result);
}

} // namespace kavo
