// A game's board switches in the preferences.
#include "games/shell/game_switch_settings.h"

#include "platform/preferences.h"

#include <exception>

namespace kavo {

GameSwitchSettings::GameSwitchSettings(GameAiRecord::StoreOpener store, std::vector<GameSwitch> table, QObject* parent)
    : QObject(parent), store_(std::move(store)), table_(std::move(table))
{
    values_.reserve(table_.size());
    for (const GameSwitch& entry : table_) values_.push_back(entry.fallback);
}

void GameSwitchSettings::load()
{
    if (loaded_) return;
    loaded_ = true;
    try {
        if (store_) {
            Preferences& store = store_();
            for (std::size_t index = 0; index < table_.size(); ++index) {
                const std::optional<bool> stored = store.getBool(table_[index].key);
                values_[index] = stored.value_or(table_[index].fallback);
            }
        }
    } catch (const std::exception&) {
        // The switches keep what was read before the store failed.
    }
    emit changed();
}

void GameSwitchSettings::set(std::size_t index, bool value)
{
    values_.at(index) = value;
    emit changed();
    try {
        if (store_) store_().setBool(table_[index].key, value);
    } catch (const std::exception&) {
        // The switch holds for this run; the next start reads the old value.
    }
}

} // namespace kavo
