// The voice screens: the recorder sheet idle, recording, holding a take and with the microphone refused;
// voice messages in a conversation, one playing; the transcript line loading, failed and with its text; and
// the speech models' dialog.
#pragma once

#include "message_row_screens.h"

namespace kavo::tools {

[[nodiscard]] std::map<QString, RowScreen> voiceScreens();

} // namespace kavo::tools
