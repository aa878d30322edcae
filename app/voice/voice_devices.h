// What the voice feature records, plays and recognises with, as the host gives it: the program's
// microphone, player and speech engine, or stand-ins a road test hands in (a recording as the microphone).
#pragma once

#include "platform/audio_player.h"
#include "platform/audio_recorder.h"
#include "platform/speech_recognizer.h"
#include "platform/voice_transcription_channel.h"

#include <memory>

namespace kavo {

// Each member left empty is the program's own.
struct VoiceDevices {
    AudioRecorderFactory recorders;
    AudioPlayerFactory players;
    // "com.kavo.privatechat/voice_transcription".
    std::shared_ptr<VoiceTranscriptionChannel> channel;
    SpeechRecognizerFactory recognizers;
};

} // namespace kavo
