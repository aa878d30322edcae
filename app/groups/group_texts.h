// The group texts the group operations show: the group table's keys they use and the media send's two
// texts (Chinese, Japanese, else English).
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

// "noRecipients", "groupUnavailable", "archived"; an unknown key reads as itself.
[[nodiscard]] QString groupText(AppLanguage language, const QString& key);
// "update" and "changed"; an unknown key reads as itself.
[[nodiscard]] QString groupMediaText(AppLanguage language, const QString& key);

} // namespace kavo
