// Contact key pinning: key observations confirmed against the server's key directory, key warnings and
// the key-change notice, the key to open a received message with, trusting an accepted change, the
// safety code with a contact and the check of the own key against the server's copy.
#pragma once

#include "base/life_guard.h"
#include "model/contact.h"
#include "model/user_account.h"
#include "session/directory_keys.h"
#include "session/safety_key_changed.h"
#include "store/key_warning.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class LinkedKeyPort;
class SessionLifecycle;
namespace store {
class LocalStore;
}

// The session a send (or a trust) started in: token and session generation. Any change makes it stale.
class SendSession final {
public:
    explicit SendSession(const AppState& state);
    [[nodiscard]] bool current() const;
    // Throws SendSessionGone once stale.
    void check() const;
    [[nodiscard]] std::uint64_t generation() const { return generation_; }

private:
    const AppState& state_;
    std::optional<QString> token_;
    std::uint64_t generation_;
};

class ContactKeyPins final {
public:
    // Answers false once the caller's work has become stale.
    using StillCurrent = std::function<bool()>;

    struct Ports {
        // The linked-computer controller; without it no key is a computer's and codes cover phones only.
        std::shared_ptr<LinkedKeyPort> linked;
        // The device's identity public key (creates it on first use).
        std::function<QCoro::Task<QString>()> identityPublicKey;
        // Starts a silent message synchronisation, so that messages left unopened are fetched again.
        std::function<void()> syncMessagesSilently;
    };

    ContactKeyPins(AppState& state, SessionLifecycle& session, store::LocalStore& store, Ports ports);
    ~ContactKeyPins();
    ContactKeyPins(const ContactKeyPins&) = delete;
    ContactKeyPins& operator=(const ContactKeyPins&) = delete;

    [[nodiscard]] DirectoryKeys& directory() { return directory_; }
    [[nodiscard]] store::LocalStore& store() { return store_; }
    [[nodiscard]] AppState& state() { return state_; }

    // A key seen for a user. A reported key is believed only when the directory shows it too; an
    // authoritative one comes from the directory. A confirmed change of a contact becomes a key warning.
    QCoro::Task<void> noteContactKeyChange(QString userId, QString pinnedKey, QString presentedKey,
                                           StillCurrent stillCurrent, bool authoritative = false);
    void forgetContactKeyWarning(const QString& userId);
    // Takes the stored warnings; a new or different one raises the notice, none clears it.
    void applyContactKeyWarnings(std::map<QString, store::KeyWarning> warnings);

    // The key to open a received direct message with, or none to leave it unopened (an unconfirmed key).
    QCoro::Task<std::optional<QString>> pinnedSenderKey(QString senderId, QString presentedKey,
                                                        StillCurrent stillCurrent);

    // Pins the change's new key when the pin and the directory still show exactly that change.
    QCoro::Task<bool> trustContactPublicKey(SafetyKeyChangedException change);
    [[nodiscard]] std::optional<SafetyKeyChangedException> pendingKeyChange(const Contact& contact) const;

    // Refreshes in the background what the code with the contact needs; failures are ignored.
    void refreshSafetyCode(const QString& contactId);
    // None without an own key, with an own-key mismatch, for an empty key or when no code can be formed.
    [[nodiscard]] std::optional<QString> safetyCodeWith(const QString& publicKey, const QString& contactId) const;
    [[nodiscard]] int safetyCodeComputers(const QString& contactId) const;
    [[nodiscard]] bool safetyCodePeerOutdated(const QString& contactId) const;

    QCoro::Task<void> refreshLocalIdentityKey();
    // Compares the server's copy of the own key with the device's (on a phone session only).
    void noteOwnServerKey(const std::optional<UserAccount>& account, bool notify = true);
    // Asks the directory again for every stored warning: the pin again clears it, a third key replaces it.
    QCoro::Task<void> recheckKeyWarnings();
    // At the start of a session: the stored warnings (none when they cannot be read) raise the notice at
    // once, also offline, and are then checked against the directory in the background.
    QCoro::Task<void> loadStoredKeyWarnings();

private:
    [[nodiscard]] bool isContact(const QString& userId) const;
    [[nodiscard]] bool holdsWarning(const QString& userId, const QString& next, const QString& previous) const;
    QCoro::Task<void> confirmReportedKey(QString userId, QString pinnedKey, QString presentedKey,
                                         StillCurrent stillCurrent);
    QCoro::Task<void> recordWarning(QString userId, QString pinnedKey, QString presentedKey,
                                    StillCurrent stillCurrent);

    AppState& state_;
    store::LocalStore& store_;
    Ports ports_;
    DirectoryKeys directory_;
    LifeGuard life_;
};

} // namespace kavo
