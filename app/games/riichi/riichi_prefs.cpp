// The riichi table preferences and their settings sheet.
#include "games/riichi/riichi_prefs.h"

#include "games/riichi/riichi_strings.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "verad/verad_segmented.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo::riichi {

// The riichi switch table is set up here and put on a sheet, with the discard mode as two segments
// above or beside the hints switch row. The order of the two keys matters: the header's setters
// and getters reach tap-once as index 0 and hints as index 1. A picked segment or flipped switch
// writes to the preferences, and their changed signal brings the segments back in line.
RiichiPrefs::RiichiPrefs(StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store), {{kRiichiTapOnceKey, true}, {kRiichiHintsKey, true}}, parent)
{
}

namespace {

// Each string serves both as segment id and as riichiText key, so changing one also changes the
// label looked up.
const QString kTapOnce = QStringLiteral("tap_once");
const QString kTapTwice = QStringLiteral("tap_twice");

QString tapModeOf(const RiichiPrefs& prefs) { return prefs.tapOnce() ? kTapOnce : kTapTwice; }

// "Discarding" over its two segments: one tap discards; select, then confirm takes a second tap (or
// "Discard").
QWidget* tapModeChooser(QWidget* context, RiichiPrefs& prefs)
{
    auto* lead = new QWidget;
    auto* column = new QVBoxLayout(lead);
    column->setContentsMargins(0, 0, 0, 2);
    column->setSpacing(6);
    const QString heading = riichiText(context, QStringLiteral("tap_mode"));
    column->addWidget(gameSheetText(heading, 13, 700, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, lead));
    auto* chooser = new VeradSegmented({{kTapOnce, riichiText(context, kTapOnce), VeradGlyph::check},
                                        {kTapTwice, riichiText(context, kTapTwice), VeradGlyph::select}},
                                       tapModeOf(prefs), heading, QStringLiteral("riichi-tap-mode-"), lead);
    chooser->setObjectName(QStringLiteral("riichi-tap-mode"));
    column->addWidget(chooser);
    const QPointer<RiichiPrefs> held(&prefs);
    // Any id other than kTapOnce turns tap-once off. The guarded pointer makes a pick do nothing
    // once the preferences are gone.
    QObject::connect(chooser, &VeradSegmented::selectedChanged, chooser, [held](const QString& id) {
        if (held) held->setTapOnce(id == kTapOnce);
    });
    // With the chooser as context object, the connection ends when the chooser is destroyed.
    QObject::connect(&prefs, &GameSwitchSettings::changed, chooser, [chooser, held] {
        if (held) chooser->setSelected(tapModeOf(*held));
    });
    return lead;
}

} // namespace

QCoro::Task<void> showRiichiSettings(QWidget* context, GameFeedback& feedback, RiichiPrefs& prefs)
{
    // The row callbacks outlive this call, so they check the guarded pointer; without preferences
    // the hints read as off.
    const QPointer<RiichiPrefs> held(&prefs);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::info, riichiText(context, QStringLiteral("show_hints")), std::nullopt, QStringLiteral("riichi-hints"),
                    [held] { return held && held->hints(); },
                    [held](bool on) {
                        if (held) held->setHints(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &prefs, tapModeChooser(context, prefs));
}

} // namespace kavo::riichi
