// The settings actions filled from the account's modules.
#include "settings/settings_actions_link.h"

#include "appearance/bubble_style.h"
#include "messaging/push_registration.h"
#include "model/send_diagnostics.h"
#include "session/app_state.h"
#include "session/appearance_settings.h"
#include "session/contact_book.h"
#include "session/contact_key_pins.h"
#include "session/session_lifecycle.h"
#include "settings/settings_actions.h"

namespace kavo {

namespace {

// A registration that runs now, whatever ran lately; its answer is not needed.
QCoro::Task<void> registerPushNow(PushRegistration* push)
{
    auto refreshing = push->refreshPushRegistration(true);
    (void)co_await std::move(refreshing);
}

} // namespace

// The neighbours are a by-value parameter that ends with this call, so the lambdas capture
// pointers to the modules themselves and never the struct. The new object is also a QObject child
// of the state, so the returned owner must be released before the state is destroyed; its deletion
// then detaches it from that parent.
std::unique_ptr<SettingsActions> settingsActions(AppState& state, SettingsActionsNeighbours neighbours)
{
    auto actions = std::make_unique<SettingsActions>(state);
    SessionLifecycle* lifecycle = &neighbours.lifecycle;
    actions->logout = [lifecycle] { return lifecycle->logout(); };
    actions->deleteAccount = [lifecycle] { return lifecycle->deleteAccount(); };
    AppearanceSettings* appearance = &neighbours.appearance;
    actions->setAccountNamesVisible = [appearance](bool visible) { appearance->setAccountNamesVisible(visible); };
    SendDiagnostics* diagnostics = neighbours.diagnostics;
    // The log is optional: without one the answer is an empty string, so this member is filled
    // either way.
    actions->diagnosticsText = [diagnostics] { return diagnostics ? diagnostics->text() : QString(); };
    ContactKeyPins* pins = &neighbours.pins;
    actions->keyChangePending = [pins](const Contact& contact) { return pins->pendingKeyChange(contact).has_value(); };
    actions->safetyCodeWith = [pins](const QString& publicKey, const QString& contactId) {
        return pins->safetyCodeWith(publicKey, contactId);
    };
    // The feature is looked up once, here, so it has to be installed in the state before this
    // call. Without it both push members stay empty, which callers must expect.
    if (PushRegistration* push = state.features().pushRegistration) {
        actions->setPushNotificationsEnabled = [push](bool enabled) { return push->setPushNotificationsEnabled(enabled); };
        actions->refreshPushRegistration = [push] { return registerPushNow(push); };
    }
    // The state and the appearance are kept by pointer and the style is worked out on each call,
    // so the answer follows later changes to them.
    const AppState* shown = &state;
    actions->bubbleStyleOf = [shown, appearance](const QString& peerId) {
        return bubbleStyleFor(*shown, appearance, peerId, true).name;
    };
    ContactBook* book = &neighbours.book;
    actions->loadBlockedContacts = [book] { return book->loadBlockedContacts(); };
    // The contact arrives by value and is moved on, so the returned task does not depend on the
    // caller's copy.
    actions->restoreBlockedContact = [book](Contact contact) { return book->restoreBlockedContact(std::move(contact)); };
    actions->reportContact = [book](Contact contact, QString reason) { return book->report(std::move(contact), std::move(reason)); };
    return actions;
}

} // namespace kavo
