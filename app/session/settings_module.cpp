// The settings and profile module.
#include "session/settings_module.h"

#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/chat_backgrounds.h"
#include "session/appearance_settings.h"
#include "session/profile_settings.h"

namespace kavo {

namespace {

// Without personalisation's style table, "accent" is the one style there is, and no conversation has a
// style of its own.
class AccentBubbleStyles final : public BubbleStylePort {
public:
    [[nodiscard]] QString namedStyle(const QString&) const override { return QStringLiteral("accent"); }
    [[nodiscard]] std::optional<QString> conversationStyle(const QString&, bool) const override { return std::nullopt; }
};

} // namespace

// Each initialiser takes different fields of neighbours, so moving some out leaves the later ones
// intact. Without bubble styles the accent-only table stands in, so AppearanceSettings gets a port
// in either case.
SettingsModule::SettingsModule(const AppKernel& kernel, SettingsNeighbours neighbours)
    : profile_(std::make_unique<ProfileSettings>(kernel.state, kernel.lifecycle, std::move(neighbours.pictures),
                                                 std::move(neighbours.noteOwnServerKey))),
      appearance_(std::make_unique<AppearanceSettings>(
          kernel.state, neighbours.bubbleStyles ? neighbours.bubbleStyles : std::make_shared<AccentBubbleStyles>())),
      backgrounds_(std::move(neighbours.backgrounds))
{
    // The state receives plain addresses while ownership stays with the module's members. With no
    // backgrounds neighbour the second address is null.
    kernel.state.features().profileSettings = profile_.get();
    kernel.state.features().chatBackgroundFiles = backgrounds_.get();
}

// Defined here, where ProfileSettings and AppearanceSettings are complete: the header only
// declares them, and unique_ptr needs the full type to delete.
SettingsModule::~SettingsModule() = default;

std::unique_ptr<SettingsModule> installSettingsModule(const AppKernel& kernel, SettingsNeighbours neighbours)
{
    return std::make_unique<SettingsModule>(kernel, std::move(neighbours));
}

} // namespace kavo
