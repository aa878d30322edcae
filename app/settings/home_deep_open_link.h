// The home's deep-open ports filled from the features: the forced contacts refresh, the refresh of
// everything the account shows, and the computer
// waiting for approval on a primary device with the page that approves it.
#pragma once

#include "base/link_hold.h"

namespace kavo {

class ContactBook;
class LinkedDeviceController;
class SessionLifecycle;
struct HomePorts;

// Fills the home's ports; the hold empties them again before the features go.
[[nodiscard]] LinkHold linkHomeDeepOpens(HomePorts& ports, ContactBook& contacts, LinkedDeviceController* linkedDevices,
                                         SessionLifecycle& lifecycle);

} // namespace kavo
