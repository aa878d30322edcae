// The sounds page's text table, read once from its embedded data file.
#include "settings/sound_text.h"

#include "session/app_state.h"
#include "texts/nine_language_table.h"

namespace kavo {

QString soundText(AppLanguage language, const QString& key)
{
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("sound_text.json"));
    return nineLanguageText(table, language, key);
}

QString soundText(const AppState& state, const QString& key)
{
    return soundText(state.config().language(), key);
}

} // namespace kavo
