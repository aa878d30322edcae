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
    // No count to choose by: the last form, the one for most counts.
    return fillGameText(text.section(u'|', -1), args);
}

} // namespace kavo
