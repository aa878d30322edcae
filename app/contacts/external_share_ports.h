// What the share intake reads of shared content: a contact card's account in a shared text, and the
// texts of unusable or skipped files.
#pragma once

#include "session/external_share.h"

namespace kavo {

[[nodiscard]] ExternalSharePorts externalSharePorts();

} // namespace kavo
