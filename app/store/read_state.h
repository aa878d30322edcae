// The read-once countdown rule and the stop of a read operation that its caller or the store overtook.
#pragma once

#include "base/errors.h"
#include "base/timestamp.h"

#include <cstdint>
#include <optional>

namespace kavo::store {

// Thrown inside a read-state transaction when the store epoch moved or the caller's check answered false,
// so the whole transaction rolls back. Only the countdown of an opened medium hands it to its caller.
class ReadOperationCancelled final : public KavoError {
public:
    ReadOperationCancelled() : KavoError("Read operation was cancelled") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "ReadOperationCancelled"; }
};

// A countdown once started keeps its deadline; else it runs from now.
[[nodiscard]] inline Timestamp readDeleteDeadlineForOpen(std::optional<Timestamp> stored, Timestamp now,
                                                         std::int64_t seconds)
{
    return stored ? *stored : now.plusMicros(seconds * 1'000'000);
}

} // namespace kavo::store
