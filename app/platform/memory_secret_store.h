// A secret store held in memory only, for tests of the code that keeps secrets.
#pragma once

#include "platform/secret_store.h"

namespace kavo {

class MemorySecretStore final : public SecretStore {
public:
    [[nodiscard]] std::optional<QString> read(const QString& key) const override;
    [[nodiscard]] QMap<QString, QString> readAll() const override;
    [[nodiscard]] bool containsKey(const QString& key) const override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    void removeAll() override;

private:
    QMap<QString, QString> entries_;
};

} // namespace kavo
