// The two text styles of the settings rows, from the theme of the scope the widget is shown in.
#pragma once

#include "verad/verad_type.h"

#include <optional>

class QObject;

namespace kavo {

// Body large at weight 500, in the colour or the ink.
[[nodiscard]] VeradTextStyle veradSettingsTitleStyle(const QObject* context, std::optional<QRgb> color = std::nullopt);
// Body medium, in the colour or the secondary ink.
[[nodiscard]] VeradTextStyle veradSettingsDetailStyle(const QObject* context, std::optional<QRgb> color = std::nullopt);

} // namespace kavo
