// The profile pages of the real root: the form, the name card refusing a blank name, the avatar chooser,
// the signature editor, the personal details and their country (with a search typed) and city choosers.
#include "app_screens_fixture.h"
#include "entry/kavo_private_chat_app.h"
#include "session/app_state.h"
#include "settings/profile_choice_field.h"
#include "settings/region_picker_sheet.h"
#include "settings/verad_settings_destinations.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_field.h"

#include <QPushButton>

using namespace kavo;

namespace app_screens {
namespace {

// Called without details or signature, it writes empty ones over whatever the sign-in gave the
// user, so each screen starts from a known profile.
void openProfile(KavoPrivateChatApp& root, const PersonalDetails& details = {}, const QString& signature = {})
{
    openSettingsDestination(root, VeradSettingsDestination::profile);
    // The destination is opened first because that call signs in, and there is no user to write to
    // before it. The fields are set directly in the session, so the notice for the session slice
    // is what tells the open page about them.
    if (root.state().session().user) {
        root.state().session().user->personalDetails = details;
        root.state().session().user->profileSignature = signature;
        root.state().notifyFeatureChange(StateSlice::session);
    }
    settle();
}

// Ending one transition can start further work, such as a page that opens and animates in turn, so
// the steps run four times. The navigators are looked up again in each round, which includes one
// created by the round before.
void settleAll(KavoPrivateChatApp& root)
{
    for (int i = 0; i < 4; ++i) {
        settle();
        for (VeradNavigator* navigator : root.findChildren<VeradNavigator*>()) navigator->finishTransition();
        finishScreenAnimations(root);
    }
}

// Taps a field of the personal details and waits for its sheet's options.
void openChooser(KavoPrivateChatApp& root, const QString& field, const QString& query = {})
{
    if (auto* tapped = root.findChild<ProfileChoiceField*>(field)) tapped->tap();
    settleAll(root);
    VeradOverlayHost* host = VeradOverlayHost::find(&root);
    // The host's top may be missing or some other overlay. The cast then gives null, and the steps
    // below are skipped instead of failing.
    auto* sheet = host ? dynamic_cast<RegionPickerSheet*>(host->top()) : nullptr;
    // The options load over several turns of the event loop. After 200 rounds the wait gives up
    // and the sheet is shown as it is.
    for (int i = 0; sheet && sheet->loading() && i < 200; ++i) settle();
    // The search is typed after the loading so that it has options to filter; an empty query
    // leaves the list as it is.
    if (sheet && sheet->searchField() && !query.isEmpty()) sheet->searchField()->setText(query);
    settleAll(root);
}

const PersonalDetails meiDetails{31, "female", "Japan", "Osaka"};

} // namespace

void addProfileScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures[QStringLiteral("profile-form")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openProfile(r, meiDetails, QStringLiteral("Tea, trains and long walks."));
    }};
    fixtures[QStringLiteral("profile-name-editing")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openProfile(r);
        tapSettingsRow(r, QStringLiteral("profile-name-card"));
        // Three spaces are not an empty text, so this asks the card about a name that is blank
        // without being empty.
        if (auto* field = r.findChild<VeradTextField*>(QStringLiteral("profile-display-name"))) field->setText(QStringLiteral("   "));
        if (auto* save = r.findChild<QPushButton*>(QStringLiteral("save-profile-display-name"))) save->click();
        settleAll(r);
    }};
    fixtures[QStringLiteral("avatar-chooser")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openProfile(r);
        tapSettingsRow(r, QStringLiteral("profile-avatar-card"));
        settleAll(r);
    }};
    fixtures[QStringLiteral("signature-editor")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openProfile(r, {}, QStringLiteral("Tea, trains and long walks."));
        tapSettingsRow(r, QStringLiteral("profile-signature-card"));
        settleAll(r);
    }};
    fixtures[QStringLiteral("personal-details")] = {{1100, 760}, [](KavoPrivateChatApp& r) {
        openProfile(r, meiDetails);
        tapSettingsRow(r, QStringLiteral("profile-personal-details"));
        settleAll(r);
    }};
    fixtures[QStringLiteral("country-picker")] = {{1100, 760}, [](KavoPrivateChatApp& r) {
        openProfile(r);
        tapSettingsRow(r, QStringLiteral("profile-personal-details"));
        // The details page has to be open first, since the field tapped here belongs to it.
        openChooser(r, QStringLiteral("personal-country"), QStringLiteral("ja"));
    }};
    fixtures[QStringLiteral("city-picker")] = {{1100, 760}, [](KavoPrivateChatApp& r) {
        // The country is filled in and the city left empty, so the city chooser opens with a
        // country to go by and nothing chosen yet.
        openProfile(r, PersonalDetails{std::nullopt, "", "Japan", ""});
        tapSettingsRow(r, QStringLiteral("profile-personal-details"));
        openChooser(r, QStringLiteral("personal-city"));
    }};
}

} // namespace app_screens
