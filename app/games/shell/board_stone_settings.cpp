// A stone board's switches.
#include "games/shell/board_stone_settings.h"

namespace kavo {

// Gives the base class its switches by position: the header's value(0), value(1) and value(2) rely
// on this order. For "hex" the first key is "games.hex.confirm".
BoardStoneSettings::BoardStoneSettings(const QString& game, GameAiRecord::StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store),
                         {{QStringLiteral("games.%1.confirm").arg(game), true},
                          {QStringLiteral("games.%1.coords").arg(game), true},
                          {QStringLiteral("games.%1.tip_seen").arg(game), false}},
                         parent)
{
}

} // namespace kavo
