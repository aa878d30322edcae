// The translation module: the offline translation service of the account's state, emptied with the
// unlocked caches and on a language change, told of invalidated media, released on memory pressure and
// when energy saving switches on, and closed at the end of the run.
#pragma once

#include "session/app_module.h"

#include <memory>

namespace kavo {

class AppState;
class OfflineTranslations;
class OnDeviceTranslator;
struct AppKernel;

struct TranslationNeighbours {
    // The on-device translator; none: the system's (Apertium with CLD2 identification).
    std::shared_ptr<OnDeviceTranslator> translator;
};

class TranslationModule final : public AppModule {
public:
    TranslationModule(AppState& state, std::shared_ptr<OnDeviceTranslator> translator);
    ~TranslationModule() override;

    [[nodiscard]] OfflineTranslations& translations() const { return *translations_; }

    // Closes the service; its failure is not the shut-down's.
    QCoro::Task<void> shutdown() override;

private:
    class CachePort;

    AppState& state_;
    std::shared_ptr<OfflineTranslations> translations_;
    std::unique_ptr<CachePort> cachePort_;
};

[[nodiscard]] std::unique_ptr<TranslationModule> installTranslationModule(const AppKernel& kernel,
                                                                          TranslationNeighbours neighbours);

} // namespace kavo
