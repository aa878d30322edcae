// Here the key file's owner and mode are its protection: it holds the key as it is.
#include "platform/key_sealing.h"

namespace kavo::key_sealing {

bool seals() { return false; }

std::vector<unsigned char> seal(const unsigned char* key, std::size_t size) { return {key, key + size}; }

std::optional<std::vector<unsigned char>> open(const std::vector<unsigned char>& sealed, std::string*) { return sealed; }

} // namespace kavo::key_sealing
