// The secure store's per-installation key: 32 random bytes in a file that only this user may read.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavo {

// All protection of the key sits in this class: here the file's owner and mode guard it; a Windows build
// keeps the same operations, its folder private by the profile's access list (platform/private_files.h),
// and the file holds the key sealed to the user's log-on (platform/key_sealing.h).
class StoreKeyFile final {
public:
    using Key = std::array<unsigned char, 32>;

    explicit StoreKeyFile(QString path);

    [[nodiscard]] const QString& path() const { return path_; }
    // True when anything is at the path, even a file that load() refuses.
    [[nodiscard]] bool exists() const;
    // The key, or none when there is no key file. Throws StateError for a file that others may read or
    // write, that this user does not own or that is not a plain file, FormatError for a wrong length.
    [[nodiscard]] std::optional<Key> load() const;
    // Writes a new random key with mode 0600; StateError when a key file exists already.
    [[nodiscard]] Key create() const;
    // Deletes the key file; nothing to do when there is none.
    void remove() const;

private:
    const QString path_;
};

} // namespace kavo
