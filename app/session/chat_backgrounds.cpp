// Per-account chat backgrounds and their preference.
#include "session/chat_backgrounds.h"

#include "base/errors.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "session/read_once_preferences.h"
#include "texts/local_text.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace kavo {

namespace {

// The map of older versions, not tied to any account.
const QString kSharedPaths = QStringLiteral("chat_background_paths_v2");
// The stored value is an account's read-once preference key, not its bare id, so it is compared
// with readOncePreferenceKey below.
const QString kBackgroundsLegacyOwner = QStringLiteral("readOnceLegacyOwner");

// The stored text of the account's map; the owner of the older shared values takes the older map over.
std::optional<QString> storedMapText(Preferences& preferences, const QString& accountId)
{
    const QString key = chatBackgroundPreferenceKey(accountId);
    // An account with a value of its own never reaches the older map, so old data cannot overwrite
    // it.
    if (preferences.contains(key)) return preferences.getString(key);
    const std::optional<QString> shared = preferences.getString(kSharedPaths);
    // With no owner recorded, nullopt differs from every key, so nobody takes the map over and it
    // stays stored.
    if (!shared || preferences.getString(kBackgroundsLegacyOwner) != readOncePreferenceKey(accountId)) return std::nullopt;
    // Copy first, remove second: an interruption in between leaves both, and the next load stops
    // at the account's own key.
    preferences.setString(key, *shared);
    preferences.remove(kSharedPaths);
    return shared;
}

} // namespace

QString chatBackgroundPreferenceKey(const QString& accountId)
{
    return accountPreferenceKey(QStringLiteral("chatBackgrounds.account."), accountId);
}

void loadChatBackgroundPaths(AppState& state, const QString& accountId)
{
    Preferences& preferences = state.requirePreferences();
    ChatBackgroundSlice& backgrounds = state.chatBackgrounds();
    // The slice is emptied and bound before anything is read, because persistChatBackgroundPaths
    // works on the bound account. Every early return thus leaves an empty map, not the previous
    // account's.
    backgrounds.paths.clear();
    backgrounds.accountId = accountId;
    const std::optional<QString> text = storedMapText(preferences, accountId);
    if (!text || text->isEmpty()) {
        // A value of another type is as unreadable as malformed text.
        if (preferences.contains(chatBackgroundPreferenceKey(accountId)) && !text) persistChatBackgroundPaths(state);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // For a stored "[1]" the document is an array and paths is still empty, so persisting removes
    // the preference.
    if (!document.isObject()) {
        persistChatBackgroundPaths(state);
        return;
    }
    const QJsonObject object = document.object();
    bool dropped = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString path = it.value().toString();
        // From {"a":"/x.png","b":7,"c":""} only "a" stays, provided /x.png exists; the other two
        // set dropped.
        if (it.value().isString() && !path.isEmpty() && QFileInfo::exists(path)) backgrounds.paths.insert(it.key(), path);
        else dropped = true;
    }
    if (dropped) persistChatBackgroundPaths(state);
}

void clearChatBackgroundPaths(AppState& state)
{
    state.chatBackgrounds() = ChatBackgroundSlice{};
}

void persistChatBackgroundPaths(AppState& state)
{
    const ChatBackgroundSlice& backgrounds = state.chatBackgrounds();
    if (!backgrounds.accountId) throw StateError("No account is bound");
    Preferences& preferences = state.requirePreferences();
    const QString key = chatBackgroundPreferenceKey(*backgrounds.accountId);
    if (backgrounds.paths.isEmpty()) {
        preferences.remove(key);
        return;
    }
    QJsonObject object;
    for (auto it = backgrounds.paths.cbegin(); it != backgrounds.paths.cend(); ++it) object.insert(it.key(), it.value());
    preferences.setString(key, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

std::optional<QString> chatBackgroundPathFor(const AppState& state, const QString& peerId)
{
    const auto found = state.chatBackgrounds().paths.constFind(peerId);
    if (found == state.chatBackgrounds().paths.cend()) return std::nullopt;
    return *found;
}

// The texts are taken by value because they must survive the wait; state is watched through self,
// while files must outlive the call.
QCoro::Task<void> setChatBackgroundFor(AppState& state, ChatBackgroundFiles& files, QString peerId, QString pickedFile)
{
    const std::optional<QString> account = state.chatBackgrounds().accountId;
    if (!account) throw StateError("No account is bound");
    QPointer<AppState> self(&state);
    const QString stored = co_await files.persist(pickedFile, peerId);
    // The picture was made for an account that is no longer bound: it must not show in another's chats.
    if (!self || state.disposed() || state.chatBackgrounds().accountId != account) {
        files.remove(stored);
        co_return;
    }
    // Looked up after the wait, so a background set meanwhile counts as the one being replaced.
    const std::optional<QString> previous = chatBackgroundPathFor(state, peerId);
    state.chatBackgrounds().paths.insert(peerId, stored);
    persistChatBackgroundPaths(state);
    // The old file goes only after the new map is stored, so a throw while persisting never leaves
    // the stored map naming a deleted file. An equal path is the new picture itself and must stay.
    if (previous && *previous != stored) files.remove(*previous);
    state.setStatusText(state.t().call(QStringLiteral("chatBackgroundUpdated")));
}

void resetChatBackgroundFor(AppState& state, ChatBackgroundFiles& files, const QString& peerId)
{
    // The path is copied out before its entry is removed; without an entry no file is deleted, but
    // the status text is still set.
    const std::optional<QString> previous = chatBackgroundPathFor(state, peerId);
    state.chatBackgrounds().paths.remove(peerId);
    persistChatBackgroundPaths(state);
    if (previous) files.remove(*previous);
    state.setStatusText(state.t().call(QStringLiteral("chatBackgroundRemoved")));
}

} // namespace kavo
