// The texts of higher features that lower code borrows: the composer's, the settings' (versions 69 and 72),
// the group screens', the linked-computer refusals', the personalisation table's and the linked-computer
// table's. They are constant tables embedded with the others, so they are read here as any table is: no feature has to register them first.
#pragma once

#include "texts/app_language.h"
#include "texts/nine_language_table.h"

#include <QString>

#include <optional>

namespace kavo {

// The conversation composer's table ("receiverUpdate", "fileTooLarge").
[[nodiscard]] QString composerText(AppLanguage language, const QString& key);
// The settings' nine-language table ("voiceUnavailable").
[[nodiscard]] QString settingsText(AppLanguage language, const QString& key);
// The settings' version-72 table ("shareOutside").
[[nodiscard]] QString settingsV72Text(AppLanguage language, const QString& key);
// The group screens' table ("pendingGroupInvitations", its forms by count).
[[nodiscard]] QString groupsText(AppLanguage language, const QString& key);
// The user text of a linked-computer refusal detail (the server's code, compared exactly), or none.
[[nodiscard]] std::optional<QString> linkedDeviceErrorText(AppLanguage language, const QString& detail);
// The personalisation and blocked-contacts table ("restored", "requestSent", "notRestored").
[[nodiscard]] QString personalText(AppLanguage language, const QString& key);
// The linked-computer table ("safetyCodeComputers", "safetyCodePeerOutdated").
[[nodiscard]] QString linkedDeviceText(AppLanguage language, const QString& key);

// Each lookup gives a key its table does not hold as itself.

// The composer's, the settings' two, the group screens' and the personalisation tables whole, for the features they belong to: one
// read of each serves its feature and the lower code that borrows from it.
[[nodiscard]] const OrderedNineLanguageTable& borrowedComposerTable();
[[nodiscard]] const OrderedNineLanguageTable& borrowedSettingsTable();
[[nodiscard]] const OrderedNineLanguageTable& borrowedSettingsV72Table();
[[nodiscard]] const OrderedNineLanguageTable& borrowedGroupsTable();
[[nodiscard]] const OrderedNineLanguageTable& borrowedPersonalTable();

} // namespace kavo
