/*
 * Copies a layout's rate and channel count into a QAudioFormat; Int16 stays Int16, anything else
 * becomes Float.
 */
#include "platform/audio/pcm_audio_format.h"

namespace kavo {

QAudioFormat audioFormatOf(PcmLayout layout)
{
    QAudioFormat format;
    format.setSampleRate(layout.rate);
    format.setChannelCount(layout.channels);
    format.setSampleFormat(layout.format == PcmSampleFormat::Int16 ? QAudioFormat::Int16 : QAudioFormat::Float);
    return format;
}

} // namespace kavo
