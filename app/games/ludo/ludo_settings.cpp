// The ludo switches and their sheet.
#include "games/ludo/ludo_settings.h"

#include "games/ludo/ludo_strings.h"
#include "games/shell/game_sheets.h"

#include <QPointer>

namespace kavo::ludo {

// Gives the shared switch settings a list with a single ludo entry, at index 0, which is the index
// quickMove and setQuickMove use.
LudoSettings::LudoSettings(GameAiRecord::StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store), {{QStringLiteral("games.ludo.quick_move"), false}}, parent)
{
}

QCoro::Task<void> showLudoSettings(QWidget* context, GameFeedback& feedback, LudoSettings& settings)
{
    // The row's callbacks hold a QPointer, so once the settings object is gone the switch reads
    // off and a tap does nothing.
    const QPointer<LudoSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::select, ludoText(context, QStringLiteral("quick_move")),
                    ludoText(context, QStringLiteral("quick_move_hint")), QStringLiteral("ludo-quick-move-switch"),
                    [held] { return held && held->quickMove(); },
                    [held](bool on) {
                        if (held) held->setQuickMove(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

} // namespace kavo::ludo
