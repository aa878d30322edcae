// The server origin and interface language that every server client is made with.
#pragma once

#include <QString>

namespace kavo {

class AppConfig final {
public:
    // The build's origin, in English.
    AppConfig();
    AppConfig(QString origin, QString language);

    // The build's server origin: the build setting trimmed, or the built-in origin when that is empty.
    [[nodiscard]] static QString defaultApiBase();
    // The origin at start. A saved "apiBase" never overrides the build's origin.
    [[nodiscard]] static QString initialApiBase(const QString& saved);

    [[nodiscard]] const QString& origin() const { return origin_; }
    // The language's name ("en", "ja", "zh", "ko", "es", "fr", "de", "pt", "ru"), sent as the locale header.
    [[nodiscard]] const QString& language() const { return language_; }

    // The only change a running program makes: the same origin with another language.
    [[nodiscard]] AppConfig copyWith(QString language) const;

    friend bool operator==(const AppConfig&, const AppConfig&) = default;

private:
    QString origin_;
    QString language_;
};

} // namespace kavo
