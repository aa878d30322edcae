/*
 * Builds a comparable text from chosen members of a JSON position, through chained calls that end
 * in `add`. The position is held by reference and must outlive the signature. With turn 2 and a
 * hand of two cards, turn's value, hand's length and a missing bid give "2|2|~".
 */
#include "games/cards/cards_signature.h"

#include <nlohmann/json.hpp>

namespace kavo::cards {

CardsSignature::CardsSignature(const Json& position, bool nullIsAbsent) : position_(position), nullIsAbsent_(nullIsAbsent) {}

const Json* CardsSignature::member(const char* key) const
{
    if (!position_.is_object()) return nullptr;
    const auto found = position_.find(key);
    if (found == position_.end() || (nullIsAbsent_ && found->is_null())) return nullptr;
    return &*found;
}

CardsSignature& CardsSignature::add(const std::string& part)
{
    // A flag rather than an empty-text test, so an empty first part still gets its separator.
    if (!first_) text_ += '|';
    first_ = false;
    text_ += part;
    return *this;
}

CardsSignature& CardsSignature::value(const char* key)
{
    const Json* found = member(key);
    return add(found ? found->dump() : std::string("~"));
}

CardsSignature& CardsSignature::values(std::initializer_list<const char*> keys)
{
    for (const char* key : keys) value(key);
    return *this;
}

CardsSignature& CardsSignature::length(const char* key)
{
    const Json* found = member(key);
    return add(found && found->is_array() ? std::to_string(found->size()) : std::string("~"));
}

} // namespace kavo::cards
