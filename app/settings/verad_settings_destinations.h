// The settings destinations, in their order, and the page each opens. Each page's own feature fills the
// table; until it does, a destination opens a plain page titled by its row.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
struct ScreenContext;

enum class VeradSettingsDestination {
    profile, showcase, appearance, notifications, language, privacy, blocked, safety, account, help, about,
};
inline constexpr int kVeradSettingsDestinationCount = 11;

// "profile", ... as in route names.
[[nodiscard]] QString veradSettingsDestinationName(VeradSettingsDestination destination);
// The title of the destination's row in the settings home.
[[nodiscard]] QString veradSettingsDestinationTitle(const AppState& state, VeradSettingsDestination destination);
// "kavos-settings:" and "kavos-settings-root:" followed by the name.
[[nodiscard]] QString veradSettingsRouteName(VeradSettingsDestination destination);
[[nodiscard]] QString veradSettingsRootRouteName(VeradSettingsDestination destination);

// Builds a destination's page; embedded: it stands in the pane beside the list, without a way back of its own.
using VeradSettingsPageBuilder = std::function<QWidget*(const ScreenContext&, bool embedded)>;

struct VeradSettingsPages {
    std::array<VeradSettingsPageBuilder, kVeradSettingsDestinationCount> builders;
    // Views the settings pages show from the entry screens: the brand mark of a size (with its shadow or
    // not) and the app password page. Empty: the pages leave them out.
    std::function<QWidget*(double size, bool shadow)> brandMark;
    std::function<QWidget*(const ScreenContext&)> localPasswordPage;
    // The state's table the settings read, filled by the pages' features at start-up.
    [[nodiscard]] static VeradSettingsPages& of(AppState& state);
};

[[nodiscard]] QWidget* veradSettingsDestinationPage(const ScreenContext& context, VeradSettingsDestination destination,
                                                    bool embedded = false);

} // namespace kavo
