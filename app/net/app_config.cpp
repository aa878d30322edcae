// The build's server origin and the configuration value.
#include "net/app_config.h"

#ifndef KAVO_API_BASE
#define KAVO_API_BASE ""
#endif

namespace kavo {
namespace {
constexpr const char* builtInOrigin = "https://api.kavos.app";
}

AppConfig::AppConfig() : AppConfig(defaultApiBase(), AppLanguage::en) {}

AppConfig::AppConfig(QString origin, AppLanguage language) : origin_(std::move(origin)), language_(language) {}

QString AppConfig::defaultApiBase()
{
    const QString configured = QString::fromUtf8(KAVO_API_BASE).trimmed();
    return configured.isEmpty() ? QString::fromLatin1(builtInOrigin) : configured;
}

QString AppConfig::initialApiBase(const QString& saved)
{
    // A stored origin from an older build must not point a running program elsewhere.
    Q_UNUSED(saved);
    return defaultApiBase();
}

AppConfig AppConfig::copyWith(AppLanguage language) const { return AppConfig(origin_, language); }

} // namespace kavo
