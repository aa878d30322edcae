/*
 * Looks up the texts of the profile pages by key, each kind in its own table that is read from a
 * data file on first use and then kept. The overloads that take the state only supply its
 * configured language.
 */
#include "profile/profile_texts.h"

#include "session/app_state.h"

namespace kavo {

const NineLanguageTable& profileDetailTable()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("profile_detail_text.json"));
    return table;
}

// The same file shape with three columns: English, Chinese, Japanese.
const NineLanguageTable& profileSignatureTable()
{
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("profile_signature_text.json"));
    return table;
}

QString profileDetailText(AppLanguage language, const QString& key)
{
    return nineLanguageText(profileDetailTable(), language, key);
}

QString profileDetailText(const AppState& state, const QString& key) { return profileDetailText(state.config().language(), key); }

QString profileSignatureText(AppLanguage language, const QString& key)
{
    const auto found = profileSignatureTable().constFind(key);
    if (found == profileSignatureTable().cend()) return key;
    // Columns are 0 English, 1 Chinese, 2 Japanese. An empty or absent cell falls back to column
    // 0, and a row with no columns gives the key.
    const int column = language == AppLanguage::zh ? 1 : language == AppLanguage::ja ? 2 : 0;
    const QString text = found->value(column);
    return text.isEmpty() ? found->value(0, key) : text;
}

QString profileSignatureText(const AppState& state, const QString& key)
{
    return profileSignatureText(state.config().language(), key);
}

} // namespace kavo
