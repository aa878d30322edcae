// The plural categories of the interface languages and the choice of a text's form.
#include "texts/plural_text.h"

#include <QStringList>

namespace kavo {
namespace {

// The index of the count's category among the language's forms.
int category(QStringView code, std::int64_t count)
{
    const std::int64_t n = count < 0 ? -count : count;
    if (code == u"ja" || code == u"zh" || code == u"ko") return 0;
    if (code == u"ru") {
        if (n % 10 == 1 && n % 100 != 11) return 0;
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return 1;
        return 2;
    }
    // French and Portuguese count zero with one.
    if (code == u"fr" || code == u"pt") return n <= 1 ? 0 : 1;
    return n == 1 ? 0 : 1;
}

} // namespace

int pluralFormCount(QStringView languageCode)
{
    if (languageCode == u"ja" || languageCode == u"zh" || languageCode == u"ko") return 1;
    return languageCode == u"ru" ? 3 : 2;
}

QString pluralForm(QStringView languageCode, const QString& text, std::int64_t count)
{
    if (!text.contains(u'|')) return text;
    const QStringList forms = text.split(u'|');
    return forms.at(std::min<qsizetype>(category(languageCode, count), forms.size() - 1));
}

QString pluralForm(AppLanguage language, const QString& text, std::int64_t count)
{
    return pluralForm(appLanguageName(language), text, count);
}

QString countedText(AppLanguage language, const QString& text, std::int64_t count)
{
    return pluralForm(language, text, count).replace(QLatin1String("{count}"), QString::number(count));
}

QString pluralFormOfUnknownCount(const QString& text) { return text.section(u'|', -1); }

} // namespace kavo
