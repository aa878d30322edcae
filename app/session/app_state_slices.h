// The state AppState holds, in one struct per feature; the Part of the program that owns a slice
// writes it, every screen may read it.
#pragma once

#include "base/timestamp.h"
#include "model/contact.h"
#include "model/json_values.h"
#include "model/user_account.h"
#include "session/external_shared_file.h"
#include "session/translation_slice.h"
#include "store/key_warning.h"

#include <QFlags>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace kavo {

// How far init has come; the entry gate shows loading until it has finished.
struct StartupSlice {
    bool running = false;
    bool finished = false;
    // init stopped part-way; errorText says why and the gate offers a retry.
    bool failed = false;
    QString errorText;
};

struct SessionSlice {
    std::optional<QString> token;
    std::optional<UserAccount> user;
    int authentication = 0;
    bool restoringSession = false;
    bool sessionRestoreFailed = false;
    bool localSessionStarted = false;
    // The account's database was written by a newer Kavos and was left untouched.
    bool localDataTooNew = false;
    bool networkUnavailable = false;
    int failedRequests = 0;
    std::optional<QString> boundAccountId;

    [[nodiscard]] bool signedIn() const { return token.has_value() && user.has_value(); }
};

struct LockSlice {
    // False until init has read whether an app password is stored; an unknown lock state counts as locked.
    bool known = false;
    bool appLockEnabled = false;
    bool unlocked = false;
    bool foreground = true;
    std::optional<QString> appPasswordHash;
    bool mediaHandoffRunning = false;

    [[nodiscard]] bool locked() const { return !known || (appLockEnabled && !unlocked); }
};

enum class AppearanceMode { system, light, dark };

struct AppearanceSlice {
    AppearanceMode appearanceMode = AppearanceMode::system;
    // The visual theme by its stored name; the design system reads it.
    QString visualThemeName = QStringLiteral("verad");
    QString bubbleTheme = QStringLiteral("accent");
    QMap<QString, QString> conversationBubbleThemes;
    QString chatFontFamily = QStringLiteral("system");
    double chatFontScale = 1.0;
    QString interfaceFontFamily = QStringLiteral("system");
    double interfaceFontScale = 1.0;
    bool accountNamesVisible = true;
};

struct OnboardingSlice {
    bool readOnceEnabled = false;
    int readOnceSeconds = 7;
    bool pushNotificationsEnabled = true;
    bool localPasswordIntroCompleted = true;
    bool defaultPushPromptPending = false;
    bool notificationPermissionGranted = false;
};

// A contact request the user sent: the user asked for (by username, or by id when the request named one)
// and until when its answer is watched for closely.
struct AskedContact {
    QString username;
    std::optional<QString> targetId;
    Timestamp watchedUntil;
};

struct ContactsSlice {
    QList<Contact> contacts;
    bool contactsKnown = false;
    // Pending incoming requests as the server listed them last.
    QList<ContactInvite> requests;
    // When a refresh was applied or found nothing new; none until the first refresh of a session.
    std::optional<Timestamp> refreshedAt;
    // The last applied server answer: [contacts, requests, showcase updates].
    FrozenJson snapshot;
    // Removed contacts whose conversations still have to be settled.
    QSet<QString> pendingRemovedConversations;
    // The requests sent in this session, oldest first.
    QList<AskedContact> asked;
};

// Raised by the key checks; each drives the global notice.
struct KeyNoticeSlice {
    bool contactKeyChanged = false;
    bool ownKeyMismatch = false;
    bool groupKeyChanged = false;
    // Unconfirmed key changes of contacts by user id.
    std::map<QString, store::KeyWarning> keyWarnings;
    // The device's identity public key as the crypto service last reported it.
    std::optional<QString> localIdentityKey;
};

struct ResourceSlice {
    bool conserveEnergy = false;
    // Messages whose media the messaging engine fetches ahead, by message id.
    QSet<QString> mediaPrefetchQueue;
};

// The profile operations: the notification preference save in flight.
struct ProfileSlice {
    bool notificationPrefsBusy = false;
    // Rises when a save starts and again when it ends.
    int notificationPrefsRevision = 0;
};

// The chat backgrounds of the bound account: picture paths by conversation id.
struct ChatBackgroundSlice {
    QMap<QString, QString> paths;
    // The account the map belongs to; none before an account is bound and after a session ends.
    std::optional<QString> accountId;
};

// Content the system shared into the program, waiting until a screen takes it.
struct ExternalShareSlice {
    // The last accepted file share; a second delivery of it is ignored for the whole run.
    std::optional<QString> lastShareId;
    std::optional<QString> pendingShareId;
    // Copies in the program's own share folder, never the files the platform pointed at.
    QList<ExternalSharedFile> pendingFiles;
    std::optional<QString> pendingText;
    // The account id of a shared contact card.
    std::optional<QString> pendingContactCard;
};

// The installed program's version and build, as the runner or the package information gives them.
struct InstalledVersionSlice {
    QString version;
    QString build;
};

// What a change notification of AppState names as changed: one flag per part of the state (and per
// service of a higher subsystem that notifies through it), so a listener can ignore what it does not show.
enum class StateSlice : std::uint32_t {
    startup = 1u << 0,
    session = 1u << 1, // sign-in, restore, the network's state
    lock = 1u << 2,
    config = 1u << 3, // the server's origin and the language
    status = 1u << 4, // the status line
    appearance = 1u << 5,
    onboarding = 1u << 6,
    contacts = 1u << 7,
    keyNotices = 1u << 8,
    resources = 1u << 9,
    translations = 1u << 10,
    profile = 1u << 11,
    chatBackgrounds = 1u << 12,
    externalShare = 1u << 13,
    installedVersion = 1u << 14,
    hints = 1u << 15, // message hints: unread counts, previews, activity
    messages = 1u << 16, // the stored messages: sent, received, edited, recalled, deleted
    notifications = 1u << 17, // the opening of notifications and the push registration
    linkedDevices = 1u << 18, // the pairing of this computer and the linked computers
};
Q_DECLARE_FLAGS(StateSlices, StateSlice)
Q_DECLARE_OPERATORS_FOR_FLAGS(StateSlices)

// Every slice: what a start, a wipe or the end of a session may have changed.
inline constexpr StateSlices allStateSlices = StateSlices::fromInt((1u << 19) - 1);

} // namespace kavo
