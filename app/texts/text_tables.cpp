// Reading the embedded text tables.
#include "texts/text_tables.h"

#include "base/json.h"

#include <QFile>

namespace kavo::text_tables {
namespace {

// Both checks end the program through qFatal, so the readers below can rely on having an object
// whose entries have keys.
Json readResource(const QString& name)
{
    QFile file(QStringLiteral(":/texts/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("Text table %s is missing from the resources", qPrintable(name));
    Json json = parseJson(file.readAll());
    if (!json.is_object()) qFatal("Text table %s is not a JSON object", qPrintable(name));
    return json;
}

QHash<QString, QStringList> readColumns(const QString& name)
{
    QHash<QString, QStringList> table;
    const Json json = readResource(name);
    for (auto it = json.begin(); it != json.end(); ++it) {
        QStringList texts;
        // An entry that is not a string still takes its place as an empty text; skipping it would
        // shift the following languages by one column.
        for (const Json& text : it.value()) texts.append(jsonString(text).value_or(QString()));
        table.insert(QString::fromStdString(it.key()), texts);
    }
    return table;
}

// The flat counterpart of readColumns: one text for each key, empty when the value is not a
// string.
QHash<QString, QString> readTexts(const QString& name)
{
    QHash<QString, QString> table;
    const Json json = readResource(name);
    for (auto it = json.begin(); it != json.end(); ++it)
        table.insert(QString::fromStdString(it.key()), jsonString(it.value()).value_or(QString()));
    return table;
}

Tables load()
{
    Tables t;
    t.nine = readColumns(QStringLiteral("local_text_nine.json"));
    t.three = readColumns(QStringLiteral("local_text_three.json"));
    for (const AppLanguage language : allAppLanguages) {
        // Languages with index 0 to 2 have no supplement file, so their slots stay empty. From
        // index 3 on, the language's name completes the file name and its index selects the slot,
        // which must stay below 9.
        if (languageIndex(language) < 3) continue;
        t.supplements[static_cast<std::size_t>(languageIndex(language))] =
            readTexts(QStringLiteral("local_text_%1.json").arg(appLanguageName(language)));
    }
    t.errorDetails = readTexts(QStringLiteral("local_text_errors.json"));
    return t;
}

} // namespace

const Tables& tables()
{
    static const Tables instance = load();
    return instance;
}

} // namespace kavo::text_tables
