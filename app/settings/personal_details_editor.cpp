/*
 * Copies the signed-in user's personal details into plain members, lets choosers and setters
 * change those copies, and sends them off in one save. The members are the truth and the widgets
 * only mirror them: the setters for age, city and country end in refresh(), which rewrites the
 * choice fields and their actions. Choosers, the country lookup and the save are coroutines that
 * outlive a click, so each holds a QPointer to the page and tests it after waiting. saving_ is the
 * shared lock: while it is set, choosers return at once and the fields lose their actions.
 */
#include "settings/personal_details_editor.h"

#include "base/async.h"
#include "base/errors.h"
#include "profile/profile_texts.h"
#include "session/profile_settings.h"
#include "settings/profile_choice_field.h"
#include "settings/profile_form_parts.h"
#include "settings/region_picker_sheet.h"
#include "settings/settings_page_push.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_scaffold.h"
#include "texts/local_text.h"
#include "verad/primary_action.h"
#include "verad/verad_navigator.h"
#include "verad/verad_drop_down.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

namespace {
const char* const genders[] = {"", "male", "female", "other"};
} // namespace

PersonalDetailsEditor::PersonalDetailsEditor(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("personal-details-editor"));
    const AppState& state = context_.state;
    // Without a signed-in user the form starts from empty details instead of reading through a
    // missing user.
    const PersonalDetails initial = state.session().user ? state.session().user->personalDetails : PersonalDetails{};
    age_ = initial.age;
    gender_ = initial.gender;
    country_ = initial.country;
    city_ = initial.city;
    const auto text = [&state](const char* key) { return profileDetailText(state, QString::fromLatin1(key)); };

    ageField_ = new ProfileChoiceField(text("age"));
    ageField_->setObjectName(QStringLiteral("personal-age"));
    genderBox_ = new VeradDropDown(text("gender"));
    genderBox_->setObjectName(QStringLiteral("personal-gender"));
    // The id is what gender_ holds and what gets saved; the text is only shown. The empty id
    // stands for "not set".
    genderBox_->setEntries({{QString(), text("unset")}, {QStringLiteral("male"), text("male")},
                            {QStringLiteral("female"), text("female")}, {QStringLiteral("other"), text("other")}});
    // A stored value that is not among the entries falls back to index 0, the unset entry. Only
    // the box does so: gender_ keeps the stored value, and a save without a new pick sends it back
    // unchanged.
    genderBox_->setCurrentIndex(std::max(0, genderBox_->indexOf(gender_)));
    genderBox_->setMinimumHeight(ProfileChoiceField::kMinHeight);
    connect(genderBox_, &VeradDropDown::activated, this, [this](int index) { setGender(genderBox_->entries()[std::size_t(index)].id); });
    auto* genderRow = new QWidget;
    auto* genderColumn = new QVBoxLayout(genderRow);
    genderColumn->setContentsMargins(4, 0, 4, 0);
    genderColumn->setSpacing(4);
    genderColumn->addWidget(new VeradSettingsParagraph(text("gender")));
    genderColumn->addWidget(genderBox_);
    countryField_ = new ProfileChoiceField(text("country"));
    countryField_->setObjectName(QStringLiteral("personal-country"));
    cityField_ = new ProfileChoiceField(text("city"));
    cityField_->setObjectName(QStringLiteral("personal-city"));
    error_ = profileErrorLine(QStringLiteral("personal-details-error"));

    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* field : {static_cast<QWidget*>(ageField_), genderRow, static_cast<QWidget*>(countryField_),
                           static_cast<QWidget*>(cityField_), static_cast<QWidget*>(error_)})
        column->addWidget(field);
    auto* footer = new VeradSettingsParagraph(text("visibility"), 16);
    footer->setObjectName(QStringLiteral("personal-details-visibility"));
    auto* group = new VeradSettingsGroup({fields}, std::nullopt, footer, 16);
    group->card()->column()->setContentsMargins(16, 16, 16, 16);
    save_ = profileConfirmButton(state, QStringLiteral("save-personal-details"));
    connect(save_, &QPushButton::clicked, this, [this] { fireAndForget(save(), "the personal details save"); });
    auto* list = new VeradSettingsList(context_.clock, {group, save_}, nullptr, 16, 20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(text("title"), list));
    // The tab order is set only after the layouts have put the fields under this page, since Qt
    // links only widgets of the same window.
    setTabOrder(ageField_, genderBox_);
    setTabOrder(genderBox_, countryField_);
    setTabOrder(countryField_, cityField_);
    setTabOrder(cityField_, save_);
    refresh();
    // The page shows the stored country text at once and replaces it when the lookup finds a
    // match; an empty country needs no lookup.
    if (!country_.isEmpty()) fireAndForget(resolveStoredCountry(), "the stored country");
}

PersonalDetails PersonalDetailsEditor::details() const { return PersonalDetails{age_, gender_, country_, city_}; }

// Turns the stored country text into a catalog entry, which gives the field a name in the
// interface language and the city chooser a country code.
QCoro::Task<void> PersonalDetailsEditor::resolveStoredCountry()
{
    const QPointer<PersonalDetailsEditor> self(this);
    const QString asked = country_;
    QCoro::Task<std::optional<RegionCountry>> resolving = RegionCatalog::of(context_.state).countryFor(asked);
    std::optional<RegionCountry> found = co_await std::move(resolving);
    // The user may have picked or cleared the country during the lookup. If "Japan" was asked for
    // and country_ is now "France", the late answer is dropped, so it cannot relabel the new
    // choice.
    if (!self || country_ != asked) co_return;
    resolved_ = std::move(found);
    refresh();
}

// Pushes the members into the widgets. A null action is how a field is told it cannot be tapped or
// cleared, so during a save every action passed here is null.
void PersonalDetailsEditor::refresh()
{
    const AppLanguage language = context_.state.config().language();
    const bool idle = !saving_;
    const auto run = [this](QCoro::Task<void> (PersonalDetailsEditor::*choose)()) -> std::function<void()> {
        return [this, choose] { fireAndForget((this->*choose)(), "a personal details chooser"); };
    };
    // The clear action is wrapped in std::function because a capturing lambda and nullptr have no
    // common type for the conditional.
    ageField_->update(age_ ? QString::number(*age_) : QString(), idle ? run(&PersonalDetailsEditor::chooseAge) : nullptr,
                      age_ && idle ? std::function<void()>([this] { setAge(std::nullopt); }) : nullptr);
    countryField_->update(resolved_ ? resolved_->displayName(language) : country_,
                          idle ? run(&PersonalDetailsEditor::chooseCountry) : nullptr,
                          !country_.isEmpty() && idle ? std::function<void()>([this] {
                              // All three go together: a city needs a country, and a leftover
                              // resolved_ would still be displayed, as it takes precedence over
                              // country_.
                              country_.clear();
                              city_.clear();
                              resolved_.reset();
                              refresh();
                          })
                                                      : nullptr);
    // Choosing a city needs a country, but clearing one does not, so a stored city without a
    // country can still be removed.
    cityField_->update(city_, !country_.isEmpty() && idle ? run(&PersonalDetailsEditor::chooseCity) : nullptr,
                       !city_.isEmpty() && idle ? std::function<void()>([this] { setCity(QString()); }) : nullptr);
    genderBox_->setEnabled(idle);
    save_->setEnabled(idle);
}

void PersonalDetailsEditor::setAge(std::optional<int> age)
{
    age_ = age ? std::optional<std::int64_t>(*age) : std::nullopt;
    refresh();
}

// Setting the index again keeps the box in step when the value comes from code and not from the
// box itself. No refresh() is needed, as no other field depends on the gender.
void PersonalDetailsEditor::setGender(const QString& gender)
{
    gender_ = gender;
    genderBox_->setCurrentIndex(std::max(0, genderBox_->indexOf(gender_)));
}

void PersonalDetailsEditor::setCity(const QString& city)
{
    city_ = city;
    refresh();
}

void PersonalDetailsEditor::adoptCountry(const RegionCountry& country)
{
    // The comparison must run before country_ is overwritten below; afterwards it would test the
    // new country against its own name and the old city would stay.
    if (!country.matches(country_)) city_.clear();
    resolved_ = country;
    country_ = country.name;
    refresh();
}

QCoro::Task<void> PersonalDetailsEditor::chooseAge()
{
    if (saving_) co_return;
    const QPointer<PersonalDetailsEditor> self(this);
    QCoro::Task<std::optional<int>> choosing =
        chooseProfileAge(this, context_, age_ ? std::optional<int>(int(*age_)) : std::nullopt);
    const std::optional<int> age = co_await std::move(choosing);
    // No value means nothing was chosen and leaves the age alone; removing it goes through the
    // field's clear action.
    if (self && age) setAge(age);
}

QCoro::Task<void> PersonalDetailsEditor::chooseCountry()
{
    if (saving_) co_return;
    const QPointer<PersonalDetailsEditor> self(this);
    QCoro::Task<std::optional<RegionCountry>> choosing = chooseProfileCountry(this, context_);
    const std::optional<RegionCountry> country = co_await std::move(choosing);
    if (self && country) adoptCountry(*country);
}

QCoro::Task<void> PersonalDetailsEditor::chooseCity()
{
    if (saving_ || country_.isEmpty()) co_return;
    const QPointer<PersonalDetailsEditor> self(this);
    std::optional<RegionCountry> country = resolved_;
    // The stored country may still be unresolved, for instance when the page's own lookup has not
    // finished. It is then looked up here, because the chooser needs the code and country_ holds
    // only the name. Without a match no chooser opens.
    if (!country) {
        QCoro::Task<std::optional<RegionCountry>> resolving = RegionCatalog::of(context_.state).countryFor(country_);
        country = co_await std::move(resolving);
    }
    if (!self || !country) co_return;
    QCoro::Task<std::optional<QString>> choosing = chooseProfileCity(this, context_, country->code);
    const std::optional<QString> city = co_await std::move(choosing);
    if (self && city) setCity(*city);
}

QCoro::Task<void> PersonalDetailsEditor::save()
{
    if (saving_) co_return;
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    // Set before the first wait, so a second click on the button returns at the top instead of
    // starting another save.
    saving_ = true;
    showProfileError(error_, QString());
    refresh();
    const QPointer<PersonalDetailsEditor> self(this);
    ProfileSettings* profile = context_.features().profileSettings;
    try {
        // Thrown inside the try, so a missing service takes the same way out as a failed call.
        if (!profile) throw StateError("Profile settings are not available");
        QCoro::Task<bool> saving = profile->savePersonalDetails(details());
        const bool saved = co_await std::move(saving);
        if (self && saved) {
            // Leaves with saving_ still set, so the page accepts no further input while it closes,
            // and touches no member after the pop.
            settingsNavigatorOf(this, context_).pop();
            co_return;
        }
    } catch (const FormatError&) {
        // An unconfirmed or refused save of any form: the details stay for another try.
        if (self) showProfileError(error_, profileDetailText(context_.state, QStringLiteral("saveFailed")));
    } catch (const std::exception& failure) {
        if (self) showProfileError(error_, context_.state.t().error(failure));
    }
    // Reached when the save was not confirmed or failed: the form is unlocked with the edited
    // values intact. The page may have been destroyed during the wait, hence the test first.
    if (!self) co_return;
    saving_ = false;
    refresh();
}

} // namespace kavo
