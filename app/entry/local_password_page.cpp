// The app password page and its turn-off dialog.
#include "entry/local_password_page.h"

#include "base/async.h"
#include "base/life_guard.h"
#include "entry/app_lock_port.h"
#include "entry/change_app_password_sheet.h"
#include "entry/entry_field.h"
#include "session/app_state.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_style.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace kavo {
namespace {

VeradTextStyle errorStyle(const QObject* context)
{
    VeradTextStyle style = veradSettingsDetailStyle(context, VeradThemeScope::tokensOf(context).danger);
    style.weight = 800;
    return style;
}

// Asks for the current password and closes with a boolean. Only submit() dismisses with true,
// after the lock port reported success; cancelling and a changed session both dismiss with false.
// busy_ and error_text_ hold the whole visible state, and refresh() carries them over to the
// widgets.
class TurnOffLocalPasswordDialog final : public VeradContentDialog {
public:
    TurnOffLocalPasswordDialog(QWidget* context, AppState& state, std::shared_ptr<AppLockPort> lock)
        : VeradContentDialog(context, v69Text(state, QStringLiteral("turnOffLocalPassword")),
                             QStringLiteral("turn-off-local-password-dialog")),
          state_(state), lock_(std::move(lock)), session_(state.sessionGeneration().current())
    {
        const LocalText t = state.t();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new VeradSettingsParagraph(v69Text(state, QStringLiteral("turnOffLocalPasswordBody")), 0,
                                                     [](const QObject* c) { return veradSettingsDetailStyle(c); }));
        column->addSpacing(8);
        // A wrong password here counts toward the wipe, as on the lock screen.
        auto* warning = new VeradSettingsParagraph(t.call(QStringLiteral("passwordWipeWarning")), 0, [](const QObject* c) {
            return veradSettingsDetailStyle(c, VeradThemeScope::tokensOf(c).danger);
        });
        warning->setObjectName(QStringLiteral("turn-off-local-password-warning"));
        column->addWidget(warning);
        column->addSpacing(16);
        field_ = makeEntryField(QStringLiteral("turn-off-local-password-input"), VeradGlyph::lock, true);
        column->addWidget(labelledEntryField(field_));
        setEntryFieldLabel(field_, t.call(QStringLiteral("currentAppPassword")));
        errorGap_ = new QWidget;
        errorGap_->setFixedHeight(10);
        column->addWidget(errorGap_);
        error_ = new VeradSettingsParagraph(QString(), 0, errorStyle);
        error_->setObjectName(QStringLiteral("turn-off-local-password-error"));
        column->addWidget(error_);
        setContent(content);
        cancel_ = addAction(t.call(QStringLiteral("cancel")), QStringLiteral("turn-off-local-password-cancel"), false);
        confirm_ = addAction(v69Text(state, QStringLiteral("turnOff")), QStringLiteral("turn-off-local-password-confirm"), true);
        // Enter in the field presses the filled button, which submits.
        confirm_->setProperty(VeradStyle::kDestructiveProperty, true);
        connect(cancel_, &QPushButton::clicked, this, [this] { if (!busy_) dismiss(QVariant(false)); });
        connect(confirm_, &QPushButton::clicked, this, [this] { fireAndForget(submit(), "the app password's turn-off"); });
        // A wipe after the last wrong try ends the session: the dialog goes with it.
        state.whenChanged(StateSlice::session, this, [this] {
            // Session changes also arrive when the generation stays the same, so the number taken
            // at construction decides. Opened at generation 4, the dialog ignores a change that
            // still reads 4 and closes at 5. busy_ is not asked: this closes the dialog even while
            // submit() is waiting. The isDismissed() test prevents a second dismissal.
            if (state_.sessionGeneration().current() != session_ && !isDismissed()) dismiss(QVariant(false));
        });
        refresh();
        field_->setFocus();
    }

    void back() override
    {
        // While a password is being tried, going back is ignored, as cancelling is; otherwise the
        // dialog could close with the turn-off still running and its outcome unreported.
        if (!busy_) VeradContentDialog::back();
    }

private:
    // To be called after every change of busy_ or error_text_, since nothing else updates the
    // widgets. The gap is hidden together with the error, so an empty message leaves no 10 pixel
    // hole, and the panel is laid out again because its height changes with them.
    void refresh()
    {
        error_->setText(error_text_.value_or(QString()));
        error_->setVisible(error_text_.has_value());
        errorGap_->setVisible(error_text_.has_value());
        field_->setReadOnly(busy_);
        cancel_->setEnabled(!busy_);
        confirm_->setEnabled(!busy_);
        layoutPanel();
    }

    QCoro::Task<void> submit()
    {
        // One attempt at a time: a second press while the first waits would hand the password to
        // the lock twice, and a wrong one could then count twice toward the wipe.
        if (busy_) co_return;
        const QString text = field_->text();
        // An empty field is answered here, before the lock is asked, so it uses up no try. The
        // dialog stays open and editable because busy_ was not set yet.
        if (text.isEmpty()) {
            KavoFeedback::warning(state_.devices());
            error_text_ = state_.t().call(QStringLiteral("appPasswordRequired"));
            refresh();
            co_return;
        }
        // Set before the first suspension, so the field is read-only and both buttons are off for
        // the whole wait. The earlier message goes at the same moment.
        busy_ = true;
        error_text_.reset();
        refresh();
        const LifeGuard::Watch watch = life_.watch();
        const QPointer<TurnOffLocalPasswordDialog> self(this);
        std::optional<QString> failure;
        bool off = false;
        try {
            auto turning = lock_->turnOffAppPassword(text);
            off = co_await std::move(turning);
        } catch (const std::exception& error) {
            failure = state_.t().error(error);
        }
        // The session listener may have dismissed the dialog during the wait, for instance when
        // the last wrong try caused a wipe. Its result is then already given, and neither a second
        // dismissal nor an error message may follow.
        if (!watch.alive() || !self || isDismissed()) co_return;
        if (off) {
            dismiss(QVariant(true));
            co_return;
        }
        // Reached when the password was refused or the call threw. A refusal leaves failure empty
        // and shows the wrong-password text; an exception shows its own translated message
        // instead. busy_ is cleared before refresh(), which unlocks the field with the typed text
        // still in it.
        KavoFeedback::error(state_.devices());
        busy_ = false;
        error_text_ = failure.value_or(state_.t().call(QStringLiteral("appPasswordWrong")));
        refresh();
    }

    AppState& state_;
    std::shared_ptr<AppLockPort> lock_;
    const std::uint64_t session_;
    VeradTextField* field_ = nullptr;
    QWidget* errorGap_ = nullptr;
    VeradSettingsParagraph* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
    bool busy_ = false;
    std::optional<QString> error_text_;
    LifeGuard life_;
};

} // namespace

// Only builds the dialog; the caller opens it on an overlay host and awaits the result there.
VeradOverlay* makeTurnOffLocalPasswordDialog(QWidget* context, AppState& state, std::shared_ptr<AppLockPort> lock)
{
    return new TurnOffLocalPasswordDialog(context, state, std::move(lock));
}

LocalPasswordPage::LocalPasswordPage(const ScreenContext& context, std::shared_ptr<AppLockPort> lock, QWidget* parent)
    : QWidget(parent), context_(context), lock_(std::move(lock))
{
    setObjectName(QStringLiteral("local-password-page"));
    AppState& state = context_.state;
    VeradSettingsRowOptions off;
    off.leading = new VeradSettingsIcon(VeradGlyph::lock, VeradSettingsTone::danger);
    off.title = v69Text(state, QStringLiteral("turnOffLocalPassword"));
    off.destructive = true;
    off.key = QStringLiteral("turn-off-local-password");
    off.onTap = [this] { fireAndForget(turnOff(), "the app password's turn-off"); };
    turnOffGroup_ = new VeradSettingsGroup({new VeradSettingsRow(std::move(off))}, std::nullopt, nullptr, 66);
    // The form has no padding of its own (the first-run page centres it on the canvas); on its card it keeps
    // the card's.
    auto* list = new VeradSettingsList(
        context_.clock, {veradSettingsPanel(new ChangeAppPasswordSheet(state, lock_)), turnOffGroup_}, nullptr, 16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(v69Text(state, QStringLiteral("localPassword")), list));
    // The row follows appLockEnabled while the page stays open, so a lock switched on or off
    // elsewhere shows without reopening the page.
    state.whenChanged(StateSlice::lock, this, [this] { refresh(); });
    refresh();
}

void LocalPasswordPage::refresh()
{
    turnOffGroup_->setVisible(context_.state.lock().appLockEnabled);
}

QCoro::Task<void> LocalPasswordPage::turnOff()
{
    // The page can be destroyed while the dialog is open, so it is watched from before the wait
    // and tested before any member is used again.
    const QPointer<LocalPasswordPage> self(this);
    auto shown = VeradOverlayHost::of(this)->open(makeTurnOffLocalPasswordDialog(this, context_.state, lock_));
    const VeradOverlay::Result result = co_await std::move(shown);
    // Three results end here without feedback: none at all, false from cancelling or a changed
    // session, and any result that arrives after the page is gone. Only true goes on to the
    // success signal and the pop.
    if (!self || !result || !result->toBool()) co_return;
    KavoFeedback::success(context_.state.devices());
    // Without a navigator above it, the page simply stays where it is.
    if (VeradNavigator* navigator = VeradNavigator::of(self)) navigator->pop();
}

} // namespace kavo
