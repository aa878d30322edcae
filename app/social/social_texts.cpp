// The social text table, read once from its embedded data file: key → English, Chinese, Japanese.
#include "social/social_texts.h"

#include "base/json.h"
#include "session/app_state.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace kavo {
namespace {

// Turns text keys into English, Chinese or Japanese wording. Lookups go through one shared table,
// filled from the embedded JSON at the first call and unchanged afterwards. The reader admits only
// entries with exactly three texts, which lets the lookups index a column without a range check.
// The activity helpers try several keys of the same table in turn.
const QHash<QString, QStringList>& table()
{
    static const QHash<QString, QStringList> instance = readThreeLanguageTable(QStringLiteral(":/texts/social_text.json"));
    return instance;
}

} // namespace

QHash<QString, QStringList> readThreeLanguageTable(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) qFatal("The text table %s is missing from the resources", qPrintable(resource));
    const Json json = parseJson(file.readAll());
    QHash<QString, QStringList> table;
    for (auto it = json.begin(); it != json.end(); ++it) {
        QStringList texts;
        // A value that is not a string becomes an empty text but still takes its place, so the
        // texts after it stay in their own language's column.
        for (const Json& text : it.value()) texts.append(jsonString(text).value_or(QString()));
        // socialText reads column 0, 1 or 2 with no check of its own; a shorter list would fail
        // there, at display time.
        if (texts.size() != 3) qFatal("A text of %s has not got its three languages", qPrintable(resource));
        table.insert(QString::fromStdString(it.key()), texts);
    }
    return table;
}

// These numbers follow the order of the texts in the data file: English 0, Chinese 1, Japanese 2.
int threeLanguageColumn(AppLanguage language)
{
    return language == AppLanguage::zh ? 1 : language == AppLanguage::ja ? 2 : 0;
}

QString socialText(AppLanguage language, const QString& key)
{
    const auto found = table().constFind(key);
    if (found == table().constEnd()) return key;
    return found->at(threeLanguageColumn(language));
}

QString socialText(const AppState& state, const QString& key) { return socialText(state.config().language(), key); }

bool socialTextHasLabel(const QString& key) { return table().contains(key); }

// For a kind "like" the keys tried are "activity_like", then "like", then "activity". A kind that
// is missing, empty or not a string goes straight to the last.
QString socialActivityKindText(const AppState& state, const Json& kind)
{
    const QString name = jsonString(kind).value_or(QString());
    // The sentences live under their own keys, so they do not make a kind openable.
    const QString sentence = QStringLiteral("activity_") + name;
    if (!name.isEmpty() && socialTextHasLabel(sentence)) return socialText(state, sentence);
    if (!name.isEmpty() && socialTextHasLabel(name)) return socialText(state, name);
    return socialText(state, QStringLiteral("activity"));
}

bool openableSocialEventKind(const Json& kind)
{
    const std::optional<QString> text = jsonString(kind);
    if (!text) return false;
    // "game_invite" is accepted by name, so it opens even without a label in the table.
    return *text == u"game_invite" || socialTextHasLabel(*text);
}

int socialTextCount() { return static_cast<int>(table().size()); }

} // namespace kavo
