// Read-once defaults per account and the one-time hand-over of the shared older values.
#include "session/read_once_preferences.h"

#include "base/errors.h"
#include "base/json.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "texts/local_text.h"

#include <QCryptographicHash>

#include <array>
#include <cstdlib>

namespace kavo {

namespace {

// Keeps the read-once choice per account as a two-element JSON array or, without a signed-in user,
// in two shared keys. The first load also settles which account, if any, inherits the shared
// values, and stores that decision. The setters change the onboarding slice first, because
// saveReadOncePreference() reads the choice from there, and notify last.
const QString kLegacyOwner = QStringLiteral("readOnceLegacyOwner");
const QString kUnassigned = QStringLiteral("__unassigned__");
const QString kSharedEnabled = QStringLiteral("readOnceEnabled");
const QString kSharedSeconds = QStringLiteral("readOnceDurationSeconds");

// Must stay in ascending order: the first and last entries serve as the limits for clamping.
constexpr std::array<std::int64_t, 14> kVisibleSeconds{3, 4, 5, 6, 7, 15, 30, 60, 1800, 3600, 14400, 28800, 43200, 86400};

std::optional<ReadOnceChoice> parseChoice(const QString& text)
{
    Json value;
    try {
        value = parseJson(text);
    } catch (const FormatError&) {
        return std::nullopt;
    }
    // The stored form is exactly [enabled, seconds], such as [true,30]; another length or type
    // counts as unreadable.
    if (!value.is_array() || value.size() != 2 || !value[0].is_boolean() || !value[1].is_number_integer())
        return std::nullopt;
    const std::optional<std::int64_t> seconds = jsonInt64(value[1]);
    // An integer beyond the 64-bit range is still an integer: it snaps to the longest time.
    return ReadOnceChoice{value[0].get<bool>(), normalizeReadOnceVisibleSeconds(seconds.value_or(kVisibleSeconds.back()))};
}

} // namespace

int normalizeReadOnceVisibleSeconds(std::int64_t seconds)
{
    // Clamping first also keeps the subtractions below from overflowing on extreme input.
    if (seconds <= kVisibleSeconds.front()) return static_cast<int>(kVisibleSeconds.front());
    if (seconds >= kVisibleSeconds.back()) return static_cast<int>(kVisibleSeconds.back());
    std::int64_t best = kVisibleSeconds.front();
    // The strict comparison gives a tie to the shorter time: 45 is 15 away from both 30 and 60 and
    // becomes 30.
    for (const std::int64_t allowed : kVisibleSeconds)
        if (std::llabs(allowed - seconds) < std::llabs(best - seconds)) best = allowed;
    return static_cast<int>(best);
}

// The hash gives keys of one length without the plain account id. Changing it would orphan saved
// choices and the owner marker, which holds such a key.
QString accountPreferenceKey(const QString& prefix, const QString& accountId)
{
    return prefix + QString::fromLatin1(QCryptographicHash::hash(accountId.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString readOncePreferenceKey(const QString& accountId)
{
    return accountPreferenceKey(QStringLiteral("readOnce.account."), accountId);
}

ReadOnceChoice loadReadOncePreference(Preferences& preferences, const QString& accountId, bool restoring)
{
    const QString key = readOncePreferenceKey(accountId);
    QString owner = kUnassigned;
    if (const std::optional<QString> stored = preferences.getString(kLegacyOwner)) {
        // A marker that exists but is not readable as a string matches neither branch: it is left
        // untouched and nobody inherits.
        owner = *stored;
    } else if (!preferences.contains(kLegacyOwner)) {
        // Decided once: a first load that is not restoring stores the unassigned mark, and later
        // loads cannot claim the shared values.
        owner = restoring ? key : kUnassigned;
        preferences.setString(kLegacyOwner, owner);
    }
    if (preferences.contains(key)) {
        const std::optional<QString> own = preferences.getString(key);
        // An unreadable own entry gives the defaults; it does not fall back to the shared values.
        return (own ? parseChoice(*own) : std::nullopt).value_or(ReadOnceChoice{});
    }
    // The owner reads the shared values until it has saved an entry of its own.
    if (owner != key) return ReadOnceChoice{};
    const std::optional<std::int64_t> seconds = preferences.getInt(kSharedSeconds);
    return ReadOnceChoice{preferences.getBool(kSharedEnabled).value_or(false),
                          seconds ? normalizeReadOnceVisibleSeconds(*seconds) : 7};
}

void applyReadOncePreferenceOf(AppState& state, const QString& accountId, bool restoring)
{
    const ReadOnceChoice choice = loadReadOncePreference(state.requirePreferences(), accountId, restoring);
    state.onboarding().readOnceEnabled = choice.enabled;
    state.onboarding().readOnceSeconds = choice.seconds;
}

void saveReadOncePreference(AppState& state)
{
    Preferences& preferences = state.requirePreferences();
    const bool enabled = state.onboarding().readOnceEnabled;
    const int seconds = state.onboarding().readOnceSeconds;
    if (!state.session().user) {
        preferences.setInt(kSharedSeconds, seconds);
        preferences.setBool(kSharedEnabled, enabled);
        return;
    }
    Json choice = Json::array({enabled, seconds});
    preferences.setString(readOncePreferenceKey(state.session().user->id), dumpJsonText(choice));
}

void setReadOnceDurationSeconds(AppState& state, std::int64_t seconds)
{
    state.onboarding().readOnceSeconds = normalizeReadOnceVisibleSeconds(seconds);
    state.onboarding().readOnceEnabled = true;
    saveReadOncePreference(state);
    state.notifyFeatureChange(StateSlice::onboarding);
}

// Turns the choice off; the seconds stay and are saved with it.
void setReadOnceEnabled(AppState& state)
{
    state.onboarding().readOnceEnabled = false;
    saveReadOncePreference(state);
    state.notifyFeatureChange(StateSlice::onboarding);
}

QString readOnceSecondsLabel(const LocalText& texts, int seconds)
{
    // The largest unit that divides evenly wins: 7200 gives 2 hours, 5400 gives 90 minutes and 90
    // stays in seconds.
    if (seconds >= 3600 && seconds % 3600 == 0)
        return texts.call(QStringLiteral("hoursValue")).replace(QStringLiteral("{hours}"), QString::number(seconds / 3600));
    if (seconds >= 60 && seconds % 60 == 0)
        return texts.call(QStringLiteral("minutesValue")).replace(QStringLiteral("{minutes}"), QString::number(seconds / 60));
    return texts.call(QStringLiteral("secondsValue")).replace(QStringLiteral("{seconds}"), QString::number(seconds));
}

} // namespace kavo
