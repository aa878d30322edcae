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
    // Without a count, a text of the language's plural forms reads in the form for most counts; "|" also
    // separates listed names, which keep every entry.
    if (text.count(u'|') + 1 == pluralFormCount(languageCode)) return fillGameText(text.section(u'|', -1), args);
    return fillGameText(text, args);
}

} // namespace kavo
