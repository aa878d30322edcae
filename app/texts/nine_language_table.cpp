/*
 * Turns an embedded JSON file into a key list and a hash of texts, then finds one text by key and
 * language. The unordered reader drops the key list of the ordered one. A lookup falls back in
 * steps, from the wanted language to the first text.
 */
#include "texts/nine_language_table.h"

#include "base/json.h"

#include <QFile>

namespace kavo {

NineLanguageTable readNineLanguageTable(const QString& name)
{
    return readOrderedNineLanguageTable(name).texts;
}

OrderedNineLanguageTable readOrderedNineLanguageTable(const QString& name)
{
    QFile file(QStringLiteral(":/texts/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("The text table %s is missing from the resources", qPrintable(name));
    const Json json = parseJson(file.readAll());
    OrderedNineLanguageTable table;
    for (auto it = json.begin(); it != json.end(); ++it) {
        QStringList texts;
        // A value that is not a string becomes an empty text, so the later languages keep their
        // positions.
        for (const Json& text : it.value()) texts.append(jsonString(text).value_or(QString()));
        const QString key = QString::fromStdString(it.key());
        table.keys.append(key);
        table.texts.insert(key, texts);
    }
    return table;
}

QString nineLanguageText(const NineLanguageTable& table, AppLanguage language, const QString& key)
{
    const auto found = table.constFind(key);
    if (found == table.cend()) return key;
    const QString text = found->value(languageIndex(language));
    return text.isEmpty() ? found->value(0, key) : text;
}

} // namespace kavo
