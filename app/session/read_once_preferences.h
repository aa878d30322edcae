// The read-once default of each account on this computer (enabled, visible seconds), the hand-over of the
// one value older versions kept for everybody, and the label of a visible time.
#pragma once

#include <QString>

#include <cstdint>

namespace kavo {

class AppState;
class LocalText;
class Preferences;

struct ReadOnceChoice {
    bool enabled = false;
    int seconds = 7;

    friend bool operator==(const ReadOnceChoice&, const ReadOnceChoice&) = default;
};

// One of 3, 4, 5, 6, 7, 15, 30, 60, 1800, 3600, 14400, 28800, 43200, 86400: the nearest (the smaller on a
// tie), 3 and 86400 at the ends.
[[nodiscard]] int normalizeReadOnceVisibleSeconds(std::int64_t seconds);

// The prefix and the lower-case hexadecimal SHA-256 of the UTF-8 account id: the form of every preference
// key that belongs to one account.
[[nodiscard]] QString accountPreferenceKey(const QString& prefix, const QString& accountId);

// "readOnce.account." and the lower-case hexadecimal SHA-256 of the UTF-8 account id.
[[nodiscard]] QString readOncePreferenceKey(const QString& accountId);

// The account's stored choice. The first binding after an upgrade records who owns the shared older
// values: the account restored at start (`restoring`), else nobody; only the owner reads them, and only
// until it stores a choice of its own. A malformed stored choice reads as off with 7 seconds.
[[nodiscard]] ReadOnceChoice loadReadOncePreference(Preferences& preferences, const QString& accountId, bool restoring);

// Binds the state's read-once fields to the account's choice (called whenever an account is bound).
void applyReadOncePreferenceOf(AppState& state, const QString& accountId, bool restoring);
// Stores the state's current choice: under the signed-in account's key, else in the shared keys.
void saveReadOncePreference(AppState& state);
// Switches read-once on with the visible time (normalised); stores it and notifies.
void setReadOnceDurationSeconds(AppState& state, std::int64_t seconds);
// Switches read-once off, keeping the visible time; stores it and notifies.
void setReadOnceEnabled(AppState& state);

// "{hours} hr" for whole hours, "{minutes} min" for whole minutes, else "{seconds}s", in the texts' language.
[[nodiscard]] QString readOnceSecondsLabel(const LocalText& texts, int seconds);

} // namespace kavo
