// The interface locale of an interface language, as the language code and (for Chinese) the script.
#pragma once

#include "texts/app_language.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace kavo {

struct VeradLocale {
    QString languageCode;
    std::optional<QString> scriptCode;

    // The nearest Qt locale (Qt fills in a country of its own).
    [[nodiscard]] QLocale toQLocale() const;
    friend bool operator==(const VeradLocale&, const VeradLocale&) = default;
};

// zh with script Hans; every other language by its code alone.
[[nodiscard]] VeradLocale materialLocaleFor(AppLanguage language);

} // namespace kavo
