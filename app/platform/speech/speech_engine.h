// The speech engine of this build behind the recogniser port and the voice transcription channel: PocketSphinx
// over its US English model, fed WAV files that FFmpeg converts from the voice messages' audio. A build
// without either library offers no recogniser and the channel that reports the models missing.
#pragma once

#include "platform/folders.h"

#include "platform/speech_recognizer.h"
#include "platform/voice_transcription_channel.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kavo {

class WorkerPools;

// Whether this build links an engine.
[[nodiscard]] bool speechEngineLinked();

// Recognisers made from the channel's model map. Energy saving narrows the search (see the adapter).
[[nodiscard]] SpeechRecognizerFactory speechRecognizers();

// "prepare": the model map of the first folder holding the model, else "voice_models_consent" with
// {"bytes": the package's size, "package": its name}. "decode": the audio converted into workFolder (the
// folders' private temporary folder when empty), named after the job. "cancel": stops every running conversion.
// "confirmModelsDownload": false, because the models come with the system's package. Conversions run on
// the program's "voice" pool.
[[nodiscard]] std::shared_ptr<VoiceTranscriptionChannel> speechTranscriptionChannel(QStringList modelFolders,
                                                                                    StandardFolders folders,
                                                                                    std::shared_ptr<WorkerPools> workers,
                                                                                    QString workFolder = {});

} // namespace kavo
