// The one rule for a linked computer's endpoint name on the device relay.
#pragma once

#include <QStringView>

namespace kavo {

// "d:" and a lower-case version 4 UUID in canonical form (variant digit 8, 9, a or b), the whole text.
[[nodiscard]] bool isLinkedDeviceEndpoint(QStringView name);

} // namespace kavo
