// Stored names of the interface languages.
#include "texts/app_language.h"

namespace kavo {
namespace {
// Converts between a language and its stored name through one array in enum order, so
// AppLanguage::zh, index 2, must find u"zh" at position 2.
constexpr std::array<const char16_t*, 9> kNames{u"en", u"ja", u"zh", u"ko", u"es", u"fr", u"de", u"pt", u"ru"};
} // namespace

QString appLanguageName(AppLanguage language)
{
    return QString::fromUtf16(kNames[static_cast<std::size_t>(languageIndex(language))]);
}

AppLanguage appLanguageFromName(QStringView name)
{
    for (const AppLanguage language : allAppLanguages)
        if (name == QStringView(kNames[static_cast<std::size_t>(languageIndex(language))])) return language;
    // An empty name ends here, and so does "JA", because the comparison is case-sensitive.
    return AppLanguage::en;
}

} // namespace kavo
