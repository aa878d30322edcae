// The showcase header's column of the set personal details: one right-aligned white line per detail
// ("Age: 30", "Gender: Male", the country and city as stored), keyed "public-profile-<detail>".
#pragma once

#include "model/personal_details.h"
#include "texts/app_language.h"

#include <QWidget>

namespace kavo {

class AppState;

class PersonalDetailsSummary final : public QWidget {
    Q_OBJECT
public:
    PersonalDetailsSummary(const AppState& state, const PersonalDetails& details, QWidget* parent = nullptr);

    // The lines in their order, as shown.
    [[nodiscard]] static QStringList lines(AppLanguage language, const PersonalDetails& details);
    // At least one detail is set, so the header shows the column.
    [[nodiscard]] static bool hasAny(const PersonalDetails& details);
};

} // namespace kavo
