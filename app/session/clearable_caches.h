// The one registry of caches that can be emptied when memory runs short or the program sits in the
// background: each cache's owner registers it, so the resource policy never names a higher subsystem.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kavo {

class ClearableCaches final {
public:
    using Clear = std::function<void()>;

    // Caches are cleared in the order they were registered; a name registered again replaces its entry.
    void add(const QString& name, Clear clear);
    void remove(const QString& name);
    // Clears every cache; one that throws is skipped so the others still get their turn.
    void clearAll() const;

    [[nodiscard]] QStringList names() const;

private:
    struct Entry {
        QString name;
        Clear clear;
    };
    std::vector<Entry> entries_;
};

} // namespace kavo
