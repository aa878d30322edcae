// The personal details' editor: age, gender, country and city, each optional and public, saved together
// with one confirmed call. The city can be chosen only once a country is set; choosing another country
// clears it, the same one keeps it.
#pragma once

#include "model/personal_details.h"
#include "profile/region_catalog.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>


namespace kavo {

class PrimaryAction;
class ProfileChoiceField;
class VeradDropDown;
class VeradSettingsParagraph;

class PersonalDetailsEditor final : public QWidget {
    Q_OBJECT
public:
    explicit PersonalDetailsEditor(const ScreenContext& context, QWidget* parent = nullptr);

    // The values being edited.
    [[nodiscard]] PersonalDetails details() const;
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] const std::optional<RegionCountry>& resolvedCountry() const { return resolved_; }

    QCoro::Task<void> chooseAge();
    QCoro::Task<void> chooseCountry();
    QCoro::Task<void> chooseCity();
    // Takes a chosen country as the country chooser does: another country clears the city.
    void adoptCountry(const RegionCountry& country);
    void setAge(std::optional<int> age);
    void setGender(const QString& gender);
    void setCity(const QString& city);
    // Saves; closes the page once confirmed, else shows why under the fields.
    QCoro::Task<void> save();

private:
    QCoro::Task<void> resolveStoredCountry();
    void refresh();

    ScreenContext context_;
    std::optional<std::int64_t> age_;
    QString gender_;
    QString country_;
    QString city_;
    std::optional<RegionCountry> resolved_;
    bool saving_ = false;
    ProfileChoiceField* ageField_;
    VeradDropDown* genderBox_;
    ProfileChoiceField* countryField_;
    ProfileChoiceField* cityField_;
    VeradSettingsParagraph* error_;
    PrimaryAction* save_;
};

} // namespace kavo
