// The stop of a transaction whose account changed while it ran: thrown inside, so all of it rolls back.
#pragma once

#include "base/errors.h"
#include "base/life_guard.h"

namespace kavo::store {

class StaleStoreWork final : public KavoError {
public:
    StaleStoreWork() : KavoError("Local database changed account during the work") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "StaleStoreWork"; }
};

template <std::size_t N> void throwIfStale(const GenerationGuard<N>& guard)
{
    if (!guard.current()) throw StaleStoreWork();
}

} // namespace kavo::store
