// The draughts text book and its look-ups.
#include "games/draughts/draughts_strings.h"

#include "games/shell/game_texts.h"

namespace kavo::draughts {

// Supplies the draughts words from a single text book, built on the first call and shared by the
// look-ups, and composes longer texts from it. Functions given a widget use its language, while
// draughtsReasonTextFor takes a language code and so needs no widget.
const GameTextBook& draughtsTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("draughts_text.json"));
    return texts;
}

QString draughtsMenKings(const QWidget* context, int men, int kings)
{
    return draughtsText(context, QStringLiteral("men_n"), {{QStringLiteral("n"), men}}) + QStringLiteral(" \u00B7 ") +
           draughtsText(context, QStringLiteral("kings_n"), {{QStringLiteral("n"), kings}});
}

QString draughtsVariantName(const QWidget* context, DraughtsVariant variant)
{
    // The inner call is the overload without a context, whose name completes the key. Each variant
    // therefore needs a "v_" entry in the text book, and renaming one there changes the key looked
    // up here.
    return draughtsText(context, QStringLiteral("v_") + QString::fromLatin1(draughtsVariantName(variant)));
}

QString draughtsReasonTextFor(QStringView languageCode, bool draw, const QString& code, DraughtsVariant variant,
                              bool wipeout, bool myWin)
{
    // A known code decides before the draw, wipeout and myWin flags are looked at, so both sides
    // read the same line for it.
    if (code == QLatin1String("resign")) return gameTextFor(languageCode, QStringLiteral("reason_resign"));
    if (code == QLatin1String("timeout")) return gameTextFor(languageCode, QStringLiteral("reason_timeout"));
    if (code == QLatin1String("agreement")) return gameTextFor(languageCode, QStringLiteral("reason_agreement"));
    // The rule counts plies and the text counts moves: a limit of 50 plies would read as 25.
    if (code == QLatin1String("no_progress"))
        return draughtsTextFor(languageCode, QStringLiteral("reason_no_progress"),
                               {{QStringLiteral("n"), DraughtsRules::of(variant).kingOnlyPlies / 2}});
    if (code == QLatin1String("repetition")) return draughtsTextFor(languageCode, QStringLiteral("reason_repetition"));
    if (code == QLatin1String("endgame")) return draughtsTextFor(languageCode, QStringLiteral("reason_endgame"));
    // Any other code, an empty one included, ends up here. The draw test must come first, because
    // the lines after it assume a winner and a loser.
    if (draw) return gameTextFor(languageCode, QStringLiteral("draw"));
    if (wipeout)
        return draughtsTextFor(languageCode, myWin ? QStringLiteral("reason_wipeout_win") : QStringLiteral("reason_wipeout_loss"));
    return draughtsTextFor(languageCode, myWin ? QStringLiteral("reason_blocked_win") : QStringLiteral("reason_blocked_loss"));
}

QString draughtsReasonText(const QWidget* context, bool draw, const QString& code, DraughtsVariant variant, bool wipeout,
                           bool myWin)
{
    return draughtsReasonTextFor(gameLanguageOf(context), draw, code, variant, wipeout, myWin);
}

} // namespace kavo::draughts
