// The match-3 texts in the nine columns of the game tables, looked up by language code or in the language
// of a view's locale, placeholders filled in one pass.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

#include <cstdint>

class QWidget;

namespace kavo::match3 {

[[nodiscard]] const GameTextBook& match3Texts();
inline constexpr GameBookText<&match3Texts> m3Text{};
inline constexpr GameBookTextFor<&match3Texts> m3TextFor{};

// A challenge's time left: "Ends in" the minutes rounded up (with hours from 60 on), or "Ended" at 0 or less.
[[nodiscard]] QString m3TimeLeft(const QWidget* context, std::int64_t remainingMs);

} // namespace kavo::match3
