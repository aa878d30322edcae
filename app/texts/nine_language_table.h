// A nine-language text table read from its embedded data file (":/texts/<name>"): each key maps to its
// texts in language order.
#pragma once

#include "texts/app_language.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kavo {

using NineLanguageTable = QHash<QString, QStringList>;

// The table with its keys in the data file's order, for code that walks a whole table.
struct OrderedNineLanguageTable {
    QStringList keys;
    NineLanguageTable texts;
};

// A missing or malformed data file is a packaging fault and aborts loudly.
[[nodiscard]] NineLanguageTable readNineLanguageTable(const QString& name);
[[nodiscard]] OrderedNineLanguageTable readOrderedNineLanguageTable(const QString& name);
// The key's text in the language; an empty text falls back to the first (English) one; an unknown key
// reads as itself.
[[nodiscard]] QString nineLanguageText(const NineLanguageTable& table, AppLanguage language, const QString& key);

} // namespace kavo
