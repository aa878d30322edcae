// Display names of contacts.
#include "session/contact_names.h"

#include "model/contact.h"
#include "session/app_state.h"
#include "texts/local_text.h"

namespace kavo {

// Chooses the text shown for a person from notes, names and the visibility setting. Contact names
// fall through to displayUsername, and displayMemberName falls back on displayContactName, so the
// hiding rule and the note's priority hold for both.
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
    // A contact without a note whose name is the username would get the same text twice, so the
    // subtitle is empty.
    if (contact.note.trimmed().isEmpty() && contact.name() == contact.username) return QString();
    return state.appearance().accountNamesVisible ? contact.username : QString();
}

QString displayMemberName(const AppState& state, const QString& memberId, const QString& displayName,
                          const QString& username)
{
    // Tested before the fallbacks, so unlike in a contact list, a note does not show for a member
    // while names are hidden.
    if (!state.appearance().accountNamesVisible) return state.t().call(QStringLiteral("hiddenAccountId"));
    if (const QString shown = displayName.trimmed(); !shown.isEmpty()) return shown;
    if (const QString name = username.trimmed(); !name.isEmpty()) return name;
    // A list that names nobody: the contact or the own account, never the id.
    if (memberId.isEmpty()) return {};
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == memberId) return displayContactName(state, contact);
    if (const std::optional<UserAccount>& own = state.session().user; own && own->id == memberId) return own->name();
    return {};
}

} // namespace kavo
