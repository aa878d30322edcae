// The manual translation requests the state keeps per message, and the translation service's part of
// their clears, which the translation feature installs.
#pragma once

#include "texts/app_language.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kavo {

// What a view asked to have translated, in which interface language, and when (the request counter).
struct ManualTranslationRequest {
    QString text;
    std::int64_t sequence = 0;
    AppLanguage language = AppLanguage::en;
};

// The translations the translation service holds, emptied along with the requests.
class TranslationCachePort {
public:
    virtual ~TranslationCachePort() = default;
    virtual void clearTranslations() = 0;
    virtual void forgetTranslations(const QStringList& sourceIds) = 0;
};

struct TranslationSlice {
    static constexpr int kRequestLimit = 128;

    // Manual translation requests by message id (or circle source id); the sequence gives their order.
    QMap<QString, ManualTranslationRequest> manualTranslations;
    // Raised by every request.
    std::int64_t requestSequence = 0;
    // The translation service; none without the translation feature.
    TranslationCachePort* service = nullptr;

    // Every request and translation goes: the unlocked caches were cleared, or the language changed.
    void clear();
    // The requests and translations of these sources go: their media was invalidated.
    void forget(const QStringList& sourceIds);
};

} // namespace kavo
