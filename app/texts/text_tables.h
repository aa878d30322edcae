// The built-in text tables of LocalText, read once from the embedded data files.
#pragma once

#include "texts/app_language.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace kavo::text_tables {

struct Tables {
    QHash<QString, QStringList> nine;  // key → nine texts in language order
    QHash<QString, QStringList> three; // key → English, Japanese, Simplified Chinese
    // Supplements of ko, es, fr, de, pt and ru, indexed by language (empty for en, ja, zh).
    std::array<QHash<QString, QString>, 9> supplements;
    QHash<QString, QString> errorDetails; // server or client detail → key
};

// Loaded on first use; a missing or malformed data file is a packaging fault and aborts loudly.
[[nodiscard]] const Tables& tables();

} // namespace kavo::text_tables
