// The shape of every registry through which game libraries make themselves known to the lower layers that
// name them (the hall, the room page, the covers): entries by key, registered at start-up by each game's
// one registration function, read by code that never includes a game. A key nobody registered reads as
// none, which each reader turns into the defined state of a game it does not know.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kavo {

template <typename Entry>
class GameRegistry {
public:
    // Registers the entry, replacing one already under the key.
    void add(const QString& key, Entry entry)
    {
        for (auto& [name, held] : entries_)
            if (name == key) {
                held = std::move(entry);
                return;
            }
        entries_.emplace_back(key, std::move(entry));
    }
    void remove(const QString& key)
    {
        std::erase_if(entries_, [&](const auto& item) { return item.first == key; });
    }
    void clear() { entries_.clear(); }

    // The entry under the key, or nullptr.
    [[nodiscard]] const Entry* find(const QString& key) const
    {
        for (const auto& [name, held] : entries_)
            if (name == key) return &held;
        return nullptr;
    }
    [[nodiscard]] bool contains(const QString& key) const { return find(key) != nullptr; }
    // In the order of registration.
    [[nodiscard]] QStringList keys() const
    {
        QStringList names;
        for (const auto& item : entries_) names.append(item.first);
        return names;
    }

private:
    std::vector<std::pair<QString, Entry>> entries_;
};

} // namespace kavo
