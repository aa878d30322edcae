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

// The text of the key in that language (another language gives English; an unknown key itself).
[[nodiscard]] QString m3TextFor(QStringView language, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale, English without one.
[[nodiscard]] QString m3Text(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// A challenge's time left: "Ends in" the minutes rounded up (with hours from 60 on), or "Ended" at 0 or less.
[[nodiscard]] QString m3TimeLeft(const QWidget* context, std::int64_t remainingMs);

} // namespace kavo::match3
