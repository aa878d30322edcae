// Scores, thresholds and counts with their digits grouped for the interface language.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

class QWidget;

namespace kavo::match3 {

// "," for most languages, "." for German, Spanish and Portuguese, a narrow no-break space for French and Russian.
[[nodiscard]] QString m3NumberFor(QStringView language, std::int64_t value);
// The same in the language of the context's locale, English without one.
[[nodiscard]] QString m3Number(const QWidget* context, std::int64_t value);

} // namespace kavo::match3
