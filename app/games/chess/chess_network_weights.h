// The learned evaluation's weights in fixed point (see chess_network.h), written by tools/chess_train.
#pragma once

#include <array>
#include <cstdint>

#include "games/chess/chess_network.h"

namespace kavo::chess::network {

// inputWeights[input * kNetworkHidden + unit]; the output reads the side to move's units first.
extern const std::array<std::int16_t, kNetworkInputs * kNetworkHidden> kInputWeights;
extern const std::array<std::int16_t, kNetworkHidden> kHiddenBiases;
extern const std::array<std::int16_t, 2 * kNetworkHidden> kOutputWeights;
extern const std::int32_t kOutputBias;
// Whether the output corrects the hand-made evaluation's score instead of standing alone.
extern const bool kAddsToPositional;

} // namespace kavo::chess::network
