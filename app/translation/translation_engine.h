// The thin layer between the translation service and the on-device translator: it identifies the
// language, decides whether a translation is possible and needed, reports missing language models instead
// of fetching them itself, keeps at most two translators open and releases them all on request.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kavo {

class OnDeviceTranslator;

// The models of these languages are not on the device (the source's first when both are missing).
class TranslationModelsMissing final : public StateError {
public:
    explicit TranslationModelsMissing(QStringList codes);
    [[nodiscard]] const char* typeName() const noexcept override { return "TranslationModelsMissing"; }
    [[nodiscard]] const QStringList& codes() const { return codes_; }

private:
    QStringList codes_;
};

// Called by the translation service only, translate and close from its serial chain, so no two
// translations overlap; downloads may run beside a translation.
class MlKitTranslationEngine final {
public:
    static constexpr double kIdentificationConfidence = 0.5;
    static constexpr int kOpenTranslatorLimit = 2;

    explicit MlKitTranslationEngine(std::shared_ptr<OnDeviceTranslator> platform);
    ~MlKitTranslationEngine();
    MlKitTranslationEngine(const MlKitTranslationEngine&) = delete;
    MlKitTranslationEngine& operator=(const MlKitTranslationEngine&) = delete;

    // The text in the target language (a language name or code), or none when no translation is needed
    // or possible. Fails with TranslationModelsMissing, or with the platform's error.
    QCoro::Task<std::optional<QString>> translate(QString text, QString targetLanguage);
    // Fetches the models one after another; "Model download unavailable" when the platform does not
    // confirm one.
    QCoro::Task<void> download(QStringList codes);
    // Releases the identifier and every translator, attempting each; fails with the first failure once
    // all were attempted. The engine makes new ones on demand afterwards.
    QCoro::Task<void> close();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo
