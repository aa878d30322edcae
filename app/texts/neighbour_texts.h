// The texts of higher features that lower code borrows: the composer's, the settings', the linked-computer
// refusals', the personalisation table's and the linked-computer table's. They are constant tables embedded
// with the others, so they are read here as any table is: no feature has to register them first.
#pragma once

#include "texts/app_language.h"

#include <QString>

#include <optional>

namespace kavo {

// The conversation composer's table ("receiverUpdate", "fileTooLarge").
[[nodiscard]] QString composerText(AppLanguage language, const QString& key);
// The settings' nine-language table ("voiceUnavailable").
[[nodiscard]] QString settingsText(AppLanguage language, const QString& key);
// The user text of a linked-computer refusal detail (the server's code, compared exactly), or none.
[[nodiscard]] std::optional<QString> linkedDeviceErrorText(AppLanguage language, const QString& detail);
// The personalisation and blocked-contacts table ("restored", "requestSent", "notRestored").
[[nodiscard]] QString personalText(AppLanguage language, const QString& key);
// The linked-computer table ("safetyCodeComputers", "safetyCodePeerOutdated").
[[nodiscard]] QString linkedDeviceText(AppLanguage language, const QString& key);

// Each lookup gives a key its table does not hold as itself.

} // namespace kavo
