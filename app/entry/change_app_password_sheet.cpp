// The app password form: its fields, validation and save.
#include "entry/change_app_password_sheet.h"

#include "base/async.h"
#include "entry/app_lock_port.h"
#include "entry/entry_field.h"
#include "entry/entry_text.h"
#include "entry/entry_text_button.h"
#include "session/app_password.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/primary_action.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kavo {

// Sets or replaces the app password from typed fields, and asks for the current one only in change
// mode. refresh() writes texts, visibility and enabled state from the app state, busy_ and
// errorText_, so code that changes those two calls it afterwards. submit() checks the fields,
// waits for the lock port, and then either reports an error and frees the form, or wipes the
// fields and hands on to done_ or the navigator. Since the sheet can be destroyed during that
// wait, submit() asks a life watch before it touches members again.
ChangeAppPasswordSheet::ChangeAppPasswordSheet(AppState& state, std::shared_ptr<AppLockPort> lock, Done done,
                                               std::function<void()> skip, QWidget* parent)
    : QWidget(parent), state_(state), lock_(std::move(lock)), done_(std::move(done)), skip_(std::move(skip))
{
    setObjectName(QStringLiteral("change-app-password-sheet"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    title_ = entryLabel(QStringLiteral("app-password-title"), Qt::AlignLeft, this);
    hint_ = entryLabel(QStringLiteral("app-password-hint"), Qt::AlignLeft, this);
    warning_ = entryLabel(QStringLiteral("app-password-warning"), Qt::AlignLeft, this);
    current_ = makeEntryField(QStringLiteral("current-app-password"), VeradGlyph::lock, true, this);
    next_ = makeEntryField(QStringLiteral("new-app-password"), VeradGlyph::lock, true, this);
    confirm_ = makeEntryField(QStringLiteral("confirm-app-password"), VeradGlyph::shield, true, this);
    error_ = entryLabel(QStringLiteral("app-password-error"), Qt::AlignLeft, this);
    save_ = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::check), QString(), this);
    save_->setObjectName(QStringLiteral("app-password-save"));
    for (QWidget* line : std::initializer_list<QWidget*>{title_, hint_, warning_}) column->addWidget(line);
    for (VeradTextField* field : {current_, next_, confirm_}) column->addWidget(labelledEntryField(field));
    column->addWidget(error_);
    reserveEntryLine(error_);
    column->addWidget(save_);
    // Without a callback skipButton_ stays null, which is why its later uses test it.
    if (skip_) {
        skipButton_ = new EntryTextButton(QStringLiteral("skip-local-password"), false, this);
        column->addWidget(skipButton_);
        connect(skipButton_, &QPushButton::clicked, this, [this] {
            // A skip during a running save is dropped, as the save's outcome is still open.
            if (!busy_ && skip_) skip_();
        });
    }
    setTabOrder(current_, next_);
    setTabOrder(next_, confirm_);
    setTabOrder(confirm_, save_);
    if (skipButton_) setTabOrder(save_, skipButton_);

    connect(current_, &QLineEdit::returnPressed, this, [this] { next_->setFocus(Qt::TabFocusReason); });
    connect(next_, &QLineEdit::returnPressed, this, [this] { confirm_->setFocus(Qt::TabFocusReason); });
    connect(confirm_, &QLineEdit::returnPressed, this, [this] { fireAndForget(submit(), "the app password save"); });
    connect(save_, &QPushButton::clicked, this, [this] { fireAndForget(submit(), "the app password save"); });
    // A change in the lock slice can turn an open form from set mode to change mode, which shows
    // or hides the current password field.
    state_.whenChanged(StateSlice::lock | StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

ChangeAppPasswordSheet::~ChangeAppPasswordSheet()
{
    // Covers the ways out that wipe nothing themselves, such as leaving the page or skipping. The
    // fields still exist here, because QWidget deletes its children after this body.
    wipeFields();
}

void ChangeAppPasswordSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard starts in the first field the mode shows.
    if (isAncestorOf(QApplication::focusWidget())) return;
    (changeMode() ? current_ : next_)->setFocus(Qt::OtherFocusReason);
}

bool ChangeAppPasswordSheet::changeMode() const
{
    return state_.lock().appLockEnabled;
}

void ChangeAppPasswordSheet::refresh()
{
    const LocalText t = state_.t();
    const bool change = changeMode();
    setEntryText(title_, t.call(change ? QStringLiteral("changeAppPassword") : QStringLiteral("setAppPassword")));
    setAccessibleName(title_->text());
    setEntryText(hint_, t.call(QStringLiteral("appPasswordHint")));
    setEntryText(warning_, t.call(QStringLiteral("passwordWipeWarning")));
    setEntryFieldLabel(current_, t.call(QStringLiteral("currentAppPassword")));
    // The field's parent is shown or hidden rather than the field, so whatever stands with the
    // field in it goes too.
    current_->parentWidget()->setVisible(change);
    setEntryFieldLabel(next_, t.call(QStringLiteral("newAppPassword")));
    setEntryFieldLabel(confirm_, t.call(QStringLiteral("confirmAppPassword")));
    setEntryText(error_, errorText_.value_or(QString()));
    save_->setText(t.call(QStringLiteral("save")));
    save_->setAccessibleName(save_->text());
    save_->setEnabled(!busy_);
    if (skipButton_) {
        skipButton_->setLabel(t.call(QStringLiteral("skipForNow")));
        skipButton_->setEnabled(!busy_);
    }
    // Read-only during a save, so the text on screen stays the text that was sent.
    for (VeradTextField* field : {current_, next_, confirm_}) field->setReadOnly(busy_);
}

void ChangeAppPasswordSheet::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    styleEntryLabel(title_, theme, VeradTextRole::headlineSmall, EntryTone::ink);
    styleEntryLabel(hint_, theme, VeradTextRole::bodyMedium, EntryTone::muted);
    styleEntryLabel(warning_, theme, VeradTextRole::bodyMedium, EntryTone::error);
    styleEntryLabel(error_, theme, VeradTextRole::bodyMedium, EntryTone::error);
}

void ChangeAppPasswordSheet::wipeFields()
{
    for (VeradTextField* field : {current_, next_, confirm_}) wipeEntryField(field);
}

QCoro::Task<void> ChangeAppPasswordSheet::submit()
{
    // Enter and the button both lead here; a second press while a save runs does nothing.
    if (busy_) co_return;
    const LocalText t = state_.t();
    // Read once for the whole attempt, so the checks and the call agree on the mode even if the
    // lock state changes during the wait.
    const bool change = changeMode();
    // Used only before busy_ is set, so a refusal leaves the form open for editing with the typed
    // text in place.
    const auto refuse = [&](const char* key) {
        KavoFeedback::warning(state_.devices());
        errorText_ = t.call(QString::fromLatin1(key));
        refresh();
    };
    // Only emptiness is checked here; whether the current password is right shows in the result of
    // changeAppPassword().
    if (change && current_->text().isEmpty()) {
        refuse("appPasswordRequired");
        co_return;
    }
    if (!isValidAppPassword(next_->text())) {
        refuse("appPasswordTooShort");
        co_return;
    }
    // Comes after the check of the new password, so an empty confirmation is reported as a
    // mismatch and only once the new password is valid.
    if (confirm_->text() != next_->text()) {
        refuse("appPasswordMismatch");
        co_return;
    }
    busy_ = true;
    errorText_.reset();
    refresh();
    // Taken before the first wait, while the sheet surely exists; afterwards it tells whether the
    // members may still be used.
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    // Starts true because setupAppPassword() gives no result: in set mode an exception is the only
    // sign of failure. Change mode overwrites it.
    bool saved = true;
    try {
        if (change) {
            auto attempt = lock_->changeAppPassword(current_->text(), next_->text());
            saved = co_await std::move(attempt);
        } else {
            auto setup = lock_->setupAppPassword(next_->text());
            co_await std::move(setup);
        }
        if (saved && watch.alive()) {
            // What was typed is no longer needed once the hash is stored.
            wipeFields();
            if (done_) {
                // An exception from done_ lands in the catch below as well, so it shows as an
                // error with the fields already wiped.
                auto finish = done_();
                co_await std::move(finish);
                // Leaves without touching the sheet, which the owner may have replaced by now.
                // busy_ stays true and the success feedback below is not given on this path.
                co_return;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The fields are not wiped after a failure, so the same entry can be sent again once busy_ is
    // cleared.
    if (failure) {
        if (watch.alive()) KavoFeedback::error(state_.devices());
        if (!watch.alive()) co_return;
        busy_ = false;
        errorText_ = state_.t().error(failure);
        refresh();
        co_return;
    }
    // Reached in change mode only: the call ended without an exception but answered false.
    if (!saved) {
        if (watch.alive()) KavoFeedback::error(state_.devices());
        if (!watch.alive()) co_return;
        busy_ = false;
        errorText_ = state_.t().call(QStringLiteral("appPasswordWrong"));
        refresh();
        co_return;
    }
    if (watch.alive()) KavoFeedback::success(state_.devices());
    if (!watch.alive()) co_return;
    // busy_ is still true here, so no second save can start while the page closes.
    if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop();
}

} // namespace kavo
