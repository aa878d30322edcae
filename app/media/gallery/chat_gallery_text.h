// The gallery's own nine-language labels: "gallery", "picture", "pictureOf" ({index}, {count}),
// "previousPicture" and "nextPicture"; an unknown key reads as itself.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

[[nodiscard]] QString galleryText(AppLanguage language, const QString& key);

} // namespace kavo
