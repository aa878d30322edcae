// Game text tables read from their embedded data files, and placeholder filling.
#include "games/shell/game_text_table.h"

#include "base/json.h"

#include <QFile>

namespace kavo {

GameTextTable GameTextTable::fromAsset(const QString& file, const char* member)
{
    QFile data(QStringLiteral(":/texts/") + file);
    if (!data.open(QIODevice::ReadOnly))
        qFatal("The game text table %s is missing from the resources", qPrintable(file));
    const Json json = parseJson(data.readAll());
    // Without a member the root object itself is the table.
    const Json* rows = member != nullptr ? jsonMember(json, member) : &json;
    if (rows == nullptr || !rows->is_object())
        qFatal("The game text table %s has no table %s", qPrintable(file), member != nullptr ? member : "");
    GameTextTable table;
    for (auto it = rows->begin(); it != rows->end(); ++it) {
        if (!it.value().is_array())
            qFatal("The game text table %s has a row that is not a list", qPrintable(file));
        QStringList texts;
        // An entry that yields no string is kept as an empty text, so that the languages after it
        // stay in their columns.
        for (const Json& text : it.value())
            texts.append(jsonString(text).value_or(QString()));
        const QString key = QString::fromStdString(it.key());
        table.keys_.append(key);
        table.rows_.insert(key, texts);
    }
    return table;
}

std::optional<QString> GameTextTable::text(const QString& key, int column) const
{
    const auto found = rows_.constFind(key);
    // Rows may differ in length, so the column is checked against the row found.
    if (found == rows_.constEnd() || column < 0 || column >= found->size())
        return std::nullopt;
    return found->at(column);
}

QString fillGameText(const QString& text, const GameTextArgs& args)
{
    if (args.empty() || !text.contains(u'{'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        // The innermost brace pair: "{{n}" keeps its first brace and fills "{n}".
        const qsizetype innerOpen = text.lastIndexOf(u'{', close);
        // In "{{n}" with n = 3, the close is at 3 and the inner brace at 1: the text before it,
        // "{", is copied, then "3", giving "{3". The inner brace lies at or after the first one
        // found, so the length here is never negative.
        out += QStringView(text).mid(i, innerOpen - i);
        const QStringView name = QStringView(text).mid(innerOpen + 1, close - innerOpen - 1);
        const GameTextArg* match = nullptr;
        for (const GameTextArg& arg : args) {
            if (arg.name == name) {
                match = &arg;
                break;
            }
        }
        if (match != nullptr)
            out += match->value;
        else
            out += QStringView(text).mid(innerOpen, close - innerOpen + 1);
        // The scan goes on in the source text, past the closing brace, and never in what was
        // written to out.
        i = close + 1;
    }
    // Copies the rest after the last complete pair, including a brace that is never closed.
    out += QStringView(text).mid(i);
    return out;
}

} // namespace kavo
