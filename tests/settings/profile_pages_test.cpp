// The profile pages: the name card, the signature editor and the personal details editor with its
// choosers, and the text tables they read. The server side of the saves is tested with the profile
// settings; here the pages' own rules and states.
#include "profile/profile_texts.h"
#include "profile/region_catalog.h"
#include "settings/personal_details_editor.h"
#include "settings/profile_choice_field.h"
#include "settings/profile_settings_form.h"
#include "settings/profile_signature_editor.h"
#include "settings/region_picker_sheet.h"
#include "settings/verad_settings_paragraph.h"
#include "tests/settings/settings_pages_fixture.h"
#include "verad/verad_buttons.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_field.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// These tests build each profile page as a real widget over a signed-in AppState and check what it
// shows, refuses and keeps. A test usually changes the state first and then calls show, so the
// page starts from those values; fields and error texts are then fetched by object name. Choosers
// are opened through open, which taps a field and hands back the picker lying on top of the
// window's overlay host. Work that finishes later is driven with settle or runSync, so the checks
// after it see its result.
class ProfilePagesTest : public SettingsPagesTest {
protected:
    // The cast gives null when nothing is open and also when another kind of overlay is on top, so
    // null means that no region picker is in front. The tests use that to see that a picker has
    // closed.
    RegionPickerSheet* sheet() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window_.get());
        return host ? dynamic_cast<RegionPickerSheet*>(host->top()) : nullptr;
    }

    // Opens the chooser of the field and waits for its options.
    RegionPickerSheet* open(const QString& field)
    {
        find<ProfileChoiceField>(field)->tap();
        settle();
        RegionPickerSheet* shown = sheet();
        // The limit of 200 rounds ends the wait if a list never arrives. The sheet may then come
        // back still loading, and it is null if the tap opened none, so callers assert on it
        // first.
        for (int i = 0; shown && shown->loading() && i < 200; ++i) settle();
        return shown;
    }
};

TEST_F(ProfilePagesTest, TextTablesHaveTheirColumns)
{
    for (auto it = profileDetailTable().cbegin(); it != profileDetailTable().cend(); ++it)
        EXPECT_EQ(it.value().size(), 9) << it.key().toStdString();
    // The count pins the set of keys, so adding or removing a text means changing this number as
    // well.
    EXPECT_EQ(profileDetailTable().size(), 13);
    for (auto it = profileSignatureTable().cbegin(); it != profileSignatureTable().cend(); ++it)
        EXPECT_EQ(it.value().size(), 3) << it.key().toStdString();
    const QString invalid = QStringLiteral("invalid");
    EXPECT_EQ(profileSignatureText(AppLanguage::en, invalid), QStringLiteral("Use up to 160 characters without control characters."));
    EXPECT_EQ(profileSignatureText(AppLanguage::zh, invalid), QStringLiteral("最多 160 个字，不可包含控制字符。"));
    EXPECT_EQ(profileSignatureText(AppLanguage::ja, invalid), QStringLiteral("制御文字を含めず160文字以内で入力してください。"));
    // The signature table has three columns, for English, Chinese and Japanese; Korean has none
    // and gets the English text.
    EXPECT_EQ(profileSignatureText(AppLanguage::ko, invalid), profileSignatureText(AppLanguage::en, invalid));
    EXPECT_EQ(profileDetailText(AppLanguage::de, QStringLiteral("city")), QStringLiteral("Stadt"));
    // An unknown key comes back as itself, so a missing text shows up on the page instead of
    // leaving a blank.
    EXPECT_EQ(profileDetailText(AppLanguage::de, QStringLiteral("nope")), QStringLiteral("nope"));
}

TEST_F(ProfilePagesTest, NameCardOpensWithTheNameAndRefusesBadNamesInTheField)
{
    AppState& state = signedIn();
    state.session().user->displayName.reset(); // the username stands in
    auto* form = show<ProfileSettingsForm>(state, [](const ScreenContext& c) { return new ProfileSettingsForm(c); });
    EXPECT_EQ(find(QStringLiteral("profile-name-card"))->options().detail, QStringLiteral("mei.lin"));

    form->startEditing();
    settle();
    EXPECT_TRUE(form->editing());
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("mei.lin"));
    // One name is only spaces, one ends in a zero-width space and one starts with a right-to-left
    // override. The last two have visible letters and are far below 64 characters, so it is the
    // invisible character that gets them refused.
    for (const QString& bad : {QStringLiteral("  "), QStringLiteral("Mei\u200B"), QStringLiteral("\u202EMei")}) {
        form->nameField()->setText(bad);
        QTest::keyClick(form->nameField(), Qt::Key_Return);
        settle();
        auto* rule = find<VeradSettingsParagraph>(QStringLiteral("profile-display-name-rule"));
        EXPECT_TRUE(rule->isVisible());
        EXPECT_EQ(rule->text(), QStringLiteral("Enter 1–64 visible characters."));
        EXPECT_FALSE(form->saving());
    }
    // Without the profile service the save fails under the field; cancelling and reopening starts afresh.
    form->nameField()->setText(QStringLiteral("Mei"));
    // "Mei" passes the name rule, so this failure comes from the save itself and appears in its
    // own paragraph, apart from the rule text.
    runSync(form->save());
    EXPECT_TRUE(find<VeradSettingsParagraph>(QStringLiteral("profile-save-error"))->isVisible());
    find<QAbstractButton>(QStringLiteral("cancel-profile-display-name"))->click();
    EXPECT_FALSE(form->editing());
    form->startEditing();
    // The field is filled again from the user, who still has no display name, so the unsaved "Mei"
    // is gone.
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("mei.lin"));
    EXPECT_FALSE(find<VeradSettingsParagraph>(QStringLiteral("profile-save-error"))->isVisible());
}

TEST_F(ProfilePagesTest, SignatureEditorChecksTheRuleAndFollowsItsSession)
{
    AppState& state = signedIn();
    state.session().user->profileSignature = QStringLiteral("hello");
    auto* editor = show<ProfileSignatureEditor>(state, [](const ScreenContext& c) { return new ProfileSignatureEditor(c); });
    EXPECT_EQ(editor->input()->text(), QStringLiteral("hello"));
    EXPECT_TRUE(editor->showsContent());

    // Three characters are well within 160, so only the zero-width space can break the rule here.
    editor->input()->setText(QStringLiteral("hi\u200B"));
    runSync(editor->save());
    auto* error = find<VeradSettingsParagraph>(QStringLiteral("profile-signature-error"));
    EXPECT_EQ(error->text(), QStringLiteral("Use up to 160 characters without control characters."));
    EXPECT_FALSE(editor->saving());

    // A lock blanks the page; the unlock in the same session shows it with the typed text.
    state.lock().unlocked = false;
    // The test writes the lock field directly, so the page learns of the change only through this
    // notification.
    state.notifyFeatureChange(StateSlice::lock);
    EXPECT_FALSE(editor->showsContent());
    state.lock().unlocked = true;
    state.notifyFeatureChange(StateSlice::lock);
    EXPECT_TRUE(editor->showsContent());
    // The typed text is back, refused character included; the editor did not reload the stored
    // "hello".
    EXPECT_EQ(editor->input()->text(), QStringLiteral("hi\u200B"));
    // Another session: blank for good.
    state.session().token = QStringLiteral("other-token");
    state.notifyFeatureChange(StateSlice::session);
    EXPECT_FALSE(editor->showsContent());
}

TEST_F(ProfilePagesTest, CityWaitsForACountryAndAnotherCountryClearsIt)
{
    AppState& state = signedIn();
    auto* editor = show<PersonalDetailsEditor>(state, [](const ScreenContext& c) { return new PersonalDetailsEditor(c); });
    auto* city = find<ProfileChoiceField>(QStringLiteral("personal-city"));
    EXPECT_FALSE(city->tappable());
    EXPECT_FALSE(city->clearButton()->isVisible());

    // Parsing a list written here keeps the test independent of the catalog's files. The nine
    // names run English, Japanese, Chinese, Korean, Spanish, French, German, Portuguese, Russian;
    // Peru shows the order, as Japan's second and third names look alike.
    const std::vector<RegionCountry> countries = parseCountryList(R"([
        {"code":"JP","name":"Japan","localized":["Japan","日本","日本","일본","Japón","Japon","Japan","Japão","Япония"]},
        {"code":"PE","name":"Peru","localized":["Peru","ペルー","秘鲁","페루","Perú","Pérou","Peru","Peru","Перу"]}])");
    editor->adoptCountry(countries[0]);
    EXPECT_TRUE(city->tappable());
    editor->setCity(QStringLiteral("Osaka"));
    editor->adoptCountry(countries[0]); // the same country keeps the city
    EXPECT_EQ(editor->details().city, QStringLiteral("Osaka"));
    editor->adoptCountry(countries[1]);
    // The country is kept by its English name "Peru", not by the code PE, and Osaka went with
    // Japan.
    EXPECT_EQ(editor->details(), (PersonalDetails{std::nullopt, "", "Peru", ""}));

    editor->setCity(QStringLiteral("Lima"));
    // Clearing the country must take Lima along, or a city would be left without a country.
    find<ProfileChoiceField>(QStringLiteral("personal-country"))->clearButton()->click();
    EXPECT_EQ(editor->details(), PersonalDetails{});
    EXPECT_FALSE(city->tappable());
}

TEST_F(ProfilePagesTest, StoredCountryIsShownInTheLanguageAndSavedAsStored)
{
    AppState& state = signedIn();
    state.saveConfig(state.config().copyWith(AppLanguage::ja));
    // The stored country is a lower-case code, while a country picked on the page is kept by name;
    // both forms have to resolve.
    state.session().user->personalDetails = PersonalDetails{30, "female", "jp", "Osaka"};
    auto* editor = show<PersonalDetailsEditor>(state, [](const ScreenContext& c) { return new PersonalDetailsEditor(c); });
    // The country is looked up after the page is shown. If it never resolves, the loop ends after
    // 100 rounds and the check on the shown name fails.
    for (int i = 0; !editor->resolvedCountry() && i < 100; ++i) settle();
    EXPECT_EQ(find<ProfileChoiceField>(QStringLiteral("personal-country"))->value(), QStringLiteral("日本"));
    EXPECT_EQ(find<ProfileChoiceField>(QStringLiteral("personal-age"))->value(), QStringLiteral("30"));
    // Resolving only affects what is shown: the details still hold "jp", so saving other fields
    // does not rewrite the country.
    EXPECT_EQ(editor->details().country, QStringLiteral("jp"));
}

TEST_F(ProfilePagesTest, CountryPickerFindsByCodeAndByEveryLanguagesName)
{
    AppState& state = signedIn();
    show<PersonalDetailsEditor>(state, [](const ScreenContext& c) { return new PersonalDetailsEditor(c); });
    RegionPickerSheet* picker = open(QStringLiteral("personal-country"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->searchField()->objectName(), QStringLiteral("search-country-option"));
    // The queries cover surrounding blanks, letter case and names in several languages. "JAPON"
    // equals the French "Japon" apart from case, so it does not prove that accents are ignored.
    for (const char* query : {"  jp  ", "Japan", "日本", "일본", "Japón", "JAPON", "Japão", "Япония"}) {
        picker->setQuery(QString::fromUtf8(query));
        EXPECT_TRUE(picker->shownValues().contains(QStringLiteral("JP"))) << query;
    }
    // A name that starts with the query comes before one that only holds it.
    for (const char* query : {"ja", "JA"}) {
        picker->setQuery(QString::fromUtf8(query));
        const QStringList shown = picker->shownValues();
        // Both codes must be present before their places are compared: indexOf gives -1 for a
        // missing one, and a missing JP would pass as coming first. Azerbaijan holds "ja" in its
        // middle.
        ASSERT_TRUE(shown.contains(QStringLiteral("JP")) && shown.contains(QStringLiteral("AZ"))) << query;
        EXPECT_LT(shown.indexOf(QStringLiteral("JP")), shown.indexOf(QStringLiteral("AZ"))) << query;
    }
    picker->setQuery(QStringLiteral("日"));
    ASSERT_FALSE(picker->shownValues().isEmpty());
    EXPECT_EQ(picker->shownValues().front(), QStringLiteral("JP"));
    picker->setQuery(QStringLiteral("no such land"));
    EXPECT_TRUE(picker->showsEmptyText());
    // The empty text is not a row of the list, so Return has nothing to choose.
    EXPECT_EQ(picker->list()->count(), 0);
}

TEST_F(ProfilePagesTest, CityPickerShowsTheFirst200AndEnterChoosesTheRow)
{
    AppState& state = signedIn();
    // The country is stored as a name here, yet the city picker has to find the list for US.
    state.session().user->personalDetails.country = QStringLiteral("United States");
    auto* editor = show<PersonalDetailsEditor>(state, [](const ScreenContext& c) { return new PersonalDetailsEditor(c); });
    RegionPickerSheet* picker = open(QStringLiteral("personal-city"));
    ASSERT_NE(picker, nullptr);
    const RegionCityList cities = runSync(RegionCatalog::of(state).cities(QStringLiteral("US")).join());
    // With 200 cities or fewer the limit would not be tested, and with fewer the index 199 below
    // would be out of range.
    ASSERT_GT(cities->size(), 200u);
    const QStringList shown = picker->shownValues();
    ASSERT_EQ(shown.size(), RegionPickerSheet::kMaxRows);
    EXPECT_EQ(shown.front(), cities->front().name);
    EXPECT_EQ(shown.back(), (*cities)[199].name);

    picker->setQuery(QStringLiteral("chicago"));
    ASSERT_FALSE(picker->shownValues().isEmpty());
    // The name is read before Return closes the sheet, and comparing with it avoids fixing the
    // exact spelling in the list.
    const QString chosen = picker->shownValues().front();
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(editor->details().city, chosen);
}

TEST_F(ProfilePagesTest, AMissingListSaysNothingMatchesAndEscChoosesNothing)
{
    AppState& state = signedIn();
    // The root is changed before the page is built, so whatever the page loads is looked for in
    // the missing folder.
    RegionCatalog::of(state).useAssetRoot(folder() + QStringLiteral("/nowhere"));
    auto* editor = show<PersonalDetailsEditor>(state, [](const ScreenContext& c) { return new PersonalDetailsEditor(c); });
    RegionPickerSheet* picker = open(QStringLiteral("personal-country"));
    ASSERT_NE(picker, nullptr);
    // A failed load must also end the loading state; the sheet then looks as it does when a search
    // finds nothing.
    EXPECT_FALSE(picker->loading());
    EXPECT_TRUE(picker->showsEmptyText());
    QTest::keyClick(picker->searchField(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(editor->details(), PersonalDetails{});
}

TEST_F(ProfilePagesTest, AgeSheetOpensAtTheCurrentAge)
{
    AppState& state = signedIn();
    state.session().user->personalDetails.age = 42;
    auto* editor = show<PersonalDetailsEditor>(state, [](const ScreenContext& c) { return new PersonalDetailsEditor(c); });
    RegionPickerSheet* picker = open(QStringLiteral("personal-age"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->shownValues().size(), 120);
    EXPECT_EQ(picker->list()->currentItem()->text(), QStringLiteral("42"));
    // The keys go to the list itself: Down moves from the current row 42 to 43, and Return chooses
    // it.
    QTest::keyClick(picker->list(), Qt::Key_Down);
    QTest::keyClick(picker->list(), Qt::Key_Return);
    settle();
    EXPECT_EQ(editor->details().age, 43);
}

} // namespace
} // namespace kavo::test
