// The social text table, read once from its embedded data file: key → English, Chinese, Japanese.
#include "social/social_texts.h"

#include "base/json.h"
#include "session/app_state.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace kavo {
namespace {

QHash<QString, QStringList> loadTable()
{
    QFile file(QStringLiteral(":/texts/social_text.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("The social text table is missing from the resources");
    const Json json = parseJson(file.readAll());
    QHash<QString, QStringList> table;
    for (auto it = json.begin(); it != json.end(); ++it) {
        QStringList texts;
        for (const Json& text : it.value()) texts.append(jsonString(text).value_or(QString()));
        if (texts.size() != 3) qFatal("A social text has not got its three languages");
        table.insert(QString::fromStdString(it.key()), texts);
    }
    return table;
}

const QHash<QString, QStringList>& table()
{
    static const QHash<QString, QStringList> instance = loadTable();
    return instance;
}

} // namespace

QString socialText(AppLanguage language, const QString& key)
{
    const auto found = table().constFind(key);
    if (found == table().constEnd()) return key;
    const int column = language == AppLanguage::zh ? 1 : language == AppLanguage::ja ? 2 : 0;
    return found->at(column);
}

QString socialText(const AppState& state, const QString& key) { return socialText(state.config().language(), key); }

bool socialTextHasLabel(const QString& key) { return table().contains(key); }

bool openableSocialEventKind(const Json& kind)
{
    const std::optional<QString> text = jsonString(kind);
    if (!text) return false;
    return *text == u"game_invite" || socialTextHasLabel(*text);
}

int socialTextCount() { return static_cast<int>(table().size()); }

} // namespace kavo
