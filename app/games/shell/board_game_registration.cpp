// A board game's registration.
#include "games/shell/board_game_registration.h"

#include "games/shell/game_texts.h"

namespace kavo {

// The returned function keeps only the last level and looks the text up anew for each context it
// receives.
std::function<QString(QWidget* context)> gameAiLevelsSubtitle(GameAiLevelRange levels)
{
    return [last = levels.last](QWidget* context) {
        return gameText(context, QStringLiteral("levels_offline"), {{QStringLiteral("n"), last}});
    };
}

} // namespace kavo
