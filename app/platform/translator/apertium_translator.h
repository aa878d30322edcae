// The on-device translator of this computer: CLD2 identifies the language and Apertium translates, one
// program run per text, with the language pairs the system's packages installed. Nothing is fetched: a
// language without a package stays without a model.
#pragma once

#include "platform/on_device_translator.h"
#include "platform/translator/apertium_modes.h"
#include "platform/translator/apertium_run.h"

#include <QHash>

#include <memory>

namespace kavo {

class Clock;

class ApertiumTranslator final : public OnDeviceTranslator {
public:
    // The clock bounds every program run.
    ApertiumTranslator(Clock& clock, ApertiumModes modes = ApertiumModes(), ApertiumCommand command = {});

    QCoro::Task<QString> identifyLanguage(QString text, double confidence) override;
    // Present when an installed mode translates from or into the language.
    QCoro::Task<bool> isModelDownloaded(QString languageCode) override;
    // Fetches nothing (pairs come with the system's packages): whether the language is present anyway.
    QCoro::Task<bool> downloadModel(QString languageCode) override;
    // The pair's mode; a StateError when no package translates the pair.
    QCoro::Task<OnDeviceTranslatorId> openTranslator(QString sourceCode, QString targetCode) override;
    QCoro::Task<QString> translate(OnDeviceTranslatorId translator, QString text) override;
    QCoro::Task<void> closeTranslator(OnDeviceTranslatorId translator) override;
    // CLD2's tables are part of the program: nothing to release.
    QCoro::Task<void> closeIdentifier() override;

private:
    Clock& clock_;
    const ApertiumModes modes_;
    const ApertiumCommand command_;
    OnDeviceTranslatorId lastId_ = 0;
    // The mode of each open translator.
    QHash<OnDeviceTranslatorId, QString> translators_;
};

// The system's translator over the system clock.
[[nodiscard]] std::shared_ptr<OnDeviceTranslator> systemOnDeviceTranslator();

} // namespace kavo
