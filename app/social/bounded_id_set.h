// An insertion-ordered set of ids that keeps at most a fixed number, dropping the oldest first.
#pragma once

#include <QSet>
#include <QString>

#include <cstddef>
#include <deque>

namespace kavo {

class BoundedIdSet final {
public:
    explicit BoundedIdSet(std::size_t capacity) : capacity_(capacity) {}

    [[nodiscard]] bool contains(const QString& id) const { return members_.contains(id); }
    [[nodiscard]] std::size_t size() const { return order_.size(); }
    // Adds an id not yet held, after dropping the oldest ones that would leave no room.
    void add(const QString& id)
    {
        if (contains(id)) return;
        while (order_.size() >= capacity_ && !order_.empty()) {
            members_.remove(order_.front());
            order_.pop_front();
        }
        order_.push_back(id);
        members_.insert(id);
    }
    void remove(const QString& id)
    {
        if (!members_.remove(id)) return;
        std::erase(order_, id);
    }
    void clear()
    {
        order_.clear();
        members_.clear();
    }

private:
    std::size_t capacity_;
    std::deque<QString> order_;
    QSet<QString> members_;
};

} // namespace kavo
