// The settings screens of the real root: the tab on wide and narrow windows, a list pane under 360 px
// beside a hinge, the pane caught mid-switch, the sheet of every row form at text scales 1 and 2, the
// settings pages, the chat details and the privacy shield.
#include "base/async.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_screen.h"
#include "model/send_diagnostics.h"
#include "platform/package_info.h"
#include "session/app_state.h"
#include "session/read_once_preferences.h"
#include "settings/frontend_chat_details.h"
#include "settings/frontend_settings_screen.h"
#include "settings/linked_device_pages.h"
#include "settings/settings_actions.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_switch_row.h"
#include "settings/verad_settings_tab.h"
#include "settings/verad_settings_title.h"
#include "app_screens_fixture.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace kavo;

namespace app_screens {
namespace {

// Everything that moves ends at once (the tab's rise, the rail's and rows' highlights), as it stands
// when nothing moves any more; held animations stay where they are.
void finishAnimations(QWidget& root)
{
    // Only running animations are moved to their end. A paused one is passed over, and the
    // switching screen relies on that to keep its pane halfway. Setting the end time also delivers
    // the final value, which stopping an animation would not do.
    for (QVariantAnimation* running : root.findChildren<QVariantAnimation*>())
        if (running->state() == QAbstractAnimation::Running) running->setCurrentTime(running->totalDuration());
}

// Gives null when no settings tab is found, so callers that go on to use the tab have to check it.
VeradSettingsTab* openSettings(KavoPrivateChatApp& root, AppLanguage language = AppLanguage::en)
{
    signIn(root, false);
    // The language is changed on a copy of the current config, so its other values, such as a
    // server origin saved earlier, are kept.
    if (language != AppLanguage::en) root.state().saveConfig(root.state().config().copyWith(language));
    receive(root, {});
    if (HomeScreen* home = homeOf(root)) home->selectDestination(HomeScreen::settings);
    // The first settle lets the switch to the tab start its animations, the next step ends them,
    // and the second settle lays out what they leave behind. Ending them before anything has
    // started would do nothing.
    settle();
    finishAnimations(root);
    settle();
    return root.findChild<VeradSettingsTab*>();
}

// A page on the canvas.
class Sheet final : public QWidget {
public:
    Sheet() { veradWatchScopes(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is looked up at each paint and not stored, so a changed theme needs no more
        // than a repaint.
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

// The fill function gets the options with the title already set and changes them before the row is
// built, since the row takes them over in its constructor.
VeradSettingsRow* row(const QString& title, auto&& fill)
{
    VeradSettingsRowOptions options;
    options.title = title;
    fill(options);
    return new VeradSettingsRow(std::move(options));
}

// Every row form under one text scale, in a column of the given width.
QWidget* kitColumn(double scale, int width)
{
    // The scope with the text scale is put on the column before the rows are made and added, so
    // they come in under that scale and are not first laid out under another.
    auto* column = new Sheet;
    column->setFixedWidth(width);
    (new VeradViewScope(column))->setTextScale(scale);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(20);
    layout->addWidget(new VeradSettingsTitle(scale == 1 ? QStringLiteral("Text scale 1") : QStringLiteral("Text scale 2")));
    // An empty handler is enough to make a row count as tappable. The first row is given none,
    // which shows the form that leads nowhere.
    const auto tap = [] {};
    layout->addWidget(new VeradSettingsGroup(
        {row(QStringLiteral("Plain"), [](auto& s) { s.leading = new VeradSettingsIcon(VeradGlyph::info); }),
         row(QStringLiteral("Value"), [&](auto& s) {
             s.leading = new VeradSettingsIcon(VeradGlyph::globe);
             s.value = QStringLiteral("Simplified Chinese");
             s.onTap = tap;
         }),
         row(QStringLiteral("Detail"), [&](auto& s) {
             s.leading = new VeradSettingsIcon(VeradGlyph::bell);
             s.detail = QStringLiteral("Messages, calls and game turns");
             s.onTap = tap;
         }),
         row(QStringLiteral("Chevron"), [&](auto& s) {
             // This row has a title, an icon and a tap but no value or detail, so what sets it
             // apart from the plain row is the handler.
             s.leading = new VeradSettingsIcon(VeradGlyph::shield);
             s.onTap = tap;
         }),
         row(QStringLiteral("Selected"), [&](auto& s) {
             s.leading = new VeradSettingsIcon(VeradGlyph::palette);
             s.onTap = tap;
             s.selected = true;
         }),
         row(QStringLiteral("Sign out"), [&](auto& s) {
             s.leading = new VeradSettingsIcon(VeradGlyph::leave, VeradSettingsTone::danger);
             s.onTap = tap;
             s.destructive = true;
         })},
        QStringLiteral("Rows"), nullptr, 66));
    layout->addWidget(new VeradSettingsGroup(
        {row(QStringLiteral("Light"), [&](auto& s) {
             s.onTap = tap;
             s.checked = true;
         }),
         row(QStringLiteral("Dark"), [&](auto& s) {
             s.onTap = tap;
             s.checked = false;
         })},
        QStringLiteral("Choices"), nullptr, 16));
    // An empty widget is passed as the footer where the groups above pass null, so the kit covers
    // the group with a footer too.
    auto* footer = new QWidget;
    // The first switch is on and has a handler; the second is off and gets null for it, which
    // shows a switch that cannot be used.
    layout->addWidget(new VeradSettingsGroup(
        {new VeradSettingsSwitchRow(QStringLiteral("Sounds"), QStringLiteral("When a message arrives"),
                                    new VeradSettingsIcon(VeradGlyph::music), true, [](bool) {}),
         new VeradSettingsSwitchRow(QStringLiteral("Read once"), QStringLiteral("Disabled"),
                                    new VeradSettingsIcon(VeradGlyph::eye, VeradSettingsTone::neutral), false, nullptr)},
        QStringLiteral("Switches"), footer, 66));
    layout->addWidget(row(QStringLiteral("A row outside any group"), [&](auto& s) {
        s.leading = new VeradSettingsIcon(VeradGlyph::help, VeradSettingsTone::amber);
        s.onTap = tap;
    }));
    // The stretch takes up the spare height, so the groups keep their natural size when the column
    // is taller than they need.
    layout->addStretch(1);
    return column;
}

// The settings tab beside the list with a destination open in the pane.
void openDestination(KavoPrivateChatApp& root, VeradSettingsDestination destination)
{
    // Without a tab the function returns and the screen shows the root as it stands; no error is
    // raised.
    VeradSettingsTab* tab = openSettings(root);
    if (!tab) return;
    tab->open(destination);
    // The pane has to settle before its switch is finished, so that the new page is in place. Then
    // the remaining animations are ended and the result is laid out once more.
    settle();
    tab->finishSwitch();
    finishAnimations(root);
    settle();
}

// Taps the row with the key as a user would and lets what it opened settle.
void tapRow(KavoPrivateChatApp& root, const QString& key)
{
    // A key that matches no row is ignored, so a renamed row leaves the shot on the previous page
    // and not on an error.
    if (auto* tapped = root.findChild<VeradSettingsRow*>(key)) tapped->tap();
    settle();
    // The tapped row may push its page on a navigator nested in the pane, not on the root's, so
    // the transitions of each navigator in the tree are finished.
    for (VeradNavigator* navigator : root.findChildren<VeradNavigator*>()) navigator->finishTransition();
    finishAnimations(root);
    settle();
}

// The privacy page's app password page, with a password set.
void openPasswordPage(KavoPrivateChatApp& root)
{
    openDestination(root, VeradSettingsDestination::privacy);
    // Only the flag is written, straight into the state. The notice for the lock slice and the
    // settle after it let the open page take it in before the row is tapped.
    root.state().lock().appLockEnabled = true;
    root.state().notifyFeatureChange(StateSlice::lock);
    settle();
    tapRow(root, QStringLiteral("local-password-option-card"));
}

// Signs in as a linked device and otherwise goes the same way as openSettings, but looks for the
// other tab class. It gives null when the home screen shows no such tab.
LinkedDeviceSettingsTab* openLinkedSettings(KavoPrivateChatApp& root)
{
    signIn(root, true);
    receive(root, {});
    if (HomeScreen* home = homeOf(root)) home->selectDestination(HomeScreen::settings);
    settle();
    finishAnimations(root);
    settle();
    return root.findChild<LinkedDeviceSettingsTab*>();
}

void showLinkedDiagnostics(KavoPrivateChatApp& root, int lines)
{
    // The sign-in records lines of its own; the empty dialog shows a log with none.
    if (SettingsActions* actions = SettingsActions::of(root.state()); actions && lines == 0)
        actions->diagnosticsText = [] { return QString(); };
    // The lines are recorded before the tab and its dialog open, so the dialog finds them there.
    // For 300 they run from "send 0" to "send 299"; for 0 the loop does nothing.
    if (auto* log = root.state().services().sendDiagnostics.get())
        for (int i = 0; i < lines; ++i)
            log->record(QStringLiteral("send %1 relay ok copies=2 peer=4k2m9xq").arg(i));
    LinkedDeviceSettingsTab* tab = openLinkedSettings(root);
    if (!tab) return;
    tab->showDiagnostics();
    settle();
    finishAnimations(root);
}

} // namespace

// The details of the conversation with Noor, pushed as the conversation screen pushes them.
void openChatDetails(KavoPrivateChatApp& root, bool linked)
{
    signIn(root, linked);
    receive(root, {});
    VeradNavigator* navigator = root.navigator();
    // The screen needs a navigator and at least one contact; without them the root is left where
    // the sign-in put it.
    if (!navigator || root.state().contacts().contacts.isEmpty()) return;
    // The first contact is taken to be Noor, so the order of the fixture's contacts matters. The
    // copy gets the note and is written back, so the state and the copy handed to the page agree.
    Contact noor = root.state().contacts().contacts.front();
    noor.note = QStringLiteral("Met at the design meetup; prefers voice messages.");
    root.state().contacts().contacts.front() = noor;
    const ScreenContext context{root.state(), root.state().clock(), *navigator, {}};
    // Context and contact are parameters so that they live in the coroutine's frame. The lambda
    // itself is gone after this statement, while the task may still be waiting on the open page.
    fireAndForget([](ScreenContext c, Contact contact) -> QCoro::Task<void> {
        auto opening = openFrontendChatDetails(nullptr, c, std::move(contact));
        (void)co_await std::move(opening);
    }(context, noor), "the chat details");
    settle();
    // The push is ended before the other animations, and the last settle lays out the page where
    // it comes to rest.
    navigator->finishTransition();
    finishAnimations(root);
    settle();
}

void addSettingsScreens(std::map<QString, Fixture>& fixtures)
{
    // Makes the fixture for a screen that is just one destination. The destination is captured by
    // value because the inner function runs long after this call has ended.
    const auto destination = [](VeradSettingsDestination d) {
        return [d](KavoPrivateChatApp& r) { openDestination(r, d); };
    };
    fixtures[QStringLiteral("settings-privacy")] = {{1100, 720}, destination(VeradSettingsDestination::privacy)};
    fixtures[QStringLiteral("settings-language")] = {{1100, 720}, destination(VeradSettingsDestination::language)};
    fixtures[QStringLiteral("settings-account")] = {{1100, 720}, destination(VeradSettingsDestination::account)};
    // The helper is captured by value, as it is a local of this function and the fixture runs
    // after the function has returned.
    fixtures[QStringLiteral("settings-about")] = {{1100, 720}, [destination](KavoPrivateChatApp& r) {
        // This root has no runner to ask, so the version comes from the package, as the program's fallback reads it.
        const PackageInfo package = applicationPackageInfo();
        // The version is stored and announced before the page opens, so the about section has it
        // from its first layout.
        r.state().installedVersion().version = package.version;
        r.state().installedVersion().build = package.buildNumber;
        r.state().notifyFeatureChange(StateSlice::installedVersion);
        destination(VeradSettingsDestination::about)(r);
    }};
    fixtures[QStringLiteral("help")] = {{1100, 720}, destination(VeradSettingsDestination::help)};
    // The about section's licence list and, tapped from it, the first text (Qt's).
    fixtures[QStringLiteral("settings-licenses")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openDestination(r, VeradSettingsDestination::about);
        tapRow(r, QStringLiteral("about-licenses"));
    }};
    fixtures[QStringLiteral("settings-license-text")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openDestination(r, VeradSettingsDestination::about);
        tapRow(r, QStringLiteral("about-licenses"));
        // The row for the first text exists only after the tap above has opened the licence list.
        tapRow(r, QStringLiteral("license-0"));
    }};
    // For the "on" screen the duration is set to 60 seconds while the privacy page is open and
    // before its row is tapped, so the page behind the row opens with the setting in force. For
    // "off" nothing is written.
    const auto readOnce = [](bool on) {
        return [on](KavoPrivateChatApp& r) {
            openDestination(r, VeradSettingsDestination::privacy);
            if (on) setReadOnceDurationSeconds(r.state(), 60);
            tapRow(r, QStringLiteral("burn-after-read-option-card"));
        };
    };
    fixtures[QStringLiteral("app-password-page")] = {{1100, 820}, [](KavoPrivateChatApp& r) { openPasswordPage(r); }};
    fixtures[QStringLiteral("turn-off-dialog-wrong")] = {{1100, 820}, [](KavoPrivateChatApp& r) {
        openPasswordPage(r);
        tapRow(r, QStringLiteral("turn-off-local-password"));
        // The dialog's field and button come into being with the tap above, so they are looked up
        // only now. The text goes in before the click, because the click is what has it checked.
        if (auto* field = r.findChild<QLineEdit*>(QStringLiteral("turn-off-local-password-input")))
            field->setText(QStringLiteral("not it"));
        if (auto* confirm = r.findChild<QPushButton*>(QStringLiteral("turn-off-local-password-confirm"))) confirm->click();
        settle();
        finishAnimations(r);
        settle();
    }};
    fixtures[QStringLiteral("settings-read-once-off")] = {{1100, 900}, readOnce(false)};
    fixtures[QStringLiteral("settings-read-once-on")] = {{1100, 900}, readOnce(true)};
    fixtures[QStringLiteral("linked-settings")] = {{1000, 760}, [](KavoPrivateChatApp& r) { openLinkedSettings(r); }};
    fixtures[QStringLiteral("linked-settings-ru")] = {{1000, 760}, [](KavoPrivateChatApp& r) {
        openLinkedSettings(r);
        // The language changes with the tab already open, so this screen also shows that the
        // labels follow a live change. The German screen sets its language before the settings
        // open.
        r.state().saveConfig(r.state().config().copyWith(AppLanguage::ru));
        settle();
        finishAnimations(r);
    }};
    fixtures[QStringLiteral("linked-diagnostics-empty")] = {{1000, 760}, [](KavoPrivateChatApp& r) { showLinkedDiagnostics(r, 0); }};
    fixtures[QStringLiteral("linked-diagnostics-long")] = {{1000, 760}, [](KavoPrivateChatApp& r) { showLinkedDiagnostics(r, 300); }};
    fixtures[QStringLiteral("linked-sign-out")] = {{1000, 760}, [](KavoPrivateChatApp& r) {
        LinkedDeviceSettingsTab* tab = openLinkedSettings(r);
        if (!tab) return;
        // The sign-out is started and left running; the shot shows what it puts up first, and
        // nothing here answers it.
        fireAndForget(tab->signOut(), "the sign-out");
        settle();
        finishAnimations(r);
    }};
    fixtures[QStringLiteral("linked-chat-notice")] = {{640, 240}, [](KavoPrivateChatApp& r) {
        openLinkedSettings(r);
        auto* sheet = new Sheet;
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 24, 0, 0);
        column->setSpacing(16);
        column->addWidget(new LinkedDeviceChatNotice(QStringLiteral("Mei needs to update Kavos before messages from a computer reach them.")));
        // The second notice gets two handlers and a button label, while the first has just its
        // text, so both forms stand one above the other.
        column->addWidget(new LinkedDeviceChatNotice(QStringLiteral("Mei signed in to Kavos on a computer. Your safety code with them changed."),
                                                     [] {}, QStringLiteral("View safety code"), [] {}));
        column->addStretch(1);
        VeradRouteOptions instant;
        // Nobody awaits the push, which is fine because a QCoro task starts when it is called, and
        // an instant one has no transition to finish.
        instant.instant = true;
        if (VeradNavigator* navigator = r.navigator())
            (void)navigator->pushPage(sheet, QStringLiteral("linked-chat-notice"), instant);
    }};
    fixtures[QStringLiteral("appearance")] = {{1100, 720}, destination(VeradSettingsDestination::appearance)};
    fixtures[QStringLiteral("chat-details")] = {{900, 860}, [](KavoPrivateChatApp& r) { openChatDetails(r, false); }};
    fixtures[QStringLiteral("chat-details-linked")] = {{900, 860}, [](KavoPrivateChatApp& r) { openChatDetails(r, true); }};
    fixtures[QStringLiteral("privacy-shield")] = {{900, 640}, [](KavoPrivateChatApp& r) {
        signIn(r, false);
        receive(r, {});
        // The root is told that the program is hidden while its window stays as it is, so the
        // picture shows what the root draws in that state.
        r.didChangeAppLifecycleState(AppLifecycleState::hidden);
        settle();
    }};
    fixtures[QStringLiteral("settings-wide")] = {{1100, 720}, [](KavoPrivateChatApp& r) { openSettings(r); }};
    fixtures[QStringLiteral("settings-narrow")] = {{480, 760}, [](KavoPrivateChatApp& r) { openSettings(r); }};
    // The rail's labels in a language whose words run long.
    fixtures[QStringLiteral("settings-wide-de")] = {{1100, 720}, [](KavoPrivateChatApp& r) { openSettings(r, AppLanguage::de); }};
    // A hinge 300 px right of the tab's start splits off a list pane under 360 px.
    fixtures[QStringLiteral("settings-pane-under-360")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        // The scope is set before the settings open, so the tab is laid out around the hinge from
        // the start.
        auto* view = new VeradViewScope(&r);
        // The tab starts at 92, so the hinge covers 392 to 412 over the full height. That leaves
        // 300 px for the list and 1100 - 412 = 688 px for the pane.
        view->setDisplayFeatures({{QRectF(92 + 300, 0, 20, 720), VeradDisplayFeature::Type::hinge,
                                   VeradDisplayFeature::Posture::flat}});
        openSettings(r);
    }};
    fixtures[QStringLiteral("settings-switching")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        VeradSettingsTab* tab = openSettings(r);
        if (!tab) return;
        // There is no settle after this on purpose: it would let the switch run on before it is
        // held.
        tab->open(VeradSettingsDestination::privacy);
        // Held at 40 % of the switch.
        if (auto* run = tab->switchLayer()->findChild<QVariantAnimation*>()) {
            // Pausing comes first, because finishAnimations below would carry a running animation
            // to its end. The multiplication stands before the division, since 2 / 5 alone is 0 in
            // whole numbers; a switch of 200 ms would be held at 80.
            run->pause();
            run->setCurrentTime(VeradSettingsTab::kSwitchMs * 2 / 5);
        }
        finishAnimations(r);
    }};
    // Tall enough for the text-scale-2 column: a column short of room takes it from its biggest groups
    // first and squashes their rows.
    fixtures[QStringLiteral("settings-kit")] = {{800, 1700}, [](KavoPrivateChatApp& r) {
        // The tab itself ends up covered; this call is here for the signed-in root and its
        // navigator, on which the sheet is pushed.
        openSettings(r);
        auto* sheet = new Sheet;
        sheet->setObjectName(QStringLiteral("settings-kit-sheet"));
        auto* columns = new QHBoxLayout(sheet);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(0);
        // The columns take 440 + 340 = 780 px of the 800, and the stretch gets the remaining 20.
        // The narrower column has the larger text, which puts its rows under the most strain.
        columns->addWidget(kitColumn(1, 440));
        columns->addWidget(kitColumn(2, 340));
        columns->addStretch(1);
        VeradRouteOptions instant;
        instant.instant = true;
        if (VeradNavigator* navigator = r.navigator())
            (void)navigator->pushPage(sheet, QStringLiteral("settings-kit"), instant);
    }};
}

} // namespace app_screens

namespace app_screens {

// These three pass on to helpers that are private to this file, so the personal and profile
// screens open, tap and finish in the same way as the settings screens do.
void openSettingsDestination(KavoPrivateChatApp& root, VeradSettingsDestination destination) { openDestination(root, destination); }
void tapSettingsRow(KavoPrivateChatApp& root, const QString& key) { tapRow(root, key); }
void finishScreenAnimations(QWidget& root) { finishAnimations(root); }

} // namespace app_screens
