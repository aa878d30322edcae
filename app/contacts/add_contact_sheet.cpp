// The add-contact sheet and its result dialog.
#include "contacts/add_contact_sheet.h"

#include "base/async.h"
#include "base/errors.h"
#include "contacts/contact_bottom_sheet.h"
#include "contacts/contact_label.h"
#include "contacts/contact_layout.h"
#include "contacts/contact_preview_parts.h"
#include "contacts/contact_progress.h"
#include "contacts/contact_screen_services.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_frames.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_style.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace kavo {
namespace {

// Runs adding a contact from lookup to confirmation, in one widget that switches between a search,
// a preview and a target view. A lookup fills the preview, from which the card is built; sending
// works from that preview and closes through the callback, whose username then opens the result
// dialog. The visible view, spinners, errors and enabled buttons are derived from shared state in
// one refresh step, so code that changes this state has to refresh afterwards. Network work runs
// in coroutines that can outlive the widget, so they hold it weakly and check it again after
// waiting.
QPushButton* button(const QString& text, const QString& key, bool filled, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    VeradStyle::applyTo(b);
    b->setObjectName(key);
    b->setDefault(filled);
    // Keeps a focused button from becoming a dialog's default by itself; the flag set above stays
    // with the filled button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the search and target views in full, but the preview view gets just an empty layout that
// buildPreview() fills once an account is known. The callback may be assigned after construction,
// because the handlers read it at the moment of the click.
AddContactSheet::AddContactSheet(AppState& state, std::optional<QString> targetId, QWidget* parent)
    : QWidget(parent), state_(state), targetId_(std::move(targetId))
{
    setObjectName(QStringLiteral("add-contact-sheet"));
    const LocalText t = state.t();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 8, 20, 20);
    column_->setSpacing(12);

    searchView_ = new QWidget(this);
    auto* search = new QVBoxLayout(searchView_);
    search->setContentsMargins(0, 0, 0, 0);
    search->setSpacing(10);
    search->addWidget(new ContactLabel(t.call(QStringLiteral("addContact")), VeradTextRole::titleLarge, contactInk, searchView_));
    auto* field = new QHBoxLayout;
    field->setSpacing(8);
    username_ = new VeradTextField(t.call(QStringLiteral("exactUsername")), searchView_);
    username_->setObjectName(QStringLiteral("add-contact-username"));
    username_->setAccessibleName(t.call(QStringLiteral("exactUsername")));
    // The username must match exactly, so an on-screen keyboard is asked not to capitalise or
    // predict it.
    username_->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    field->addWidget(username_, 1);
    searchProgress_ = new ContactProgress(20, 2, searchView_);
    searchProgress_->hide();
    field->addWidget(searchProgress_);
    search->addLayout(field);
    searchError_ = new ContactLabel(QString(), VeradTextRole::bodySmall, contactDanger, searchView_);
    searchError_->setObjectName(QStringLiteral("add-contact-error"));
    searchError_->setMaxLines(4);
    search->addWidget(searchError_);
    search_ = button(v71Text(state, QStringLiteral("searchContact")), QStringLiteral("preview-contact"), true, searchView_);
    search->addWidget(search_);
    column_->addWidget(searchView_);
    // An edit also abandons a running lookup, so an answer for the old text cannot appear under
    // the new one.
    connect(username_, &QLineEdit::textChanged, this, [this] { onUsernameChanged(); });
    connect(username_, &QLineEdit::returnPressed, this, [this] { lookup(); });
    connect(search_, &QPushButton::clicked, this, [this] { lookup(); });

    previewView_ = new QWidget(this);
    previewView_->setObjectName(QStringLiteral("contact-preview"));
    // Has to stay a QVBoxLayout: buildPreview() casts it to that type without a check.
    new QVBoxLayout(previewView_);
    previewView_->layout()->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(previewView_);

    targetView_ = new QWidget(this);
    auto* target = new QVBoxLayout(targetView_);
    target->setContentsMargins(0, 8, 0, 0);
    target->setSpacing(12);
    targetProgress_ = new ContactProgress(28, 3, targetView_);
    target->addWidget(targetProgress_, 0, Qt::AlignHCenter);
    targetError_ = new ContactLabel(QString(), VeradTextRole::bodyMedium, contactDanger, targetView_);
    targetError_->setObjectName(QStringLiteral("add-contact-target-error"));
    target->addWidget(targetError_);
    targetButtons_ = new QWidget(targetView_);
    auto* targetRow = new QHBoxLayout(targetButtons_);
    targetRow->setContentsMargins(0, 0, 0, 0);
    targetRow->setSpacing(12);
    QPushButton* close = button(t.call(QStringLiteral("cancel")), QStringLiteral("cancel-contact-target"), false, targetButtons_);
    // It looks the account up again; nothing was sent that "Retry sending" could mean.
    QPushButton* retry = button(t.call(QStringLiteral("retry")), QStringLiteral("retry-contact-preview"), true, targetButtons_);
    targetRow->addWidget(close, 1);
    targetRow->addWidget(retry, 1);
    target->addWidget(targetButtons_);
    column_->addWidget(targetView_);
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose) onClose(std::nullopt);
    });
    connect(retry, &QPushButton::clicked, this, [this] { lookup(); });
    column_->addStretch(1);
    // A target is looked up once the sheet is up, which also lets the frame that shows it run first.
    if (targetId_) loading_ = true;
    // This first pass leaves one of the three views visible. With a target, loading_ is already
    // set, so the spinner shows instead of the error text and its buttons.
    refresh();
}

AddContactSheet::~AddContactSheet()
{
    // Makes a lookup still under way stale as soon as destruction begins.
    ++generation_;
}

void AddContactSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!targetId_) {
        // The sheet opens to be typed in: the username field takes the keys once the overlay placed its own.
        const QPointer<VeradTextField> field(username_);
        // The field is held weakly because the sheet may be gone by the next frame; a hidden
        // field, or one that already has the focus, is left alone.
        VeradFrames::afterNextFrame(this, [field] {
            if (field && field->isVisible() && !field->hasFocus()) field->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    // A widget can be shown repeatedly. The automatic lookup runs on the first show alone; later
    // ones come from the retry button.
    if (lookedOnce_) return;
    lookedOnce_ = true;
    // The constructor set this flag just to show the spinner. lookup() returns at once while it is
    // set, so it must be cleared here; without a refresh in between, the spinner stays on screen
    // until runLookup() sets the flag again.
    loading_ = false;
    const QPointer<AddContactSheet> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (self) self->lookup();
    });
}

// The view is computed, not stored: a preview wins over the target id. Resetting preview_ and
// refreshing is therefore enough to go back to the search or target view.
AddContactSheet::View AddContactSheet::view() const
{
    if (preview_) return View::preview;
    return targetId_ ? View::target : View::search;
}

// Climbs the parents and lets the nearest enclosing bottom sheet answer. Both coroutines ask this
// after waiting, so a late answer does not act on a sheet that is no longer the current one.
bool AddContactSheet::current() const
{
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (const auto* sheet = qobject_cast<const ContactBottomSheet*>(w)) return sheet->isCurrent();
    // Shown on its own (embedded in a test's window): always the current route.
    return true;
}

void AddContactSheet::lookup()
{
    if (loading_ || sending_) return;
    // A field holding just spaces trims to empty and ends in an error without a request. With a
    // target id the field is not used, so its text is not checked.
    if (!targetId_ && username_->text().trimmed().isEmpty()) {
        error_ = state_.t().call(QStringLiteral("usernameRequired"));
        refresh();
        return;
    }
    fireAndForget(runLookup(QPointer<AddContactSheet>(this)), "the contact preview");
}

// Static and given a weak pointer, because the sheet can be destroyed during the wait. The caller
// must pass a live sheet, as everything before the wait uses it unchecked. The generation
// identifies this lookup, and the token the session it began in.
QCoro::Task<void> AddContactSheet::runLookup(QPointer<AddContactSheet> self)
{
    const std::uint64_t generation = ++self->generation_;
    AppState& state = self->state_;
    const std::optional<QString> token = state.session().token;
    self->loading_ = true;
    self->error_.reset();
    self->refresh();
    const std::optional<QString> target = self->targetId_;
    const QString username = self->username_->text().trimmed();
    std::exception_ptr failure;
    try {
        auto asking = target ? previewContactById(state, *target) : previewContact(state, username);
        const Json answer = co_await std::move(asking);
        // The answer counts only for the same lookup and session, with the app unlocked and the
        // sheet current. Otherwise it is dropped without an error, and the code below still ends
        // the loading state if the generation matches.
        if (self && self->generation_ == generation && state.session().token == token && !state.lock().locked()
            && self->current()) {
            ContactPreview preview = ContactPreview::fromJson(answer);
            // The throw lands in the catch below, so a mismatched account is shown as a failed
            // preview. A lookup by username has no expected id to compare with.
            if (target && preview.profile.id != *target) throw StateError("Contact identity changed");
            self->preview_ = std::move(preview);
            // Qt passes the focus on when a focused widget is hidden, so it is dropped before
            // refresh() hides the search view.
            if (QWidget* focus = self->focusWidget()) focus->clearFocus();
            self->buildPreview();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A stale lookup must leave loading_ alone, since it may now belong to a newer one. For
    // example, a lookup started as generation 4 finds 5 after an edit and leaves without touching
    // the sheet.
    if (!self || self->generation_ != generation) co_return;
    // A failure from an earlier session is not shown, but loading still ends below.
    if (failure && state.session().token == token)
        self->error_ = state.t().error(failure, v71Text(state, QStringLiteral("previewFailed")));
    self->loading_ = false;
    self->refresh();
}

void AddContactSheet::onUsernameChanged()
{
    // The outdated lookup will return without clearing loading_, so that is done here, together
    // with dropping its preview and error.
    ++generation_;
    preview_.reset();
    loading_ = false;
    error_.reset();
    refresh();
}

// Ignored while a request is being sent. A sheet opened for a target has no search to return to
// and closes; otherwise the search view comes back with the typed username still in it, ready for
// correction.
void AddContactSheet::cancel()
{
    if (sending_) return;
    if (targetId_) {
        if (onClose) onClose(std::nullopt);
        return;
    }
    preview_.reset();
    error_.reset();
    refresh();
    // Comes after refresh(), which makes the field's view visible again so that it can take the
    // focus.
    username_->setFocus(Qt::OtherFocusReason);
}

void AddContactSheet::send()
{
    if (sending_ || !preview_) return;
    fireAndForget(runSend(QPointer<AddContactSheet>(this)), "the contact request");
}

// Needs a live sheet with a preview, which send() has checked. There is no generation check after
// the wait: while sending_ is set, the username field is disabled and lookup() and cancel() return
// at once, so they cannot replace the preview.
QCoro::Task<void> AddContactSheet::runSend(QPointer<AddContactSheet> self)
{
    AppState& state = self->state_;
    const std::optional<QString> token = state.session().token;
    // A copy, because the sheet and its preview may be gone when the request returns and the
    // username is still needed for the callback.
    const Contact profile = self->preview_->profile;
    self->sending_ = true;
    self->error_.reset();
    self->refresh();
    std::exception_ptr failure;
    try {
        auto requesting = requestContact(state, profile.username, profile.id);
        co_await std::move(requesting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        // If the session changed, the app was locked or the sheet is no longer current, a
        // successful request gives no feedback and does not close the sheet; it just ends the
        // sending state.
        if (state.session().token == token && !state.lock().locked() && self->current()) {
            KavoFeedback::success(state.devices());
            if (self->onClose) {
                self->onClose(profile.username);
                // Leaves with sending_ still set, so the buttons stay disabled while the sheet
                // closes, and touches nothing of the sheet after the callback, which may have led
                // to its destruction.
                co_return;
            }
        }
    } else if (state.session().token == token) {
        KavoFeedback::error(state.devices());
        // The preview is kept, so the same request can be sent again from its button.
        self->error_ = state.t().error(failure, v71Text(state, QStringLiteral("requestFailed")));
    }
    self->sending_ = false;
    self->refresh();
}

// Empties the view and builds it anew from preview_. The error label and the two buttons are not
// kept as members: refresh() finds them by object name, so a renamed one would silently stop being
// updated. Call refresh() afterwards to set their state.
void AddContactSheet::buildPreview()
{
    QLayout* layout = previewView_->layout();
    clearContactLayout(layout);
    if (!preview_) return;
    auto* column = static_cast<QVBoxLayout*>(layout);
    column->setSpacing(6);
    const Contact& profile = preview_->profile;
    const LocalText t = state_.t();

    auto* cover = new ContactCoverBand(preview_->coverImage, 8, previewView_);
    cover->setObjectName(QStringLiteral("contact-preview-cover"));
    const int screenHeight = window() ? window()->height() : 720;
    // Three tenths of the window's height, at most 200: a window 600 high gives 180, one 900 high
    // gives 270 and is cut to 200.
    cover->setFixedHeight(std::min(200, int(screenHeight * 0.3)));
    auto* avatar = new UserAvatar(profile.name(), 76, kContactAvatarFallback, profile.avatarPreset, profile.avatarImage, cover);
    avatar->setObjectName(QStringLiteral("contact-preview-avatar"));
    avatar->setAccessibleName(profile.name());
    auto* coverLayout = new QVBoxLayout(cover);
    coverLayout->setContentsMargins(18, 0, 0, 14);
    coverLayout->addStretch(1);
    coverLayout->addWidget(avatar, 0, Qt::AlignLeft);
    column->addWidget(cover);
    column->addSpacing(6);

    auto* name = new ContactLabel(profile.name(), VeradTextRole::titleLarge, contactInk, previewView_);
    name->setObjectName(QStringLiteral("contact-preview-name"));
    column->addWidget(name);
    column->addWidget(new ContactLabel(profile.username, VeradTextRole::bodyMedium, contactMuted, previewView_));
    if (!profile.profileSignature.isEmpty()) {
        auto* signature = new ContactLabel(profile.profileSignature, VeradTextRole::bodyMedium, contactInk, previewView_);
        signature->setObjectName(QStringLiteral("contact-preview-signature"));
        column->addWidget(signature);
    }
    column->addSpacing(6);
    column->addWidget(new ContactLabel(v71Text(state_, QStringLiteral("showcase")), VeradTextRole::titleSmall, contactInk, previewView_));
    if (preview_->items.empty()) {
        auto* empty = new ContactLabel(v71Text(state_, QStringLiteral("empty")), VeradTextRole::bodyMedium, contactMuted, previewView_);
        empty->setObjectName(QStringLiteral("contact-preview-empty"));
        column->addWidget(empty);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // The width is held between 240 and 560, less the sheet's two side margins of 20. A sheet
        // 400 wide leaves 360, so a side is 360 / 3 - 16 = 104; one 600 wide leaves 520, and 157
        // is cut to 112. This is worked out when the preview is built, not on a later resize.
        const int rowWidth = std::min(560, std::max(240, width())) - 40;
        const int side = std::min(112, rowWidth / 3 - 16);
        for (const ShowcasePhoto& photo : preview_->items) row->addWidget(new ShowcaseThumb(photo, side, previewView_));
        row->addStretch(1);
        column->addLayout(row);
    }
    auto* error = new ContactLabel(QString(), VeradTextRole::bodySmall, contactDanger, previewView_);
    error->setObjectName(QStringLiteral("contact-preview-error"));
    column->addWidget(error);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton* cancelButton = button(t.call(QStringLiteral("cancel")), QStringLiteral("cancel-contact-preview"), false, previewView_);
    QPushButton* add = button(t.call(QStringLiteral("addContact")), QStringLiteral("send-contact-request"), true, previewView_);
    // A child of the button outside any layout, so refresh() has to position it.
    auto* addProgress = new ContactProgress(20, 2, add, 0xFFFFFFFF);
    addProgress->setObjectName(QStringLiteral("send-contact-request-progress"));
    addProgress->hide();
    buttons->addWidget(cancelButton, 1);
    buttons->addWidget(add, 1);
    column->addSpacing(6);
    column->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(add, &QPushButton::clicked, this, [this] { send(); });
}

// Brings the widgets of all three views in line with the state, including hidden ones, so a view
// is already correct when it becomes visible. It changes no state itself and can be called
// repeatedly.
void AddContactSheet::refresh()
{
    const View shown = view();
    searchView_->setVisible(shown == View::search);
    previewView_->setVisible(shown == View::preview);
    targetView_->setVisible(shown == View::target);
    const QString error = error_.value_or(QString());

    // Stays enabled during a lookup, because typing is what abandons it; the search button below
    // is blocked in both cases.
    username_->setEnabled(!sending_);
    username_->setError(error_.has_value());
    searchProgress_->setVisible(loading_);
    search_->setEnabled(!loading_ && !sending_);
    searchError_->setText(error);
    searchError_->setVisible(error_.has_value());

    targetProgress_->setVisible(loading_);
    targetError_->setVisible(!loading_);
    targetButtons_->setVisible(!loading_);
    // The general text covers a lookup that ended with neither a preview nor an error, as when its
    // answer was dropped.
    targetError_->setText(error_ ? error : v71Text(state_, QStringLiteral("unavailable")));

    // These lookups find nothing until the first preview has been built, hence the null checks.
    if (auto* previewError = previewView_->findChild<ContactLabel*>(QStringLiteral("contact-preview-error"))) {
        previewError->setText(error);
        previewError->setVisible(error_.has_value());
    }
    if (auto* cancelButton = previewView_->findChild<QPushButton*>(QStringLiteral("cancel-contact-preview")))
        cancelButton->setEnabled(!sending_);
    if (auto* add = previewView_->findChild<QPushButton*>(QStringLiteral("send-contact-request"))) {
        add->setEnabled(!sending_);
        // The text makes room for the spinner while sending; the accessible name keeps the button
        // identifiable to screen readers.
        add->setText(sending_ ? QString() : state_.t().call(QStringLiteral("addContact")));
        add->setAccessibleName(state_.t().call(QStringLiteral("addContact")));
        if (auto* progress = add->findChild<ContactProgress*>()) {
            // Centred from the button's size at this moment: a spinner 20 wide in a button 160
            // wide goes to x = 70. The refresh at the start of sending places it anew, after the
            // button has been laid out.
            progress->move((add->width() - progress->width()) / 2, (add->height() - progress->height()) / 2);
            progress->setVisible(sending_);
        }
    }
    // The views differ in height, so the surrounding layout is told to ask for the size again.
    updateGeometry();
}

// ---- opening ---------------------------------------------------------------------------------------------

namespace {

// Finishes when the dialog is closed, which lets the caller wait for it. The username is taken by
// value so that it belongs to the coroutine.
QCoro::Task<void> showResultDialog(QWidget* context, AppState& state, QString username)
{
    const LocalText t = state.t();
    auto* dialog = new VeradContentDialog(context, t.call(QStringLiteral("contactRequestSent")), QStringLiteral("contact-request-result"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new VeradGlyphIcon(VeradGlyph::check, 40, VeradThemeScope::of(context).tokens.accent, content), 0, Qt::AlignHCenter);
    auto* name = new ContactLabel(username, VeradTextRole::titleMedium, contactInk, content);
    name->setObjectName(QStringLiteral("contact-request-result-username"));
    column->addWidget(name);
    column->addWidget(new ContactLabel(t.call(QStringLiteral("contactRequestAwaiting")), VeradTextRole::bodyMedium, contactMuted, content));
    dialog->setContent(content);
    QPushButton* confirm = dialog->addAction(t.call(QStringLiteral("confirm")), QStringLiteral("contact-request-result-confirm"), true);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { dialog->dismiss(); });
    auto opening = VeradOverlayHost::of(context)->open(dialog);
    (void)co_await std::move(opening);
}

} // namespace

QCoro::Task<void> showAddContactSheet(QWidget* context, AppState& state, std::optional<QString> targetId)
{
    // Taken before the sheet opens and compared after it closes, since the calling widget, the app
    // state or the session can go in the meantime.
    const QPointer<QWidget> caller(context);
    const QPointer<AppState> live(&state);
    const std::optional<QString> token = state.session().token;
    auto* form = new AddContactSheet(state, std::move(targetId));
    auto* sheet = new ContactBottomSheet(form, QStringLiteral("add-contact-bottom-sheet"));
    const QPointer<ContactBottomSheet> frame(sheet);
    // Holds the frame weakly, so a late call after the sheet has gone does nothing.
    form->onClose = [frame](std::optional<QString> username) {
        if (!frame) return;
        // A username becomes a result with a value, a plain close an empty one; the check after
        // the wait uses this to tell a sent request from a cancelled sheet.
        frame->dismiss(username ? VeradOverlay::Result(QVariant(*username)) : VeradOverlay::Result());
    };
    auto opening = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opening);
    if (!result || !caller || !live || live->session().token != token || live->lock().locked()) co_return;
    auto dialog = showResultDialog(caller, *live, result->toString());
    co_await std::move(dialog);
}

} // namespace kavo
