/*
 * Looks chat texts up in a nine-language table that is read on the first call and kept, the state
 * overload only supplying the language.
 */
#include "appearance/verad_chat_text.h"

#include "session/app_state.h"
#include "texts/nine_language_table.h"

namespace kavo {

QString veradChatText(AppLanguage language, const QString& key)
{
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("verad_chat_text.json"));
    return nineLanguageText(table, language, key);
}

QString veradChatText(const AppState& state, const QString& key) { return veradChatText(state.config().language(), key); }

} // namespace kavo
