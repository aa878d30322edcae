// A file the system's share mechanism handed to the program, as the share intake keeps it.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kavo {

struct ExternalSharedFile final {
    QString path;
    QString name;
    // Empty when unknown.
    QString mime;

    // A map with non-empty texts "path" and "name" and an optional text "mime"; anything else gives none.
    [[nodiscard]] static std::optional<ExternalSharedFile> fromPlatform(const QVariant& value);

    friend bool operator==(const ExternalSharedFile&, const ExternalSharedFile&) = default;
};

} // namespace kavo
