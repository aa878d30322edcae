// A PCM layout as Qt's audio devices take it.
#pragma once

#include "platform/audio/pcm_layout.h"

#include <QAudioFormat>

namespace kavo {

[[nodiscard]] QAudioFormat audioFormatOf(PcmLayout layout);

} // namespace kavo
