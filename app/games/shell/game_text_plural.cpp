// The plural form of a game text chosen by its count.
#include "games/shell/game_text_plural.h"

#include "texts/plural_text.h"

namespace kavo {

QString fillGameText(QStringView languageCode, const QString& text, const GameTextArgs& args)
{
    if (!text.contains(u'|')) return fillGameText(text, args);
    for (const GameTextArg& arg : args) {
        if (arg.name != u"n" && arg.name != u"count") continue;
        bool whole = false;
        const std::int64_t count = arg.value.toLongLong(&whole);
        if (whole) return fillGameText(pluralForm(languageCode, text, count), args);
    }
    // Without a count the text is not a plural one: "|" also separates the entries of listed names.
    return fillGameText(text, args);
}

} // namespace kavo
