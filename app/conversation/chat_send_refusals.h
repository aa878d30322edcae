// The refusals of a send that a conversation page tells the user about; every other failure shows only on
// the send's row.
#pragma once

namespace kavo {

class ApiException;

[[nodiscard]] bool toldSendRefusal(const ApiException& refusal);

} // namespace kavo
