// The registry of clearable caches.
#include "session/clearable_caches.h"

#include "base/errors.h"

#include <QtGlobal>

#include <algorithm>

namespace kavo {

void ClearableCaches::add(const QString& name, Clear clear)
{
    for (Entry& entry : entries_) {
        if (entry.name == name) {
            entry.clear = std::move(clear);
            return;
        }
    }
    entries_.push_back({name, std::move(clear)});
}

void ClearableCaches::remove(const QString& name)
{
    std::erase_if(entries_, [&](const Entry& entry) { return entry.name == name; });
}

void ClearableCaches::clearAll() const
{
    // A copy: a cache's clear may register or remove others.
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries) {
        try {
            entry.clear();
        } catch (const KavoError& error) {
            // Releasing memory never fails its caller; the cache keeps what it holds until the next release.
            qWarning("Kavos: clearing the cache %s failed: %s", qPrintable(entry.name), error.what());
        }
    }
}

QStringList ClearableCaches::names() const
{
    QStringList names;
    for (const Entry& entry : entries_) names.append(entry.name);
    return names;
}

} // namespace kavo
