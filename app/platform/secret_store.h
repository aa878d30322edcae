// The interface of the store for secrets (tokens, keys), so tests and other platforms can swap it.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace kavo {

// String keys to string values. Failures are thrown as KavoError kinds (StateError, FormatError);
// a store that cannot be read is an error, never an empty store.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    [[nodiscard]] virtual std::optional<QString> read(const QString& key) const = 0;
    [[nodiscard]] virtual QMap<QString, QString> readAll() const = 0;
    [[nodiscard]] virtual bool containsKey(const QString& key) const = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    // Removing an absent key does nothing.
    virtual void remove(const QString& key) = 0;
    // Deletes every entry, also from a store that can no longer be read.
    virtual void removeAll() = 0;
};

} // namespace kavo
