/*
 * Turns windows of float samples into text with a PocketSphinx decoder that lives as long as the
 * object. The constructor maps the general settings to engine arguments and loads the model, so a
 * constructed object has a usable decoder. Each decode converts the samples to 16-bit, runs one
 * complete utterance and copies out the best text. Engine failures are reported as FormatError.
 */
#include "platform/speech/pocketsphinx_recognizer.h"

#include "base/errors.h"

#include <QFile>

#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavo {
namespace {

// The acoustic model was trained on 16 kHz audio; the conversion delivers exactly that.
constexpr int kModelRate = 16'000;

#ifdef _WIN32
constexpr const char* kNoLog = "NUL";
#else
constexpr const char* kNoLog = "/dev/null";
#endif

class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    explicit PocketSphinxRecognizer(const SpeechRecognizerSettings& settings)
    {
        const PocketSphinxSearch& search = settings.conserveEnergy ? kPocketSphinxEnergySavingSearch : kPocketSphinxFullSearch;
        const QByteArray hmm = QFile::encodeName(settings.encoder);
        const QByteArray lm = QFile::encodeName(settings.decoder);
        const QByteArray dict = QFile::encodeName(settings.tokens);
        const char* pass = search.secondPass ? "yes" : "no";
        // The argument list is variadic and ends at the null pointer, so new options go before it,
        // in name and value pairs.
        config_ = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                              dict.constData(), "-samprate", "16000", "-beam", search.beam, "-wbeam", search.wordBeam,
                              "-pbeam", search.phoneBeam, "-maxhmmpf", search.maxHmms, "-fwdflat", pass, "-bestpath",
                              pass, "-logfn", kNoLog, static_cast<const char*>(nullptr));
        if (!config_) throw FormatError("Speech model settings refused");
        decoder_ = ps_init(config_);
        if (!decoder_) {
            // A constructor that throws gets no destructor call, so the configuration is released
            // here.
            cmd_ln_free_r(config_);
            throw FormatError("Speech model cannot be loaded");
        }
    }
    ~PocketSphinxRecognizer() override
    {
        ps_free(decoder_);
        cmd_ln_free_r(config_);
    }
    // Both pointers are owned; a copy would free them twice.
    PocketSphinxRecognizer(const PocketSphinxRecognizer&) = delete;
    PocketSphinxRecognizer& operator=(const PocketSphinxRecognizer&) = delete;

    QString decode(std::span<const float> samples, int sampleRate) override
    {
        if (sampleRate != kModelRate) throw FormatError("Speech audio must be 16 kHz");
        pcm_.resize(samples.size());
        std::transform(samples.begin(), samples.end(), pcm_.begin(), [](float s) {
            // Clamping keeps loud samples from overflowing: 1.5 becomes 32767, 0.5 becomes 16384
            // and -1.0 becomes -32767.
            return std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        if (ps_start_utt(decoder_) < 0) throw FormatError("Speech decoding cannot start");
        // FALSE keeps the search on and TRUE says that the buffer is the whole utterance. A
        // negative result means failure.
        const bool fed = ps_process_raw(decoder_, pcm_.data(), pcm_.size(), FALSE, TRUE) >= 0;
        // Ended even when feeding failed, so the utterance is not left open for the next window.
        const bool ended = ps_end_utt(decoder_) >= 0;
        if (!fed || !ended) throw FormatError("Speech decoding failed");
        std::int32_t score = 0;
        const char* hypothesis = ps_get_hyp(decoder_, &score);
        // No hypothesis reads as empty text, not as an error. The engine owns the string, so it is
        // copied.
        return hypothesis ? QString::fromUtf8(hypothesis) : QString();
    }

private:
    cmd_ln_t* config_ = nullptr;
    ps_decoder_t* decoder_ = nullptr;
    std::vector<std::int16_t> pcm_;
};

} // namespace

std::unique_ptr<SpeechRecognizer> makePocketSphinxRecognizer(const SpeechRecognizerSettings& settings)
{
    return std::make_unique<PocketSphinxRecognizer>(settings);
}

} // namespace kavo
