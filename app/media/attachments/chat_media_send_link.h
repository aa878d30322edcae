// The conversation pages' ways of sending media, over the attachment screens: the attachment panel with the
// conversation's tiles, the preview sheet, the private camera, the video lengths of drafts, the shared
// files' hand-over and the program's private temporary folder.
#pragma once

#include "conversation/chat_media_ports.h"

#include <memory>

namespace kavo {

class AppState;
class Clock;
class ExternalShareIntake;
class NotificationsChannel;

[[nodiscard]] ChatMediaPorts chatMediaPorts(AppState& state, Clock& clock, std::shared_ptr<NotificationsChannel> channel,
                                            ExternalShareIntake* share);

} // namespace kavo
