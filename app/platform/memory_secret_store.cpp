// The in-memory secret store: a plain map behind the store interface.
#include "platform/memory_secret_store.h"

namespace kavo {

std::optional<QString> MemorySecretStore::read(const QString& key) const
{
    const auto it = entries_.constFind(key);
    // A missing key gives none, which keeps it distinct from a key stored with an empty value.
    if (it == entries_.cend()) return std::nullopt;
    return *it;
}

QMap<QString, QString> MemorySecretStore::readAll() const
{
    // The caller gets a copy, so later writes to the store do not alter it.
    return entries_;
}

bool MemorySecretStore::containsKey(const QString& key) const
{
    return entries_.contains(key);
}

void MemorySecretStore::write(const QString& key, const QString& value)
{
    // An existing value under the key is replaced.
    entries_.insert(key, value);
}

void MemorySecretStore::remove(const QString& key)
{
    entries_.remove(key);
}

void MemorySecretStore::removeAll()
{
    entries_.clear();
}

} // namespace kavo
