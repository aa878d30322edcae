// The quiz's own words in nine languages (the shared game-shell words are the game texts), with the names
// of its themes and modes and the short form of a duration.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

#include <cstdint>

class QWidget;

namespace kavo::tacit {

[[nodiscard]] const GameTextBook& tacitTexts();
inline constexpr GameBookText<&tacitTexts> tacitText{};
inline constexpr GameBookTextFor<&tacitTexts> tacitTextFor{};

// The name of a quiz theme; an unknown theme is named as the everyday one.
[[nodiscard]] QString tacitThemeName(const QWidget* context, const QString& theme);
// "Guess them" for "guess", "In sync" for anything else.
[[nodiscard]] QString tacitModeName(const QWidget* context, const QString& mode);
// Under a minute, whole minutes, or hours and minutes.
[[nodiscard]] QString tacitDuration(const QWidget* context, std::int64_t ms);

} // namespace kavo::tacit
