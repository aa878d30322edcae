// The record of results against the computer.
#include "games/shell/game_ai_record.h"

#include "platform/preferences.h"

#include <QStringList>

#include <exception>
#include <limits>

namespace kavo {

// Keeps a fixed number of counters in the preferences store as decimal strings, opening the store
// again for each read or write. add() builds on get(), so a list that cannot be read counts as
// zeros and the next add writes a full list from there. The free functions wrap this for three
// counts or two and turn the result letter into an index.
GameAiRecord::GameAiRecord(StoreOpener store, QString key, int counts)
    : store_(std::move(store)), key_(std::move(key)), counts_(counts)
{
}

std::vector<int> GameAiRecord::get() const
{
    std::vector<int> zeros(std::size_t(counts_), 0);
    if (!store_) return zeros;
    try {
        const std::optional<QStringList> stored = store_().getStringList(key_);
        // Both outcomes have exactly counts_ entries, which lets the callers index the result
        // unchecked. Two stored counts read as three give 0, 0, 0.
        if (!stored || stored->size() != counts_) return zeros;
        std::vector<int> counts;
        for (const QString& text : *stored) {
            bool ok = false;
            const int value = text.trimmed().toInt(&ok, 10);
            // One bad entry voids the whole list: "4", "x", "1" reads as 0, 0, 0.
            if (!ok || value < 0) return zeros;
            counts.push_back(value);
        }
        return counts;
    } catch (const std::exception&) {
        return zeros;
    }
}

void GameAiRecord::add(int index) const
{
    if (!store_ || index < 0 || index >= counts_) return;
    std::vector<int> counts = get();
    // A full count stays put, since overflowing a signed int is undefined.
    if (counts[std::size_t(index)] < std::numeric_limits<int>::max()) ++counts[std::size_t(index)];
    QStringList texts;
    for (const int count : counts) texts.append(QString::number(count));
    try {
        store_().setStringList(key_, texts);
    } catch (const std::exception&) {
        // The record stays as it was.
    }
}

GameAiResults readGameAiResults(const GameAiRecord::StoreOpener& store, const QString& key)
{
    const std::vector<int> counts = GameAiRecord(store, key, 3).get();
    return GameAiResults{counts[0], counts[1], counts[2]};
}

void addGameAiResult(const GameAiRecord::StoreOpener& store, const QString& key, const QString& result)
{
    // -1 makes add() return before it opens the store.
    const int index = result == QLatin1String("w") ? 0 : result == QLatin1String("l") ? 1 : result == QLatin1String("d") ? 2 : -1;
    GameAiRecord(store, key, 3).add(index);
}

GameAiResults readGameAiWinsLosses(const GameAiRecord::StoreOpener& store, const QString& key)
{
    const std::vector<int> counts = GameAiRecord(store, key, 2).get();
    return GameAiResults{counts[0], counts[1], 0};
}

void addGameAiWinOrLoss(const GameAiRecord::StoreOpener& store, const QString& key, const QString& result)
{
    GameAiRecord(store, key, 2).add(result == QLatin1String("w") ? 0 : result == QLatin1String("l") ? 1 : -1);
}

} // namespace kavo
