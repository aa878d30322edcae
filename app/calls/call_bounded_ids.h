// An ordered set of call ids that keeps only the newest: adding one past the bound drops the oldest.
#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <deque>

namespace kavo {

class CallBoundedIds final {
public:
    explicit CallBoundedIds(std::size_t bound) : bound_(bound) {}

    [[nodiscard]] bool contains(const QString& id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }
    void add(const QString& id)
    {
        if (contains(id)) return;
        ids_.push_back(id);
        while (ids_.size() > bound_) ids_.pop_front();
    }
    // True when the id was held.
    bool remove(const QString& id)
    {
        const auto found = std::find(ids_.begin(), ids_.end(), id);
        if (found == ids_.end()) return false;
        ids_.erase(found);
        return true;
    }
    [[nodiscard]] std::size_t size() const { return ids_.size(); }

private:
    std::size_t bound_;
    std::deque<QString> ids_;
};

} // namespace kavo
