// The words both draughts screens build their lines from: the capture duty, a refused tap, a move in the
// variant's notation, the colour and variant names.
#pragma once

#include "games/draughts/draughts_board.h"
#include "games/draughts/draughts_movegen.h"
#include "games/shell/board_toast.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace kavo::draughts {

// "Keep capturing" inside a chain; else, when the first legal move captures, "Take the most: n" under the
// majority rule or "You must capture"; else none.
[[nodiscard]] std::optional<QString> draughtsDutyText(const QWidget* context, const std::vector<DraughtsMove>& legal,
                                                      DraughtsNarrowing narrowing, bool chain = false);
// The most pieces one of the moves takes; 0 for none.
[[nodiscard]] int draughtsMostTaken(const std::vector<DraughtsMove>& legal);

// The toast of a refused tap; `most` fills "{n}" of the majority rule.
[[nodiscard]] BoardRejectionText draughtsRejectionText(const QWidget* context, DraughtsTapRejection rejection, int most);
// "32x23" or "32-28" (numbered variants: the two ends), "c3:e5:c7" or "c3-d4" (algebraic ones: every square).
[[nodiscard]] QString draughtsMoveName(DraughtsVariant variant, const DraughtsMove& move);
// "White" for 2, "Black" for anything else.
[[nodiscard]] QString draughtsColorName(const QWidget* context, int color);
// "International · 10×10".
[[nodiscard]] QString draughtsVariantLabel(const QWidget* context, DraughtsVariant variant);
// "Flying kings · take the most" and the like.
[[nodiscard]] QString draughtsVariantSub(const QWidget* context, DraughtsVariant variant);

} // namespace kavo::draughts
