// The words every game screen shares (back, rules, resign, the result titles, the level names, the record
// lines) in nine languages, and the design tokens of game screens.
#pragma once

#include "games/shell/game_text_table.h"
#include "texts/app_language.h"

#include <QString>

class QObject;
class QWidget;

namespace kavo {

class VeradTokens;

// The columns of the game tables: en, zh, ja, ko, es, fr, de, pt, ru.
[[nodiscard]] int gameTextColumn(QStringView languageCode);
[[nodiscard]] int gameTextColumn(AppLanguage language);

// The text of the key in any game table for a two-letter language code (another code gives English),
// placeholders filled; a key the table lacks comes back unchanged.
[[nodiscard]] QString gameTableText(const GameTextTable& table, QStringView languageCode, const QString& key,
                                    const GameTextArgs& args = {});
// The bare code of the language of the context's locale; "en" without a context.
[[nodiscard]] QString gameLanguageOf(const QWidget* context);

// The shared game table, read once.
[[nodiscard]] const GameTextTable& gameTextTable();

// The text of the key for a two-letter language code (exact match; another code gives English), with
// its placeholders filled; a key the table lacks comes back unchanged, placeholders and all.
[[nodiscard]] QString gameTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args = {});
// The same in the language of the context's locale (the application sets it from the interface
// language); English without a context.
[[nodiscard]] QString gameText(const QWidget* context, const QString& key, const GameTextArgs& args = {});

// The tokens of the theme above the context, which every game element paints with.
[[nodiscard]] const VeradTokens& gameTokens(const QObject* context);

} // namespace kavo
