// The on-device translator and language identifier: what the translation engine asks of the platform.
// Everything happens on this computer; nothing of a text leaves it.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

namespace kavo {

// A translator for one language pair, as the platform made it; the engine keeps it and closes it.
using OnDeviceTranslatorId = std::uint64_t;

class OnDeviceTranslator {
public:
    virtual ~OnDeviceTranslator() = default;

    // The language tag of the text ("es", "zh-Hant", ...), or "und" when no language reaches the
    // confidence (0 to 1) or the answer is not reliable.
    virtual QCoro::Task<QString> identifyLanguage(QString text, double confidence) = 0;
    // Whether the model of a language (a two-letter code) is on the device.
    virtual QCoro::Task<bool> isModelDownloaded(QString languageCode) = 0;
    // Fetches a language's model; whether it is on the device now.
    virtual QCoro::Task<bool> downloadModel(QString languageCode) = 0;
    // A translator between two languages (two-letter codes); fails when the pair cannot be translated.
    virtual QCoro::Task<OnDeviceTranslatorId> openTranslator(QString sourceCode, QString targetCode) = 0;
    // The text in the translator's target language; fails with the platform's error.
    virtual QCoro::Task<QString> translate(OnDeviceTranslatorId translator, QString text) = 0;
    virtual QCoro::Task<void> closeTranslator(OnDeviceTranslatorId translator) = 0;
    // Releases what identification holds; the next identification makes it again.
    virtual QCoro::Task<void> closeIdentifier() = 0;
};

} // namespace kavo
