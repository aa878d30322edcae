// The one way every screen names a contact: the user's note, else the display name, else the username,
// with account names hidden behind "Hidden identity" when the user chose so.
#pragma once

#include <QString>

namespace kavo {

class AppState;
struct Contact;

// The name itself while account names are visible, else the text of "hiddenIdentity".
[[nodiscard]] QString displayUsername(const AppState& state, const QString& name);
// The trimmed note when there is one (shown even while names are hidden), else displayUsername of the name.
[[nodiscard]] QString displayContactName(const AppState& state, const Contact& contact);
// The username when there is more to say than the name, and only while account names are visible.
[[nodiscard]] QString displayContactSubtitle(const AppState& state, const Contact& contact);
// A group member's name: the text of "hiddenAccountId" while names are hidden; else the member list's
// display name, or its username, or, when the list names nobody, the contact's name (displayContactName)
// or the signed-in account's own; empty when none of them names the member.
[[nodiscard]] QString displayMemberName(const AppState& state, const QString& memberId, const QString& displayName,
                                        const QString& username);

} // namespace kavo
