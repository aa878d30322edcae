// The short hash that recognises a cut: the first 16 hexadecimal digits of the SHA-256 of its hash input.
#pragma once

#include <string>

namespace kavo::jigsaw {

class JigsawCut;

// Computed anew on every call; ask only when saving or comparing.
[[nodiscard]] std::string cutHash(const JigsawCut& cut);

} // namespace kavo::jigsaw
