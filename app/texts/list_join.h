// Names joined into one list the way the interface language writes it.
#pragma once

#include "texts/app_language.h"

#include <QString>
#include <QStringList>

namespace kavo {

// "、" between the names in Japanese and Chinese, ", " in every other language.
[[nodiscard]] QString joinedList(AppLanguage language, const QStringList& names);

} // namespace kavo
