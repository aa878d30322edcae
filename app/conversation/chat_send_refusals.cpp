// The refusals of a send that a conversation page tells the user about.
#include "conversation/chat_send_refusals.h"

#include "base/api_exception.h"

#include <array>

namespace kavo {
namespace {

constexpr std::array<const char*, 8> kToldRefusals = {
    "Receiver must update to support documents",
    "Voice messages require an updated recipient and server",
    "Encrypted image is too large",
    "Encrypted video is too large",
    "Encrypted document is too large",
    "Video is longer than 60 seconds",
    "Encrypted media storage limit reached",
    "peer_update_required",
};

} // namespace

bool toldSendRefusal(const ApiException& refusal)
{
    for (const char* told : kToldRefusals)
        if (refusal.message() == told) return true;
    return false;
}

} // namespace kavo
