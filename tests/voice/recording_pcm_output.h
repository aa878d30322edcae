// A stand-in for the loudspeaker that keeps what reached it, and the pitch and loudness of samples: the
// player's tests and the Windows voice check measure a played take with them.
#pragma once

#include "platform/audio/pcm_output.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace kavo::test {

// Stands in for the loudspeaker: it plays the layout it was made with and pulls when the test says so.
class RecordingPcmOutput final : public PcmOutput {
public:
    explicit RecordingPcmOutput(PcmLayout layout) : layout_(layout) {}

    PcmLayout open(PcmLayout preferred) override
    {
        asked = preferred;
        return layout_;
    }
    void start(QIODevice* source, std::function<void()> ended) override
    {
        source_ = source;
        ended_ = std::move(ended);
        ++starts;
    }
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    void stop() override
    {
        source_ = nullptr;
        ended_ = nullptr;
        suspended = false;
    }
    [[nodiscard]] qint64 pendingBytes() const override { return 0; }

    // Pulls up to seconds of audio as the device would; tells the end once the source gave nothing more.
    void pull(double seconds)
    {
        if (!source_ || suspended) return;
        const qint64 want = qint64(seconds * layout_.rate) * layout_.bytesPerFrame();
        const QByteArray got = source_->read(want);
        heard += got;
        if (got.size() < want && ended_) {
            // A copy: the player stops the output from inside it.
            const auto end = ended_;
            end();
        }
        QCoreApplication::processEvents();
    }
    void pullAll()
    {
        while (source_ && !suspended) pull(0.1);
    }

    // The first channel of what was heard, as values in [-1, 1].
    [[nodiscard]] std::vector<double> firstChannel() const
    {
        std::vector<double> out;
        const int frameBytes = layout_.bytesPerFrame();
        for (qsizetype at = 0; at + frameBytes <= heard.size(); at += frameBytes) {
            if (layout_.format == PcmSampleFormat::Int16) {
                std::int16_t value = 0;
                std::memcpy(&value, heard.constData() + at, 2);
                out.push_back(value / 32768.0);
            } else {
                float value = 0;
                std::memcpy(&value, heard.constData() + at, 4);
                out.push_back(value);
            }
        }
        return out;
    }
    [[nodiscard]] double heardSeconds() const
    {
        return double(heard.size()) / layout_.bytesPerFrame() / layout_.rate;
    }

    PcmLayout asked;
    QByteArray heard;
    int starts = 0;
    bool suspended = false;

private:
    PcmLayout layout_;
    QIODevice* source_ = nullptr;
    std::function<void()> ended_;
};

// The pitch of a stretch of samples from its rising zero crossings, and its loudness (root mean square).
struct Sound {
    double hz = 0;
    double rms = 0;
};

inline Sound soundOf(const std::vector<double>& samples, int rate)
{
    Sound out;
    if (samples.size() < 2) return out;
    int rising = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    double energy = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        energy += samples[i] * samples[i];
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (rising == 0) first = i;
            last = i;
            ++rising;
        }
    }
    if (rising > 1) out.hz = (rising - 1) * double(rate) / double(last - first);
    out.rms = std::sqrt(energy / double(samples.size() - 1));
    return out;
}

} // namespace kavo::test
