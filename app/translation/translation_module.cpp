/*
 * Owns the offline translation service and makes it reachable through the application state. The
 * constructor publishes the cache port and the service there as plain pointers and registers two
 * triggers that release idle resources; the destructor takes the pointers and the cache entry
 * back. The state must therefore outlive the module.
 */
#include "translation/translation_module.h"

#include "base/async.h"
#include "platform/translator/apertium_translator.h"
#include "session/app_kernel.h"
#include "session/app_resource_policy.h"
#include "session/app_state.h"
#include "translation/offline_translation.h"

#include <exception>

namespace kavo {

namespace {

const QString kCacheName = QStringLiteral("offline translations");

// The next translation makes the engine's resources again, so a failed release costs nothing.
QCoro::Task<void> releaseQuietly(std::weak_ptr<OfflineTranslations> translations)
{
    // The lock keeps the service alive across the await; if the service is already gone, there is
    // nothing to release.
    const std::shared_ptr<OfflineTranslations> live = translations.lock();
    if (!live) co_return;
    try {
        auto releasing = live->releaseIdleResources();
        co_await std::move(releasing);
    } catch (const std::exception&) {
        // Ignored: see above.
    }
}

QCoro::Task<void> closeQuietly(std::shared_ptr<OfflineTranslations> translations)
{
    try {
        auto closing = translations->close();
        co_await std::move(closing);
    } catch (const std::exception&) {
        // The program is ending: a translator that failed to close goes with it.
    }
}

} // namespace

// Holds a plain reference to the service. The module declares its service before its port, so the
// port is destroyed first.
class TranslationModule::CachePort final : public TranslationCachePort {
public:
    explicit CachePort(OfflineTranslations& translations) : translations_(translations) {}
    void clearTranslations() override { translations_.clear(); }
    void forgetTranslations(const QStringList& sourceIds) override { translations_.forget(sourceIds); }

private:
    OfflineTranslations& translations_;
};

TranslationModule::TranslationModule(AppState& state, std::shared_ptr<OnDeviceTranslator> translator)
    : state_(state), translations_(std::make_shared<OfflineTranslations>(std::move(translator))),
      cachePort_(std::make_unique<CachePort>(*translations_))
{
    state.translations().service = cachePort_.get();
    state.features().translations = translations_.get();
    // Weak, so that the callbacks do not prolong the service's life, and one that fires after the
    // service is gone does nothing.
    const std::weak_ptr<OfflineTranslations> weak = translations_;
    state.clearableCaches().add(kCacheName, [weak] { fireAndForget(releaseQuietly(weak), "the translations' release"); });
    state.resourcePolicy().addEnergyListener([weak](bool conserveEnergy) {
        if (conserveEnergy) fireAndForget(releaseQuietly(weak), "the translations' release");
    });
}

TranslationModule::~TranslationModule()
{
    // Cleared only while they still point to this module's objects, so the entries of another
    // module that has replaced them stay.
    if (state_.translations().service == cachePort_.get()) state_.translations().service = nullptr;
    if (state_.features().translations == translations_.get()) state_.features().translations = nullptr;
    state_.clearableCaches().remove(kCacheName);
}

QCoro::Task<void> TranslationModule::shutdown()
{
    // The coroutine gets its own shared pointer, so the service lives until its close has ended.
    return closeQuietly(translations_);
}

std::unique_ptr<TranslationModule> installTranslationModule(const AppKernel& kernel, TranslationNeighbours neighbours)
{
    std::shared_ptr<OnDeviceTranslator> translator = std::move(neighbours.translator);
    if (!translator) translator = systemOnDeviceTranslator();
    return std::make_unique<TranslationModule>(kernel.state, std::move(translator));
}

} // namespace kavo
