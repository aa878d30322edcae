// A voice transcript as the program makes it, built for Windows and for Linux alike: the recognition worker
// transcribes recordings of pocketsphinx-testdata (16 kHz mono WAV, what the transcripts' conversion makes of
// a voice message) with PocketSphinx and the US English model in MODEL_FOLDER. The words of each recording
// go to the output stream, a line each; the Windows test compares them with the Linux build's. (The voice
// message's own road, AAC decoded into that WAV, is windows.voice_recording's: an AAC encoder built without
// FFmpeg's assembly need not round exactly as Linux's, so its words are not compared.)
//
//   voice_transcript_check MODEL_FOLDER RECORDING.wav...
//
// Ends with 0 when every recording gave a transcript, 1 otherwise.
#include "base/errors.h"
#include "platform/speech/speech_engine.h"
#include "platform/speech/speech_models.h"
#include "voice/voice_recognition_worker.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "voice_transcript: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

QString transcribe(const QVariantMap& models, const QString& recording)
{
    kavo::VoiceRecognitionJob job;
    job.models = models;
    job.wavPath = recording;
    job.recognizers = kavo::speechRecognizers();
    const QVariantMap answer = kavo::runVoiceRecognition(job);
    if (answer.value(QStringLiteral("error")).toBool()) throw kavo::StateError("The recognition failed");
    return answer.value(QStringLiteral("text")).toString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: voice_transcript_check MODEL_FOLDER RECORDING.wav...\n");
        return 2;
    }
    const std::optional<QVariantMap> models = kavo::findSpeechModels({arguments[1]});
    if (!models) {
        say(QStringLiteral("no speech model in ") + arguments[1]);
        return 1;
    }
    int status = 0;
    for (const QString& recording : arguments.mid(2)) {
        QString text;
        try {
            text = transcribe(*models, recording);
        } catch (const kavo::KavoError& error) {
            say(recording + QStringLiteral(": ") + QString::fromStdString(error.describe()));
        }
        say(QStringLiteral("%1: %2 words").arg(recording).arg(text.split(u' ', Qt::SkipEmptyParts).size()));
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        if (text.isEmpty()) status = 1;
    }
    return status;
}
