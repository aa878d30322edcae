// Interface locales of the interface languages.
#include "verad/verad_locale.h"

namespace kavo {

// Maps an interface language to a QLocale by name: with a script the parts join as zh_Hans,
// otherwise the language code stands alone.
QLocale VeradLocale::toQLocale() const
{
    return QLocale(scriptCode ? languageCode + QLatin1Char('_') + *scriptCode : languageCode);
}

VeradLocale materialLocaleFor(AppLanguage language)
{
    if (language == AppLanguage::zh)
        return {QStringLiteral("zh"), QStringLiteral("Hans")};
    return {appLanguageName(language), std::nullopt};
}

} // namespace kavo
