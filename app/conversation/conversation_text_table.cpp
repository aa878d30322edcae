// Nine texts per key in language order, as every nine-language table of the program.
#include "conversation/conversation_text_table.h"

#include "base/json.h"
#include "texts/neighbour_texts.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace kavo {
namespace {

Json readResource(const QString& name)
{
    QFile file(QStringLiteral(":/texts/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("The text table %s is missing from the resources", qPrintable(name));
    return parseJson(file.readAll());
}

QStringList textsOf(const Json& list)
{
    QStringList texts;
    for (const Json& text : list) texts.append(jsonString(text).value_or(QString()));
    return texts;
}

QHash<QString, QStringList> readTable(const QString& name)
{
    const Json json = readResource(name);
    QHash<QString, QStringList> table;
    for (auto it = json.begin(); it != json.end(); ++it) table.insert(QString::fromStdString(it.key()), textsOf(it.value()));
    return table;
}

const QHash<QString, QStringList>& kitTable()
{
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> texts = readTable(QStringLiteral("conversation_kit_text.json"));
        texts.insert(QStringLiteral("textLimitNotice"), textsOf(readResource(QStringLiteral("chat_text_limit_notice.json"))));
        return texts;
    }();
    return table;
}

const QHash<QString, QStringList>& composerTable()
{
    static const QHash<QString, QStringList> table = readTable(QStringLiteral("chat_composer_text.json"));
    return table;
}

QString lookUp(const QHash<QString, QStringList>& table, AppLanguage language, const QString& key)
{
    const auto found = table.constFind(key);
    if (found == table.cend()) return key;
    const QString text = found->value(languageIndex(language));
    return text.isEmpty() ? found->value(0, key) : text;
}

} // namespace

QString conversationText(AppLanguage language, const QString& key) { return lookUp(kitTable(), language, key); }

QString ChatComposerText::call(const QString& key) const
{
    Q_ASSERT_X(has(key), "ChatComposerText", "unknown key");
    return lookUp(composerTable(), language_, key);
}

bool ChatComposerText::has(const QString& key) { return composerTable().contains(key); }

void registerConversationTexts()
{
    registerComposerText([](AppLanguage language, const QString& key) { return lookUp(composerTable(), language, key); });
}

} // namespace kavo
