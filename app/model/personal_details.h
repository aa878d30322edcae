// The optional personal details a user may publish: age, gender, country and city.
#pragma once

#include "base/json_fwd.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

struct PersonalDetails final {
    std::optional<std::int64_t> age;
    QString gender; // "", "male", "female" or "other"
    QString country;
    QString city;

    // A non-object gives the empty details; each member is taken only when it has its own type (an integer
    // age, one of the four genders, texts). Never fails.
    [[nodiscard]] static PersonalDetails fromJson(const Json& value);
    // {"age": age or null, "gender", "country" trimmed, "city" trimmed}.
    [[nodiscard]] Json toJson() const;
    // No age or 1..120, one of the four genders, and a country and city that are blank or pass the name rule.
    [[nodiscard]] bool isValid() const;

    friend bool operator==(const PersonalDetails&, const PersonalDetails&) = default;
};

} // namespace kavo
