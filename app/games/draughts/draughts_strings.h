// The words of the draughts screens that the shared game texts lack (the variant names, the capture duty,
// why a tap is refused, the end reasons, the settings, the rules pages, the spectators' captions), in the
// nine columns of the game tables; and the line that explains the end of a game.
#pragma once

#include "games/draughts/draughts_rules.h"
#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::draughts {

[[nodiscard]] const GameTextBook& draughtsTexts();
inline constexpr GameBookText<&draughtsTexts> draughtsText{};
inline constexpr GameBookTextFor<&draughtsTexts> draughtsTextFor{};

// "12 men · 1 king": a side's pieces, each count in its own plural form.
[[nodiscard]] QString draughtsMenKings(const QWidget* context, int men, int kings);

// "International", "English", "Russian", "Brazilian" in the context's language.
[[nodiscard]] QString draughtsVariantName(const QWidget* context, DraughtsVariant variant);

// The line under the result: resignation, time and agreement from the shared texts, the automatic draws
// (the kings-only count in moves each), else a plain draw, a wipe-out or a blocked side, won or lost.
[[nodiscard]] QString draughtsReasonText(const QWidget* context, bool draw, const QString& code, DraughtsVariant variant,
                                         bool wipeout, bool myWin);
[[nodiscard]] QString draughtsReasonTextFor(QStringView languageCode, bool draw, const QString& code,
                                            DraughtsVariant variant, bool wipeout, bool myWin);

} // namespace kavo::draughts
