// The contact card's text table.
#include "contacts/contact_card_label.h"

#include "session/app_state.h"
#include "texts/nine_language_table.h"

#include <QtGlobal>

namespace kavo {

// Looks card texts up by key in a table read on the first call and kept for later ones; the second
// overload passes on the language set in the state's configuration.
QString contactCardLabel(AppLanguage language, const QString& key)
{
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("contact_card_label.json"));
    Q_ASSERT_X(table.contains(key), "contactCardLabel", "a key outside the table");
    return nineLanguageText(table, language, key);
}

QString contactCardLabel(const AppState& state, const QString& key)
{
    return contactCardLabel(state.config().language(), key);
}

} // namespace kavo
