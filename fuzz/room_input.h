// The input of the room-state harnesses: one byte that chooses the reader, then the state as JSON, and the
// seeds in the same form.
#pragma once

#include "base/json.h"
#include "fuzz/fuzz_harness.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kavo::fuzz {

struct RoomInput {
    std::uint8_t choice = 0;
    Json state;
};

// None for an empty input or a rest that is not JSON, which the readers never see.
inline std::optional<RoomInput> roomInputOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return std::nullopt;
    try {
        return RoomInput{data[0], parseJson(bytesOf(data + 1, size - 1))};
    } catch (const KavoError&) {
        return std::nullopt;
    }
}

inline QByteArray roomSeed(std::size_t choice, const QByteArray& state)
{
    return QByteArray(1, static_cast<char>(choice)) + state;
}

} // namespace kavo::fuzz
