/*
 * Turns language tags into short codes, looks those codes up in a fixed table and tells whether a
 * text has a letter at all. The functions keep no state. The lookup is exact, so a tag has to pass
 * through translationLanguageCode before supportedTranslationLanguage can find it.
 */
#include "translation/translation_languages.h"

#include <QList>
#include <QStringView>

#include <array>
#include <utility>

namespace kavo {

namespace {

// The languages the on-device translator offers, by code; a code maps to the first entry that has it.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 59> kSupportedLanguages{{
    {u"af", u"Afrikaans"},  {u"sq", u"Albanian"},   {u"ar", u"Arabic"},     {u"be", u"Belarusian"},
    {u"bn", u"Bengali"},    {u"bg", u"Bulgarian"},  {u"ca", u"Catalan"},    {u"zh", u"Chinese"},
    {u"hr", u"Croatian"},   {u"cs", u"Czech"},      {u"da", u"Danish"},     {u"nl", u"Dutch"},
    {u"en", u"English"},    {u"eo", u"Esperanto"},  {u"et", u"Estonian"},   {u"fi", u"Finnish"},
    {u"fr", u"French"},     {u"gl", u"Galician"},   {u"ka", u"Georgian"},   {u"de", u"German"},
    {u"el", u"Greek"},      {u"gu", u"Gujarati"},   {u"ht", u"Haitian Creole"}, {u"he", u"Hebrew"},
    {u"hi", u"Hindi"},      {u"hu", u"Hungarian"},  {u"is", u"Icelandic"},  {u"id", u"Indonesian"},
    {u"ga", u"Irish"},      {u"it", u"Italian"},    {u"ja", u"Japanese"},   {u"kn", u"Kannada"},
    {u"ko", u"Korean"},     {u"lv", u"Latvian"},    {u"lt", u"Lithuanian"}, {u"mk", u"Macedonian"},
    {u"ms", u"Malay"},      {u"mt", u"Maltese"},    {u"mr", u"Marathi"},    {u"no", u"Norwegian"},
    {u"fa", u"Persian"},    {u"pl", u"Polish"},     {u"pt", u"Portuguese"}, {u"ro", u"Romanian"},
    {u"ru", u"Russian"},    {u"sk", u"Slovak"},     {u"sl", u"Slovenian"},  {u"es", u"Spanish"},
    {u"sw", u"Swahili"},    {u"sv", u"Swedish"},    {u"tl", u"Tagalog"},    {u"ta", u"Tamil"},
    {u"te", u"Telugu"},     {u"th", u"Thai"},       {u"tr", u"Turkish"},    {u"uk", u"Ukrainian"},
    {u"ur", u"Urdu"},       {u"vi", u"Vietnamese"}, {u"cy", u"Welsh"},
}};

} // namespace

QString translationLanguageCode(const QString& languageName)
{
    // Underscores become dashes first, so one search finds the end of the language part: "ZH_Hant"
    // becomes "zh-hant" and is cut to "zh". Without a dash the whole lower-case text is returned,
    // unchecked against the table.
    QString code = languageName.trimmed().toLower().replace(u'_', u'-');
    const qsizetype dash = code.indexOf(u'-');
    if (dash >= 0) code.truncate(dash);
    // Compared after the cut, so "iw-IL" gives "he" as well. The table has "he" and "id" but not
    // "yi", so Yiddish ends up unsupported.
    if (code == u"iw") return QStringLiteral("he");
    if (code == u"in") return QStringLiteral("id");
    if (code == u"ji") return QStringLiteral("yi");
    return code;
}

std::optional<QString> supportedTranslationLanguage(const QString& code)
{
    // An empty or upper-case code matches no entry: "ES" finds nothing, "es" finds Spanish.
    for (const auto& [entryCode, name] : kSupportedLanguages)
        if (code == QStringView(entryCode)) return QString::fromUtf16(name);
    return std::nullopt;
}

bool hasTranslatableLetter(const QString& text)
{
    // By code point, so letters outside the basic plane (some CJK extensions) count too.
    for (const char32_t point : text.toUcs4())
        if (QChar::isLetter(point)) return true;
    // Reached for an empty text and for one of digits and punctuation, such as "12:30".
    return false;
}

} // namespace kavo
