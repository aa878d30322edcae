// The secure store's key as its file holds it. On Windows it is sealed to the user's log-on with DPAPI, so a
// copy of the file opens for no other account or machine; elsewhere the file holds the key's own bytes,
// guarded by the file's owner and mode (platform/private_files.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kavo::key_sealing {

// True where the file holds a sealed form rather than the key itself.
[[nodiscard]] bool seals();
// The largest sealed form a key file may hold.
inline constexpr std::size_t kLargestSealedSize = 4096;

// The bytes to write for `key`; StateError when the system refuses to seal it.
[[nodiscard]] std::vector<unsigned char> seal(const unsigned char* key, std::size_t size);
// The key inside `sealed`, or none when this user cannot open it (`failure` says why).
[[nodiscard]] std::optional<std::vector<unsigned char>> open(const std::vector<unsigned char>& sealed, std::string* failure);

} // namespace kavo::key_sealing
