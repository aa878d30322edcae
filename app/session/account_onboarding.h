// First-run onboarding: the install defaults of this version and the local password introduction.
#pragma once

namespace kavo {

class AppState;
class Preferences;
class SecretStore;

class AccountOnboarding final {
public:
    AccountOnboarding() = delete;

    // Writes the install defaults once and loads the onboarding flags into the state. The start is fresh
    // only when no account database exists and the preferences hold nothing; installationFound says
    // whether anything of an earlier installation was seen (a database file, or a preferences file that
    // could not be read and was kept aside). A fresh start deletes the secrets an earlier installation left.
    static void initializeInstallPreferences(AppState& state, Preferences& preferences, SecretStore& secrets,
                                             bool installationFound);

    // A user is signed in, has not seen the introduction, and no app password is set.
    [[nodiscard]] static bool needsLocalPasswordIntroduction(const AppState& state);
    static void completeLocalPasswordIntroduction(AppState& state);
    // Nothing to ask on the desktop: the conditions are evaluated and the prompt stays pending.
    static void requestDefaultPushPermission(AppState& state);
};

} // namespace kavo
