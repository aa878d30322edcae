// The draughts switches and their sheet.
#include "games/draughts/draughts_settings.h"

#include "games/draughts/draughts_strings.h"
#include "games/shell/game_sheets.h"

#include <QPointer>

namespace kavo::draughts {

// Sets up the three switches with their preference keys and defaults, and builds the sheet rows
// that show and change them. The getters and setters of the class address a switch by its position
// in this list, so the order must stay hints 0, confirm 1, names 2. Each row reads and writes
// through the settings object, so the sheet keeps no copy of a value.
DraughtsSettings::DraughtsSettings(GameAiRecord::StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store),
                         {{QStringLiteral("games.draughts.hints"), true},
                          {QStringLiteral("games.draughts.confirm"), false},
                          {QStringLiteral("games.draughts.names"), true}},
                         parent)
{
}

QCoro::Task<void> showDraughtsSettings(QWidget* context, GameFeedback& feedback, DraughtsSettings& settings)
{
    // The callbacks may run after the settings object is gone. The QPointer is null by then, so a
    // switch reads as off and a change does nothing.
    const QPointer<DraughtsSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::eye, draughtsText(context, QStringLiteral("show_hints")),
                    draughtsText(context, QStringLiteral("show_hints_hint")), QStringLiteral("draughts-hints-switch"),
                    [held] { return held && held->showHints(); },
                    [held](bool on) {
                        if (held) held->setShowHints(on);
                    }});
    rows.push_back({VeradGlyph::select, draughtsText(context, QStringLiteral("confirm_moves")),
                    draughtsText(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("draughts-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    rows.push_back({VeradGlyph::type, draughtsText(context, QStringLiteral("show_numbers")), std::nullopt,
                    QStringLiteral("draughts-names-switch"), [held] { return held && held->showNames(); },
                    [held](bool on) {
                        if (held) held->setShowNames(on);
                    }});
    // There is no co_await in this function, so the rows are built during the call itself and the
    // caller awaits the shared sheet's task directly.
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

} // namespace kavo::draughts
