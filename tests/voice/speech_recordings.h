// The recordings of pocketsphinx-testdata (read speech, 16 kHz) with their transcripts, the word error rate
// of a hypothesis, and a voice message made from a recording by the recorder's own AAC m4a encoder.
#pragma once

#include "platform/audio/aac_m4a_writer.h"
#include "voice/voice_wav.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace kavo::test {

inline const QString kSpeechTestData = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");

// Word error rate PocketSphinx's US English model reaches on read speech of these recordings: about 0.3
// with its general language model; the bound leaves room for the engine's builds.
inline constexpr double kSpeechWordErrorBound = 0.45;

[[nodiscard]] inline QString speechRecording(const QString& id)
{
    return kSpeechTestData + id + QStringLiteral(".wav");
}

// The recording's transcript, without the sentence marks; empty when the data is not installed.
[[nodiscard]] inline QString speechTranscript(const QString& id)
{
    QFile file(kSpeechTestData + QStringLiteral("transcription"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QString tail = QStringLiteral("(") + id + QStringLiteral(")");
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.endsWith(tail)) continue;
        line.chop(tail.size());
        line.remove(QStringLiteral("<s>")).remove(QStringLiteral("</s>"));
        return line.simplified();
    }
    return {};
}

// Word edits (substitutions, insertions, deletions) over the reference's word count.
[[nodiscard]] inline double wordErrorRate(const QString& reference, const QString& hypothesis)
{
    const QStringList ref = reference.toLower().split(u' ', Qt::SkipEmptyParts);
    const QStringList hyp = hypothesis.toLower().split(u' ', Qt::SkipEmptyParts);
    if (ref.isEmpty()) return hyp.isEmpty() ? 0.0 : 1.0;
    std::vector<int> row(std::size_t(hyp.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = int(j);
    for (qsizetype i = 1; i <= ref.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= hyp.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (ref[i - 1] == hyp[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return double(row.back()) / double(ref.size());
}

// The samples, repeated until they last at least seconds, as a voice message (AAC-LC in m4a, as recorded).
inline void writeVoiceMessage(const QString& m4a, const VoiceSamples& audio, double seconds = 0)
{
    AacM4aWriter writer;
    writer.open(m4a, AudioRecordingSettings{}, audio.sampleRate);
    double written = 0;
    do {
        writer.write(audio.samples);
        written += double(audio.samples.size()) / audio.sampleRate;
    } while (written < seconds);
    writer.finish();
}

} // namespace kavo::test
