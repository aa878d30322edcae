#include "games/room_page/room_rules.h"

#include "games/draughts/draughts_rules.h"
#include "games/shell/classic_texts.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavo {

std::optional<RoomRulesChoice> roomRulesChoice(const Json& room)
{
    const Json* gameId = jsonMember(room, "game_id");
    const std::optional<QString> id = gameId != nullptr ? jsonString(*gameId) : std::nullopt;
    if (!id)
        return std::nullopt;
    RoomRulesChoice choice{*id};
    if (*id == u"renju")
        choice.sheet = QStringLiteral("gomoku");
    else if (*id == u"go_9" || *id == u"go_13" || *id == u"go_19")
        choice.sheet = QStringLiteral("go");
    else if (*id == u"checkers" || *id == u"draughts_10" || *id == u"draughts_russian" || *id == u"draughts_brazilian") {
        choice.sheet = QStringLiteral("draughts");
        choice.variant = QString::fromStdString(
            std::string(draughts::draughtsVariantName(draughts::draughtsVariantForGameId(id->toStdString()))));
    } else if (*id == u"ludo") {
        const Json* options = jsonMember(room, "options");
        const Json* rule = options != nullptr ? jsonMember(*options, "rule") : nullptr;
        choice.rule = (rule != nullptr ? jsonString(*rule) : std::nullopt).value_or(QStringLiteral("flight"));
    }
    return choice;
}

QCoro::Task<void> showRoomRules(QWidget* context, const AppState& state, Json room)
{
    const std::optional<RoomRulesChoice> choice = roomRulesChoice(room);
    if (!choice)
        co_return;
    if (const GameRulesSheet* sheet = GameRulesSheets::instance().find(choice->sheet)) {
        GameRulesRequest request{choice->rule, choice->variant};
        auto shown = (*sheet)(context, request);
        co_await std::move(shown);
        co_return;
    }
    // The plain sheet: the classic text of the game (empty for a game that has none).
    auto* plain = new GameSheet(QStringLiteral("game-rules-plain"), GameSheet::Place::bottom, 0.8);
    plain->column->setContentsMargins(24, 24, 24, 24);
    plain->column->addWidget(gameSheetText(classicGameRules(state, choice->sheet), 16, 400,
                                           [](const VeradTokens& t) { return t.ink; }, Qt::AlignLeading, plain->card));
    auto result = VeradOverlayHost::of(context)->open(plain);
    co_await std::move(result);
}

} // namespace kavo
