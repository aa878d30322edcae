/*
 * Stands in when no engine is linked: the recogniser factory is an empty function, which callers
 * must test before calling.
 */
#include "platform/speech/speech_engine.h"

namespace kavo {

bool speechEngineLinked()
{
    return false;
}

SpeechRecognizerFactory speechRecognizers()
{
    return {};
}

std::shared_ptr<VoiceTranscriptionChannel> speechTranscriptionChannel(QStringList, StandardFolders, std::shared_ptr<WorkerPools>, QString)
{
    return desktopVoiceTranscriptionChannel();
}

} // namespace kavo
