// The settings and profile module: the account's profile settings and the appearance settings.
#pragma once

#include "session/app_module.h"

#include <functional>
#include <memory>

namespace kavo {

class AppearanceSettings;
class BubbleStylePort;
class ChatBackgroundFiles;
class ProfilePicturePort;
class ProfileSettings;
struct AppKernel;
struct UserAccount;

struct SettingsNeighbours {
    // Compares the server's copy of the own key with the device's (the contacts' key pins).
    std::function<void(const UserAccount&)> noteOwnServerKey;
    // The profile picture code: the avatar preparation and presets, the stored backgrounds. May be empty.
    std::shared_ptr<ProfilePicturePort> pictures;
    std::shared_ptr<ChatBackgroundFiles> backgrounds;
    // Personalisation's style table and conversation styles. None: "accent" is the only style.
    std::shared_ptr<const BubbleStylePort> bubbleStyles;
};

class SettingsModule final : public AppModule {
public:
    SettingsModule(const AppKernel& kernel, SettingsNeighbours neighbours);
    ~SettingsModule() override;

    [[nodiscard]] ProfileSettings& profile() const { return *profile_; }
    [[nodiscard]] AppearanceSettings& appearance() const { return *appearance_; }

private:
    std::unique_ptr<ProfileSettings> profile_;
    std::unique_ptr<AppearanceSettings> appearance_;
    std::shared_ptr<ChatBackgroundFiles> backgrounds_;
};

[[nodiscard]] std::unique_ptr<SettingsModule> installSettingsModule(const AppKernel& kernel, SettingsNeighbours neighbours);

} // namespace kavo
