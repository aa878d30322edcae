// Display names of contacts.
#include "session/contact_names.h"

#include "model/contact.h"
#include "session/app_state.h"
#include "texts/local_text.h"

namespace kavo {

QString displayUsername(const AppState& state, const QString& name)
{
    if (state.appearance().accountNamesVisible) return name;
    return state.t().call(QStringLiteral("hiddenIdentity"));
}

QString displayContactName(const AppState& state, const Contact& contact)
{
    const QString note = contact.note.trimmed();
    if (!note.isEmpty()) return note;
    return displayUsername(state, contact.name());
}

QString displayContactSubtitle(const AppState& state, const Contact& contact)
{
    if (contact.note.trimmed().isEmpty() && contact.name() == contact.username) return QString();
    return state.appearance().accountNamesVisible ? contact.username : QString();
}

} // namespace kavo
