// What the settings pages do to the account, over its modules: sign-out and deletion through the session,
// the appearance's name switch, the send log, the key pins' checks, push registration and the contact
// book's blocked list and reports.
#pragma once

#include <memory>

namespace kavo {

class AppState;
class AppearanceSettings;
class ContactBook;
class ContactKeyPins;
class SendDiagnostics;
class SessionLifecycle;
class SettingsActions;

// Every part outlives the actions.
struct SettingsActionsNeighbours {
    SessionLifecycle& lifecycle;
    AppearanceSettings& appearance;
    ContactKeyPins& pins;
    ContactBook& book;
    // None: no send log.
    SendDiagnostics* diagnostics = nullptr;
};

// The state's settings actions; they go with the returned owner.
[[nodiscard]] std::unique_ptr<SettingsActions> settingsActions(AppState& state, SettingsActionsNeighbours neighbours);

} // namespace kavo
