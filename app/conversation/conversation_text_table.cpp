// Nine texts per key in language order, as every nine-language table of the program.
#include "conversation/conversation_text_table.h"

#include "base/errors.h"
#include "base/json.h"
#include "texts/neighbour_texts.h"
#include "texts/nine_language_table.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace kavo {
namespace {

Json readResource(const QString& name)
{
    QFile file(QStringLiteral(":/texts/") + name);
    // qFatal ends the program, so no caller has to handle a missing table.
    if (!file.open(QIODevice::ReadOnly)) qFatal("The text table %s is missing from the resources", qPrintable(name));
    return parseJson(file.readAll());
}

QStringList textsOf(const Json& list)
{
    QStringList texts;
    // An entry without a string value becomes an empty text instead of being skipped, so the texts
    // after it keep their language positions.
    for (const Json& text : list) texts.append(jsonString(text).value_or(QString()));
    return texts;
}

const QHash<QString, QStringList>& kitTable()
{
    // Built on the first call and kept for the program's life. The limit notice has a file of its
    // own and joins the table under one more key, so conversationText finds it like any other
    // label.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> texts = readNineLanguageTable(QStringLiteral("conversation_kit_text.json"));
        texts.insert(QStringLiteral("textLimitNotice"), textsOf(readResource(QStringLiteral("chat_text_limit_notice.json"))));
        return texts;
    }();
    return table;
}

// Lower code borrows the composer's table; the texts module's one read serves both.
const QHash<QString, QStringList>& composerTable() { return borrowedComposerTable().texts; }

QString lookUp(const QHash<QString, QStringList>& table, AppLanguage language, const QString& key)
{
    return nineLanguageText(table, language, key);
}

const NineLanguageTable& editPinTable()
{
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("message_edit_pin_text.json"));
    return table;
}

} // namespace

QString conversationText(AppLanguage language, const QString& key) { return lookUp(kitTable(), language, key); }

QString ChatComposerText::call(const QString& key) const
{
    // Stops only builds with assertions enabled; in others the lookup goes on with the unknown
    // key.
    Q_ASSERT_X(has(key), "ChatComposerText", "unknown key");
    return lookUp(composerTable(), language_, key);
}

QString messageEditPinText(AppLanguage language, const QString& key)
{
    // Tested before the lookup so that an unknown key becomes an exception; the lookup alone would
    // hand the key back as text.
    if (!editPinTable().contains(key)) throw ArgumentError("No pin or edit text for " + key.toStdString());
    return nineLanguageText(editPinTable(), language, key);
}

bool ChatComposerText::has(const QString& key) { return composerTable().contains(key); }

} // namespace kavo
