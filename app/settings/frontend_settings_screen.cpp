// The settings screen, its five own section bodies and the help page.
#include "settings/frontend_settings_screen.h"

#include "base/async.h"
#include "home/v2_state_page.h"
#include "platform/haptics.h"
#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "session/desktop_shell_bridge.h"
#include "session/read_once_preferences.h"
#include "settings/linked_computers_entry.h"
#include "settings/settings_actions.h"
#include "settings/profile_settings_form.h"
#include "settings/settings_page_push.h"
#include "settings/software_licenses_page.h"
#include "settings/v2_appearance.h"
#include "settings/verad_notification_settings.h"
#include "settings/verad_settings_destinations.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_switch_row.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_navigator.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

#ifndef KAVO_SUPPORT_EMAIL
// Shows one settings section per page and a separate help page, and registers both for the
// settings destinations. A screen wraps the body that sectionBody() picks; the bodies written here
// share SectionBody, which lays out their groups and calls refresh() on state changes. Taps either
// write to the state, whose change then brings the rows up to date, or push a further page or run
// an account action as a coroutine. Account actions and some pages come from tables filled
// elsewhere, so an entry may be absent and is tested before use.
#define KAVO_SUPPORT_EMAIL "support@kavos.app"
#endif

namespace kavo {

QString v2SettingsSectionName(V2SettingsSection section)
{
    // Read by the enum's numeric value, so the order must follow its declaration, as must that of
    // titleKey(): value 3 gives "timer" here and "readOnceTimer" there. The names end up in object
    // names and route names, not in visible text.
    static const char* const names[] = {"profile", "appearance", "privacy", "timer",
                                        "notifications", "language", "account", "about"};
    return QString::fromLatin1(names[int(section)]);
}

// The durations offered, in seconds and in the order of the rows: 1800 is half an hour, 86400 a
// day. The list is made once and shared, so the reference stays valid for the whole run.
const std::vector<int>& readOnceDurationChoices()
{
    static const std::vector<int> seconds{3, 4, 5, 6, 7, 15, 30, 60, 1800, 3600, 14400, 28800, 43200, 86400};
    return seconds;
}

QString languageOwnTitle(AppLanguage language)
{
    // Each language is named in itself, so users find theirs whatever language is set. The order
    // follows languageIndex(), where 0 gives English and 8 Russian.
    static const char* const titles[] = {"English", "日本語",    "简体中文",   "한국어", "Español",
                                         "Français", "Deutsch", "Português", "Русский"};
    return QString::fromUtf8(titles[languageIndex(language)]);
}

// The build may define the macro itself; blanks around its value are cut so that they don't get
// into the mail link.
QString supportEmailAddress() { return QString::fromUtf8(KAVO_SUPPORT_EMAIL).trimmed(); }

namespace {

VeradSettingsIcon* icon(VeradGlyph glyph, VeradSettingsTone tone = VeradSettingsTone::accent)
{
    // Gives the rows of these pages icons of one size; only the glyph and the tone differ.
    return new VeradSettingsIcon(glyph, tone, 36);
}

// A section body: its list of groups, refreshed in place when the state changes, so focus and scroll stay.
class SectionBody : public QWidget {
public:
    // Only sets up the empty layout. The list can't be built here, because the rows belong to the
    // derived class, whose constructor hasn't run yet.
    SectionBody(const ScreenContext& context, QString key) : context_(context)
    {
        setObjectName(std::move(key));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    // To be called last in the derived constructor. It calls refresh(), which reaches the derived
    // version only once that constructor is running, and which uses row pointers that must be set
    // by then.
    void finish(std::vector<QWidget*> children)
    {
        auto* list = new VeradSettingsList(context_.clock, std::move(children), nullptr, 16, 20);
        layout()->addWidget(list);
        context_.state.whenChanged(allStateSlices, this, [this] { refresh(); });
        refresh();
    }
    // Writes the current state into rows that exist already. It runs once from finish() and again
    // for each change, so it must not add rows or rely on what was shown before.
    virtual void refresh() = 0;
    [[nodiscard]] LocalText t() const { return context_.state.t(); }
    // Reports a failure as the application's status line, in the user's language, and leaves the
    // page as it is.
    void failed(const std::exception_ptr& failure) { context_.state.setStatus(t().error(failure)); }

    ScreenContext context_;
};

// Returns the widget it names, so that a group can be named inside the list of children passed to
// finish().
QWidget* keyed(QWidget* widget, const QString& key)
{
    widget->setObjectName(key);
    return widget;
}

// ---- privacy --------------------------------------------------------------------------------------------

class PrivacySettings final : public SectionBody {
public:
    // The rows are created with their titles only; the values that can change are left to
    // refresh(). The storage row is informative: it has no tap and nothing in refresh() touches
    // it.
    explicit PrivacySettings(const ScreenContext& context) : SectionBody(context, QStringLiteral("privacy-settings"))
    {
        const AppState& state = context_.state;
        VeradSettingsRowOptions password;
        password.leading = icon(VeradGlyph::lock);
        password.title = v69Text(state, QStringLiteral("localPassword"));
        password.onTap = [this] { openPasswordPage(); };
        password.key = QStringLiteral("local-password-option-card");
        password_ = new VeradSettingsRow(std::move(password));
        VeradSettingsRowOptions readOnce;
        readOnce.leading = icon(VeradGlyph::hourglass);
        readOnce.title = t().call(QStringLiteral("burnAfterRead"));
        // The callbacks use the member context, not the constructor's parameter, which is a
        // reference and may be gone by the time of the tap.
        readOnce.onTap = [this] { fireAndForget(openV2Settings(this, context_, V2SettingsSection::timer), "the read timer"); };
        readOnce.key = QStringLiteral("burn-after-read-option-card");
        readOnce_ = new VeradSettingsRow(std::move(readOnce));
        names_ = new VeradSettingsSwitchRow(
            t().call(QStringLiteral("showAccountNames")), {}, icon(VeradGlyph::eye), state.appearance().accountNamesVisible,
            [this](bool visible) {
                // The feedback comes first and doesn't depend on the action. Without a registered
                // action the choice is not stored.
                KavoFeedback::tap(context_.state.devices());
                if (SettingsActions* actions = SettingsActions::of(context_.state);
                    actions && actions->setAccountNamesVisible)
                    actions->setAccountNamesVisible(visible);
            },
            QStringLiteral("account-name-option-card"));
        VeradSettingsRowOptions storage;
        storage.leading = icon(VeradGlyph::image, VeradSettingsTone::neutral);
        storage.title = t().call(QStringLiteral("localMediaStorage"));
        storage.detail = t().call(QStringLiteral("localMediaStorageHint"));
        auto* media = new VeradSettingsGroup({new VeradSettingsRow(std::move(storage))}, std::nullopt, nullptr, 66);
        finish({new VeradSettingsGroup({password_, readOnce_, names_}, std::nullopt, nullptr, 66),
                keyed(media, QStringLiteral("local-media-storage-disclosure"))});
    }

private:
    void refresh() override
    {
        const AppState& state = context_.state;
        password_->setDetail(state.lock().appLockEnabled ? t().call(QStringLiteral("onState"))
                                                         : v69Text(state, QStringLiteral("notSet")));
        // The seconds are shown only while the timer is on. A stored 30 with the timer off reads
        // as off, though the number is still there.
        readOnce_->setDetail(state.onboarding().readOnceEnabled
                                 ? readOnceSecondsLabel(t(), state.onboarding().readOnceSeconds)
                                 : t().call(QStringLiteral("offState")));
        const bool visible = state.appearance().accountNamesVisible;
        // Switch and subtitle are set from the same value, so they agree even when the setting was
        // changed elsewhere.
        names_->setValue(visible);
        names_->setSubtitle(t().call(visible ? QStringLiteral("onState") : QStringLiteral("offState")));
    }
    void openPasswordPage()
    {
        // The page's builder comes from the registry. With none set, the tap does nothing.
        const auto build = VeradSettingsPages::of(context_.state).localPasswordPage;
        if (!build) return;
        VeradNavigator& navigator = settingsNavigatorOf(this, context_);
        fireAndForget(navigator.pushPage(build(settingsContextOn(navigator, context_)), QStringLiteral("local-password")), "the app password page");
    }

    VeradSettingsRow* password_;
    VeradSettingsRow* readOnce_;
    VeradSettingsSwitchRow* names_;
};

// ---- read timer -----------------------------------------------------------------------------------------

class ReadOnceSettings final : public SectionBody {
public:
    explicit ReadOnceSettings(const ScreenContext& context) : SectionBody(context, QStringLiteral("read-once-settings"))
    {
        // Starts empty: its text depends on whether the timer is on, and refresh() fills it in.
        hint_ = new VeradSettingsParagraph({}, 16);
        hint_->setObjectName(QStringLiteral("read-once-hint"));
        VeradSettingsRowOptions off;
        off.title = t().call(QStringLiteral("offState"));
        // Starts unchecked but present, so that the row is a choice from the start; refresh() sets
        // the mark that fits the state.
        off.checked = false;
        off.onTap = [this] { apply([](AppState& state) { setReadOnceEnabled(state); }); };
        off.key = QStringLiteral("burn-disabled");
        off_ = new VeradSettingsRow(std::move(off));
        auto* compatibility = new VeradSettingsParagraph(t().call(QStringLiteral("retainedCompatibilityHint")));
        compatibility->setObjectName(QStringLiteral("retained-compatibility-hint"));
        std::vector<QWidget*> rows;
        for (const int seconds : readOnceDurationChoices()) {
            VeradSettingsRowOptions options;
            options.title = readOnceSecondsLabel(t(), seconds);
            options.checked = false;
            // The duration is captured by value. The loop variable is gone by the time of the tap,
            // and each row has to keep its own number.
            options.onTap = [this, seconds] { apply([seconds](AppState& state) { setReadOnceDurationSeconds(state, seconds); }); };
            options.key = QStringLiteral("burn-seconds-") + QString::number(seconds);
            auto* row = new VeradSettingsRow(std::move(options));
            // The map is for refresh(), which needs the row of a duration; the vector keeps the
            // order in which the group shows them.
            durations_[seconds] = row;
            rows.push_back(row);
        }
        expiry_ = new VeradSettingsParagraph(t().call(QStringLiteral("unreadExpiryRule")));
        expiry_->setObjectName(QStringLiteral("unread-expiry-rule"));
        finish({hint_, new VeradSettingsGroup({off_}, std::nullopt, compatibility, 16),
                new VeradSettingsGroup(rows, std::nullopt, expiry_, 16)});
    }

private:
    void refresh() override
    {
        const OnboardingSlice& now = context_.state.onboarding();
        hint_->setText(t().call(now.readOnceEnabled ? QStringLiteral("readOnceTimerHint")
                                                    : QStringLiteral("burnDisabledHint")));
        off_->setChecked(!now.readOnceEnabled);
        // With the timer on at 30, only the row burn-seconds-30 is marked; with it off, only the
        // off row. A stored duration outside the choices, say 10 with the timer on, leaves all
        // rows unmarked.
        for (const auto& [seconds, row] : durations_) row->setChecked(now.readOnceEnabled && seconds == now.readOnceSeconds);
        // The footer's box goes with the footer.
        if (QWidget* box = expiry_->parentWidget()) box->setVisible(now.readOnceEnabled);
    }
    // Runs a change of the timer. The haptic follows the action, so it is felt only when the
    // action returned without throwing; a failure goes to the status instead. The marks aren't set
    // here but follow from the state's change.
    void apply(const std::function<void(AppState&)>& action)
    {
        try {
            action(context_.state);
            context_.state.devices().haptics->fire(HapticKind::selectionClick);
        } catch (...) {
            failed(std::current_exception());
        }
    }

    VeradSettingsParagraph* hint_;
    VeradSettingsRow* off_;
    std::map<int, VeradSettingsRow*> durations_;
    VeradSettingsParagraph* expiry_;
};

// ---- language -------------------------------------------------------------------------------------------

class LanguageSettings final : public SectionBody {
public:
    explicit LanguageSettings(const ScreenContext& context) : SectionBody(context, QStringLiteral("language-settings"))
    {
        std::vector<QWidget*> rows;
        // One row per language in the order of allAppLanguages. The titles don't depend on the
        // language in use, so refresh() has only the marks to move.
        for (const AppLanguage language : allAppLanguages) {
            VeradSettingsRowOptions options;
            options.title = languageOwnTitle(language);
            options.checked = false;
            options.onTap = [this, language] { choose(language); };
            options.key = QStringLiteral("language-") + appLanguageName(language);
            auto* row = new VeradSettingsRow(std::move(options));
            rows_[language] = row;
            rows.push_back(row);
        }
        finish({new VeradSettingsGroup(rows, std::nullopt, nullptr, 16)});
    }

private:
    void refresh() override
    {
        for (const auto& [language, row] : rows_) row->setChecked(language == context_.state.config().language());
    }
    void choose(AppLanguage language)
    {
        try {
            // Saves a copy of the configuration with the new language. If saving throws, the
            // haptic is skipped and the failure is shown.
            context_.state.saveConfig(context_.state.config().copyWith(language));
            context_.state.devices().haptics->fire(HapticKind::selectionClick);
        } catch (...) {
            failed(std::current_exception());
        }
    }

    std::map<AppLanguage, VeradSettingsRow*> rows_;
};

// ---- account --------------------------------------------------------------------------------------------

// Pops the navigator back to its first route (inside a settings detail, to the detail's root).
void popToFirst(VeradNavigator* navigator)
{
    // The condition accepts no route, so the popping goes on until the first one is left. A null
    // navigator, as when it was deleted during a wait, is ignored.
    if (navigator) navigator->popUntil([](const QString&) { return false; });
}

class AccountSettings final : public SectionBody {
public:
    explicit AccountSettings(const ScreenContext& context) : SectionBody(context, QStringLiteral("account-settings"))
    {
        const AppState& state = context_.state;
        VeradSettingsRowOptions logout;
        logout.leading = icon(VeradGlyph::leave);
        logout.title = t().call(QStringLiteral("logout"));
        logout.showChevron = false;
        // The guarded pointer is made at the tap and passed to a static coroutine, which therefore
        // has no hidden this that could dangle once the page is gone.
        logout.onTap = [this] { fireAndForget(signOut(QPointer<AccountSettings>(this)), "the sign-out"); };
        logout.key = QStringLiteral("settings-logout");
        VeradSettingsRowOptions remove;
        remove.leading = icon(VeradGlyph::delete_, VeradSettingsTone::danger);
        remove.title = t().call(QStringLiteral("deleteAccount"));
        remove.destructive = true;
        remove.onTap = [this] { fireAndForget(deleteAccount(QPointer<AccountSettings>(this)), "the account deletion"); };
        remove.key = QStringLiteral("settings-delete-account");
        std::vector<QWidget*> sessionRows;
        // There may be no such row, in which case the session group starts with the sign-out.
        if (QWidget* computers = linkedComputersRow(context_, this)) sessionRows.push_back(computers);
        sessionRows.push_back(new VeradSettingsRow(std::move(logout)));
        finish({new VeradSettingsGroup(sessionRows, veradSettingsText(state, QStringLiteral("session")),
                                       nullptr, 66),
                new VeradSettingsGroup({new VeradSettingsRow(std::move(remove))}, std::nullopt,
                                       new VeradSettingsParagraph(veradSettingsText(state, QStringLiteral("dangerZone"))), 66)});
    }

private:
    // The rows here show no state, but the base class requires the function.
    void refresh() override {}

    static QCoro::Task<void> signOut(QPointer<AccountSettings> self)
    {
        SettingsActions* actions = SettingsActions::of(self->context_.state);
        if (!actions || !actions->logout) co_return;
        // Looked up before the wait, while the page is surely there to start from. The guard turns
        // null if the navigator is deleted meanwhile.
        const QPointer<VeradNavigator> navigator(&settingsNavigatorOf(self, self->context_));
        auto running = actions->logout();
        co_await std::move(running);
        // Signing out may take the page away by itself; then there is nothing left to pop.
        if (self) popToFirst(navigator);
    }

    static QCoro::Task<void> deleteAccount(QPointer<AccountSettings> self)
    {
        // Fetched before the dialog opens, as all texts of the question are needed at once.
        const LocalText t = self->t();
        auto asking = showVeradConfirmDialog(self, t.call(QStringLiteral("deleteAccount")),
                                             t.call(QStringLiteral("deleteAccountConfirm")), t.call(QStringLiteral("cancel")),
                                             t.call(QStringLiteral("confirm")), VeradConfirmOptions{.destructive = true});
        const bool confirmed = co_await std::move(asking);
        // The page can go while the dialog is open, so a confirmation counts only if the page
        // still exists. Everything below reads the context through it.
        if (!confirmed || !self) co_return;
        SettingsActions* actions = SettingsActions::of(self->context_.state);
        if (!actions || !actions->deleteAccount) co_return;
        const QPointer<VeradNavigator> navigator(&settingsNavigatorOf(self, self->context_));
        // The failure is kept and handled after the block, so that success and failure both pass
        // the check of the page first. On failure the user stays on the page and sees the status;
        // only success leaves it.
        std::exception_ptr failure;
        try {
            auto deleting = actions->deleteAccount();
            co_await std::move(deleting);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) self->failed(failure);
        else popToFirst(navigator);
    }
};

// ---- about ----------------------------------------------------------------------------------------------

class AboutSettings final : public SectionBody {
public:
    explicit AboutSettings(const ScreenContext& context) : SectionBody(context, QStringLiteral("about-settings"))
    {
        const AppState& state = context_.state;
        auto* head = new QWidget;
        auto* column = new QVBoxLayout(head);
        column->setContentsMargins(0, 8, 0, 0);
        column->setSpacing(16);
        // The brand mark is optional; without it the application's name is the first thing in the
        // head.
        if (const auto mark = VeradSettingsPages::of(context_.state).brandMark)
            column->addWidget(mark(72, false), 0, Qt::AlignHCenter);
        // The style is a function of the object that asks, so font and colour are taken from the
        // theme in force at that widget and not fixed here.
        auto* name = new VeradSettingsParagraph(t().call(QStringLiteral("appName")), 0, [](const QObject* c) {
            VeradTextStyle style = VeradThemeScope::of(c).textTheme[VeradTextRole::headlineSmall];
            style.color = VeradThemeScope::tokensOf(c).ink;
            return style;
        });
        name->setObjectName(QStringLiteral("about-app-name"));
        column->addWidget(name, 0, Qt::AlignHCenter);
        VeradSettingsRowOptions version;
        version.leading = icon(VeradGlyph::info);
        version.title = veradSettingsText(state, QStringLiteral("version"));
        version.key = QStringLiteral("about-version");
        // A row without a tap. Its value is filled in by refresh().
        version_ = new VeradSettingsRow(std::move(version));
        VeradSettingsRowOptions help;
        help.leading = icon(VeradGlyph::help);
        help.title = veradSettingsText(state, QStringLiteral("helpSupport"));
        help.onTap = [this] { openAppHelp(this, context_); };
        help.key = QStringLiteral("about-help");
        VeradSettingsRowOptions licenses;
        licenses.leading = icon(VeradGlyph::file, VeradSettingsTone::neutral);
        licenses.title = veradSettingsText(state, QStringLiteral("openSourceLicenses"));
        licenses.onTap = [this] { openSoftwareLicenses(this, context_); };
        licenses.key = QStringLiteral("about-licenses");
        finish({head, new VeradSettingsGroup({version_, new VeradSettingsRow(std::move(help)),
                                              new VeradSettingsRow(std::move(licenses))},
                                             std::nullopt,
                                             new VeradSettingsParagraph(t().call(QStringLiteral("safety"))), 66)});
    }

private:
    void refresh() override { version_->setValue(installedVersionLabel(context_.state)); }

    VeradSettingsRow* version_;
};

// Makes the body of a section. Some bodies are classes of their own outside this namespace; the
// caller sees a plain widget in either case.
QWidget* sectionBody(const ScreenContext& context, V2SettingsSection section)
{
    switch (section) {
    case V2SettingsSection::profile: return new ProfileSettingsForm(context);
    case V2SettingsSection::appearance: return new V2Appearance(context);
    case V2SettingsSection::notifications: return new VeradNotificationSettings(context);
    case V2SettingsSection::privacy: return new PrivacySettings(context);
    case V2SettingsSection::timer: return new ReadOnceSettings(context);
    case V2SettingsSection::language: return new LanguageSettings(context);
    case V2SettingsSection::account: return new AccountSettings(context);
    case V2SettingsSection::about: return new AboutSettings(context);
    }
    // Reached only with a value that is no member of the enum; an empty widget keeps the page from
    // getting a null body.
    return new QWidget;
}

QString titleKey(V2SettingsSection section)
{
    // Text keys of the page titles, in the same order as the names in v2SettingsSectionName().
    static const char* const keys[] = {"profile",           "chatAppearance", "privacySecurity",   "readOnceTimer",
                                       "pushNotifications", "language",       "accountManagement", "aboutApp"};
    return QString::fromLatin1(keys[int(section)]);
}

} // namespace

FrontendSettingsScreen::FrontendSettingsScreen(const ScreenContext& context, V2SettingsSection section, QWidget* parent)
    : QWidget(parent), section_(section)
{
    setObjectName(QStringLiteral("settings-screen-") + v2SettingsSectionName(section));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The builder captures the constructor's parameters by reference, so it may run only while the
    // constructor does. It also keeps the body in a member for later access.
    auto* page = new V2StatePage(context.state, titleKey(section), [&] { return body_ = sectionBody(context, section); }, false);
    layout->addWidget(page);
}

// Completes when the page is closed, whatever result it gives. The context is a copy because the
// coroutine goes on after the caller has returned. The timer section gets the route
// kavos-settings-section:timer.
QCoro::Task<void> openV2Settings(QWidget* from, ScreenContext context, V2SettingsSection section)
{
    VeradNavigator& navigator = settingsNavigatorOf(from, context);
    auto pushed = navigator.pushPage(new FrontendSettingsScreen(settingsContextOn(navigator, context), section),
                                     QStringLiteral("kavos-settings-section:") + v2SettingsSectionName(section));
    (void)co_await std::move(pushed);
}

void openAppHelp(QWidget* from, const ScreenContext& context)
{
    // The widget in focus gives up the keyboard before the new page covers it, so a text field
    // below doesn't go on receiving keys.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    VeradNavigator& navigator = settingsNavigatorOf(from, context);
    fireAndForget(navigator.pushPage(new AppHelpPage(settingsContextOn(navigator, context)), QStringLiteral("kavos-help")), "the help page");
}

std::optional<QUrl> AppHelpPage::helpCenterUrl(const QString& origin)
{
    // Only a web origin: another scheme would open a local file or program.
    const QUrl url(origin.trimmed() + QStringLiteral("/public/support.html"));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

AppHelpPage::AppHelpPage(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("app-help-page"));
    const AppState& state = context_.state;
    VeradSettingsRowOptions mail;
    mail.leading = icon(VeradGlyph::mail);
    mail.title = veradSettingsText(state, QStringLiteral("contactSupport"));
    mail.detail = supportEmailAddress();
    // The launcher is captured by itself, so this tap doesn't need the page. The address is the
    // one shown in the row's detail.
    mail.onTap = [launcher = context_.state.devices().urlLauncher] { launcher->openUrl(QUrl(QStringLiteral("mailto:") + supportEmailAddress())); };
    mail.key = QStringLiteral("help-contact-support");
    VeradSettingsRowOptions centre;
    centre.leading = icon(VeradGlyph::help);
    centre.title = veradSettingsText(state, QStringLiteral("helpCenter"));
    centre.detail = veradSettingsText(state, QStringLiteral("opensBrowser"));
    centre.onTap = [this] {
        // The origin is read at the tap, so a server changed while the page is open is followed.
        // If it gives no web address, nothing is opened.
        if (const std::optional<QUrl> url = helpCenterUrl(context_.state.config().origin())) context_.state.devices().urlLauncher->openUrl(*url);
    };
    centre.key = QStringLiteral("help-center");
    auto* list = new VeradSettingsList(
        context_.clock, {new VeradSettingsGroup({new VeradSettingsRow(std::move(mail)), new VeradSettingsRow(std::move(centre))},
                                                std::nullopt, nullptr, 66)},
        nullptr, 16, 20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(veradSettingsText(state, QStringLiteral("helpSupport")), list));
}

// Fills the table through which the settings open their pages. The timer has no entry here: its
// page is opened from the privacy section by openV2Settings().
void registerSettingsPages(AppState& state)
{
    auto& builders = VeradSettingsPages::of(state).builders;
    const auto section = [](V2SettingsSection s) {
        // The section is captured by value because the builder is stored and called long after
        // this function has returned. The flag passed by the caller is not used.
        return [s](const ScreenContext& context, bool) -> QWidget* { return new FrontendSettingsScreen(context, s); };
    };
    builders[std::size_t(VeradSettingsDestination::profile)] = section(V2SettingsSection::profile);
    builders[std::size_t(VeradSettingsDestination::appearance)] = section(V2SettingsSection::appearance);
    builders[std::size_t(VeradSettingsDestination::notifications)] = section(V2SettingsSection::notifications);
    builders[std::size_t(VeradSettingsDestination::language)] = section(V2SettingsSection::language);
    builders[std::size_t(VeradSettingsDestination::privacy)] = section(V2SettingsSection::privacy);
    builders[std::size_t(VeradSettingsDestination::account)] = section(V2SettingsSection::account);
    builders[std::size_t(VeradSettingsDestination::about)] = section(V2SettingsSection::about);
    builders[std::size_t(VeradSettingsDestination::help)] = [](const ScreenContext& context, bool) -> QWidget* {
        return new AppHelpPage(context);
    };
}

} // namespace kavo
