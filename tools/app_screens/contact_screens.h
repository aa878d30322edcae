// The contact screens: the add-contact sheet searching, with a preview, with a target's error and its
// result dialog; the contact card page for the own and another account; the card bubble with a preview
// and as a placeholder; the note sheet; the requests page with requests and empty.
#pragma once

#include "message_row_screens.h"

namespace kavo::tools {

[[nodiscard]] std::map<QString, RowScreen> contactScreens();

} // namespace kavo::tools
