// A room position's signature: the values of it a table shows, each as its text (an array by its length),
// joined by "|" with "~" for an absent one, so that two equal signatures show the same table.
#pragma once

#include "base/json_fwd.h"

#include <initializer_list>
#include <string>

namespace kavo::cards {

class CardsSignature final {
public:
    // With nullIsAbsent a null value signs as an absent one.
    explicit CardsSignature(const Json& position, bool nullIsAbsent = false);
    CardsSignature& value(const char* key);
    CardsSignature& values(std::initializer_list<const char*> keys);
    CardsSignature& length(const char* key);
    CardsSignature& add(const std::string& part);
    // The position's member, or null when it lacks it (or holds null, with nullIsAbsent).
    [[nodiscard]] const Json* member(const char* key) const;
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    const Json& position_;
    bool nullIsAbsent_;
    bool first_ = true;
    std::string text_;
};

} // namespace kavo::cards
