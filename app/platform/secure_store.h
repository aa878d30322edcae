// The secure store: secrets encrypted at rest in the application-support folder.
#pragma once

#include "platform/secret_store.h"
#include "platform/store_key_file.h"

#include <QMap>
#include <QString>

#include <optional>

namespace kavo {

class StandardFolders;

// The entries live in one file, sealed whole with AES-256-GCM under the installation's key file; every
// write seals them again under a fresh nonce. The file is read at the first operation and kept in memory,
// so use one object per folder, on one thread. A file that is truncated, tampered with or sealed under another key is a
// FormatError; a store file without its key file is a StateError. Both leave the file untouched until
// removeAll(), which deletes the store and its key.
class SecureStore final : public SecretStore {
public:
    // The store in the folders' application-support folder.
    explicit SecureStore(const StandardFolders& folders);
    // The store in the given folder ("secure_store.dat" and its key "secure_store.key").
    explicit SecureStore(QString folder);
    ~SecureStore() override;
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    [[nodiscard]] std::optional<QString> read(const QString& key) const override;
    [[nodiscard]] QMap<QString, QString> readAll() const override;
    [[nodiscard]] bool containsKey(const QString& key) const override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    void removeAll() override;

    [[nodiscard]] const QString& storeFilePath() const { return storeFilePath_; }
    [[nodiscard]] const QString& keyFilePath() const { return keyFile_.path(); }

private:
    using Entries = QMap<QString, QString>;

    [[nodiscard]] const Entries& entries() const;
    void save(const Entries& next);
    void forgetKey() const;

    const QString storeFilePath_;
    const StoreKeyFile keyFile_;
    mutable std::optional<Entries> entries_;
    mutable std::optional<StoreKeyFile::Key> key_;
};

} // namespace kavo
