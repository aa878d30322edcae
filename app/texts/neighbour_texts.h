// The texts of higher features that lower code borrows: the composer's, the settings', the linked-computer
// refusals', the personalisation table's and the linked-computer table's. Those features register their
// lookups at start; until they do, a key reads as itself and no refusal has a linked-computer text.
#pragma once

#include "texts/app_language.h"

#include <QString>

#include <functional>
#include <optional>

namespace kavo {

struct NeighbourTexts {
    // The conversation composer's table ("receiverUpdate", "fileTooLarge").
    std::function<QString(AppLanguage, const QString& key)> composerText;
    // The settings' nine-language table ("voiceUnavailable").
    std::function<QString(AppLanguage, const QString& key)> settingsText;
    // The user text of a linked-computer refusal detail, or none.
    std::function<std::optional<QString>(AppLanguage, const QString& detail)> linkedDeviceErrorText;
    // The personalisation and blocked-contacts table ("restored", "requestSent", "notRestored").
    std::function<QString(AppLanguage, const QString& key)> personalText;
    // The linked-computer table ("safetyCodeComputers", "safetyCodePeerOutdated").
    std::function<QString(AppLanguage, const QString& key)> linkedDeviceText;
};

// Replaces the registered lookups; empty members fall back as described above. Thread-safe.
void registerNeighbourTexts(NeighbourTexts texts);
// Replaces only the composer lookup, keeping the others. Thread-safe.
void registerComposerText(std::function<QString(AppLanguage, const QString& key)> lookup);
// Replaces only the linked-computer lookup, keeping the others. Thread-safe.
void registerLinkedDeviceErrorText(std::function<std::optional<QString>(AppLanguage, const QString& detail)> lookup);
// Replace only the settings' or the personal table's lookup, keeping the others. Thread-safe.
void registerSettingsText(std::function<QString(AppLanguage, const QString& key)> lookup);
void registerPersonalText(std::function<QString(AppLanguage, const QString& key)> lookup);

[[nodiscard]] QString composerText(AppLanguage language, const QString& key);
[[nodiscard]] QString settingsText(AppLanguage language, const QString& key);
[[nodiscard]] std::optional<QString> linkedDeviceErrorText(AppLanguage language, const QString& detail);
[[nodiscard]] QString personalText(AppLanguage language, const QString& key);
[[nodiscard]] QString linkedDeviceText(AppLanguage language, const QString& key);

} // namespace kavo
