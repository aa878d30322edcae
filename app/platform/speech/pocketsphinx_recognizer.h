// The recogniser port over PocketSphinx: one decoder per recognition, made from the dictionary, the acoustic
// model and the language model; each window is one utterance.
#pragma once

#include "platform/speech_recognizer.h"

namespace kavo {

// The search's widths: the engine's defaults, or narrower ones that energy saving picks.
struct PocketSphinxSearch {
    const char* beam;          // "-beam": HMMs kept per frame, relative to the best
    const char* wordBeam;      // "-wbeam": word exits kept
    const char* phoneBeam;     // "-pbeam": phone transitions kept
    const char* maxHmms;       // "-maxhmmpf": HMMs evaluated per frame at most
    bool secondPass;           // "-fwdflat" and "-bestpath": the flat lexicon pass and the lattice search
};

inline constexpr PocketSphinxSearch kPocketSphinxFullSearch{"1e-48", "7e-29", "1e-48", "30000", true};
// Energy saving keeps the beams (narrower ones lose whole sentences of read speech) and evaluates a sixth
// of the HMMs per frame, without the second pass: about 0.6 of the full search's time.
inline constexpr PocketSphinxSearch kPocketSphinxEnergySavingSearch{"1e-48", "7e-29", "1e-48", "5000", false};

// Throws FormatError when the model cannot be loaded.
[[nodiscard]] std::unique_ptr<SpeechRecognizer> makePocketSphinxRecognizer(const SpeechRecognizerSettings& settings);

} // namespace kavo
