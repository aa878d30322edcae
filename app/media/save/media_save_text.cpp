/*
 * Looks up the save texts in the state's configured language, from a table read at the first call
 * and kept.
 */
#include "media/save/media_save_text.h"

#include "session/app_state.h"
#include "texts/nine_language_table.h"

namespace kavo {

QString mediaSaveText(const AppState& state, const QString& key)
{
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("media_save_text.json"));
    return nineLanguageText(table, state.config().language(), key);
}

} // namespace kavo
