// The record of results against the computer at one level: a fixed number of decimal counts (wins,
// losses, draws for chess) stored as a string list under one preference key. A missing key, a list of
// another length or a count that is not a number reads as all zeros; a failing store reads as zeros and
// loses the update silently.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kavo {

class Preferences;

class GameAiRecord final {
public:
    // Opens the preferences store; may throw.
    using StoreOpener = std::function<Preferences&()>;

    GameAiRecord(StoreOpener store, QString key, int counts);

    [[nodiscard]] std::vector<int> get() const;
    // Reads, adds one to the count at the index, writes the whole list back.
    void add(int index) const;

    [[nodiscard]] const QString& key() const { return key_; }

private:
    StoreOpener store_;
    QString key_;
    int counts_;
};

// Wins, losses and draws: the record of the games whose matches can be drawn.
struct GameAiResults {
    int wins = 0;
    int losses = 0;
    int draws = 0;
    friend bool operator==(const GameAiResults&, const GameAiResults&) = default;
};
[[nodiscard]] GameAiResults readGameAiResults(const GameAiRecord::StoreOpener& store, const QString& key);
// The result is "w", "l" or "d"; any other text changes nothing.
void addGameAiResult(const GameAiRecord::StoreOpener& store, const QString& key, const QString& result);
// The same for a game without draws (go, hex): two counts, wins and losses; "d" changes nothing either.
[[nodiscard]] GameAiResults readGameAiWinsLosses(const GameAiRecord::StoreOpener& store, const QString& key);
void addGameAiWinOrLoss(const GameAiRecord::StoreOpener& store, const QString& key, const QString& result);

} // namespace kavo
