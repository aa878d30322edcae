// The status banner the settings home shows first while the state has a status text.
#pragma once

class QWidget;

namespace kavo {

struct ScreenContext;

[[nodiscard]] QWidget* veradSettingsStatusBanner(const ScreenContext& context);

} // namespace kavo
