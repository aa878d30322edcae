// A map in recency order: entries move to the newest end when touched, and the oldest leaves first.
#pragma once

#include <QHash>
#include <QString>

#include <list>
#include <optional>
#include <utility>

namespace kavo::store {

template <typename V> class RecentMap final {
public:
    [[nodiscard]] const V* find(const QString& key) const
    {
        const auto at = index_.constFind(key);
        return at == index_.cend() ? nullptr : &(*at)->second;
    }
    [[nodiscard]] bool contains(const QString& key) const { return index_.contains(key); }
    // Moves an entry to the newest end; false when there is none.
    bool touch(const QString& key)
    {
        const auto at = index_.find(key);
        if (at == index_.end()) return false;
        order_.splice(order_.end(), order_, *at);
        return true;
    }
    // Inserts or replaces as the newest entry.
    void put(const QString& key, V value)
    {
        take(key);
        order_.emplace_back(key, std::move(value));
        index_.insert(key, std::prev(order_.end()));
    }
    std::optional<V> take(const QString& key)
    {
        const auto at = index_.find(key);
        if (at == index_.end()) return std::nullopt;
        V value = std::move((*at)->second);
        order_.erase(*at);
        index_.erase(at);
        return value;
    }
    std::pair<QString, V> takeOldest()
    {
        auto oldest = std::move(order_.front());
        index_.remove(oldest.first);
        order_.pop_front();
        return oldest;
    }
    // Drops the oldest entries while more than `count` remain.
    void trimTo(qsizetype count)
    {
        while (size() > count) takeOldest();
    }
    [[nodiscard]] qsizetype size() const { return index_.size(); }
    [[nodiscard]] bool empty() const { return index_.isEmpty(); }
    void clear()
    {
        order_.clear();
        index_.clear();
    }

private:
    using Order = std::list<std::pair<QString, V>>;
    Order order_;
    QHash<QString, typename Order::iterator> index_;
};

} // namespace kavo::store
