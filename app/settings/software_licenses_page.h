// The licences of what Kavos ships, opened from the about section: a list of the libraries and fonts, each
// opening its licence text. When the built-in texts cannot be read the list shows why.
#pragma once

#include "session/screen_context.h"
#include "settings/software_licenses.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace kavo {

class SoftwareLicensesPage final : public QWidget {
    Q_OBJECT
public:
    // read: where the texts come from (the built-in folder by default).
    using Read = std::function<std::vector<SoftwareLicense>()>;
    explicit SoftwareLicensesPage(const ScreenContext& context, Read read = {}, QWidget* parent = nullptr);

    [[nodiscard]] const std::vector<SoftwareLicense>& licenses() const { return licenses_; }

private:
    ScreenContext context_;
    std::vector<SoftwareLicense> licenses_;
};

// One licence text, paragraph by paragraph, under the label.
class SoftwareLicenseTextPage final : public QWidget {
    Q_OBJECT
public:
    SoftwareLicenseTextPage(const ScreenContext& context, const SoftwareLicense& license, QWidget* parent = nullptr);
};

// Pushes the list on the settings navigator the page stands in.
void openSoftwareLicenses(QWidget* from, const ScreenContext& context);

} // namespace kavo
