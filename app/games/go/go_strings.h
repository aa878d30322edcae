// The words of the go screens that the shared game texts lack (the name and board sizes, handicaps, sides,
// passes, refusals, counting, the estimate and hint, the board's own labels, the online captions), in the
// nine columns of the game tables, and the display form of points and komi.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::go {

[[nodiscard]] const GameTextBook& goTexts();
inline constexpr GameBookText<&goTexts> goText{};
inline constexpr GameBookTextFor<&goTexts> goTextFor{};
// A point count or komi: "7" for a whole number, else one decimal ("6.5", "0.5").
[[nodiscard]] QString goPoints(double points);
// "9 × 9".
[[nodiscard]] QString goSizeText(const QWidget* context, int size);
// "Even" for 0, "No komi" for 1, "{n} stones" above.
[[nodiscard]] QString goHandicapLabel(const QWidget* context, int handicap);
// "Komi 6.5".
[[nodiscard]] QString goKomiText(const QWidget* context, double komi);

} // namespace kavo::go
