// The riichi table preferences and their settings sheet.
#include "games/riichi/riichi_prefs.h"

#include "games/riichi/riichi_strings.h"
#include "games/shell/game_sheets.h"

#include <QPointer>

namespace kavo::riichi {

RiichiPrefs::RiichiPrefs(StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store), {{kRiichiTapOnceKey, true}, {kRiichiHintsKey, true}}, parent)
{
}

QCoro::Task<void> showRiichiSettings(QWidget* context, GameFeedback& feedback, RiichiPrefs& prefs)
{
    const QPointer<RiichiPrefs> held(&prefs);
    std::vector<GameSwitchRow> rows;
    // On: one tap discards; off: the first tap selects and the second one (or "Discard") confirms.
    rows.push_back({VeradGlyph::select, riichiText(context, QStringLiteral("tap_once")),
                    std::nullopt,
                    QStringLiteral("riichi-tap-mode"), [held] { return held && held->tapOnce(); },
                    [held](bool on) {
                        if (held) held->setTapOnce(on);
                    }});
    rows.push_back({VeradGlyph::info, riichiText(context, QStringLiteral("show_hints")), std::nullopt, QStringLiteral("riichi-hints"),
                    [held] { return held && held->hints(); },
                    [held](bool on) {
                        if (held) held->setHints(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &prefs);
}

} // namespace kavo::riichi
