// What the two classic stages share: lenient readers of the server's position (nothing malformed reaches
// the screen or an unchecked cast), the colour roles of their texts, and the retiring of a part that a
// new position replaces.
#pragma once

#include "base/json_fwd.h"
#include "verad/verad_tokens.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace kavo::classic {

// The position when there is none: an empty object.
[[nodiscard]] const Json& emptyPosition();
// A member's text; empty for another kind or none.
[[nodiscard]] QString textAt(const Json& object, const char* key);
// A member's finite number, or none.
[[nodiscard]] std::optional<double> numberAt(const Json& object, const char* key);
// A member's integer within ±1,000,000, or none.
[[nodiscard]] std::optional<int> intAt(const Json& object, const char* key);
// A list of integers; an element that is no such integer reads as -1, a member that is no list as empty.
[[nodiscard]] std::vector<int> intsAt(const Json& object, const char* key);
// A list of maps; a member that is no list, or a list holding anything but maps, reads as empty.
[[nodiscard]] std::vector<Json> mapsAt(const Json& object, const char* key);
// A server number as a shown whole number, held far inside the range of the cast.
[[nodiscard]] long long wholeOf(double value);

[[nodiscard]] QRgb inkOf(const VeradTokens& tokens);

// Out of sight at once and deleted once the event that led here has ended (a click inside it may run).
void dropLater(QWidget* widget);

} // namespace kavo::classic
