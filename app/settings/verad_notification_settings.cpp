// The push switch, the option rows with their saves, and the section body around them.
#include "settings/verad_notification_settings.h"

#include "base/async.h"
#include "home/home_views.h"
#include "session/app_state.h"
#include "session/profile_settings.h"
#include "settings/settings_actions.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_switch_row.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_theme_scope.h"

#include <QVBoxLayout>

namespace kavo {

namespace {

// The three widgets below all listen to this set. When a refresh starts to read another part of
// the state, its slice must be added here, or the row goes stale until something else changes.
constexpr StateSlices notificationSlices = StateSlice::session | StateSlice::profile | StateSlice::onboarding
                                           | StateSlice::notifications | StateSlice::config;

VeradSettingsIcon* lineIcon(const char* iconName)
{
    return new VeradSettingsIcon(veradGlyphFor(QString::fromLatin1(iconName)), VeradSettingsTone::accent, 36);
}

// A footer line in the theme's danger colour, hidden while it has no text.
VeradSettingsParagraph* dangerLine(const QString& key)
{
    auto* line = new VeradSettingsParagraph(QString(), 0, [](const QObject* context) {
        return veradSettingsDetailStyle(context, VeradThemeScope::tokensOf(context).danger);
    });
    line->setObjectName(key);
    return line;
}

// A group's footer stands in a box of the group's; the box goes with the footer.
void showFooter(VeradSettingsParagraph* footer, bool shown)
{
    // The parent exists only once a group has taken the footer; before that the call does nothing,
    // so a first refresh has to follow the making of the group.
    if (QWidget* box = footer->parentWidget()) box->setVisible(shown);
}

// Pushed only while switched on and allowed by the system; the settings list reads its summary alike.
bool pushEnabled(const AppState& state)
{
    // Both are needed: switched on with the permission refused reads as off, and the switch row
    // then stands off while the section shows its not-allowed line.
    return state.onboarding().pushNotificationsEnabled && state.onboarding().notificationPermissionGranted;
}

NotificationPreferences currentRecord(const AppState& state)
{
    // Without a signed-in user the defaults of NotificationPreferences are used, so refresh has
    // something to draw; its rows take no changes then, as enabled needs a user.
    return state.session().user ? state.session().user->notificationPreferences : NotificationPreferences{};
}

} // namespace

// ---- the push switch --------------------------------------------------------------------------------------

PushNotificationTile::PushNotificationTile(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    const LocalText t = context_.state.t();
    row_ = new VeradSettingsSwitchRow(t.call(QStringLiteral("pushNotifications")), t.call(QStringLiteral("pushNotificationsHint")),
                                      new VeradSettingsIcon(VeradGlyph::bell, VeradSettingsTone::accent, 36),
                                      pushEnabled(context_.state),
                                      [this](bool on) { fireAndForget(turn(QPointer<PushNotificationTile>(this), on), "the push switch"); },
                                      QStringLiteral("pushNotifications"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row_);
    context_.state.whenChanged(notificationSlices, this, [this] { refresh(); });
}

void PushNotificationTile::refresh() { row_->setValue(pushEnabled(context_.state)); }

QCoro::Task<void> PushNotificationTile::turn(QPointer<PushNotificationTile> self, bool on)
{
    if (self) KavoFeedback::tap(self->context_.state.devices());
    // Only switching on asks first; switching off goes straight to the action. The tile may go
    // while the dialog is open, so self is tested again after the answer.
    if (on) {
        const LocalText t = self->context_.state.t();
        auto asking = showVeradConfirmDialog(self, t.call(QStringLiteral("pushNotificationsAskTitle")),
                                             t.call(QStringLiteral("pushNotificationsAskBody")), t.call(QStringLiteral("cancel")),
                                             t.call(QStringLiteral("enablePush")));
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !self) co_return;
    }
    SettingsActions* actions = SettingsActions::of(self->context_.state);
    if (!actions || !actions->setPushNotificationsEnabled) co_return;
    // Taken before the wait so that the catch needs no tile: a failure is shown as the state's
    // status even when the tile has gone, unless the state is disposed.
    AppState& state = self->context_.state;
    try {
        auto turning = actions->setPushNotificationsEnabled(on);
        co_await std::move(turning);
    } catch (...) {
        if (!state.disposed()) state.setStatus(state.t().error(std::current_exception()));
    }
}

// ---- the option rows --------------------------------------------------------------------------------------

NotificationPreferenceTiles::NotificationPreferenceTiles(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    // The pointer to member ties a row to its field of the record, so one loop, one refresh and
    // one save serve all the rows without a branch for each choice.
    struct Option {
        const char* key;
        const char* icon;
        bool fromV72; // the title's table: v72Text, else LocalText
        bool NotificationPreferences::*choice;
    };
    using P = NotificationPreferences;
    static const Option options[] = {
        {"groupMessageNotifications", "groups_outlined", false, &P::groupMessages},
        {"audioCallNotifications", "call_outlined", false, &P::audioCalls},
        {"videoCallNotifications", "videocam_outlined", false, &P::videoCalls},
        {"showcaseUpdateNotifications", "photo_library_outlined", true, &P::showcaseUpdates},
        {"gameInviteNotifications", "sports_esports_outlined", true, &P::gameInvites},
    };
    const AppState& state = context_.state;
    std::vector<QWidget*> rows;
    for (const Option& option : options) {
        const QString key = QString::fromLatin1(option.key);
        const QString title = option.fromV72 ? v72Text(state, key) : state.t().call(key);
        auto* row = new VeradSettingsSwitchRow(title, {}, lineIcon(option.icon), false, {}, key);
        rows_.push_back({row, option.choice});
        rows.push_back(row);
    }
    // Takes the last row, so the game invites must stay the last entry of options; with another
    // entry after it refresh would hide the wrong row.
    gameInvites_ = rows_.back().row;
    footer_ = dangerLine(QStringLiteral("notification-preferences-error"));
    group_ = new VeradSettingsGroup(rows, veradSettingsText(state, QStringLiteral("notifyAbout")), footer_, 66);
    group_->setObjectName(QStringLiteral("notification-preference-tiles"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group_);
    context_.state.whenChanged(notificationSlices, this, [this] { refresh(); });
    refresh();
}

void NotificationPreferenceTiles::refresh()
{
    const AppState& state = context_.state;
    const NotificationPreferences record = currentRecord(state);
    const bool push = pushEnabled(state);
    // Busy counts as not enabled: each save sends a whole record, so a second change made during a
    // save could send one that lacks the first.
    const bool enabled = state.session().token && state.session().user && push && !state.profile().notificationPrefsBusy;
    const LocalText t = state.t();
    for (const OptionRow& option : rows_) {
        VeradSettingsSwitchRow* row = option.row;
        const auto choice = option.choice;
        const bool value = record.*choice;
        // A choice that nothing is pushed for is drawn off; the record keeps it for when push is on.
        row->setValue(push && value);
        // With audio calls on in the record and push off, the row is drawn off and reads offState;
        // once push is on the same record draws it on, with nothing saved in between.
        row->setSubtitle(t.call(push && value ? QStringLiteral("onState") : QStringLiteral("offState")));
        // An empty handler is set so that one from an earlier refresh is not left behind.
        if (!enabled) {
            row->setOnChanged({});
            continue;
        }
        // The record is read when the row is switched, not at the refresh that made this handler,
        // so the other choices go out as they stand then. Turning video calls off sends the rest
        // of the record unchanged.
        row->setOnChanged([this, choice](bool next) {
            // Each change saves the whole record as it stands, with this one choice changed.
            NotificationPreferences changed = currentRecord(context_.state);
            changed.*choice = next;
            fireAndForget(save(QPointer<NotificationPreferenceTiles>(this), changed), "the notification choices");
        });
    }
    gameInvites_->setVisible(record.hasGameInvites);
    // The hall's row reads its own setting when it is made, so it is made when it is to be shown.
    const auto& makeGameTurn = HomeViews::of(context_.state).gameTurnPushTile;
    // Made at most once while the invites are offered. After the delete below the QPointer is null
    // again, so a later record with hasGameInvites makes a fresh row.
    if (record.hasGameInvites && !gameTurn_ && makeGameTurn) {
        gameTurn_ = makeGameTurn(context_);
        group_->addRow(gameTurn_);
    } else if (!record.hasGameInvites && gameTurn_) {
        delete gameTurn_.data();
    }
    if (gameTurn_) gameTurn_->setEnabled(enabled);
    showFooter(footer_, errorText_.has_value());
}

// The text stays through refreshes, which only repeat the footer's visibility; the next save
// clears it.
void NotificationPreferenceTiles::setErrorText(std::optional<QString> text)
{
    errorText_ = std::move(text);
    footer_->setText(errorText_.value_or(QString()));
    showFooter(footer_, errorText_.has_value());
}

QCoro::Task<void> NotificationPreferenceTiles::save(QPointer<NotificationPreferenceTiles> self, NotificationPreferences record)
{
    AppState& state = self->context_.state;
    // Kept to compare after the wait: when the session has changed by then, the failure belongs to
    // the earlier one and is not shown here.
    const std::optional<QString> token = state.session().token;
    self->setErrorText(std::nullopt);
    ProfileSettings* profile = self->context_.features().profileSettings;
    if (!profile) co_return;
    try {
        auto saving = profile->setNotificationPreferences(record);
        co_await std::move(saving);
    } catch (...) {
        if (self && !state.disposed() && state.session().token == token)
            self->setErrorText(state.t().error(std::current_exception()));
    }
}

// ---- the section body -------------------------------------------------------------------------------------

VeradNotificationSettings::VeradNotificationSettings(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("notification-settings"));
    notAllowed_ = dangerLine(QStringLiteral("notification-not-allowed"));
    notAllowed_->setText(context_.state.t().call(QStringLiteral("notificationNotAllowed")));
    auto* push = new VeradSettingsGroup({new PushNotificationTile(context_)}, std::nullopt, notAllowed_, 66);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsList(context_.clock, {push, new NotificationPreferenceTiles(context_)}, nullptr, 16, 20));
    context_.state.whenChanged(notificationSlices, this, [this] { refresh(); });
    // Only now does the footer have its box, as the group was made above; an earlier call would
    // find no parent and leave the visibility unset.
    refresh();
}

bool VeradNotificationSettings::notAllowedShown() const
{
    // isHidden tells whether the box itself was hidden, where isVisible would also be false while
    // the whole page is not on screen.
    const QWidget* box = notAllowed_->parentWidget();
    return box && !box->isHidden();
}

void VeradNotificationSettings::refresh()
{
    const OnboardingSlice& onboarding = context_.state.onboarding();
    // Shown for one case of four: switched on with the permission missing. While push is switched
    // off the line stays hidden, whether or not the permission is there.
    showFooter(notAllowed_, onboarding.pushNotificationsEnabled && !onboarding.notificationPermissionGranted);
}

} // namespace kavo
