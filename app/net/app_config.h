// The server origin and interface language that every server client is made with.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppConfig final {
public:
    // The build's origin, in English.
    AppConfig();
    AppConfig(QString origin, AppLanguage language);

    // The build's server origin: the build setting trimmed, or the built-in origin when that is empty.
    [[nodiscard]] static QString defaultApiBase();
    // The origin at start. A saved "apiBase" never overrides the build's origin.
    [[nodiscard]] static QString initialApiBase(const QString& saved);

    [[nodiscard]] const QString& origin() const { return origin_; }
    [[nodiscard]] AppLanguage language() const { return language_; }

    // The only change a running program makes: the same origin with another language.
    [[nodiscard]] AppConfig copyWith(AppLanguage language) const;

    friend bool operator==(const AppConfig&, const AppConfig&) = default;

private:
    QString origin_;
    AppLanguage language_;
};

} // namespace kavo
